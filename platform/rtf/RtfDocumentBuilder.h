#pragma once

#include "platform/rtf/RtfFormat.h"

#include <QTextBlockFormat>
#include <QTextCharFormat>

#include <cstddef>
#include <memory>
#include <vector>

class QTextDocument;

namespace platform::textengine {
struct FormatRun;
}

namespace platform::rtf {

struct CharState;
struct ParsedDocument;

// Puts parsed paragraphs into a document as they are read, so that the start of a long file shows while the
// rest is still being read. The document's contents are replaced when the first paragraphs go in, and its
// undo history is cleared; between two adds the document is whole.
class DocumentBuilder {
public:
    explicit DocumentBuilder(QTextDocument& doc);
    ~DocumentBuilder();
    DocumentBuilder(const DocumentBuilder&) = delete;
    DocumentBuilder& operator=(const DocumentBuilder&) = delete;

    // Puts in the paragraphs before upTo that are not in yet; they may no longer change in parsed.
    void add(const ParsedDocument& parsed, size_t upTo);
    // Puts in the rest of the whole parsed document.
    void finish(const ParsedDocument& parsed);

private:
    class FormatCache;
    void start(const ParsedDocument& parsed);

    QTextDocument& doc_;
    const bool undo_;
    bool started_ = false;
    // The tables' sizes when the first formats were made.
    qsizetype fonts_ = 0;
    size_t colors_ = 0;
    std::unique_ptr<FormatCache> formats_;
    std::vector<textengine::FormatRun> formatRuns_;
    size_t built_ = 0; // paragraphs in
    int position_ = 0; // where the next paragraph goes
};

// The formats the document is given: a run's character formatting, with the font and colour from the
// parsed tables, and a paragraph's alignment.
QTextCharFormat charFormatOf(const ParsedDocument& parsed, const CharState& state);
QTextBlockFormat blockFormatOf(Alignment align);

} // namespace platform::rtf
