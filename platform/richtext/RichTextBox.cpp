#include "platform/richtext/RichTextBox.h"

#include "platform/richtext/BlockLayout.h"
#include "platform/richtext/DocumentFind.h"
#include "platform/richtext/DocumentText.h"
#include "platform/richtext/PrintLayout.h"
#include "platform/richtext/TextPositions.h"
#include "platform/runtime/Failure.h"
#include "platform/runtime/LineEnds.h"
#include "platform/runtime/Twips.h"
#include "platform/textengine/TextEngineAccess.h"

#include <QAbstractTextDocumentLayout>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include <algorithm>
#include <cstring>
#include <utility>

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

// Paragraph separators and line breaks as CR LF, lineEnds of them, or counted when negative. Where the text
// holds no line break, one kind of separator is quicker to look for.
QString fromDocumentText(QString text, qsizetype lineEnds = -1, bool lineBreaks = true) {
    if (lineBreaks)
        toCrLfLineEnds(text, QChar::ParagraphSeparator, QChar::LineSeparator, lineEnds);
    else
        toCrLfLineEnds(text, QChar::ParagraphSeparator, lineEnds);
    return text;
}

void invalidValue() {
    throw Failure(kInvalidProperty);
}
} // namespace

// The widget itself: Shift+Enter makes a paragraph like Enter, and every typed character is offered to
// KeyPress.
class EditorView : public QTextEdit {
public:
    EditorView(RichTextBox* owner, QWidget* parent) : QTextEdit(parent), owner_(owner) {}

protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (owner_->KeyPress && (!event->text().isEmpty() || controlCode(event))) {
            int keyAscii = controlCode(event) ? controlCode(event) : event->text().at(0).unicode();
            owner_->KeyPress(keyAscii);
            if (keyAscii == 0)
                return;
        }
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
        const Qt::KeyboardModifiers mods = event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
        if (mods == Qt::ControlModifier && event->key() >= Qt::Key_A && event->key() <= Qt::Key_Z)
            return event->key() - Qt::Key_A + 1;
        return 0;
    }

    RichTextBox* owner_;
};

RichTextBox::RichTextBox(QWidget* parent)
    : view_(new EditorView(this, parent)), positions_(std::make_unique<TextPositions>(view_->document())) {
    view_->setAcceptRichText(false); // a paste brings plain text only
    // The menus are the program's whole command surface: no menu of the control's own, and a right click
    // reaches no parent either.
    view_->setContextMenuPolicy(Qt::PreventContextMenu);
    view_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    view_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view_->setTabChangesFocus(false);
    // Block-by-block screen layout: an edit costs what it touches. Installed before the design font, so that
    // the font is laid out only when the control is first shown, in the font it then has.
    BlockLayout::install(view_);
    QFont design(QStringLiteral("Arial"));
    design.setPointSizeF(9.0);
    setBaseFont(design);
}

RichTextBox::~RichTextBox() = default;

QTextEdit* RichTextBox::widget() const {
    return view_;
}
QTextDocument* RichTextBox::document() const {
    return view_->document();
}

int RichTextBox::toDocumentPosition(std::int64_t textPosition) const {
    return positions_->toDocument(textPosition);
}

std::int64_t RichTextBox::toTextPosition(int documentPosition) const {
    return positions_->toText(documentPosition);
}

QString RichTextBox::Text() const {
    // Every paragraph separator of the raw text ends a block, one fewer than there are blocks; every line
    // break is one more line end.
    const std::int64_t lineBreaks = positions_->lineBreakCount();
    return fromDocumentText(rawDocumentText(*document(), kPieceChars),
                            document()->blockCount() - 1 + lineBreaks, lineBreaks > 0);
}

bool RichTextBox::TextLfPieces(const std::function<QByteArray(QString)>& convert,
                               const std::function<bool(const QByteArray&)>& take) const {
    return forEachTextPieceLf(*document(), kPieceChars, convert, take);
}

std::int64_t RichTextBox::SearchText(std::int64_t from, bool down, std::int64_t overlap,
                                     const TextPieceSearch& search,
                                     const std::function<void(double done)>& between) const {
    const QTextDocument& doc = *document();
    const int length = doc.characterCount() - 1;
    // A line end is two characters of Text but one of the document, so as many document characters (and one
    // for a start between CR and LF) cover the overlap.
    const int reach = static_cast<int>(std::clamp<std::int64_t>(overlap, 0, length)) + 1;
    const int at = toDocumentPosition(from);
    const std::vector<DocumentRange> ranges =
        down ? outwardRanges(doc, at, length, true, reach, kPieceChars)
             : outwardRanges(doc, 0, std::min(at + 1, length), false, reach, kPieceChars);
    // Where each piece starts in Text, and how many line ends it holds: what its Text is longer by.
    std::vector<std::int64_t> starts, lineEnds;
    starts.reserve(ranges.size());
    lineEnds.reserve(ranges.size());
    for (const DocumentRange& range : ranges) {
        starts.push_back(toTextPosition(range.from));
        lineEnds.push_back(toTextPosition(range.to) - starts.back() - (range.to - range.from));
    }
    const bool lineBreaks = positions_->lineBreakCount() > 0;
    return firstFound(
        doc, ranges,
        [&](std::size_t i, QString raw) {
            return search(fromDocumentText(std::move(raw), lineEnds[i], lineBreaks), starts[i]);
        },
        between);
}

void RichTextBox::setText(const QString& text) {
    document()->setPlainText(toDocumentText(text));
    applyWrap();
    showFromStart();
}

void RichTextBox::setText(const QString& text, const std::function<void(double done)>& between) {
    qsizetype from = 0;
    setTextInPieces(
        [&] {
            qsizetype to = std::min<qsizetype>(from + kPieceChars, text.size());
            // A surrogate pair stays whole.
            if (to < text.size() && text.at(to - 1).isHighSurrogate())
                ++to;
            const QString piece = text.mid(from, to - from);
            from = to;
            return piece;
        },
        [&] { between(static_cast<double>(from) / static_cast<double>(text.size())); });
}

void RichTextBox::setTextInPieces(const std::function<QString()>& next,
                                  const std::function<void()>& between) {
    QTextDocument* doc = document();
    // A CR that ends a piece may begin a CR LF that the next piece ends; it waits for that piece.
    QString carry;
    bool ended = false;
    const auto take = [&] {
        QString piece = next();
        ended = piece.isEmpty();
        piece.prepend(std::exchange(carry, QString()));
        if (!ended && piece.endsWith(QLatin1Char('\r'))) {
            carry = piece.right(1);
            piece.chop(1);
        }
        return toDocumentText(std::move(piece));
    };
    // As setPlainText would, but each piece, the first too, goes in at the document's end in one step:
    // nothing of the load is a step to undo.
    const bool undo = doc->isUndoRedoEnabled();
    doc->setUndoRedoEnabled(false);
    doc->clear();
    QTextCursor cursor(doc);
    textengine::appendText(cursor, take());
    applyWrap();
    showFromStart(); // the first screen, while the rest comes in after it
    while (!ended) {
        if (between)
            between();
        cursor.movePosition(QTextCursor::End);
        textengine::appendText(cursor, take());
    }
    doc->setUndoRedoEnabled(undo);
    showFromStart();
}

// A new content is shown from its start, as an edit control does: the document leaves the caret at the
// end of what it took in.
void RichTextBox::showFromStart() {
    view_->setTextCursor(QTextCursor(document()));
    view_->verticalScrollBar()->setValue(view_->verticalScrollBar()->minimum());
    view_->horizontalScrollBar()->setValue(view_->horizontalScrollBar()->minimum());
}

std::int64_t RichTextBox::TextLength() const {
    const QTextDocument* doc = document();
    return static_cast<std::int64_t>(doc->characterCount() - 1) + (doc->blockCount() - 1) +
           positions_->lineBreakCount();
}

std::int64_t RichTextBox::SelStart() const {
    return toTextPosition(view_->textCursor().selectionStart());
}

void RichTextBox::setSelStart(std::int64_t start) {
    if (start < 0)
        invalidValue();
    QTextCursor cursor = view_->textCursor();
    cursor.setPosition(toDocumentPosition(start));
    view_->setTextCursor(cursor);
}

std::int64_t RichTextBox::SelLength() const {
    const QTextCursor cursor = view_->textCursor();
    return toTextPosition(cursor.selectionEnd()) - toTextPosition(cursor.selectionStart());
}

void RichTextBox::setSelLength(std::int64_t length) {
    if (length < 0)
        invalidValue();
    QTextCursor cursor = view_->textCursor();
    const int start = cursor.selectionStart();
    cursor.setPosition(start);
    cursor.setPosition(toDocumentPosition(toTextPosition(start) + length), QTextCursor::KeepAnchor);
    view_->setTextCursor(cursor);
}

QString RichTextBox::SelText() const {
    return fromDocumentText(view_->textCursor().selectedText());
}

void RichTextBox::setSelText(const QString& text) {
    QTextCursor cursor = view_->textCursor();
    cursor.insertText(toDocumentText(text));
    view_->setTextCursor(cursor);
}

namespace {
// Calls visit for the format of every run the selection covers, or the caret's format when it is empty.
template <class Visit> void forEachSelectedFormat(const QTextEdit* edit, Visit visit) {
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
            if (fragment.position() + fragment.length() <= start || fragment.position() >= end)
                continue;
            if (!visit(fragment.charFormat()))
                return;
        }
    }
}
} // namespace

template <class Read> Tristate RichTextBox::readFlag(Read read) const {
    Tristate result;
    bool first = true, mixed = false;
    const QFont base = document()->defaultFont();
    forEachSelectedFormat(view_, [&](const QTextCharFormat& format) {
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
    return result.value_or(read(base));
}

namespace {
// A format given to the caret changes no character, so the document records no step for it; this step
// takes the caret back to its former format, if it is still where it was, so that each command is one
// Undo whatever the selection.
class CaretFormatStep : public QAbstractUndoItem {
public:
    CaretFormatStep(QTextEdit* edit, QTextCharFormat before)
        : edit_(edit), position_(edit->textCursor().position()), before_(std::move(before)),
          after_(edit->currentCharFormat()) {}
    void undo() override { apply(before_); }
    void redo() override { apply(after_); }

private:
    void apply(const QTextCharFormat& format) {
        if (edit_ && !edit_->textCursor().hasSelection() && edit_->textCursor().position() == position_)
            edit_->setCurrentCharFormat(format);
    }

    QPointer<QTextEdit> edit_;
    int position_;
    QTextCharFormat before_;
    QTextCharFormat after_;
};
} // namespace

// With a selection the control's merge changes the selected characters, one undo step; with none it sets
// the format of what is typed next. A change that would change nothing records no step, so that no Undo
// ever seems to do nothing.
void RichTextBox::mergeSelectionFormat(const QTextCharFormat& format) {
    bool changes = false;
    const QMap<int, QVariant> properties = format.properties();
    forEachSelectedFormat(view_, [&](const QTextCharFormat& current) {
        for (auto it = properties.cbegin(); it != properties.cend() && !changes; ++it)
            changes = current.property(it.key()) != it.value();
        return !changes;
    });
    if (!changes)
        return;
    if (view_->textCursor().hasSelection()) {
        view_->mergeCurrentCharFormat(format);
        return;
    }
    const QTextCharFormat before = view_->currentCharFormat();
    view_->mergeCurrentCharFormat(format);
    document()->appendUndoItem(new CaretFormatStep(view_, before));
}

std::optional<OleColor> RichTextBox::SelColor() const {
    std::optional<OleColor> result;
    bool mixed = false;
    const QColor base = view_->palette().color(QPalette::Text);
    forEachSelectedFormat(view_, [&](const QTextCharFormat& format) {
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

void RichTextBox::ColorSpans(const std::vector<TextSpan>& spans, OleColor color,
                             const std::function<void(double done)>& between) {
    for (const TextSpan& span : spans)
        if (span.start < 0 || span.length < 0)
            invalidValue();
    // Batches end their edit block so that the document can be painted between them; each joins the one
    // before, so the whole pass stays one undo step.
    constexpr std::size_t kBatch = 1 << 14;
    QTextDocument* doc = document();
    TextPositions::Walk map(*positions_); // spans in ascending order cost one walk over the paragraphs
    QTextCharFormat format;
    format.setForeground(fromOleColor(color));
    QTextCursor cursor(doc);
    cursor.beginEditBlock();
    for (std::size_t i = 0; i < spans.size(); ++i) {
        if (between && i > 0 && i % kBatch == 0) {
            cursor.endEditBlock();
            between(static_cast<double>(i) / static_cast<double>(spans.size()));
            cursor.joinPreviousEditBlock();
        }
        const TextSpan& span = spans[i];
        const int from = map.toDocument(span.start);
        const int to = map.toDocument(span.start + span.length);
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
    const QTextBlock last = document()->findBlock(cursor.selectionEnd());
    std::optional<int> result;
    for (QTextBlock block = document()->findBlock(cursor.selectionStart()); block.isValid();
         block = block.next()) {
        const int code = alignmentCode(block.blockFormat().alignment());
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
    QTextCursor cursor = view_->textCursor();
    const QTextBlock last = document()->findBlock(cursor.selectionEnd());
    for (QTextBlock block = document()->findBlock(cursor.selectionStart()); block.isValid();
         block = block.next()) {
        if ((block.blockFormat().alignment() & Qt::AlignHorizontal_Mask) != format.alignment()) {
            cursor.mergeBlockFormat(format); // one undo step
            return;
        }
        if (block == last)
            break;
    }
    // Every paragraph has the alignment already: no step that would change nothing.
}

FontAttributes RichTextBox::Font() const {
    const QFont font = document()->defaultFont();
    return {font.family(), font.pointSizeF(), font.bold(), font.italic(), font.underline(), font.strikeOut()};
}

void RichTextBox::setBaseFont(const QFont& font) {
    view_->setFont(font);
    document()->setDefaultFont(font);
}

template <class Change> void RichTextBox::changeBaseFont(Change change) {
    QFont font = document()->defaultFont();
    change(font);
    setBaseFont(font);
}

void RichTextBox::setFontName(const QString& name) {
    changeBaseFont([&](QFont& font) { font.setFamilies({name}); });
}

void RichTextBox::setFontSize(double points) {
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

void RichTextBox::setRightMargin(int twips) {
    rightMargin_ = twips;
    endTargetLayout();
    applyWrap();
}

void RichTextBox::applyWrap() {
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
    const int width = qMax(1, twipsToPixels(rightMargin_, screenDpiX()));
    if (view_->lineWrapColumnOrWidth() != width)
        view_->setLineWrapColumnOrWidth(width);
    if (view_->lineWrapMode() != QTextEdit::FixedPixelWidth)
        view_->setLineWrapMode(QTextEdit::FixedPixelWidth);
}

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
    if (twips < 0)
        invalidValue();
    view_->resize(twipsToPixels(twips, screenDpiX()), view_->height());
}

void RichTextBox::setHeight(int twips) {
    if (twips < 0)
        invalidValue();
    view_->resize(view_->width(), twipsToPixels(twips, screenDpiY()));
}

bool RichTextBox::Visible() const {
    return view_->isVisibleTo(view_->parentWidget());
}
void RichTextBox::setVisible(bool visible) {
    view_->setVisible(visible);
}

std::int64_t RichTextBox::Find(const QString& text, int options,
                               const std::function<void(double done)>& between) {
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
    const int at = findForwards(*document(), text, from, to, flags, kPieceChars, between);
    if (at < 0)
        return -1;
    if (!(options & rtfNoHighlight)) {
        QTextCursor match(document());
        match.setPosition(at);
        match.setPosition(at + static_cast<int>(text.size()), QTextCursor::KeepAnchor);
        view_->setTextCursor(match);
    }
    return toTextPosition(at);
}

std::int64_t RichTextBox::GetLineFromChar(std::int64_t index) const {
    return positions_->lineOf(toDocumentPosition(index));
}

void RichTextBox::SetFocus() {
    if (QWidget* window = view_->window())
        window->activateWindow();
    view_->setFocus(Qt::OtherFocusReason);
}

void RichTextBox::Undo() {
    view_->undo();
}

} // namespace platform
