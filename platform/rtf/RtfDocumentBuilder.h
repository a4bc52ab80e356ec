#pragma once

#include "platform/rtf/RtfFormat.h"

#include <QTextBlockFormat>
#include <QTextCharFormat>

#include <functional>

class QTextDocument;

namespace platform::rtf {

struct CharState;
struct ParsedDocument;

// Replaces the document's contents with the parsed text, runs and paragraphs; the undo history is cleared.
// between, where given, runs now and then between two paragraphs with the share of the text that is in, the
// document whole meanwhile (as a place to repaint; nothing it does may change the document).
void buildDocument(const ParsedDocument& parsed, QTextDocument& doc,
                   const std::function<void(double done)>& between = {});

// The formats the document is given: a run's character formatting, with the font and colour from the
// parsed tables, and a paragraph's alignment.
QTextCharFormat charFormatOf(const ParsedDocument& parsed, const CharState& state);
QTextBlockFormat blockFormatOf(Alignment align);

} // namespace platform::rtf
