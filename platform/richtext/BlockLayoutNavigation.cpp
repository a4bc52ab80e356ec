// Moving the caret where a long paragraph is involved. Qt's own moves read a paragraph's layout, which a long
// paragraph does not have (see LongParagraph), so the editor's keys and double clicks are taken over there:
// moves within a line of text go to Qt's own rules on a stretch of the paragraph's text, moves between lines
// go by the lines the block layout shows.
#include "platform/richtext/BlockLayout.h"

#include "platform/richtext/LongParagraph.h"
#include "platform/richtext/ParagraphLines.h"
#include "platform/textengine/TextEngineAccess.h"

#include <QInputMethodQueryEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>

namespace platform {

namespace {

using lines::fromReal;
using lines::toReal;

// Runs a move of Qt's own on a copy of a stretch of the block's text around position, widening the stretch
// while the move stops at its edge; returns the position it reaches in the document, or -1 if it leaves the
// block (Qt's own move handles that without reading the block's layout).
int moveInText(const QTextBlock& block, int position, QTextCursor::MoveOperation op, int* anchor = nullptr) {
    const int length = block.length() - 1;
    const int at = position - block.position();
    for (int reach = 256;; reach *= 4) {
        const int from = std::max(0, at - reach);
        const int to = std::min(length, at + reach);
        QTextCursor stretch(block);
        stretch.setPosition(block.position() + from);
        stretch.setPosition(block.position() + to, QTextCursor::KeepAnchor);
        const QString text = stretch.selectedText();
        QTextDocument copy;
        QTextOption option = copy.defaultTextOption();
        option.setTextDirection(block.textDirection());
        copy.setDefaultTextOption(option);
        QTextCursor cursor(&copy);
        cursor.insertText(text);
        QTextBlockFormat format = cursor.blockFormat();
        format.setLayoutDirection(block.textDirection());
        cursor.setBlockFormat(format);
        cursor.setPosition(at - from);
        if (op == QTextCursor::NoMove) // the word under the caret
            cursor.select(QTextCursor::WordUnderCursor);
        else
            cursor.movePosition(op);
        const int reached = cursor.position();
        const int start = cursor.anchor();
        const bool atEdge = (std::min(reached, start) == 0 && from > 0) ||
                            (std::max(reached, start) == to - from && to < length);
        if (atEdge && reach < length)
            continue;
        if (anchor)
            *anchor = block.position() + from + start;
        return block.position() + from + reached;
    }
}

} // namespace

BlockLayout::ShownLine BlockLayout::shownLineAt(int position) {
    ShownLine shown;
    QTextBlock block = document()->findBlock(position);
    if (!block.isValid())
        block = document()->lastBlock();
    while (block.isValid() && !block.isVisible())
        block = block.next();
    if (!block.isValid())
        return shown;
    shown.block = block;
    const int at = qBound(0, position - block.position(), block.length() - 1);
    if (isLong(block)) {
        layoutLongAt(block, at);
        const LongParagraph::Line line = paragraphOf(block)->lineAt(at);
        shown.line = line.line;
        shown.offset = block.position() + line.offset;
        shown.start = block.position() + line.start;
        shown.end = block.position() + line.end;
        shown.top = place(block).y() + toReal(line.top);
        shown.last = line.end >= block.length() - 1;
        shown.first = line.start == 0;
        requestFlush();
        return shown;
    }
    ensureLaidOut(block);
    requestFlush();
    const QTextLayout* layout = block.layout();
    if (layout->lineCount() == 0)
        return shown;
    QTextLine line = layout->lineForTextPosition(at);
    if (!line.isValid())
        line = layout->lineAt(layout->lineCount() - 1);
    shown.line = line;
    shown.offset = block.position();
    shown.start = block.position() + line.textStart();
    shown.end = shown.start + line.textLength();
    shown.top = place(block).y();
    shown.last = line.lineNumber() == layout->lineCount() - 1;
    shown.first = line.lineNumber() == 0;
    return shown;
}

// The line shown above or below a line, in its block or the next visible one; invalid at the document's
// ends.
BlockLayout::ShownLine BlockLayout::shownLineBeside(const ShownLine& line, bool below) {
    if (!line.isValid())
        return ShownLine();
    if (below && !line.last)
        return shownLineAt(line.end);
    if (!below && !line.first)
        return shownLineAt(line.start - 1);
    QTextBlock block = below ? line.block.next() : line.block.previous();
    while (block.isValid() && !block.isVisible())
        block = below ? block.next() : block.previous();
    if (!block.isValid())
        return ShownLine();
    return shownLineAt(below ? block.position() : block.position() + block.length() - 1);
}

bool BlockLayout::involvesLong(const QTextCursor& cursor) const {
    const QTextBlock block = cursor.block();
    return isLong(block) || isLong(block.next()) || isLong(block.previous());
}

// Up or down by a line, keeping the caret's x as Qt does: from the line's own layout, the same origin for
// every block. A run of such moves keeps the x it started with; the cursor carries it on for Qt's own moves.
bool BlockLayout::moveVertically(QTextCursor& cursor, bool down, QTextCursor::MoveMode mode) {
    const ShownLine line = shownLineAt(cursor.position());
    if (!line.isValid())
        return false;
    qreal x = textengine::desiredX(cursor);
    if (desiredXAt_ == cursor.position() && desiredXFor_ == cursor.document())
        x = desiredX_;
    else if (x < 0 || isLong(cursor.block())) // a long paragraph's x is the table's, not the caret's
        x = line.line.cursorToX(cursor.position() - line.offset);
    const ShownLine next = shownLineBeside(line, down);
    if (!next.isValid())
        return false;
    cursor.setPosition(next.offset + next.line.xToCursor(x), mode);
    textengine::setDesiredX(cursor, x);
    desiredX_ = x;
    desiredXAt_ = cursor.position();
    desiredXFor_ = cursor.document();
    return true;
}

// Qt's page step: lines are moved over until a page's height is passed, then one back, and the view
// scrolls by a page.
void BlockLayout::movePage(QTextEdit* edit, bool down, QTextCursor::MoveMode mode) {
    QTextCursor cursor = edit->textCursor();
    const auto caretTop = [this](const QTextCursor& c) {
        const ShownLine line = shownLineAt(c.position());
        return line.isValid() ? line.top + line.line.y() : 0.0;
    };
    qreal lastY = caretTop(cursor);
    qreal distance = 0;
    bool moved = false;
    do {
        const qreal y = caretTop(cursor);
        distance += qAbs(y - lastY);
        lastY = y;
        moved = moveVertically(cursor, down, mode);
    } while (moved && distance < edit->viewport()->height());
    if (moved) {
        moveVertically(cursor, !down, mode);
        edit->verticalScrollBar()->triggerAction(down ? QAbstractSlider::SliderPageStepAdd
                                                      : QAbstractSlider::SliderPageStepSub);
    }
    edit->setTextCursor(cursor);
}

// Qt hands an input method the whole paragraph around the caret (and copies it to do so); of a long one, a
// stretch around the caret does.
bool BlockLayout::inputMethodQuery(QTextEdit* edit, QInputMethodQueryEvent* query) {
    const QTextCursor cursor = edit->textCursor();
    const QTextBlock block = cursor.block();
    if (!isLong(block))
        return false;
    constexpr int kAround = 1024;
    const int at = cursor.position() - block.position();
    const int from = std::max(0, at - kAround), to = std::min(block.length() - 1, at + kAround);
    QTextCursor stretch(block);
    stretch.setPosition(block.position() + from);
    stretch.setPosition(block.position() + to, QTextCursor::KeepAnchor);
    const QString text = stretch.selectedText();
    const int anchor = qBound(0, cursor.anchor() - block.position() - from, to - from);
    for (quint32 bit = 1; bit != 0; bit <<= 1) {
        const auto q = static_cast<Qt::InputMethodQuery>(bit);
        if (!(query->queries() & q))
            continue;
        switch (q) {
        case Qt::ImSurroundingText:
            query->setValue(q, text);
            break;
        case Qt::ImCursorPosition:
            query->setValue(q, at - from);
            break;
        case Qt::ImAnchorPosition:
            query->setValue(q, anchor);
            break;
        case Qt::ImTextBeforeCursor:
            query->setValue(q, text.left(at - from));
            break;
        case Qt::ImTextAfterCursor:
            query->setValue(q, text.mid(at - from));
            break;
        default:
            query->setValue(q, edit->inputMethodQuery(q));
            break;
        }
    }
    query->accept();
    return true;
}

bool BlockLayout::eventFilter(QObject* watched, QEvent* event) {
    // Only these three are taken over. The others are let through untouched, before the control is looked at:
    // they come while it is being destroyed too, when it is a QTextEdit no longer.
    const QEvent::Type type = event->type();
    if (type != QEvent::InputMethodQuery && type != QEvent::KeyPress && type != QEvent::MouseButtonDblClick)
        return false;
    QTextEdit* edit = view();
    if (!edit)
        return false;
    if (event->type() == QEvent::Paint && watched == edit->viewport())
        deferred_ = false;
    // The edit brings its caret into view when first shown, which lays out the caret's line: with a relayout
    // waiting, that is done after the relayout, in the font and width the edit then has.
    if (event->type() == QEvent::Show && watched == edit && pending_) {
        QMetaObject::invokeMethod(
            this,
            [this] {
                catchUp();
                if (QTextEdit* shown = view())
                    shown->ensureCursorVisible();
            },
            Qt::QueuedConnection);
        return true;
    }
    if (pending_ && (event->type() == QEvent::Paint || event->type() == QEvent::InputMethodQuery ||
                     event->type() == QEvent::KeyPress || event->type() == QEvent::MouseButtonDblClick))
        catchUp();
    if (event->type() == QEvent::InputMethodQuery && watched == edit)
        return inputMethodQuery(edit, static_cast<QInputMethodQueryEvent*>(event));
    if (event->type() == QEvent::KeyPress && watched == edit)
        return keyInLong(edit, static_cast<QKeyEvent*>(event));
    if (event->type() == QEvent::MouseButtonDblClick && watched == edit->viewport()) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton)
            return false;
        QTextCursor cursor = edit->cursorForPosition(mouse->position().toPoint());
        if (!isLong(cursor.block()))
            return false;
        int anchor = cursor.position();
        const int position = moveInText(cursor.block(), cursor.position(), QTextCursor::NoMove, &anchor);
        cursor.setPosition(anchor);
        cursor.setPosition(position, QTextCursor::KeepAnchor);
        edit->setTextCursor(cursor);
        return true;
    }
    return false;
}

// The keys whose moves read a line's layout, taken over where the caret's block (or, for a move between
// lines, a block beside it) is a long paragraph.
bool BlockLayout::keyInLong(QTextEdit* edit, QKeyEvent* key) {
    QTextCursor cursor = edit->textCursor();
    const QTextBlock block = cursor.block();
    const bool inLong = isLong(block);
    const bool shift = key->modifiers().testFlag(Qt::ShiftModifier);
    const QTextCursor::MoveMode mode = shift ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor;
    // The caret's own x, for later moves up and down.
    const auto finish = [&](QTextCursor& c) {
        const ShownLine line = shownLineAt(c.position());
        if (line.isValid())
            textengine::setDesiredX(c, line.line.cursorToX(c.position() - line.offset));
        edit->setTextCursor(c);
        return true;
    };
    struct Vertical {
        QKeySequence::StandardKey key;
        bool down;
        bool page;
        bool select;
    };
    static const Vertical verticals[] = {
        {QKeySequence::MoveToNextLine, true, false, false},
        {QKeySequence::MoveToPreviousLine, false, false, false},
        {QKeySequence::SelectNextLine, true, false, true},
        {QKeySequence::SelectPreviousLine, false, false, true},
        {QKeySequence::MoveToNextPage, true, true, false},
        {QKeySequence::MoveToPreviousPage, false, true, false},
        {QKeySequence::SelectNextPage, true, true, true},
        {QKeySequence::SelectPreviousPage, false, true, true},
    };
    for (const Vertical& v : verticals) {
        if (!key->matches(v.key))
            continue;
        if (!involvesLong(cursor))
            return false;
        const QTextCursor::MoveMode how = v.select ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor;
        if (v.page) {
            movePage(edit, v.down, how);
            return true;
        }
        if (moveVertically(cursor, v.down, how)) {
            edit->setTextCursor(cursor);
        } else if (v.select) {
            // As Qt's: a selection from the first or last line goes on to the document's start or end.
            cursor.setPosition(v.down ? document()->characterCount() - 1 : 0, how);
            edit->setTextCursor(cursor);
        }
        return true;
    }
    if (!inLong)
        return false;
    const int at = cursor.position() - block.position();
    const int end = block.length() - 1;
    const bool rtl = block.textDirection() == Qt::RightToLeft;
    struct Horizontal {
        QKeySequence::StandardKey key;
        QTextCursor::MoveOperation op;
    };
    static const Horizontal horizontals[] = {
        {QKeySequence::MoveToNextChar, QTextCursor::Right},
        {QKeySequence::MoveToPreviousChar, QTextCursor::Left},
        {QKeySequence::SelectNextChar, QTextCursor::Right},
        {QKeySequence::SelectPreviousChar, QTextCursor::Left},
        {QKeySequence::MoveToNextWord, QTextCursor::WordRight},
        {QKeySequence::MoveToPreviousWord, QTextCursor::WordLeft},
        {QKeySequence::SelectNextWord, QTextCursor::WordRight},
        {QKeySequence::SelectPreviousWord, QTextCursor::WordLeft},
    };
    for (const Horizontal& h : horizontals) {
        if (!key->matches(h.key))
            continue;
        // Leaving the block at either end is Qt's own move, which reads no layout there.
        const bool forward = (h.op == QTextCursor::Right || h.op == QTextCursor::WordRight) != rtl;
        if ((forward && at >= end) || (!forward && at <= 0))
            return false;
        cursor.setPosition(moveInText(block, cursor.position(), h.op), mode);
        return finish(cursor);
    }
    if (key->matches(QKeySequence::MoveToStartOfLine) || key->matches(QKeySequence::SelectStartOfLine)) {
        const ShownLine line = shownLineAt(cursor.position());
        cursor.setPosition(line.start, mode);
        return finish(cursor);
    }
    if (key->matches(QKeySequence::MoveToEndOfLine) || key->matches(QKeySequence::SelectEndOfLine)) {
        // As Qt's end of line: before the space that ends a wrapped line.
        const ShownLine line = shownLineAt(cursor.position());
        int position = std::min(line.end, document()->characterCount() - 1);
        if (!line.last && line.end > line.start && document()->characterAt(line.end - 1).isSpace())
            --position;
        cursor.setPosition(position, mode);
        return finish(cursor);
    }
    if (edit->isReadOnly())
        return false;
    if (key->matches(QKeySequence::Delete)) {
        if (!cursor.hasSelection()) {
            if (at >= end)
                return false;
            cursor.setPosition(moveInText(block, cursor.position(), QTextCursor::NextCharacter),
                               QTextCursor::KeepAnchor);
        }
        cursor.removeSelectedText();
        return finish(cursor);
    }
    if (key->matches(QKeySequence::DeleteEndOfLine)) {
        // As Qt's: up to the paragraph's end, or over the one character before it.
        cursor.setPosition(at == end - 1 ? moveInText(block, cursor.position(), QTextCursor::Right)
                                         : block.position() + end,
                           QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        return finish(cursor);
    }
    if (key->matches(QKeySequence::DeleteEndOfWord) || key->matches(QKeySequence::DeleteStartOfWord)) {
        const bool ahead = key->matches(QKeySequence::DeleteEndOfWord);
        if (!cursor.hasSelection()) {
            if ((ahead && at >= end) || (!ahead && at <= 0))
                return false;
            cursor.setPosition(moveInText(block, cursor.position(),
                                          ahead ? QTextCursor::NextWord : QTextCursor::PreviousWord),
                               QTextCursor::KeepAnchor);
        }
        cursor.removeSelectedText();
        return finish(cursor);
    }
    return false;
}

} // namespace platform
