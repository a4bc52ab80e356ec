/*
 * Turns a rich text document into plain values that a test can compare and print: character
 * formatting, alignment letters and paragraph texts. The functions walk the document's blocks or
 * look up one position, and keep no state. Wherever formatting is read, the character format
 * passes through factsOf, which lays it over the caller's base font, so results compare only when
 * taken with the same base. Two small helpers find and read the fixture files.
 */
#include "rtf/RtfTestSupport.h"

#include <QFile>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextDocument>

namespace rtftest {

bool Facts::operator==(const Facts& o) const {
    return family == o.family && qFuzzyCompare(pointSize, o.pointSize) && bold == o.bold &&
           italic == o.italic && underline == o.underline && strikeOut == o.strikeOut && color == o.color;
}

std::ostream& operator<<(std::ostream& os, const Facts& f) {
    return os << '{' << f.family.toStdString() << ' ' << f.pointSize << "pt" << (f.bold ? " bold" : "")
              << (f.italic ? " italic" : "") << " ul" << f.underline << (f.strikeOut ? " strike" : "") << ' '
              << (f.color.isValid() ? f.color.name().toStdString() : std::string("auto")) << '}';
}

Facts factsOf(const QTextCharFormat& format, const QFont& base) {
    // resolve takes from base whatever the format leaves unset, so a run that only sets bold still
    // reports the base's family and size.
    const QFont font = format.font().resolve(base);
    Facts f;
    f.family = font.families().isEmpty() ? font.family() : font.families().first();
    f.pointSize = font.pointSizeF();
    f.bold = font.bold();
    f.italic = font.italic();
    f.strikeOut = font.strikeOut();
    // An explicit style is read first because QFont knows only underlined or not, and would lose a
    // wave or a dotted line.
    if (format.hasProperty(QTextFormat::TextUnderlineStyle))
        f.underline = format.underlineStyle();
    else
        f.underline = font.underline() ? QTextCharFormat::SingleUnderline : QTextCharFormat::NoUnderline;
    const QBrush brush = format.foreground();
    // Rebuilding the colour from its rgb value drops alpha, so runs compare by red, green and blue
    // alone.
    if (format.hasProperty(QTextFormat::ForegroundBrush) && brush.style() != Qt::NoBrush)
        f.color = QColor(brush.color().rgb());
    return f;
}

std::vector<Facts> charFacts(const QTextDocument& doc, const QFont& base) {
    std::vector<Facts> out;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const Facts f = factsOf(it.fragment().charFormat(), base);
            out.insert(out.end(), it.fragment().length(), f);
        }
    return out;
}

QString alignments(const QTextDocument& doc) {
    QString out;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        const Qt::Alignment a = block.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
        out += (a & Qt::AlignHCenter) ? 'C' : (a & Qt::AlignRight) ? 'R' : (a & Qt::AlignJustify) ? 'J' : 'L';
    }
    return out;
}

std::vector<Facts> emptyParagraphFacts(const QTextDocument& doc, const QFont& base) {
    std::vector<Facts> out;
    // A block's length counts its paragraph separator, so 1 means no text.
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next())
        if (block.length() == 1)
            out.push_back(factsOf(block.charFormat(), base));
    return out;
}

Facts factsAt(const QTextDocument& doc, int position, const QFont& base) {
    const QTextBlock block = doc.findBlock(position);
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (fragment.contains(position))
            return factsOf(fragment.charFormat(), base);
    }
    // Reached for an empty paragraph or a position on the paragraph mark, which no fragment
    // contains.
    return factsOf(block.charFormat(), base);
}

int find(const QTextDocument& doc, const QString& needle) {
    // Raw text has one character per document position, so the index can go straight to factsAt.
    return static_cast<int>(doc.toRawText().indexOf(needle));
}

QStringList paragraphs(const QTextDocument& doc) {
    QStringList out;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next())
        out << block.text();
    return out;
}

QString fixturePath(const QString& name) {
    return QStringLiteral(ZENDRY_TEST_DATA "/../fuzz/corpus/rtf/") + name;
}

QByteArray readFixture(const QString& name) {
    QFile file(fixturePath(name));
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

} // namespace rtftest
