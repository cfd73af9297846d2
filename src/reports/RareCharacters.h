#pragma once
// Qt writes a PDF's map from glyphs back to text for the Basic Multilingual Plane only, so a
// character beyond it (CJK Extension B and later, as some names hold) prints but reads back from
// the file as nothing: no search, no copy, no screen reader. RareCharacters notes each such
// character as it is drawn; afterwards it appends to the PDF an update of the fonts' maps that
// gives them back.
#include <QFont>
#include <QHash>
#include <QList>
#include <QRawFont>
#include <QSet>
#include <QString>

class QIODevice;

namespace Reports {

class RareCharacters {
public:
    // text is about to be drawn in font; cheap unless it holds a character beyond the plane.
    void note(const QString& text, const QFont& font);
    bool isEmpty() const { return m_faces.isEmpty(); }

    // Appends the update to the PDF that QPdfWriter wrote into pdf (open for reading and
    // writing). A font whose glyphs cannot be matched to the characters beyond doubt is left as
    // it is. False when the file could not be read or written.
    bool addToPdf(QIODevice& pdf) const;

private:
    struct Glyph {
        quint32 index;
        char32_t character;
    };
    // The glyphs of one font face beyond the plane, in the order they were first drawn: the order
    // in which Qt numbers them in the face's subset.
    struct Face {
        QRawFont font;
        QList<Glyph> glyphs;
        QSet<quint32> seen;
    };
    struct Drawn {
        QString face; // the face's PostScript name, as the PDF names it
        quint32 glyph = 0;
    };

    Drawn drawnWith(char32_t character, const QFont& font);

    QHash<QString, Face> m_faces;
    QHash<QString, Drawn> m_drawn; // by the font's key and the character
};

} // namespace Reports
