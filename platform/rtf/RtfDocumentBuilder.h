#pragma once

#include "platform/rtf/RtfFormat.h"

#include <QTextBlockFormat>
#include <QTextCharFormat>

class QTextDocument;

namespace platform::rtf {

struct CharState;
struct ParsedDocument;

// Replaces the document's contents with the parsed text, runs and paragraphs; the undo history is cleared.
void buildDocument(const ParsedDocument& parsed, QTextDocument& doc);

// The formats the document is given: a run's character formatting, with the font and colour from the
// parsed tables, and a paragraph's alignment.
QTextCharFormat charFormatOf(const ParsedDocument& parsed, const CharState& state);
QTextBlockFormat blockFormatOf(Alignment align);

} // namespace platform::rtf
