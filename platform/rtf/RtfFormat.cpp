/*
 * Translates between Qt's formatting and the smaller set of properties that RTF text is read and
 * written with. Alignment is mapped in both directions, while character formatting is flattened
 * one way: each property comes from the format if set there, otherwise from the base font or a
 * default.
 */
#include "platform/rtf/RtfFormat.h"

#include <QFont>

namespace platform::rtf {

// Vertical flags are masked off first. If several horizontal flags are set, the order of the tests
// decides: centre, then right, then justify.
Alignment paragraphAlignment(Qt::Alignment alignment) {
    const Qt::Alignment horizontal = alignment & Qt::AlignHorizontal_Mask;
    if (horizontal & Qt::AlignHCenter)
        return Alignment::Centre;
    if (horizontal & Qt::AlignRight)
        return Alignment::Right;
    if (horizontal & Qt::AlignJustify)
        return Alignment::Justify;
    return Alignment::Left;
}

Qt::Alignment qtAlignment(Alignment alignment) {
    switch (alignment) {
    case Alignment::Centre:
        return Qt::AlignHCenter;
    case Alignment::Right:
        return Qt::AlignRight;
    case Alignment::Justify:
        return Qt::AlignJustify;
    case Alignment::Left:
        break;
    }
    return Qt::AlignLeft;
}

EffectiveFormat effectiveFormat(const QTextCharFormat& format, const QFont& baseFont) {
    EffectiveFormat e;
    if (format.hasProperty(QTextFormat::FontFamilies)) {
        const QStringList families = format.property(QTextFormat::FontFamilies).toStringList();
        if (!families.isEmpty())
            e.family = families.first();
    }
    // An empty family list, or an empty first name in it, also falls through to the single-family
    // property and then to the base font.
    if (e.family.isEmpty() && format.hasProperty(QTextFormat::FontFamily))
        e.family = format.stringProperty(QTextFormat::FontFamily);
    if (e.family.isEmpty())
        e.family = baseFont.family();

    // A base font sized in pixels has a pointSizeF of -1, so the struct's default of 12 stays.
    if (format.hasProperty(QTextFormat::FontPointSize) && format.fontPointSize() > 0)
        e.pointSize = format.fontPointSize();
    else if (baseFont.pointSizeF() > 0)
        e.pointSize = baseFont.pointSizeF();

    // Weights above Medium count as bold, so DemiBold does too.
    e.bold =
        format.hasProperty(QTextFormat::FontWeight) ? format.fontWeight() > QFont::Medium : baseFont.bold();
    e.italic = format.hasProperty(QTextFormat::FontItalic) ? format.fontItalic() : baseFont.italic();
    e.strikeOut =
        format.hasProperty(QTextFormat::FontStrikeOut) ? format.fontStrikeOut() : baseFont.strikeOut();

    // The style property wins over the older on/off one, which can only mean a single underline.
    if (format.hasProperty(QTextFormat::TextUnderlineStyle))
        e.underline = format.underlineStyle();
    else if (format.hasProperty(QTextFormat::FontUnderline))
        e.underline = format.boolProperty(QTextFormat::FontUnderline) ? QTextCharFormat::SingleUnderline
                                                                      : QTextCharFormat::NoUnderline;
    else
        e.underline = baseFont.underline() ? QTextCharFormat::SingleUnderline : QTextCharFormat::NoUnderline;
    // The spell checker's marks are not part of the document's formatting.
    if (e.underline == QTextCharFormat::SpellCheckUnderline)
        e.underline = QTextCharFormat::NoUnderline;

    if (format.hasProperty(QTextFormat::ForegroundBrush)) {
        const QBrush brush = format.foreground();
        // Going through rgb() drops the alpha, so a half-transparent red becomes opaque red.
        // Without a brush the colour stays invalid, which means automatic.
        if (brush.style() != Qt::NoBrush)
            e.color = QColor(brush.color().rgb());
    }
    return e;
}

} // namespace platform::rtf
