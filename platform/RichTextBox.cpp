/*
 * Wraps a QTextEdit so that callers see text with CR LF line ends and positions that count both
 * characters, while the Qt document holds one separator per paragraph. Positions coming in are
 * mapped to the document through its blocks and mapped back on the way out, so the mapping depends
 * on each line end being a block end. The selection lives in the view's cursor: the Sel methods
 * take a copy, change it and, where it has moved, set it again. Base font and wrapping apply to
 * the whole document and go through setBaseFont and applyWrap.
 */
#include "platform/RichTextBox.h"

#include "platform/BlockLayout.h"
#include "platform/DocumentFind.h"
#include "platform/DocumentText.h"
#include "platform/Failure.h"
#include "platform/LineEnds.h"
#include "platform/Twips.h"

#include <QAbstractTextDocumentLayout>
#include <QKeyEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include <algorithm>
#include <cstring>

namespace platform {

namespace {
const QString kCrLf = QStringLiteral("\r\n");

// CR LF, LF and CR all end a line; Qt's documents end a paragraph with '\n' on the way in.
QString toDocumentText(QString text) {
    toLfLineEnds(text);
    return text;
}

// How much of a large text one thread reads at a time.
constexpr int kPieceChars = 1 << 20;

// Here the caller already knows how many paragraph separators the text holds; the overload below
// serves selections and search pieces, where nobody has counted them.
QString fromDocumentText(QString text, qsizetype separators) {
    toCrLfLineEnds(text, QChar::ParagraphSeparator, separators);
    return text;
}

QString fromDocumentText(QString text) {
    toCrLfLineEnds(text, QChar::ParagraphSeparator);
    return text;
}

// Setters call this before they change anything, so a refused value leaves the control as it was.
void invalidValue() {
    throw Failure(kInvalidProperty, QStringLiteral("Invalid property value"));
}
} // namespace

// The widget itself: Shift+Enter makes a paragraph like Enter, and every typed character is offered to
// KeyPress.
class EditorView : public QTextEdit {
public:
    EditorView(RichTextBox* owner, QWidget* parent) : QTextEdit(parent), owner_(owner) {}

protected:
    void keyPressEvent(QKeyEvent* event) override {
        // Keys that carry neither text nor a control code, such as the arrows, skip KeyPress and
        // go straight to the editor.
        if (owner_->KeyPress && (!event->text().isEmpty() || controlCode(event))) {
            int keyAscii = controlCode(event) ? controlCode(event) : event->text().at(0).unicode();
            owner_->KeyPress(keyAscii);
            // A zero after the call drops the key. With any other value the event goes on as it
            // came.
            if (keyAscii == 0)
                return;
        }
        // QTextEdit would answer Shift+Enter with a line separator inside the same block, which
        // the position mapping would count as one character. Without Shift it starts a new block.
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
            event->modifiers().testFlag(Qt::ShiftModifier)) {
            QKeyEvent plain(event->type(), event->key(), event->modifiers() & ~Qt::ShiftModifier,
                            event->text(), event->isAutoRepeat(), event->count());
            QTextEdit::keyPressEvent(&plain);
            return;
        }
        QTextEdit::keyPressEvent(event);
    }

private:
    // Ctrl+A..Ctrl+Z type the character codes 1 to 26, whatever text the platform attaches to the event.
    static int controlCode(const QKeyEvent* event) {
        // Shift and the keypad flag are ignored, but Alt or Meta beside Ctrl rules a code out.
        // Ctrl+C gives 3, and Ctrl+Shift+C does too.
        const Qt::KeyboardModifiers mods = event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
        if (mods == Qt::ControlModifier && event->key() >= Qt::Key_A && event->key() <= Qt::Key_Z)
            return event->key() - Qt::Key_A + 1;
        return 0;
    }

    // Used on each key press, so the RichTextBox must live as long as keys can reach this widget.
    RichTextBox* owner_;
};

// Red sits in the lowest byte: red 255, green 128, blue 0 becomes 0x0080FF.
OleColor toOleColor(const QColor& color) {
    return static_cast<OleColor>(color.red()) | (static_cast<OleColor>(color.green()) << 8) |
           (static_cast<OleColor>(color.blue()) << 16);
}

// Bits above the lowest 24 are ignored.
QColor fromOleColor(OleColor color) {
    return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

RichTextBox::RichTextBox(QWidget* parent) : view_(new EditorView(this, parent)) {
    view_->setAcceptRichText(false); // a paste brings plain text only
    view_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    view_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view_->setTabChangesFocus(false);
    // The base font is a starting value; formats set on a selection override it attribute by
    // attribute.
    QFont design(QStringLiteral("Arial"));
    design.setPointSizeF(9.0);
    setBaseFont(design);
    BlockLayout::install(view_); // block-by-block screen layout: an edit costs what it touches
}

RichTextBox::~RichTextBox() = default;

QTextEdit* RichTextBox::widget() const {
    return view_;
}
QTextDocument* RichTextBox::document() const {
    return view_->document();
}

// Block i starts at document position P(i) and at Text position P(i) + i, since each earlier line end
// counts one in the document and two in Text.
int RichTextBox::toDocumentPosition(std::int64_t textPosition) const {
    const QTextDocument* doc = document();
    if (textPosition <= 0)
        return 0;
    int low = 0, high = doc->blockCount() - 1;
    // Finds the last block that starts at or before textPosition. Rounding mid up keeps the loop
    // moving when high is low + 1, because low = mid must then advance.
    while (low < high) {
        const int mid = low + (high - low + 1) / 2;
        if (static_cast<std::int64_t>(doc->findBlockByNumber(mid).position()) + mid <= textPosition)
            low = mid;
        else
            high = mid - 1;
    }
    const QTextBlock block = doc->findBlockByNumber(low);
    // In "ab\r\ncd" the second block starts at document position 3 and Text position 4. Text
    // position 5 gives offset 1 and document position 4; position 3, between CR and LF, stays in
    // the first block and is cut back to 2.
    const std::int64_t offset = textPosition - (static_cast<std::int64_t>(block.position()) + low);
    // A position between CR and LF, or past the end, belongs to the end of its line.
    return block.position() + static_cast<int>(qMin<std::int64_t>(offset, block.length() - 1));
}

// The block number equals the count of line ends before the position, and each adds one character.
// In "ab\r\ncd", document position 4 lies in block 1 and gives 5.
std::int64_t RichTextBox::toTextPosition(int documentPosition) const {
    const QTextBlock block = document()->findBlock(documentPosition);
    return static_cast<std::int64_t>(documentPosition) + (block.isValid() ? block.blockNumber() : 0);
}

QString RichTextBox::Text() const {
    // Every paragraph separator of the raw text ends a block; there is one fewer than there are blocks.
    return fromDocumentText(rawDocumentText(*document(), kPieceChars), document()->blockCount() - 1);
}

// Line ends are single LFs here, so offsets in these pieces are not Text positions once a line end
// has passed. The document must not change until the call returns.
bool RichTextBox::TextLfPieces(const std::function<QByteArray(QString)>& convert,
                               const std::function<bool(const QByteArray&)>& take) const {
    return forEachTextPieceLf(*document(), kPieceChars, convert, take);
}

std::int64_t RichTextBox::SearchText(std::int64_t from, bool down, std::int64_t overlap,
                                     const TextPieceSearch& search) const {
    const QTextDocument& doc = *document();
    // characterCount includes the separator that closes the last block, which is not part of Text.
    const int length = doc.characterCount() - 1;
    // A line end is two characters of Text but one of the document, so as many document characters (and one
    // for a start between CR and LF) cover the overlap.
    const int reach = static_cast<int>(std::clamp<std::int64_t>(overlap, 0, length)) + 1;
    // A downward search covers the document from here to its end. An upward one covers it from the
    // beginning up to and including the character here, as far as there is one.
    const int at = toDocumentPosition(from);
    const std::vector<DocumentRange> ranges =
        down ? outwardRanges(doc, at, length, true, reach, kPieceChars)
             : outwardRanges(doc, 0, std::min(at + 1, length), false, reach, kPieceChars);
    // Each piece is handed to search in CR LF form with the Text position of its first character,
    // so an offset found in the piece can simply be added to it.
    std::vector<std::int64_t> starts;
    starts.reserve(ranges.size());
    for (const DocumentRange& range : ranges)
        starts.push_back(toTextPosition(range.from));
    return firstFound(doc, ranges, [&](std::size_t i, QString raw) {
        return search(fromDocumentText(std::move(raw)), starts[i]);
    });
}

// This replaces the whole content and clears the undo history, as setPlainText does. Wrapping is
// then applied again to the new content.
void RichTextBox::setText(const QString& text) {
    document()->setPlainText(toDocumentText(text));
    applyWrap();
}

// The first term leaves out the closing separator and the second adds the extra character of each
// line end. "ab\r\ncd" has a characterCount of 6 and two blocks, so 5 + 1 = 6.
std::int64_t RichTextBox::TextLength() const {
    const QTextDocument* doc = document();
    return static_cast<std::int64_t>(doc->characterCount() - 1) + (doc->blockCount() - 1);
}

std::int64_t RichTextBox::SelStart() const {
    return toTextPosition(view_->textCursor().selectionStart());
}

// Moving the cursor without KeepAnchor collapses the selection, so SelStart has to be set before
// SelLength. A start past the end lands at the end.
void RichTextBox::setSelStart(std::int64_t start) {
    if (start < 0)
        invalidValue();
    QTextCursor cursor = view_->textCursor();
    cursor.setPosition(toDocumentPosition(start));
    view_->setTextCursor(cursor);
}

// The difference is taken between Text positions, so each line end inside the selection counts
// two.
std::int64_t RichTextBox::SelLength() const {
    const QTextCursor cursor = view_->textCursor();
    return toTextPosition(cursor.selectionEnd()) - toTextPosition(cursor.selectionStart());
}

void RichTextBox::setSelLength(std::int64_t length) {
    if (length < 0)
        invalidValue();
    QTextCursor cursor = view_->textCursor();
    const int start = cursor.selectionStart();
    // This drops the old anchor, so the selection runs forward from its former start with the
    // caret at its end. In "ab\r\ncd", start 0 and length 3 end between CR and LF; the end moves
    // back to 2, and SelLength then reads 2.
    cursor.setPosition(start);
    cursor.setPosition(toDocumentPosition(toTextPosition(start) + length), QTextCursor::KeepAnchor);
    view_->setTextCursor(cursor);
}

// selectedText marks paragraph ends with the same separator character as the raw text, so the same
// conversion serves.
QString RichTextBox::SelText() const {
    return fromDocumentText(view_->textCursor().selectedText());
}

// insertText replaces what is selected and leaves the cursor after the new text with nothing
// selected. Setting it on the view puts the caret there.
void RichTextBox::setSelText(const QString& text) {
    QTextCursor cursor = view_->textCursor();
    cursor.insertText(toDocumentText(text));
    view_->setTextCursor(cursor);
}

namespace {
// Calls visit for the format of every run the selection covers, or the caret's format when it is empty.
template <class Visit> void forEachSelectedFormat(const QTextEdit* edit, Visit visit) {
    // visit returns false to stop the walk early. Runs come in document order, and one that sticks
    // out of the selection is still visited as a whole.
    const QTextCursor cursor = edit->textCursor();
    if (!cursor.hasSelection()) {
        visit(edit->currentCharFormat());
        return;
    }
    const int start = cursor.selectionStart(), end = cursor.selectionEnd();
    for (QTextBlock block = edit->document()->findBlock(start); block.isValid() && block.position() < end;
         block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            // Both ranges are half-open, so a run that only touches the start or end of the
            // selection is passed over.
            if (fragment.position() + fragment.length() <= start || fragment.position() >= end)
                continue;
            if (!visit(fragment.charFormat()))
                return;
        }
    }
}
} // namespace

// Gives the flag's value when all runs agree and nothing when they differ; the walk stops at the
// first difference.
template <class Read> Tristate RichTextBox::readFlag(Read read) const {
    Tristate result;
    bool first = true, mixed = false;
    const QFont base = document()->defaultFont();
    forEachSelectedFormat(view_, [&](const QTextCharFormat& format) {
        // A run's format holds only what was set on it; resolving against the base font fills in
        // the rest, so text with no format of its own reports the base font's flag.
        const bool value = read(format.font().resolve(base));
        if (first) {
            result = value;
            first = false;
        } else if (*result != value) {
            mixed = true;
            return false;
        }
        return true;
    });
    if (mixed)
        return std::nullopt;
    // A selection made only of paragraph ends has no runs, so the base font answers.
    return result.value_or(read(base));
}

// Merging changes only the properties set in format, so colouring text keeps its bold. With
// nothing selected only the second call acts, and it sets the format for the characters typed
// next.
void RichTextBox::mergeSelectionFormat(const QTextCharFormat& format) {
    QTextCursor cursor = view_->textCursor();
    if (cursor.hasSelection())
        cursor.mergeCharFormat(format);
    view_->mergeCurrentCharFormat(format);
}

std::optional<OleColor> RichTextBox::SelColor() const {
    std::optional<OleColor> result;
    bool mixed = false;
    const QColor base = view_->palette().color(QPalette::Text);
    forEachSelectedFormat(view_, [&](const QTextCharFormat& format) {
        // Text without a colour of its own is drawn in the palette's text colour, so that is what
        // it reports.
        const OleColor color =
            toOleColor(format.hasProperty(QTextFormat::ForegroundBrush) ? format.foreground().color() : base);
        if (result && *result != color) {
            mixed = true;
            return false;
        }
        result = color;
        return true;
    });
    if (mixed)
        return std::nullopt;
    return result;
}

void RichTextBox::setSelColor(OleColor color) {
    QTextCharFormat format;
    format.setForeground(fromOleColor(color));
    mergeSelectionFormat(format);
}

// Colours many spans through a cursor of its own, leaving the user's selection alone. All spans
// are checked before the first change, so a bad one throws with the document untouched.
void RichTextBox::ColorSpans(const std::vector<TextSpan>& spans, OleColor color) {
    for (const TextSpan& span : spans)
        if (span.start < 0 || span.length < 0)
            invalidValue();
    QTextDocument* doc = document();
    // Walks the blocks forward for ascending positions; the binary search serves one that goes back.
    QTextBlock block = doc->begin();
    // These three always describe the same block; blockStart + blockNumber is where it begins in
    // Text. Colouring moves no characters, so they hold from one span to the next.
    std::int64_t blockNumber = 0, blockStart = block.position();
    const auto map = [&](std::int64_t textPosition) {
        if (textPosition < blockStart + blockNumber) {
            block = doc->findBlock(toDocumentPosition(textPosition));
            blockNumber = block.blockNumber();
            blockStart = block.position();
        }
        for (QTextBlock next = block.next(); next.isValid(); next = next.next()) {
            const std::int64_t nextStart = next.position();
            // The left side is where the next block begins in Text. For position 4 in "ab\r\ncd"
            // it is 3 + 0 + 1 = 4, not beyond, so the walk moves to block 1; offset 0 there gives
            // document position 3.
            if (nextStart + blockNumber + 1 > textPosition)
                break;
            block = next;
            blockStart = nextStart;
            ++blockNumber;
        }
        const std::int64_t offset = textPosition - (blockStart + blockNumber);
        return static_cast<int>(blockStart + qMin<std::int64_t>(offset, block.length() - 1));
    };
    QTextCharFormat format;
    format.setForeground(fromOleColor(color));
    QTextCursor cursor(doc);
    // The edit block makes all spans a single undo step and lets the document take in the changes
    // together.
    cursor.beginEditBlock();
    for (const TextSpan& span : spans) {
        const int from = map(span.start);
        const int to = map(span.start + span.length);
        // Empty spans end up here, and so do spans that cover only the second half of a line end
        // or lie past the end of the text.
        if (from == to)
            continue;
        cursor.setPosition(from);
        cursor.setPosition(to, QTextCursor::KeepAnchor);
        cursor.mergeCharFormat(format);
    }
    cursor.endEditBlock();
}

Tristate RichTextBox::SelBold() const {
    return readFlag([](const QFont& f) { return f.bold(); });
}
Tristate RichTextBox::SelItalic() const {
    return readFlag([](const QFont& f) { return f.italic(); });
}
Tristate RichTextBox::SelUnderline() const {
    return readFlag([](const QFont& f) { return f.underline(); });
}
Tristate RichTextBox::SelStrikeThru() const {
    return readFlag([](const QFont& f) { return f.strikeOut(); });
}

void RichTextBox::setSelBold(bool on) {
    QTextCharFormat format;
    format.setFontWeight(on ? QFont::Bold : QFont::Normal);
    mergeSelectionFormat(format);
}

void RichTextBox::setSelItalic(bool on) {
    QTextCharFormat format;
    format.setFontItalic(on);
    mergeSelectionFormat(format);
}

void RichTextBox::setSelUnderline(bool on) {
    QTextCharFormat format;
    format.setFontUnderline(on);
    mergeSelectionFormat(format);
}

void RichTextBox::setSelStrikeThru(bool on) {
    QTextCharFormat format;
    format.setFontStrikeOut(on);
    mergeSelectionFormat(format);
}

namespace {
// Justified text and text with no horizontal alignment set both count as left.
int alignmentCode(Qt::Alignment alignment) {
    if (alignment & Qt::AlignHCenter)
        return rtfCenter;
    if (alignment & Qt::AlignRight)
        return rtfRight;
    return rtfLeft;
}
} // namespace

std::optional<int> RichTextBox::SelAlignment() const {
    const QTextCursor cursor = view_->textCursor();
    // The block holding the selection's end is included even if the selection stops at its first
    // character. With nothing selected, first and last are the caret's block.
    const QTextBlock last = document()->findBlock(cursor.selectionEnd());
    std::optional<int> result;
    for (QTextBlock block = document()->findBlock(cursor.selectionStart()); block.isValid();
         block = block.next()) {
        const int code = alignmentCode(block.blockFormat().alignment());
        // One paragraph that differs settles the answer as mixed.
        if (result && *result != code)
            return std::nullopt;
        result = code;
        if (block == last)
            break;
    }
    return result;
}

void RichTextBox::setSelAlignment(int alignment) {
    QTextBlockFormat format;
    switch (alignment) {
    case rtfLeft:
        format.setAlignment(Qt::AlignLeft);
        break;
    case rtfRight:
        format.setAlignment(Qt::AlignRight);
        break;
    case rtfCenter:
        format.setAlignment(Qt::AlignHCenter);
        break;
    default:
        invalidValue();
    }
    // With nothing selected the merge applies to the caret's paragraph. No position moves, so the
    // cursor need not be set on the view again.
    QTextCursor cursor = view_->textCursor();
    cursor.mergeBlockFormat(format);
}

FontAttributes RichTextBox::Font() const {
    const QFont font = document()->defaultFont();
    return {font.family(), font.pointSizeF(), font.bold(), font.italic(), font.underline(), font.strikeOut()};
}

// The view and the document each hold a font. Font, readFlag and changeBaseFont read the
// document's, so the two must be set together.
void RichTextBox::setBaseFont(const QFont& font) {
    view_->setFont(font);
    document()->setDefaultFont(font);
}

// Starts from the current base font, so that changing one attribute keeps the others.
template <class Change> void RichTextBox::changeBaseFont(Change change) {
    QFont font = document()->defaultFont();
    change(font);
    setBaseFont(font);
}

void RichTextBox::setFontName(const QString& name) {
    changeBaseFont([&](QFont& font) { font.setFamilies({name}); });
}

void RichTextBox::setFontSize(double points) {
    // Written as a negation so that NaN, which fails every comparison, is refused too.
    if (!(points > 0.0) || points > 2048.0)
        invalidValue();
    changeBaseFont([&](QFont& font) { font.setPointSizeF(points); });
}

void RichTextBox::setFontBold(bool on) {
    changeBaseFont([&](QFont& font) { font.setBold(on); });
}

void RichTextBox::setFontItalic(bool on) {
    changeBaseFont([&](QFont& font) { font.setItalic(on); });
}

void RichTextBox::setFontUnderline(bool on) {
    changeBaseFont([&](QFont& font) { font.setUnderline(on); });
}

void RichTextBox::setFontStrikethrough(bool on) {
    changeBaseFont([&](QFont& font) { font.setStrikeOut(on); });
}

// A margin of zero or less wraps at the widget's own width; a positive one fixes the line width.
void RichTextBox::setRightMargin(int twips) {
    rightMargin_ = twips;
    endTargetLayout();
    applyWrap();
}

void RichTextBox::applyWrap() {
    // A target line width takes precedence over the right margin.
    if (targetLineWidth_) {
        applyTargetWrap();
        return;
    }
    // Each setter lays the whole document out again, even for the value it already has.
    if (rightMargin_ <= 0) {
        if (view_->lineWrapMode() != QTextEdit::WidgetWidth)
            view_->setLineWrapMode(QTextEdit::WidgetWidth);
        return;
    }
    // 1440 twips at 96 DPI are 96 pixels. The width is set before the mode, so switching the mode
    // does not lay the text out at a stale width first.
    const int width = qMax(1, twipsToPixels(rightMargin_, screenDpiX()));
    if (view_->lineWrapColumnOrWidth() != width)
        view_->setLineWrapColumnOrWidth(width);
    if (view_->lineWrapMode() != QTextEdit::FixedPixelWidth)
        view_->setLineWrapMode(QTextEdit::FixedPixelWidth);
}

// These positions are relative to the parent widget, not to the screen.
int RichTextBox::Left() const {
    return pixelsToTwips(view_->x(), screenDpiX());
}
int RichTextBox::Top() const {
    return pixelsToTwips(view_->y(), screenDpiY());
}
int RichTextBox::Width() const {
    return pixelsToTwips(view_->width(), screenDpiX());
}
int RichTextBox::Height() const {
    return pixelsToTwips(view_->height(), screenDpiY());
}
void RichTextBox::setLeft(int twips) {
    view_->move(twipsToPixels(twips, screenDpiX()), view_->y());
}
void RichTextBox::setTop(int twips) {
    view_->move(view_->x(), twipsToPixels(twips, screenDpiY()));
}

void RichTextBox::setWidth(int twips) {
    // Sizes may not be negative, though positions may.
    if (twips < 0)
        invalidValue();
    view_->resize(twipsToPixels(twips, screenDpiX()), view_->height());
}

void RichTextBox::setHeight(int twips) {
    if (twips < 0)
        invalidValue();
    view_->resize(view_->width(), twipsToPixels(twips, screenDpiY()));
}

// Reports whether the control would show if its parent did, so a form that is still hidden does
// not make its controls read as invisible.
bool RichTextBox::Visible() const {
    return view_->isVisibleTo(view_->parentWidget());
}
void RichTextBox::setVisible(bool visible) {
    view_->setVisible(visible);
}

// Searches only the selection if there is one, otherwise the whole document. It returns the
// match's Text position, or -1 with the selection left as it was.
std::int64_t RichTextBox::Find(const QString& text, int options) {
    QTextDocument::FindFlags flags;
    if (options & rtfWholeWord)
        flags |= QTextDocument::FindWholeWords;
    if (options & rtfMatchCase)
        flags |= QTextDocument::FindCaseSensitively;
    QTextCursor selection = view_->textCursor();
    const bool inSelection = selection.hasSelection();
    const int from = inSelection ? selection.selectionStart() : 0;
    const int to = inSelection ? selection.selectionEnd() : document()->characterCount() - 1;
    // The document's own find, read no further than the selection, or than the match.
    const int at = findForwards(*document(), text, from, to, flags, kPieceChars);
    if (at < 0)
        return -1;
    // The match becomes the selection, so a repeated call looks only inside it unless the caller
    // moves the selection first.
    if (!(options & rtfNoHighlight)) {
        QTextCursor match(document());
        match.setPosition(at);
        match.setPosition(at + static_cast<int>(text.size()), QTextCursor::KeepAnchor);
        view_->setTextCursor(match);
    }
    return toTextPosition(at);
}

std::int64_t RichTextBox::GetLineFromChar(std::int64_t index) const {
    const QTextBlock block = document()->findBlock(toDocumentPosition(index));
    return block.isValid() ? block.blockNumber() : document()->blockCount() - 1;
}

// The window is activated first, since a widget receives keys only while its window is the active
// one.
void RichTextBox::SetFocus() {
    if (QWidget* window = view_->window())
        window->activateWindow();
    view_->setFocus(Qt::OtherFocusReason);
}

// Takes back one step; everything coloured by one ColorSpans call goes together.
void RichTextBox::Undo() {
    view_->undo();
}

} // namespace platform
