#include "GbkText.h"

namespace {

int codePointBytes(char32_t cp) { return cp < 0x80 ? 1 : 2; }

template <typename F>
void forEachCodePoint(const QString& text, F f)
{
    for (qsizetype i = 0; i < text.size();) {
        char32_t cp = text.at(i).unicode();
        qsizetype units = 1;
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            cp = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            units = 2;
        }
        if (!f(i, units, cp))
            return;
        i += units;
    }
}

} // namespace

int gbkByteLength(const QString& text)
{
    int bytes = 0;
    forEachCodePoint(text, [&](qsizetype, qsizetype, char32_t cp) {
        bytes += codePointBytes(cp);
        return true;
    });
    return bytes;
}

QString cutToGbkLimit(const QString& text, int limit)
{
    int bytes = 0;
    qsizetype end = text.size();
    forEachCodePoint(text, [&](qsizetype at, qsizetype, char32_t cp) {
        if (bytes + codePointBytes(cp) > limit) {
            end = at;
            return false;
        }
        bytes += codePointBytes(cp);
        return true;
    });
    return text.left(end);
}
