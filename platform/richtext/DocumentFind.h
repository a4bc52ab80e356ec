#pragma once

// The document's own forward find, read in pieces on several threads and bounded, so that it costs what it
// reads rather than the whole document.

#include <QTextDocument>

#include <functional>

namespace platform {

// The position of the match that document.find(text, from, flags) would return (forwards; whole words and
// case as flags say), when it ends at or before limit; -1 otherwise. Reads from `from` no further than that
// match, or than limit and the text's length. between runs on this thread after each piece read in vain,
// with the share of [from, limit) read, as a place to repaint; nothing may change the document before this
// returns.
int findForwards(const QTextDocument& document, const QString& text, int from, int limit,
                 QTextDocument::FindFlags flags, int pieceChars,
                 const std::function<void(double done)>& between = {});

} // namespace platform
