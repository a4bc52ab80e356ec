// Long paragraphs, laid out in pieces, against Qt's layout of the same paragraph whole: the same lines,
// caret rectangles, hits and pixels, after jumps and edits.
#include "LayoutFixture.h"

#include <QImage>
#include <QTest>

#include <string>
#include <vector>

namespace {

using layouttest::EditorPair;

// Words of many lengths, and every so often a stretch the shaping treats apart.
QString longParagraph(int chars, unsigned seed) {
    static const char* const words[] = {"the",    "editor", "keeps", "every",     "line",   "of",
                                        "text",   "while",  "a",     "paragraph", "wraps",  "at",
                                        "margin", "quick",  "brown", "foxes",     "jump",   "over",
                                        "lazy",   "dogs",   "Type",  "AVATAR",    "office", "fish"};
    QString text;
    while (text.size() < chars) {
        seed = seed * 1103515245u + 12345u;
        text += QLatin1String(words[(seed >> 16) % 24]);
        text += QLatin1Char(' ');
    }
    text.truncate(chars);
    return text;
}

std::vector<std::pair<int, int>> qtLines(const QTextBlock& block) {
    std::vector<std::pair<int, int>> lines;
    const QTextLayout* layout = block.layout();
    for (int i = 0; i < layout->lineCount(); ++i)
        lines.emplace_back(layout->lineAt(i).textStart(), layout->lineAt(i).textLength());
    return lines;
}

class LongParagraph : public ::testing::Test {
protected:
    static void SetUpTestSuite() { platform::BlockLayout::setLongParagraphChars(2000); }
    static void TearDownTestSuite() { platform::BlockLayout::setLongParagraphChars(1 << 15); }

    void setText(const QString& text) {
        pair.edit([&](QTextEdit& edit) {
            edit.document()->setPlainText(text);
            edit.moveCursor(QTextCursor::Start);
        });
    }

    EditorPair pair{360, false, QSize(420, 300)};
};

TEST_F(LongParagraph, BreaksIntoQtsLines) {
    setText(longParagraph(30000, 1));
    const QTextBlock ours = pair.ours.document()->firstBlock();
    ASSERT_TRUE(pair.layout->isLong(ours));
    EXPECT_EQ(pair.layout->linesOf(ours), qtLines(pair.theirs.document()->firstBlock()));
}

// Every line laid out, wherever it is, is one of Qt's.
void expectQtsLines(const std::vector<std::pair<int, int>>& shown,
                    const std::vector<std::pair<int, int>>& qt) {
    ASSERT_FALSE(shown.empty());
    for (const auto& line : shown)
        EXPECT_TRUE(std::binary_search(qt.begin(), qt.end(), line))
            << "line at " << line.first << " of " << line.second;
}

TEST_F(LongParagraph, JumpedToShowsQtsLinesWithoutTheLinesBefore) {
    setText(longParagraph(200000, 2));
    const QTextBlock ours = pair.ours.document()->firstBlock();
    const auto qt = qtLines(pair.theirs.document()->firstBlock());
    for (const int at : {150000, 199999, 73333, 4097, 120000}) {
        SCOPED_TRACE("at " + std::to_string(at));
        pair.edit([at](QTextEdit& edit) {
            QTextCursor c(edit.document());
            c.setPosition(at);
            edit.setTextCursor(c);
            edit.ensureCursorVisible();
        });
        pair.ours.viewport()->repaint();
        expectQtsLines(pair.layout->laidOutLinesOf(ours), qt);
        {
            auto l = pair.layout->laidOutLinesOf(ours);
            std::cerr << "held " << l.size() << " from " << l.front().first << " to " << l.back().first
                      << " scroll " << pair.ours.verticalScrollBar()->value() << " vs "
                      << pair.theirs.verticalScrollBar()->value() << " caret " << pair.ours.cursorRect().y()
                      << " vs " << pair.theirs.cursorRect().y() << "\n";
        }
    }
}
} // namespace
