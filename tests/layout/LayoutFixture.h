/*
 * Each test puts the same settings and edits through a pair of editors, then compares geometry,
 * line breaks and scroll positions, so expected values come from Qt at run time and not from
 * stored numbers. Both editors must receive every change, through the pair's edit() or by hand, or
 * later comparisons mean nothing. The printers make failed rectangle and size comparisons
 * readable, one function fills a document with mixed formatting, and another reads Qt's line
 * breaks for comparison with those of the block layout.
 */
#pragma once

// Two shown editors side by side: one with the block layout, one keeping Qt's own document layout, set up
// alike, so that every test can hold the block layout to what Qt's layout does.

#include "platform/richtext/BlockLayout.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <ostream>
#include <utility>
#include <vector>

// GoogleTest finds these printers by the argument's namespace; Qt's geometry types are global, so
// moving them into layouttest would bring back raw byte dumps.
inline void PrintTo(const QRectF& r, std::ostream* out) {
    *out << "QRectF(" << r.x() << ", " << r.y() << ", " << r.width() << " x " << r.height() << ")";
}
inline void PrintTo(const QRect& r, std::ostream* out) {
    *out << "QRect(" << r.x() << ", " << r.y() << ", " << r.width() << " x " << r.height() << ")";
}
inline void PrintTo(const QSizeF& s, std::ostream* out) {
    *out << "QSizeF(" << s.width() << " x " << s.height() << ")";
}

namespace layouttest {

struct EditorPair {
    EditorPair(int wrapWidth, bool designMetrics = false, QSize size = QSize(640, 420)) {
        for (QTextEdit* edit : {&ours, &theirs}) {
            edit->resize(size);
            // A fixed pixel width keeps line breaks independent of the viewport, so a scroll bar
            // that appears cannot change them.
            edit->setLineWrapMode(QTextEdit::FixedPixelWidth);
            edit->setLineWrapColumnOrWidth(wrapWidth);
            QFont font(QStringLiteral("Arial"));
            font.setPointSizeF(9.0);
            edit->document()->setDefaultFont(font);
            edit->document()->setUseDesignMetrics(designMetrics);
            edit->setCursorWidth(0); // no caret blinking into the pictures
            edit->show();
        }
        // Installed after show(), so it starts on a visible editor; FirstShowTest.cpp covers
        // hidden ones with its own pair.
        layout = platform::BlockLayout::install(&ours);
        QApplication::processEvents();
    }

    // Runs the same edit on both documents.
    template <class Edit> void edit(Edit&& change) {
        // The callable runs twice, so it is not forwarded: a first call that consumed it could
        // leave the second editor with a different edit.
        change(ours);
        change(theirs);
        // Posted layout and paint work finishes before the caller compares.
        QApplication::processEvents();
    }

    QAbstractTextDocumentLayout* qtLayout() const { return theirs.document()->documentLayout(); }

    QTextEdit ours;
    QTextEdit theirs;
    platform::BlockLayout* layout = nullptr;
};

// Several fonts and sizes, bold and italic, colour, the three alignments, a long wrapping paragraph, tabs,
// a word longer than any line, and empty paragraphs.
inline void writeFormattedDocument(QTextEdit& edit) {
    QTextCursor c(edit.document());
    QTextCharFormat plain;
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    QTextCharFormat italic;
    italic.setFontItalic(true);
    QTextCharFormat big;
    big.setFontPointSize(20);
    QTextCharFormat small;
    small.setFontPointSize(7);
    QTextCharFormat serif;
    serif.setFontFamilies({QStringLiteral("Liberation Serif")});
    serif.setForeground(Qt::red);
    QTextCharFormat mono;
    mono.setFontFamilies({QStringLiteral("Liberation Mono")});
    mono.setFontUnderline(true);
    // An empty document already has one block: the first paragraph formats that block, since
    // inserting one would leave an empty block on top.
    const auto paragraph = [&c](Qt::Alignment alignment, bool first = false) {
        QTextBlockFormat format;
        format.setAlignment(alignment);
        if (first)
            c.setBlockFormat(format);
        else
            c.insertBlock(format);
    };
    paragraph(Qt::AlignLeft, true);
    // This paragraph has 69 characters; FirstShowTest.cpp edits at positions 30 and 60 to 66,
    // which must stay inside it.
    c.insertText(QStringLiteral("Plain text, "), plain);
    c.insertText(QStringLiteral("bold"), bold);
    c.insertText(QStringLiteral(" and "), plain);
    c.insertText(QStringLiteral("italic"), italic);
    c.insertText(QStringLiteral(" with a "), plain);
    c.insertText(QStringLiteral("big"), big);
    c.insertText(QStringLiteral(" and a "), plain);
    c.insertText(QStringLiteral("small"), small);
    c.insertText(QStringLiteral(" word in red serif"), serif);
    c.insertText(QStringLiteral("."), plain);
    paragraph(Qt::AlignHCenter);
    c.insertText(QStringLiteral("A centred line "), plain);
    c.insertText(QStringLiteral("in mono"), mono);
    c.insertText(QStringLiteral(" that is long enough to wrap at the narrower of the two widths."), plain);
    paragraph(Qt::AlignRight);
    c.insertText(QStringLiteral("Right aligned, "), plain);
    c.insertText(QStringLiteral("with a large run"), big);
    c.insertText(QStringLiteral(" at its end"), plain);
    paragraph(Qt::AlignLeft);
    paragraph(Qt::AlignLeft);
    // Eight rounds of 43 + 21 + 12 + 23 = 99 characters make 792, well over the limit of 40 set
    // for the piecewise cases in FirstShowTest.cpp.
    for (int i = 0; i < 8; ++i) {
        c.insertText(QStringLiteral("A long paragraph wraps over several lines; "), plain);
        c.insertText(QStringLiteral("some words are bold, "), bold);
        c.insertText(QStringLiteral("some large, "), big);
        c.insertText(QStringLiteral("some italic and small. "), small);
    }
    paragraph(Qt::AlignHCenter);
    paragraph(Qt::AlignLeft);
    c.insertText(
        QStringLiteral("Tabs\tbetween\twords, and "
                       "averyveryveryverylongwordwithoutanyspacethatmustbreakinthemiddlebecauseitislonger"
                       "thananylinecanbe at last."),
        plain);
    paragraph(Qt::AlignRight);
    c.insertText(QStringLiteral("The last paragraph."), italic);
}

// The lines Qt's own layout broke the block into: each line's first position in the block and its length.
inline std::vector<std::pair<int, int>> qtLinesOf(const QTextBlock& block) {
    // Pairs come out in ascending order, such as (0, 50) then (50, 47), which the binary search in
    // LongParagraphTest.cpp needs. Nothing here triggers a layout: a block without lines gives an
    // empty list.
    std::vector<std::pair<int, int>> lines;
    for (int i = 0; i < block.layout()->lineCount(); ++i)
        lines.emplace_back(block.layout()->lineAt(i).textStart(), block.layout()->lineAt(i).textLength());
    return lines;
}

} // namespace layouttest
