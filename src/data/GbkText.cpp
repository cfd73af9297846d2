#include "GbkText.h"

#include <QStringEncoder>

namespace {

// A fresh encoder each time: after a character it cannot encode, a converter may keep
// reporting the error.
int encodedLength(const char* encoding, char32_t cp)
{
    QStringEncoder encoder(encoding);
    const char32_t one[] = { cp };
    const QByteArray bytes = encoder.encode(QString::fromUcs4(one, 1));
    return encoder.hasError() ? -1 : int(bytes.size());
}

// Counted with the real encoder (code page 936: "€" is one byte). A character GBK lacks costs
// what GB18030, the standard that extends GBK to every character, gives it: a rare name
// character of CJK Extension B is four bytes, as it would be in any file written for GBK users.
int codePointBytes(char32_t cp)
{
    if (cp < 0x80)
        return 1;
    if (cp >= 0x4E00 && cp <= 0x9FA5) // the unified ideographs, all double-byte in GBK
        return 2;
    if (const int bytes = encodedLength("GBK", cp); bytes > 0)
        return bytes;
    const int bytes = encodedLength("GB18030", cp);
    return bytes > 0 ? bytes : 4;
}

template <typename F> void forEachCodePoint(const QString& text, F f)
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
