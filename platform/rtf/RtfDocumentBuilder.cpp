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

// Each distinct character state becomes one format of the document's collection, made and looked up once.
class FormatCache {
public:
    FormatCache(const ParsedDocument& parsed, QTextDocument& doc) : parsed_(parsed), doc_(doc) {}

    int index(const CharState& s) {
        const auto it = indices_.find(s);
        if (it != indices_.end())
            return it->second;
        return indices_.emplace(s, textengine::formatIndex(doc_, charFormatOf(parsed_, s))).first->second;
    }

private:
    const ParsedDocument& parsed_;
    QTextDocument& doc_;
    std::unordered_map<CharState, int, CharStateHash> indices_;
};

} // namespace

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

// QTextCursor::insertText would look at every character again for line ends (the parsed text has none),
// look up the block's format and hash the run's format once per run, and each run inserted on its own
// costs several walks of the document's fragment tree: a paragraph's text goes in at once instead, its runs
// made fragments directly.
void buildDocument(const ParsedDocument& parsed, QTextDocument& doc,
                   const std::function<void(double done)>& between) {
    const bool undo = doc.isUndoRedoEnabled();
    doc.setUndoRedoEnabled(false);
    doc.clear();
    FormatCache formats(parsed, doc);
    std::map<Alignment, int> blockFormats;
    const auto blockFormatIndex = [&](Alignment align) {
        const auto it = blockFormats.find(align);
        if (it != blockFormats.end())
            return it->second;
        return blockFormats.emplace(align, textengine::formatIndex(doc, blockFormatOf(align))).first->second;
    };

    QTextCursor cursor(&doc);
    cursor.beginEditBlock();
    const auto& paragraphs = parsed.paragraphs;
    const auto& runs = parsed.runs;
    std::vector<textengine::FormatRun> formatRuns;
    int position = 0;
    constexpr int kReportChars = 1 << 20;
    int nextReport = kReportChars;
    for (size_t i = 0; i < paragraphs.size(); ++i) {
        if (between && position >= nextReport) {
            // Out of the edit block, so that the document is whole for whatever looks at it.
            cursor.endEditBlock();
            between(static_cast<double>(position) /
                    static_cast<double>(parsed.text.size() + paragraphs.size()));
            cursor.beginEditBlock();
            nextReport = position + kReportChars;
        }
        const Paragraph& para = paragraphs[i];
        const size_t endRun = i + 1 < paragraphs.size() ? paragraphs[i + 1].firstRun : runs.size();
        const CharState& mark = endRun > para.firstRun ? runs[para.firstRun].format : para.mark;
        if (i == 0) {
            cursor.setBlockFormat(blockFormatOf(para.align));
            cursor.setBlockCharFormat(textengine::charFormat(doc, formats.index(mark)));
        } else {
            textengine::insertBlock(doc, position++, blockFormatIndex(para.align), formats.index(mark));
        }
        if (endRun == para.firstRun)
            continue;
        // A paragraph's runs lie one after another in the parsed text.
        const qsizetype from = runs[para.firstRun].start;
        const qsizetype to = runs[endRun - 1].start + runs[endRun - 1].length;
        formatRuns.clear();
        for (size_t r = para.firstRun; r < endRun; ++r)
            formatRuns.push_back({static_cast<int>(runs[r].start - from), formats.index(runs[r].format)});
        textengine::insertRuns(doc, position, QStringView(parsed.text.constData() + from, to - from),
                               formatRuns);
        position += static_cast<int>(to - from);
    }
    cursor.endEditBlock();
    doc.setUndoRedoEnabled(undo);
}

} // namespace platform::rtf
