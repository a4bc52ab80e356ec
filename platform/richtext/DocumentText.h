#pragma once

// Reading a large document's text in pieces, several at once, while the document stands still.

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <vector>

class QTextDocument;

namespace platform {

// A stretch [from, to) of document positions.
struct DocumentRange {
    int from = 0;
    int to = 0;
};

// Thrown where the document changed while its text was being read on other threads (by what a callback
// did on this one): what was read may be torn, and the reading stops.
class DocumentChanged : public std::logic_error {
public:
    DocumentChanged();
};

// Hands the document's text, paragraph separators and line breaks (U+2028) as LF, to convert in consecutive
// pieces of about pieceChars characters (a surrogate pair or a CR LF never split), several pieces at once on
// other threads; what convert returns goes to take in order, on this thread, until take returns false. Every
// thread has finished when this returns, and nothing may change the document before then: a change (the
// document's revision moves) throws DocumentChanged once the threads have finished. True when take accepted
// every piece.
bool forEachTextPieceLf(const QTextDocument& document, int pieceChars,
                        const std::function<QByteArray(QString)>& convert,
                        const std::function<bool(const QByteArray&)>& take);

// The document's raw text, as QTextDocument::toRawText gives it, copied in pieces on several threads at once.
QString rawDocumentText(const QTextDocument& document, int pieceChars);

// The raw text of one stretch of the document.
QString rawDocumentText(const QTextDocument& document, DocumentRange range);

// The positions in [from, to) of the document that hold c, ascending; pieces of pieceChars are searched on
// several threads at once.
std::vector<int> positionsOf(const QTextDocument& document, QChar c, int from, int to, int pieceChars);

// The stretches that read [begin, end) outwards from one end: from begin towards end (forwards) or from end
// towards begin. The first is small and each later one larger, up to about pieceChars (and never less than
// twice the overlap), so that what lies near the start costs little; each overlaps the one before by at
// least `overlap` characters, and none splits a surrogate pair.
std::vector<DocumentRange> outwardRanges(const QTextDocument& document, int begin, int end, bool forwards,
                                         int overlap, int pieceChars);

// Hands the raw text of each range, in order, to search: the first on this thread, the later ones several at
// once on other threads. Returns the first result >= 0 in the ranges' order, or -1 when none gave one.
// between runs on this thread after each range that gave none, with the share of the ranges' text read.
// Nothing may change the document before this returns.
std::int64_t firstFound(const QTextDocument& document, const std::vector<DocumentRange>& ranges,
                        const std::function<std::int64_t(std::size_t index, QString raw)>& search,
                        const std::function<void(double done)>& between = {});

// Runs work(i) for every i below count, several at once on other threads (a single one on this thread),
// and take(i) on this thread in order, each once work(i) has finished, until take returns false; no later
// work starts after that. Every thread has finished when this returns. True when take accepted every i.
bool inOrderOnThreads(std::size_t count, const std::function<void(std::size_t)>& work,
                      const std::function<bool(std::size_t)>& take);

} // namespace platform
