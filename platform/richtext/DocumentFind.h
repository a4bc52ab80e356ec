#pragma once

// The document's own forward find, read in pieces on several threads and bounded, so that it costs what it
// reads rather than the whole document.

#include <QTextDocument>

namespace platform {

// The position of the match that document.find(text, from, flags) would return (forwards; whole words and
// case as flags say), when it ends at or before limit; -1 otherwise. Reads from `from` no further than that
// match, or than limit and the text's length. Nothing may change the document before this returns.
int findForwards(const QTextDocument& document, const QString& text, int from, int limit,
                 QTextDocument::FindFlags flags, int pieceChars);

} // namespace platform
