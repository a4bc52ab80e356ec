#pragma once

#include <QByteArray>

#include <functional>

class QFont;
class QTextDocument;

namespace platform::rtf {

// The whole document as RTF 1.x (\ansi\ansicpg1252, \uc1): a font table, a colour table, each run's font,
// size, bold, italic, underline, strikethrough and colour, each paragraph's alignment, and every character
// (non-ASCII as \uN with a Windows-1252 fallback, or '?'). A run without a font, size or style of its own
// takes baseFont's. Every paragraph, the last included, ends with \par. The same document always gives the
// same bytes. between, where given, gets the share of the document written now and then (as a place to
// repaint; nothing it does may change the document).
QByteArray writeDocument(const QTextDocument& doc, const QFont& baseFont,
                         const std::function<void(double done)>& between = {});

} // namespace platform::rtf
