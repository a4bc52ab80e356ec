#pragma once

// The rich-text edit control: a QTextEdit offering the members the editor relies on. Positions count the
// characters of Text one to one, and Text ends every line with CR LF, so a line end counts two.

#include "platform/runtime/DeviceContext.h"
#include "platform/runtime/OleColor.h"

#include <QColor>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QFont;
class QTextCharFormat;
class QTextDocument;
class QTextEdit;
class QWidget;

namespace platform {

class EditorView;
class PrintLayout;
struct PartPrinting;
class TextPositions;

// A style flag of the selection: true, false, or empty (Null) where the selection is mixed.
using Tristate = std::optional<bool>;

enum Alignment : int { rtfLeft = 0, rtfRight = 1, rtfCenter = 2 };

// Options of Find.
enum FindOptions : int { rtfWholeWord = 2, rtfMatchCase = 4, rtfNoHighlight = 8 };

// A stretch of Text, counted as SelStart and SelLength count.
struct TextSpan {
    std::int64_t start = 0;
    std::int64_t length = 0;
};

// The control's base font.
struct FontAttributes {
    QString Name;
    double Size = 9.0;
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool Strikethrough = false;
};

class RichTextBox {
public:
    explicit RichTextBox(QWidget* parent);
    ~RichTextBox();
    RichTextBox(const RichTextBox&) = delete;
    RichTextBox& operator=(const RichTextBox&) = delete;

    QTextEdit* widget() const;
    QTextDocument* document() const;

    // Whole plain text, every line end CR LF, a line break inside a paragraph included; setting accepts
    // CR LF, LF and CR, and leaves the caret at the start with the view at the top.
    QString Text() const;
    void setText(const QString& text);
    // The same for a text that comes in consecutive pieces, until next gives an empty one. Each piece is
    // let go once the document holds it, so a large text never lies in memory twice. between runs after
    // each piece, the document whole and shown from its start, as a place to repaint.
    void setTextInPieces(const std::function<QString()>& next, const std::function<void()>& between = {});
    // setText that goes in a piece at a time, between after each with the share that is in.
    void setText(const QString& text, const std::function<void(double done)>& between);
    // The text with every line end a single LF, as a file with LF line ends holds it, in consecutive
    // pieces: each is converted on one of several threads at once and taken in order on this one, so that
    // a large text can go to a file while the rest is still being read (see forEachTextPieceLf). True
    // when take accepted every piece.
    bool TextLfPieces(const std::function<QByteArray(QString)>& convert,
                      const std::function<bool(const QByteArray&)>& take) const;
    std::int64_t TextLength() const;
    // A search of Text that reads it in pieces outwards from a position instead of copying it whole. search
    // gets each piece (line ends CR LF) with the Text position of its first character and returns a Text
    // position or -1. Down, the pieces cover [from, TextLength); up, [0, from), from the end. Each overlaps
    // the one before by at least `overlap` characters, so a match no longer than that lies whole in one of
    // them; several are searched at once on other threads. Returns the first result >= 0 in reading order
    // (the piece nearest to from first), or -1. between runs on this thread after each piece searched in
    // vain, with the share of the text read, as a place to repaint; nothing it does may change the text.
    using TextPieceSearch = std::function<std::int64_t(const QString& piece, std::int64_t pieceStart)>;
    std::int64_t SearchText(std::int64_t from, bool down, std::int64_t overlap, const TextPieceSearch& search,
                            const std::function<void(double done)>& between = {}) const;

    std::int64_t SelStart() const;
    void setSelStart(std::int64_t start);
    std::int64_t SelLength() const;
    void setSelLength(std::int64_t length);
    QString SelText() const;
    void setSelText(const QString& text);

    std::optional<OleColor> SelColor() const;
    void setSelColor(OleColor color);
    // Colours many spans at once, as one undo step with one layout update; the selection stays as it is.
    // Spans in ascending order map in a single walk over the lines.
    // between runs after each batch of spans, the document whole, as a place to repaint; the spans stay
    // one undo step.
    void ColorSpans(const std::vector<TextSpan>& spans, OleColor color,
                    const std::function<void(double done)>& between = {});
    Tristate SelBold() const;
    void setSelBold(bool on);
    Tristate SelItalic() const;
    void setSelItalic(bool on);
    Tristate SelUnderline() const;
    void setSelUnderline(bool on);
    Tristate SelStrikeThru() const;
    void setSelStrikeThru(bool on);
    std::optional<int> SelAlignment() const;
    void setSelAlignment(int alignment);

    FontAttributes Font() const;
    void setFontName(const QString& name);
    void setFontSize(double points);
    void setFontBold(bool on);
    void setFontItalic(bool on);
    void setFontUnderline(bool on);
    void setFontStrikethrough(bool on);

    // Wrap position in twips from the control's left edge; setting it ends a printer layout.
    int RightMargin() const { return rightMargin_; }
    void setRightMargin(int twips);

    int Left() const;
    int Top() const;
    int Width() const;
    int Height() const;
    void setLeft(int twips);
    void setTop(int twips);
    void setWidth(int twips);
    void setHeight(int twips);
    bool Visible() const;
    void setVisible(bool visible);

    // With start and end omitted: searches the selection if there is one, else the whole text; selects the
    // match (unless rtfNoHighlight) and returns its index, or -1. between as for SearchText.
    std::int64_t Find(const QString& text, int options = 0,
                      const std::function<void(double done)>& between = {});
    // 0-based line of Text (CR LF separated) that holds the character at index.
    std::int64_t GetLineFromChar(std::int64_t index) const;
    void SetFocus();

    // The control's own undo (the undo window message).
    void Undo();

    // The whole document as RTF, and loading a file read as RTF (type 0), which leaves the caret at the start
    // with the view at the top. Failing loads change nothing.
    // between, where given, gets the share of the work done now and then, as a place to repaint.
    QByteArray TextRTF(const std::function<void(double done)>& between = {}) const;
    void LoadFile(const QString& path, int type = 0, const std::function<void(double done)>& between = {});

    // Raised for each typed character; setting keyAscii to 0 swallows it.
    std::function<void(int& keyAscii)> KeyPress;

    // Position mapping between Text and the Qt document, exact at line ends; a few binary searches, no scan.
    int toDocumentPosition(std::int64_t textPosition) const;
    std::int64_t toTextPosition(int documentPosition) const;

private:
    void applyWrap();
    void showFromStart();
    template <class Read> Tristate readFlag(Read read) const;
    void mergeSelectionFormat(const QTextCharFormat& format);
    void setBaseFont(const QFont& font);
    // One attribute of the base font changed, the others kept.
    template <class Change> void changeBaseFont(Change change);

    EditorView* view_;
    std::unique_ptr<TextPositions> positions_;
    int rightMargin_ = 0;

    // ---- Printer layout and page drawing: the target-device and format-range messages
    // (RichTextBoxPrint.cpp)
public:
    // Lays the lines out lineWidthTwips wide, breaking them where the printed lines break, until RightMargin
    // is next set. The device is kept as given, a null one included. A width below one twip raises a
    // Failure and changes nothing.
    void SetTargetDevice(HDC device, int lineWidthTwips);
    const HDC& TargetDevice() const { return targetDevice_; }
    std::optional<int> TargetLineWidth() const { return targetLineWidth_; }

    // Draws (when render) on record.hdc, inside record.rc, as many whole lines of the text from
    // record.chrg.cpMin as fit, and returns the position of the first character that did not fit (the text's
    // length when all did), counted as Text counts; cpMax is taken as -1. The laid-out copy of the document
    // is kept from one call to the next; FormatRange(false, nullptr) releases it.
    std::int64_t FormatRange(bool render, const FORMATRANGE* record);
    // The whole text's pages as FormatRange(true, record) gives them one after the other (record.chrg.cpMin
    // must be 0), drawn by several threads at once, each part on a device of its own; returns the number of
    // devices that hold them, or 0 where the text is to be printed page by page (see printInParts).
    int FormatPages(const FORMATRANGE& record, const PartPrinting& printing);

private:
    void applyTargetWrap();
    void endTargetLayout();

    HDC targetDevice_;
    std::optional<int> targetLineWidth_;
    std::unique_ptr<PrintLayout> printLayout_;
};

} // namespace platform
