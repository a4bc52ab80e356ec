#pragma once

// Positions of Text and of the Qt document. Text ends every line with CR LF: a paragraph, which the document
// ends with one separator, and a line break inside a paragraph (U+2028, one character in the document), so a
// Text position is the document's plus one for every paragraph and every line break before it. Paragraphs
// are numbered by the document's block tree; where the line breaks stand is kept here and brought up to date
// as the document changes, so that mapping costs a few binary searches and never a scan of the text.

#include <QMetaObject>
#include <QPointer>
#include <QTextBlock>
#include <QTextDocument>

#include <cstdint>
#include <vector>

namespace platform {

class TextPositions {
public:
    explicit TextPositions(QTextDocument* document);
    ~TextPositions();
    TextPositions(const TextPositions&) = delete;
    TextPositions& operator=(const TextPositions&) = delete;

    std::int64_t toText(int documentPosition) const;
    // A position between the CR and the LF of a line end, or past the end, belongs to the end of its line.
    int toDocument(std::int64_t textPosition) const;
    // 0-based line of Text that holds the document position.
    std::int64_t lineOf(int documentPosition) const;
    // Line breaks inside paragraphs, in the whole document.
    std::int64_t lineBreakCount() const;

    // Maps Text positions to the document's in one walk over the paragraphs when each is at or after the
    // one before; one that goes back costs a search.
    class Walk {
    public:
        explicit Walk(const TextPositions& positions);
        int toDocument(std::int64_t textPosition);

    private:
        const TextPositions& positions_;
        QTextBlock block_;
        int number_ = 0;
        std::int64_t textStart_ = 0;
        size_t firstBreak_ = 0;
    };

private:
    // A paragraph with its number, where it starts in Text and its first line break's index in breaks().
    struct Paragraph {
        QTextBlock block;
        int number = 0;
        std::int64_t textStart = 0;
        size_t firstBreak = 0;
    };

    const std::vector<int>& breaks() const;
    size_t breaksBefore(int documentPosition) const;
    Paragraph paragraphAt(std::int64_t textPosition) const;
    int withinParagraph(const Paragraph& paragraph, std::int64_t textPosition) const;
    void changed(int from, int charsRemoved, int charsAdded);

    QPointer<QTextDocument> document_;
    QMetaObject::Connection connection_;
    mutable std::vector<int> breaks_; // document positions of the line breaks, ascending
    mutable bool stale_ = true;       // breaks_ must be read from the document again
    int characters_ = 0;              // the document's character count as the last change left it
};

} // namespace platform
