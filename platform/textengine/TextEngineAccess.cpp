#include "platform/textengine/TextEngineAccess.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>

#include <private/qtextcursor_p.h>
#include <private/qtextdocument_p.h>
#include <private/qtextengine_p.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <type_traits>
#include <vector>

// Written against Qt 6.4 to 6.8: QTextDocumentPrivate's fragment map and insertion calls, the QTextEngine
// (LayoutData, its string and the line array) and the x of QTextCursorPrivate. Check them again before
// widening the range, here and in find_package (CMakeLists.txt).
static_assert(
    QT_VERSION >= QT_VERSION_CHECK(6, 4, 0) && QT_VERSION < QT_VERSION_CHECK(6, 9, 0),
    "check TextEngineAccess against this Qt's qtextdocument_p.h, qfragmentmap_p.h and qtextengine_p.h");

namespace platform::textengine {

// ---- the document's storage ----

void forEachFragment(const QTextDocument& document, int from, int to, const FragmentVisit& visit) {
    const QTextDocumentPrivate& d = *QTextDocumentPrivate::get(&document);
    const QString buffer = d.buffer(); // shares the document's own characters, copying none
    auto it = d.find(from);
    if (it.atEnd())
        return;
    for (int at = it.position(); !it.atEnd() && at < to; ++it) {
        const QTextFragmentData* fragment = *it;
        const int size = static_cast<int>(fragment->size_array[0]);
        const int a = std::max(from, at), b = std::min(to, at + size);
        if (b > a && !visit(a, QStringView(buffer.constData() + fragment->stringPosition + (a - at), b - a),
                            fragment->format))
            return;
        at += size;
    }
}

int formatStretchStart(const QTextDocument& document, int position, int floor, int maxFragments) {
    const QTextDocumentPrivate& d = *QTextDocumentPrivate::get(&document);
    auto it = d.find(position);
    if (it.atEnd())
        return position;
    const int format = it->format;
    int start = it.position();
    for (int steps = 0; start > floor && steps < maxFragments; ++steps) {
        auto previous = it;
        --previous;
        if (previous.atEnd() || previous->format != format)
            break;
        it = previous;
        start = it.position();
    }
    return std::max(start, floor);
}

QTextCharFormat charFormat(const QTextDocument& document, int index) {
    return QTextDocumentPrivate::get(&document)->formatCollection()->charFormat(index);
}

int formatIndex(QTextDocument& document, const QTextFormat& format) {
    return QTextDocumentPrivate::get(&document)->formatCollection()->indexForFormat(format);
}

namespace {

using FragmentTree = QFragmentMapData<QTextFragmentData>;
using Fragments = QTextDocumentPrivate::FragmentMap;
// The map holds its tree and nothing else, so the tree can be reached from it.
static_assert(std::is_standard_layout_v<Fragments> && sizeof(Fragments) == sizeof(FragmentTree));

FragmentTree& treeOf(Fragments& fragments) {
    return *reinterpret_cast<FragmentTree*>(&fragments);
}

using BlockTree = QFragmentMapData<QTextBlockData>;
static_assert(std::is_standard_layout_v<QTextDocumentPrivate::BlockMap> &&
              sizeof(QTextDocumentPrivate::BlockMap) == sizeof(BlockTree));

BlockTree& mapOf(QTextDocumentPrivate::BlockMap& blocks) {
    return *reinterpret_cast<BlockTree*>(&blocks);
}

// One fragment as it will be: its length, where its characters lie in the buffer, its format.
struct Piece {
    quint32 size;
    int stringPosition;
    int format;
};

// Makes the nodes [from, to) of the tree, in order of position, a balanced subtree; returns its root. Nodes
// at the deepest level, which only an incomplete tree has, are red and the rest black, so that every path
// holds as many black nodes and the tree is one Qt can go on balancing.
quint32 balance(FragmentTree& tree, const std::vector<quint64>& before, quint32 from, quint32 to,
                quint32 parent, int depth, int redDepth) {
    if (from >= to)
        return 0;
    const quint32 mid = from + (to - from) / 2;
    QTextFragmentData& node = tree.F(mid + 1);
    node.parent = parent;
    node.color = depth == redDepth ? 0 : 1; // the map's colours: 0 red, 1 black
    node.left = balance(tree, before, from, mid, mid + 1, depth + 1, redDepth);
    node.right = balance(tree, before, mid + 1, to, mid + 1, depth + 1, redDepth);
    node.size_left_array[0] = static_cast<quint32>(before[mid] - before[from]);
    return mid + 1;
}

// Gives the document's fragment tree the pieces, in order, as a new balanced tree: a few linear passes,
// where inserting them one by one walks the tree for each.
bool rebuildTree(Fragments& fragments, const std::vector<Piece>& pieces) {
    FragmentTree& tree = treeOf(fragments);
    const auto count = static_cast<quint32>(pieces.size());
    if (count + 1 > tree.head->allocated) {
        auto* grown = static_cast<QTextFragmentData*>(
            std::realloc(tree.fragments, (static_cast<size_t>(count) + 1) * sizeof(QTextFragmentData)));
        if (!grown)
            return false;
        tree.fragments = grown;
        tree.head->allocated = count + 1;
    }
    std::vector<quint64> before(pieces.size() + 1, 0); // the length of the pieces before each
    for (quint32 i = 0; i < count; ++i) {
        QTextFragmentData& node = tree.F(i + 1);
        node.size_array[0] = pieces[i].size;
        node.stringPosition = pieces[i].stringPosition;
        node.format = pieces[i].format;
        before[i + 1] = before[i] + pieces[i].size;
    }
    int deepest = 0; // the depth of the deepest level, and whether that level is full
    while ((quint64{2} << deepest) - 1 < count)
        ++deepest;
    const bool full = (quint64{2} << deepest) - 1 == count;
    tree.head->root = balance(tree, before, 0, count, 0, 0, full ? -1 : deepest);
    tree.head->node_count = count;
    tree.head->freelist = count + 1;
    if (count + 1 < tree.head->allocated)
        tree.F(count + 1).right = 0; // what lies past the free list's start is unused
    return true;
}

// Where the fragments of the inserted text start and which format each has: runs that keep the format of
// the one before stay in its fragment, as Qt unites them.
std::vector<FormatRun> cutsOf(int length, const std::vector<FormatRun>& runs) {
    std::vector<FormatRun> cuts{runs.front()};
    cuts.front().start = 0;
    for (size_t r = 1; r < runs.size(); ++r)
        if (runs[r].format != cuts.back().format && runs[r].start > cuts.back().start &&
            runs[r].start < length)
            cuts.push_back(runs[r]);
    return cuts;
}

} // namespace

void insertRuns(QTextDocument& document, int position, QStringView text, const std::vector<FormatRun>& runs) {
    if (text.isEmpty() || runs.empty())
        return;
    QTextDocumentPrivate& d = *QTextDocumentPrivate::get(&document);
    Q_ASSERT(!d.isUndoRedoEnabled() && d.isInEditBlock());
    const int length = static_cast<int>(text.size());
    // One insertion for the whole text, which moves the cursors, sizes the block and notes the change once.
    d.insert(position, QString::fromRawData(text.data(), length), runs.front().format);
    const std::vector<FormatRun> cuts = cutsOf(length, runs);
    if (cuts.size() == 1)
        return;
    // Its fragment, which Qt may have united with the one before it: the text is its end.
    Fragments& fragments = d.fragmentMap();
    const uint first = fragments.findNode(position);
    const int firstStart = static_cast<int>(fragments.position(first));
    const int stringStart = fragments.fragment(first)->stringPosition + (position - firstStart);

    // Many runs against the fragments there are: the whole tree is made anew, in time linear in its size.
    // That needs a document without frames, whose objects would keep the numbers of their fragments.
    const bool rebuild = cuts.size() > static_cast<size_t>(fragments.numNodes()) / 8 &&
                         document.rootFrame()->childFrames().isEmpty();
    if (rebuild) {
        std::vector<Piece> pieces;
        pieces.reserve(static_cast<size_t>(fragments.numNodes()) + cuts.size());
        for (uint n = fragments.firstNode(); n; n = fragments.next(n)) {
            const QTextFragmentData& f = *fragments.fragment(n);
            if (n != first) {
                pieces.push_back({f.size_array[0], f.stringPosition, f.format});
                continue;
            }
            for (size_t c = 0; c < cuts.size(); ++c) {
                const int from = c == 0 ? firstStart - position : cuts[c].start;
                const int to = c + 1 < cuts.size() ? cuts[c + 1].start : length;
                pieces.push_back({static_cast<quint32>(to - from), stringStart + from, cuts[c].format});
            }
        }
        if (rebuildTree(fragments, pieces))
            return;
    }
    // Every later run that changes the format becomes a fragment of its own, as an insertion of its own
    // would make it.
    uint last = first;
    int lastStart = firstStart;
    for (size_t c = 1; c < cuts.size(); ++c) {
        const int at = position + cuts[c].start;
        fragments.setSize(last, at - lastStart);
        const uint next = fragments.insert_single(at, position + length - at);
        QTextFragmentData* fragment = fragments.fragment(next);
        fragment->format = cuts[c].format;
        fragment->stringPosition = stringStart + cuts[c].start;
        last = next;
        lastStart = at;
    }
}

void insertBlock(QTextDocument& document, int position, int blockFormat, int charFormat) {
    QTextDocumentPrivate::get(&document)->insertBlock(position, blockFormat, charFormat);
}

namespace {

// What insertText takes for the end of a paragraph.
bool endsParagraph(QChar c) {
    return c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator || c == QTextBeginningOfFrame ||
           c == QTextEndOfFrame;
}

// A paragraph's text within the inserted text.
struct Line {
    qsizetype start = 0;
    qsizetype length = 0;
};

std::vector<Line> linesOf(const QString& text) {
    std::vector<Line> lines;
    const QChar* chars = text.constData();
    const qsizetype size = text.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < size; ++i) {
        if (!endsParagraph(chars[i]))
            continue;
        lines.push_back({start, i - start});
        if (chars[i] == u'\r' && i + 1 < size && chars[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    lines.push_back({start, size - start});
    return lines;
}

} // namespace

void appendText(QTextCursor& cursor, QString text) {
    QTextDocument* document = cursor.document();
    QTextCursorPrivate* c = QTextCursorPrivate::getPrivate(&cursor);
    if (!document || !c || text.isEmpty()) {
        cursor.insertText(text);
        return;
    }
    QTextDocumentPrivate& d = *QTextDocumentPrivate::get(document);
    QTextCharFormat format = cursor.charFormat();
    format.clearProperty(QTextFormat::ObjectType);
    format.clearProperty(QTextFormat::ObjectIndex);
    const int charFormat = d.formatCollection()->indexForFormat(format);
    const int blockFormat = d.formatCollection()->indexForFormat(cursor.blockFormat());
    const int end = d.length() - 1;
    // Lists and frames keep the numbers of their blocks and fragments, and the undo stack every insertion:
    // those go the ordinary way.
    if (cursor.hasSelection() || cursor.position() != end || d.isUndoRedoEnabled() ||
        !document->rootFrame()->childFrames().isEmpty() || d.objectForFormat(blockFormat) ||
        d.objectForFormat(charFormat)) {
        cursor.insertText(text);
        return;
    }
    const std::vector<Line> lines = linesOf(text);
    const size_t breaks = lines.size() - 1;

    // The characters go into the buffer as one piece: the first paragraph first, so that it joins the
    // fragment before it where insertText would join them, then the last, and then each paragraph
    // separator and the paragraph after it. The buffer then ends as insertText leaves it, with a
    // separator once there is one, and the next text joins the fragment before it exactly when it would.
    // The piece is made in the text's own memory: its line ends become separators, and the last paragraph
    // is rotated to the front.
    QString& piece = text;
    QChar* chars = piece.data();
    qsizetype length = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        std::memmove(chars + length, chars + lines[i].start,
                     static_cast<size_t>(lines[i].length) * sizeof(QChar)); // moves back, if at all
        length += lines[i].length;
        if (i < breaks)
            chars[length++] = QChar::ParagraphSeparator;
    }
    piece.truncate(length);
    chars = piece.data();
    const qsizetype firstLength = lines.front().length, lastLength = lines.back().length;
    std::vector<qsizetype> at(lines.size()), separatorAt(breaks); // where each lies in the piece
    if (breaks > 0) {
        std::rotate(chars + firstLength, chars + length - lastLength, chars + length);
        at.back() = firstLength;
    }
    for (qsizetype j = 0, offset = firstLength + lastLength; j < static_cast<qsizetype>(breaks); ++j) {
        separatorAt[j] = offset++;
        if (j + 1 < static_cast<qsizetype>(breaks)) {
            at[j + 1] = offset;
            offset += lines[j + 1].length;
        }
    }

    d.beginEditBlock();
    // One insertion moves the cursors, notes the change for the layout and sizes the last block. Its one
    // fragment holds the separators for a moment (which only a Qt built with its own assertions checks):
    // it is cut at them before the edit block ends and anything reads the document.
    d.insert(end, piece, charFormat);
    if (breaks > 0) {
        const int bufferStart = static_cast<int>(d.buffer().size() - length);
        Fragments& fragments = d.fragmentMap();
        // The piece's fragment, which may have joined the one before it.
        const uint first = fragments.findNode(end);
        const int firstStart = static_cast<int>(fragments.position(first));
        int position = end + static_cast<int>(lines[0].length);
        // An empty first paragraph in a fragment of its own: that fragment becomes its separator.
        const bool firstIsSeparator = position == firstStart;
        if (firstIsSeparator) {
            fragments.setSize(first, 1);
            fragments.fragment(first)->stringPosition = bufferStart + static_cast<int>(separatorAt[0]);
            ++position;
        } else {
            fragments.setSize(first, position - firstStart);
        }
        const auto addFragment = [&](qsizetype offset, qsizetype size) {
            const uint n = fragments.insert_single(position, static_cast<uint>(size));
            QTextFragmentData* fragment = fragments.fragment(n);
            fragment->stringPosition = bufferStart + static_cast<int>(offset);
            fragment->format = charFormat;
            position += static_cast<int>(size);
        };
        for (size_t j = 0; j < breaks; ++j) {
            if (j > 0 || !firstIsSeparator)
                addFragment(separatorAt[j], 1);
            if (lines[j + 1].length > 0)
                addFragment(at[j + 1], lines[j + 1].length);
        }

        // The last block keeps the first paragraph; the others follow it, and their revisions are those
        // insertText gives: a block that was empty when its separator came keeps its revision for the
        // block after it.
        QTextDocumentPrivate::BlockMap& blocks = d.blockMap();
        const int revision = document->revision();
        uint block = blocks.findNode(end);
        int blockEnd = static_cast<int>(blocks.position(block));
        const int oldSize = static_cast<int>(blocks.size(block)) - static_cast<int>(length);
        // The map's own setSize would call the block's invalidate, which Qt keeps to itself: the layout it
        // throws away is the one the change drops anyway.
        mapOf(blocks).setSize(block, oldSize + static_cast<int>(lines[0].length));
        if (QTextLayout* layout = blocks.fragment(block)->layout)
            layout->engine()->invalidate();
        blockEnd += static_cast<int>(blocks.size(block));
        bool empty = oldSize == 1 && lines[0].length == 0;
        for (size_t j = 1; j <= breaks; ++j) {
            const int kept = blocks.fragment(block)->revision;
            blocks.fragment(block)->revision = empty ? revision : kept;
            const auto size = static_cast<uint>(lines[j].length + 1);
            const uint added = blocks.insert_single(blockEnd, size);
            QTextBlockData* data = blocks.fragment(added);
            data->format = blockFormat;
            data->revision = empty ? kept : revision;
            blockEnd += static_cast<int>(size);
            block = added;
            empty = lines[j].length == 0;
        }
        d.needsEnsureMaximumBlockCount = true;
        c->currentCharFormat = -1;
    }
    d.endEditBlock();
    c->setX();
}

// ---- the text engine ----

namespace {

// The engine's text must have the paragraph's length, but nothing reads its characters: they all come from
// one block of zeros, which the system hands out as shared zero pages until written, so it costs no memory.
// Blocks are never freed: an engine's text may still point into an old one. Each stays listed, so that it is
// kept on purpose rather than lost.
const QChar* zeros(qsizetype length) {
    static std::mutex lock;
    static auto* const blocks = new std::vector<QChar*>; // never destroyed, as the blocks it lists
    static qsizetype size = 0;
    const std::lock_guard<std::mutex> guard(lock);
    if (length > size) {
        const qsizetype grown = qMax(length, 2 * size);
        if (void* memory = std::calloc(static_cast<size_t>(grown), sizeof(QChar))) {
            blocks->push_back(static_cast<QChar*>(memory));
            size = grown;
        }
    }
    return length <= size && !blocks->empty() ? blocks->back() : nullptr;
}

} // namespace

void setLineTable(QTextLayout* layout, int length, const std::vector<TableLine>& lines) {
    QTextEngine* engine = layout->engine();
    const QChar* text = zeros(length);
    if (!engine || !text)
        return;
    if (!engine->layoutData || engine->layoutData->string.size() != length ||
        engine->layoutData->string.constData() != text) {
        engine->invalidate();
        auto* data = new QTextEngine::LayoutData();
        data->string = QString::fromRawData(text, length);
        engine->layoutData = data;
    }
    // Left alignment: the entries' x are where the caret goes, alignment included, and nothing is justified.
    layout->setTextOption(QTextOption());
    engine->lines.clear();
    engine->lines.reserve(static_cast<qsizetype>(lines.size()));
    for (const TableLine& entry : lines) {
        QScriptLine line;
        line.from = entry.from;
        line.length = entry.length;
        line.x = QFixed::fromReal(entry.x);
        line.y = QFixed::fromReal(entry.y);
        line.width = QFixed::fromReal(entry.width);
        line.textWidth = line.width;
        line.textAdvance = line.width;
        line.ascent = QFixed::fromReal(entry.ascent);
        line.descent = QFixed::fromReal(entry.descent);
        line.leading = QFixed::fromReal(entry.leading);
        line.leadingIncluded = true;
        line.gridfitted = true;
        engine->lines.append(line);
    }
}

bool hasLineTable(const QTextLayout* layout) {
    const QTextEngine* engine = layout->engine();
    return engine && engine->layoutData && engine->layoutData->items.isEmpty() &&
           engine->layoutData->string.constData() == zeros(0) && engine->layoutData->string.size() > 0;
}

std::vector<int> itemStarts(const QString& text, Qt::LayoutDirection direction) {
    QTextLayout layout(text);
    QTextOption option;
    option.setTextDirection(direction);
    layout.setTextOption(option);
    QTextEngine* engine = layout.engine();
    engine->itemize();
    std::vector<int> starts;
    if (engine->layoutData)
        for (const QScriptItem& item : engine->layoutData->items)
            starts.push_back(item.position);
    return starts;
}

qreal desiredX(QTextCursor& cursor) {
    const QTextCursorPrivate* d = QTextCursorPrivate::getPrivate(&cursor);
    return d ? d->x : -1;
}

void setDesiredX(QTextCursor& cursor, qreal x) {
    if (QTextCursorPrivate* d = QTextCursorPrivate::getPrivate(&cursor))
        d->x = x;
}

} // namespace platform::textengine
