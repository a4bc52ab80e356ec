#pragma once

#include <QString>

namespace platform {

// Turns every CR LF and lone CR into LF, in place and in one pass (QString::replace of a two-character
// pattern moves the whole rest of the text again for every thousand matches).
void toLfLineEnds(QString& text);

// Turns each of the text's `count` separators (counted when negative) into CR LF, in place from the back:
// growing a large string moves no memory (the allocator remaps it), and each line is moved once.
void toCrLfLineEnds(QString& text, QChar separator = QLatin1Char('\n'), qsizetype count = -1);
// The same where a line may end in either of two separators.
void toCrLfLineEnds(QString& text, QChar separator, QChar otherSeparator, qsizetype count = -1);

} // namespace platform
