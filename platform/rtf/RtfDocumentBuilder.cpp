#include "platform/rtf/RtfDocumentBuilder.h"

#include "platform/rtf/RtfParser.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <private/qtextdocument_p.h>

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
    FormatCache(const ParsedDocument& doc, QTextFormatCollection& collection)
        : doc_(doc), collection_(collection) {}

    int index(const CharState& s) {
        const auto it = indices_.find(s);
        if (it != indices_.end())
            return it->second;
        return indices_.emplace(s, collection_.indexForFormat(formatOf(s))).first->second;
    }

private:
    QTextCharFormat formatOf(const CharState& s) const {
        QTextCharFormat f;
        const auto font = doc_.fonts.constFind(s.font);
        if (font != doc_.fonts.constEnd() && !font->name.isEmpty()) {
            f.setFontFamilies({font->name});
        }
        f.setFontPointSize(s.halfPoints / 2.0);
        f.setFontWeight(s.bold ? QFont::Bold : QFont::Normal);
        f.setFontItalic(s.italic);
        f.setUnderlineStyle(static_cast<QTextCharFormat::UnderlineStyle>(s.underline));
        f.setFontStrikeOut(s.strike);
        if (s.color > 0 && static_cast<size_t>(s.color) < doc_.colors.size() &&
            doc_.colors[s.color].isValid())
            f.setForeground(doc_.colors[s.color]);
        return f;
    }

    const ParsedDocument& doc_;
    QTextFormatCollection& collection_;
    std::unordered_map<CharState, int, CharStateHash> indices_;
};

} // namespace

// The document is built from its runs through the document's own insertion calls: QTextCursor::insertText
// would look at every character again for line ends (the parsed text has none), look up the block's format
// and hash the run's format once per run.
void buildDocument(const ParsedDocument& parsed, QTextDocument& doc) {
    const bool undo = doc.isUndoRedoEnabled();
    doc.setUndoRedoEnabled(false);
    doc.clear();
    QTextDocumentPrivate& d = *QTextDocumentPrivate::get(&doc);
    QTextFormatCollection& collection = *d.formatCollection();
    FormatCache formats(parsed, collection);
    std::map<Alignment, int> blockFormats;
    const auto blockFormatOf = [&](Alignment align) {
        const auto it = blockFormats.find(align);
        if (it != blockFormats.end())
            return it->second;
        QTextBlockFormat format;
        format.setAlignment(qtAlignment(align));
        return blockFormats.emplace(align, collection.indexForFormat(format)).first->second;
    };

    QTextCursor cursor(&doc);
    cursor.beginEditBlock();
    const auto& paragraphs = parsed.paragraphs;
    const auto& runs = parsed.runs;
    int position = 0;
    for (size_t i = 0; i < paragraphs.size(); ++i) {
        const Paragraph& para = paragraphs[i];
        const size_t endRun = i + 1 < paragraphs.size() ? paragraphs[i + 1].firstRun : runs.size();
        const CharState& mark = endRun > para.firstRun ? runs[para.firstRun].format : para.mark;
        if (i == 0) {
            cursor.setBlockFormat(collection.blockFormat(blockFormatOf(para.align)));
            cursor.setBlockCharFormat(collection.charFormat(formats.index(mark)));
        } else {
            d.insertBlock(position++, blockFormatOf(para.align), formats.index(mark));
        }
        for (size_t r = para.firstRun; r < endRun; ++r) {
            const Run& run = runs[r];
            // insert copies the characters, so a view of the parsed text is enough.
            d.insert(position, QString::fromRawData(parsed.text.constData() + run.start, run.length),
                     formats.index(run.format));
            position += static_cast<int>(run.length);
        }
    }
    cursor.endEditBlock();
    doc.setUndoRedoEnabled(undo);
}

} // namespace platform::rtf
