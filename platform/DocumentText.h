#pragma once

// Reading a large document's text in pieces, several at once, while the document stands still.

#include <QByteArray>
#include <QString>

#include <functional>
#include <vector>

class QTextDocument;

namespace platform {

// Hands the document's text, paragraph separators and line breaks (U+2028) as LF, to convert in consecutive
// pieces of about pieceChars characters (a surrogate pair or a CR LF never split), several pieces at once on
// other threads; what convert returns goes to take in order, on this thread, until take returns false. Every
// thread has finished when this returns, and nothing may change the document before then. True when take
// accepted every piece.
bool forEachTextPieceLf(const QTextDocument& document, int pieceChars,
                        const std::function<QByteArray(QString)>& convert,
                        const std::function<bool(const QByteArray&)>& take);

// The document's raw text, as QTextDocument::toRawText gives it, copied in pieces on several threads at once.
QString rawDocumentText(const QTextDocument& document, int pieceChars);

// The positions in [from, to) of the document that hold c, ascending; pieces of pieceChars are searched on
// several threads at once.
std::vector<int> positionsOf(const QTextDocument& document, QChar c, int from, int to, int pieceChars);

} // namespace platform
