#include "platform/rtf/RtfDocumentBuilder.h"

#include "platform/rtf/RtfParser.h"
#include "platform/textengine/TextEngineAccess.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <map>
#include <unordered_map>

namespace platform::rtf {

namespace {

struct CharStateHash {
    size_t operator()(const CharState& s) const {
        size_t h = static_cast<size_t>(s.font) * 1000003u;
        h ^= static_cast<size_t>(s.halfPoints) * 8191u;
        h ^= static_cast<size_t>(s.color) * 131071u;
        h ^= static_cast<size_t>(s.underline) << 1 | static_cast<size_t>(s.bold) << 5 |
             static_cast<size_t>(s.italic) << 6 | static_cast<size_t>(s.strike) << 7;
        return h;
    }
};

} // namespace

// Each distinct character state becomes one format of the document's collection, made and looked up once.
class DocumentBuilder::FormatCache {
public:
    explicit FormatCache(QTextDocument& doc) : doc_(doc) {}

    int index(const ParsedDocument& parsed, const CharState& s) {
        const auto it = indices_.find(s);
        if (it != indices_.end())
            return it->second;
        return indices_.emplace(s, textengine::formatIndex(doc_, charFormatOf(parsed, s))).first->second;
    }

    int blockIndex(Alignment align) {
        const auto it = blockFormats_.find(align);
        if (it != blockFormats_.end())
            return it->second;
        return blockFormats_.emplace(align, textengine::formatIndex(doc_, blockFormatOf(align)))
            .first->second;
    }

private:
    QTextDocument& doc_;
    std::unordered_map<CharState, int, CharStateHash> indices_;
    std::map<Alignment, int> blockFormats_;
};

QTextCharFormat charFormatOf(const ParsedDocument& parsed, const CharState& s) {
    QTextCharFormat f;
    const auto font = parsed.fonts.constFind(s.font);
    if (font != parsed.fonts.constEnd() && !font->name.isEmpty())
        f.setFontFamilies({font->name});
    f.setFontPointSize(s.halfPoints / 2.0);
    f.setFontWeight(s.bold ? QFont::Bold : QFont::Normal);
    f.setFontItalic(s.italic);
    f.setUnderlineStyle(static_cast<QTextCharFormat::UnderlineStyle>(s.underline));
    f.setFontStrikeOut(s.strike);
    if (s.color > 0 && static_cast<size_t>(s.color) < parsed.colors.size() &&
        parsed.colors[s.color].isValid())
        f.setForeground(parsed.colors[s.color]);
    return f;
}

QTextBlockFormat blockFormatOf(Alignment align) {
    QTextBlockFormat format;
    format.setAlignment(qtAlignment(align));
    return format;
}

DocumentBuilder::DocumentBuilder(QTextDocument& doc) : doc_(doc), undo_(doc.isUndoRedoEnabled()) {}

DocumentBuilder::~DocumentBuilder() {
    doc_.setUndoRedoEnabled(undo_);
}

void DocumentBuilder::start(const ParsedDocument& parsed) {
    started_ = true;
    fonts_ = parsed.fonts.size();
    colors_ = parsed.colors.size();
    doc_.setUndoRedoEnabled(false);
    doc_.clear();
    formats_ = std::make_unique<FormatCache>(doc_);
    built_ = 0;
    position_ = 0;
}

// QTextCursor::insertText would look at every character again for line ends (the parsed text has none),
// look up the block's format and hash the run's format once per run, and each run inserted on its own
// costs several walks of the document's fragment tree: a paragraph's text goes in at once instead, its runs
// made fragments directly.
void DocumentBuilder::add(const ParsedDocument& parsed, size_t upTo) {
    if (!started_)
        start(parsed);
    const auto& paragraphs = parsed.paragraphs;
    const auto& runs = parsed.runs;
    upTo = std::min(upTo, paragraphs.size());
    if (built_ >= upTo)
        return;
    QTextCursor cursor(&doc_);
    // One edit block for what goes in at once; ended between two adds, so that the document is whole for
    // whatever looks at it then.
    cursor.beginEditBlock();
    for (; built_ < upTo; ++built_) {
        const Paragraph& para = paragraphs[built_];
        const size_t endRun = built_ + 1 < paragraphs.size() ? paragraphs[built_ + 1].firstRun : runs.size();
        const CharState& mark = endRun > para.firstRun ? runs[para.firstRun].format : para.mark;
        if (built_ == 0) {
            cursor.setBlockFormat(blockFormatOf(para.align));
            cursor.setBlockCharFormat(textengine::charFormat(doc_, formats_->index(parsed, mark)));
        } else {
            textengine::insertBlock(doc_, position_++, formats_->blockIndex(para.align),
                                    formats_->index(parsed, mark));
        }
        if (endRun == para.firstRun)
            continue;
        // A paragraph's runs lie one after another in the parsed text.
        const qsizetype from = runs[para.firstRun].start;
        const qsizetype to = runs[endRun - 1].start + runs[endRun - 1].length;
        formatRuns_.clear();
        for (size_t r = para.firstRun; r < endRun; ++r)
            formatRuns_.push_back(
                {static_cast<int>(runs[r].start - from), formats_->index(parsed, runs[r].format)});
        textengine::insertRuns(doc_, position_, QStringView(parsed.text.constData() + from, to - from),
                               formatRuns_);
        position_ += static_cast<int>(to - from);
    }
    cursor.endEditBlock();
}

void DocumentBuilder::finish(const ParsedDocument& parsed) {
    // Formats made before the file's font or colour table was complete may name the wrong font or colour.
    if (started_ && (parsed.fonts.size() != fonts_ || parsed.colors.size() != colors_))
        started_ = false;
    add(parsed, parsed.paragraphs.size());
}

} // namespace platform::rtf
