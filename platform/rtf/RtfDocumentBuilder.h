#pragma once

class QTextDocument;

namespace platform::rtf {

struct ParsedDocument;

// Replaces the document's contents with the parsed text, runs and paragraphs; the undo history is cleared.
void buildDocument(const ParsedDocument& parsed, QTextDocument& doc);

} // namespace platform::rtf
