#pragma once

#include <QColor>
#include <QString>
#include <QTextCharFormat>

class QFont;

// What the RTF writer and reader agree on about formatting.
namespace platform::rtf {

constexpr int kDefaultHalfPoints = 24; // \fs24, RTF's own default size
constexpr int kMaxHalfPoints = 3276;   // 1638 pt, the largest size word processors accept

enum class Alignment { Left, Centre, Right, Justify };

// The horizontal part of a paragraph's alignment; no alignment at all is left.
Alignment paragraphAlignment(Qt::Alignment alignment);
Qt::Alignment qtAlignment(Alignment alignment);

// A character's formatting as it shows: what the format sets, the base font for the rest.
struct EffectiveFormat {
    QString family;
    qreal pointSize = 12;
    bool bold = false;
    bool italic = false;
    int underline = QTextCharFormat::NoUnderline;
    bool strikeOut = false;
    QColor color; // invalid: the automatic text colour
};

EffectiveFormat effectiveFormat(const QTextCharFormat& format, const QFont& baseFont);

} // namespace platform::rtf
