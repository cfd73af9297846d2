#include "RareCharacters.h"

#include <QGlyphRun>
#include <QIODevice>
#include <QRegularExpression>
#include <QTextLayout>

#include <bit>
#include <map>

namespace Reports {

namespace {

quint16 bigEndian16(const QByteArray& bytes, qsizetype at)
{
    return quint16((uchar(bytes.at(at)) << 8) | uchar(bytes.at(at + 1)));
}

// Name 6 of the font's name table: the PostScript name, by which the PDF names the font.
QString postscriptName(const QRawFont& font)
{
    const QByteArray table = font.fontTable("name");
    if (table.size() < 6)
        return {};
    const int count = bigEndian16(table, 2);
    const int strings = bigEndian16(table, 4);
    QString macName;
    for (int i = 0; i < count && 6 + 12 * (i + 1) <= table.size(); ++i) {
        const qsizetype record = 6 + 12 * i;
        const int platform = bigEndian16(table, record);
        const int length = bigEndian16(table, record + 8);
        const qsizetype offset = strings + bigEndian16(table, record + 10);
        if (bigEndian16(table, record + 6) != 6 || offset + length > table.size())
            continue;
        const QByteArray raw = table.mid(offset, length);
        if (platform == 0 || platform == 3) {
            QString name;
            for (qsizetype k = 0; k + 1 < raw.size(); k += 2)
                name += QChar(char16_t(bigEndian16(raw, k)));
            return name;
        }
        if (platform == 1 && macName.isEmpty())
            macName = QString::fromLatin1(raw);
    }
    return macName;
}

// A font name as Qt writes it into the PDF (blanks become underscores) and as the face gives it.
QByteArray comparable(QByteArrayView name)
{
    QByteArray out;
    for (char c : name)
        if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))
            out += c;
    return out;
}

// The few parts of a PDF that QPdfWriter wrote that the update needs: its cross-reference
// table and trailer, and single objects read by number.
class PdfReader {
public:
    explicit PdfReader(QIODevice& device)
        : m_device(device)
    {
    }

    bool readTrailer()
    {
        const qint64 size = m_device.size();
        if (!m_device.seek(std::max<qint64>(0, size - 1024)))
            return false;
        const QByteArray tail = m_device.read(1024);
        static const QRegularExpression startxref(QStringLiteral("startxref\\s+(\\d+)\\s+%%EOF\\s*$"));
        const auto at = startxref.match(QString::fromLatin1(tail));
        if (!at.hasMatch())
            return false;
        m_xref = at.captured(1).toLongLong();
        if (!m_device.seek(m_xref))
            return false;
        const QByteArray xref = m_device.read(std::min<qint64>(size - m_xref, 64 * 1024 * 1024));
        // "xref", then subsections "first count" of 20-byte entries, then the trailer.
        qsizetype at2 = xref.indexOf("xref");
        if (at2 != 0)
            return false;
        at2 += 4;
        static const QRegularExpression subsection(QStringLiteral("^\\s*(\\d+) (\\d+)\\s*\\n"));
        for (;;) {
            const auto m = subsection.match(QString::fromLatin1(xref.mid(at2, 40)));
            if (!m.hasMatch())
                break;
            const int first = m.captured(1).toInt();
            const int count = m.captured(2).toInt();
            at2 += m.capturedLength();
            for (int i = 0; i < count; ++i, at2 += 20) {
                const QByteArray entry = xref.mid(at2, 20);
                if (entry.size() < 18)
                    return false;
                if (entry.at(17) == 'n')
                    m_offsets[first + i] = entry.left(10).toLongLong();
            }
        }
        const qsizetype trailer = xref.indexOf("trailer", at2);
        if (trailer < 0)
            return false;
        m_trailer = xref.mid(trailer);
        m_size = number(m_trailer, "/Size");
        return m_size > 0 && !reference(m_trailer, "/Root").isEmpty();
    }

    const std::map<int, qint64>& offsets() const { return m_offsets; }
    qint64 xrefOffset() const { return m_xref; }
    int size() const { return m_size; }
    const QByteArray& trailer() const { return m_trailer; }

    // The dictionary of an object, and its stream's bytes when it has one.
    struct Object {
        QByteArray dictionary;
        QByteArray stream;
    };
    bool read(int objectNumber, Object* object, qint64 peek = 4096, bool withStream = true) const
    {
        const auto it = m_offsets.find(objectNumber);
        if (it == m_offsets.end() || !m_device.seek(it->second))
            return false;
        const QByteArray head = m_device.read(peek);
        const qsizetype open = head.indexOf("obj");
        if (open < 0)
            return false;
        const qsizetype streamAt = head.indexOf("stream", open);
        const qsizetype end = head.indexOf("endobj", open);
        if (streamAt < 0 || (end >= 0 && end < streamAt)) {
            object->dictionary = head.mid(open + 3, end < 0 ? -1 : end - open - 3);
            object->stream.clear();
            return true;
        }
        object->dictionary = head.mid(open + 3, streamAt - open - 3);
        object->stream.clear();
        if (!withStream)
            return true;
        qint64 length = number(object->dictionary, "/Length");
        if (const QByteArray lengthObject = reference(object->dictionary, "/Length"); !lengthObject.isEmpty()) {
            Object holder;
            if (!read(lengthObject.toInt(), &holder, 64))
                return false;
            length = holder.dictionary.trimmed().toLongLong();
        }
        qsizetype data = streamAt + 6;
        if (head.mid(data, 2) == "\r\n")
            data += 2;
        else if (head.mid(data, 1) == "\n")
            ++data;
        if (length < 0 || !m_device.seek(it->second + data))
            return false;
        object->stream = m_device.read(length);
        return object->stream.size() == length;
    }

    // "/Key 12" gives 12; -1 when missing or a reference.
    static qint64 number(const QByteArray& dictionary, const char* key)
    {
        const QRegularExpression re(
            QRegularExpression::escape(QLatin1String(key)) + QStringLiteral("\\s+(\\d+)(\\s+\\d+\\s+R)?"));
        const auto m = re.match(QString::fromLatin1(dictionary));
        return m.hasMatch() && m.captured(2).isEmpty() ? m.captured(1).toLongLong() : -1;
    }
    // "/Key 12 0 R" gives "12"; empty when missing or not a reference.
    static QByteArray reference(const QByteArray& dictionary, const char* key)
    {
        const QRegularExpression re(
            QRegularExpression::escape(QLatin1String(key)) + QStringLiteral("\\s*\\[?\\s*(\\d+)\\s+0\\s+R"));
        const auto m = re.match(QString::fromLatin1(dictionary));
        return m.hasMatch() ? m.captured(1).toLatin1() : QByteArray();
    }

private:
    QIODevice& m_device;
    qint64 m_xref = -1;
    int m_size = 0;
    QByteArray m_trailer;
    std::map<int, qint64> m_offsets;
};

// The glyphs (CIDs) a ToUnicode map gives text for; Qt writes only bfrange entries, bfchar is read too.
QSet<int> mappedGlyphs(const QByteArray& cmap)
{
    QSet<int> mapped;
    static const QRegularExpression range(
        QStringLiteral("^\\s*<([0-9A-Fa-f]+)>\\s*<([0-9A-Fa-f]+)>"), QRegularExpression::MultilineOption);
    const QString text = QString::fromLatin1(cmap);
    for (const QString& section : { QStringLiteral("bfrange"), QStringLiteral("bfchar") }) {
        qsizetype from = 0;
        while ((from = text.indexOf(QStringLiteral("begin") + section, from)) >= 0) {
            const qsizetype to = text.indexOf(QStringLiteral("end") + section, from);
            if (to < 0)
                break;
            const QString body = text.mid(from, to - from);
            for (auto it = range.globalMatch(body); it.hasNext();) {
                const auto m = it.next();
                const int first = m.captured(1).toInt(nullptr, 16);
                const int last = section == QLatin1String("bfrange") ? m.captured(2).toInt(nullptr, 16) : first;
                for (int g = first; g <= last && g - first < 65536; ++g)
                    mapped.insert(g);
            }
            from = to;
        }
    }
    return mapped;
}

// Number of glyphs of a subset: the bits set in its CIDSet.
int glyphCount(const QByteArray& cidSet)
{
    int count = 0;
    for (char byte : cidSet)
        count += std::popcount(uchar(byte));
    return count;
}

QByteArray hex4(int value) { return QByteArray::number(value, 16).rightJustified(4, '0').toUpper(); }

QByteArray utf16Hex(char32_t character)
{
    const char32_t v = character - 0x10000;
    return hex4(int(0xD800 + (v >> 10))) + hex4(int(0xDC00 + (v & 0x3FF)));
}

} // namespace

RareCharacters::Drawn RareCharacters::drawnWith(char32_t character, const QFont& font)
{
    const QString key = font.key() + QLatin1Char('|') + QString::number(uint(character));
    if (const auto it = m_drawn.constFind(key); it != m_drawn.constEnd())
        return *it;
    // Which face of the fallback chain draws it, and with which glyph: as the painter lays it out.
    QTextLayout layout(QString::fromUcs4(&character, 1), font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    Drawn drawn;
    const QList<QGlyphRun> runs = layout.glyphRuns();
    if (runs.size() == 1 && runs.first().glyphIndexes().size() == 1) {
        const QRawFont raw = runs.first().rawFont();
        drawn.glyph = runs.first().glyphIndexes().first();
        drawn.face = postscriptName(raw);
        if (drawn.glyph != 0 && !drawn.face.isEmpty() && !m_faces.contains(drawn.face))
            m_faces[drawn.face].font = raw;
    }
    m_drawn.insert(key, drawn);
    return drawn;
}

void RareCharacters::note(const QString& text, const QFont& font)
{
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (!text.at(i).isHighSurrogate() || !text.at(i + 1).isLowSurrogate())
            continue;
        const char32_t character = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
        ++i;
        const Drawn drawn = drawnWith(character, font);
        if (drawn.glyph == 0 || drawn.face.isEmpty())
            continue;
        Face& face = m_faces[drawn.face];
        if (!face.seen.contains(drawn.glyph)) {
            face.seen.insert(drawn.glyph);
            face.glyphs.append({ drawn.glyph, character });
        }
    }
}

bool RareCharacters::addToPdf(QIODevice& pdf) const
{
    PdfReader reader(pdf);
    if (!reader.readTrailer())
        return false;

    QByteArray update;
    std::map<int, qint64> written; // object number: its offset in the file
    const qint64 base = pdf.size() + 1; // after the newline that starts the update
    for (const auto& [number, offset] : reader.offsets()) {
        Q_UNUSED(offset);
        PdfReader::Object font;
        if (!reader.read(number, &font, 512, false) || !font.dictionary.contains("/Subtype /Type0"))
            continue;
        static const QRegularExpression baseFont(QStringLiteral("/BaseFont\\s*/([^\\s/<>\\[\\]]+)"));
        const auto name = baseFont.match(QString::fromLatin1(font.dictionary));
        const QByteArray toUnicode = PdfReader::reference(font.dictionary, "/ToUnicode");
        const QByteArray descendant = PdfReader::reference(font.dictionary, "/DescendantFonts");
        if (!name.hasMatch() || toUnicode.isEmpty() || descendant.isEmpty())
            continue;
        const QByteArray pdfName = comparable(name.captured(1).toLatin1());
        const Face* face = nullptr;
        for (auto it = m_faces.constBegin(); it != m_faces.constEnd(); ++it)
            if (comparable(it.key().toLatin1()) == pdfName)
                face = &it.value();
        if (!face)
            continue;

        PdfReader::Object cidFont, descriptor, cidSet, cmap;
        if (!reader.read(descendant.toInt(), &cidFont) || !reader.read(toUnicode.toInt(), &cmap))
            continue;
        const QByteArray descriptorNumber = PdfReader::reference(cidFont.dictionary, "/FontDescriptor");
        if (descriptorNumber.isEmpty() || !reader.read(descriptorNumber.toInt(), &descriptor))
            continue;
        const QByteArray cidSetNumber = PdfReader::reference(descriptor.dictionary, "/CIDSet");
        if (cidSetNumber.isEmpty() || !reader.read(cidSetNumber.toInt(), &cidSet) || !cmap.stream.contains("endcmap"))
            continue;

        // Qt numbers a subset's glyphs as they are first drawn and maps back those a character
        // of the plane reaches; the rest, in order, are the glyphs noted here, less any the
        // plane reaches too. Anything else and the font is left alone.
        const QSet<int> mapped = mappedGlyphs(cmap.stream);
        QList<int> unmapped;
        for (int g = 1, n = glyphCount(cidSet.stream); g < n; ++g)
            if (!mapped.contains(g))
                unmapped << g;
        QSet<quint32> reachable;
        {
            QString plane;
            for (char16_t c = 0x20; c < 0xFFFF; ++c)
                if (!QChar::isSurrogate(c))
                    plane += QChar(c);
            const QList<quint32> glyphs = face->font.glyphIndexesForString(plane);
            reachable = QSet<quint32>(glyphs.begin(), glyphs.end());
        }
        QList<Glyph> expected;
        for (const Glyph& g : face->glyphs)
            if (!reachable.contains(g.index))
                expected << g;
        if (expected.size() != unmapped.size() || expected.isEmpty())
            continue;

        QByteArray entries;
        for (qsizetype i = 0; i < expected.size(); i += 100) {
            const qsizetype n = std::min<qsizetype>(100, expected.size() - i);
            entries += QByteArray::number(n) + " beginbfchar\n";
            for (qsizetype k = i; k < i + n; ++k)
                entries += '<' + hex4(unmapped.at(k)) + "> <" + utf16Hex(expected.at(k).character) + ">\n";
            entries += "endbfchar\n";
        }
        QByteArray text = cmap.stream;
        text.insert(text.lastIndexOf("endcmap"), entries);
        written[toUnicode.toInt()] = base + update.size();
        update += toUnicode + " 0 obj\n<< /Length " + QByteArray::number(text.size()) + " >>\nstream\n" + text
            + "\nendstream\nendobj\n";
    }
    if (written.empty())
        return true;

    // An incremental update: the new maps, a cross-reference section for them, a trailer that
    // points back at the earlier one.
    const qint64 xref = base + update.size();
    update += "xref\n";
    for (const auto& [number, offset] : written)
        update
            += QByteArray::number(number) + " 1\n" + QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    update += "trailer\n<< /Size " + QByteArray::number(reader.size()) + " /Root "
        + PdfReader::reference(reader.trailer(), "/Root") + " 0 R";
    if (const QByteArray info = PdfReader::reference(reader.trailer(), "/Info"); !info.isEmpty())
        update += " /Info " + info + " 0 R";
    update += " /Prev " + QByteArray::number(reader.xrefOffset()) + " >>\nstartxref\n" + QByteArray::number(xref)
        + "\n%%EOF\n";
    return pdf.seek(pdf.size()) && pdf.write("\n" + update) == update.size() + 1;
}

} // namespace Reports
