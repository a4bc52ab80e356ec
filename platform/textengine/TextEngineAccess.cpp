#include "platform/textengine/TextEngineAccess.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <private/qtextcursor_p.h>
#include <private/qtextdocument_p.h>
#include <private/qtextengine_p.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>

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

void insertRuns(QTextDocument& document, int position, QStringView text, const std::vector<FormatRun>& runs) {
    if (text.isEmpty() || runs.empty())
        return;
    QTextDocumentPrivate& d = *QTextDocumentPrivate::get(&document);
    Q_ASSERT(!d.isUndoRedoEnabled() && d.isInEditBlock());
    const int length = static_cast<int>(text.size());
    // One insertion for the whole text, which moves the cursors, sizes the block and notes the change once.
    d.insert(position, QString::fromRawData(text.data(), length), runs.front().format);
    // Its fragment, which Qt may have united with the one before it: the text is its end.
    auto& fragments = d.fragmentMap();
    const uint first = fragments.findNode(position);
    const int firstStart = static_cast<int>(fragments.position(first));
    const int stringStart = fragments.fragment(first)->stringPosition + (position - firstStart);
    // Every later run that changes the format becomes a fragment of its own, as an insertion of its own
    // would make it (one that keeps the format would be united with the one before).
    uint last = first;
    int lastStart = firstStart;
    for (size_t r = 1; r < runs.size(); ++r) {
        const int at = position + runs[r].start;
        if (runs[r].format == fragments.fragment(last)->format || at <= lastStart || at >= position + length)
            continue;
        fragments.setSize(last, at - lastStart);
        const uint next = fragments.insert_single(at, position + length - at);
        QTextFragmentData* fragment = fragments.fragment(next);
        fragment->format = runs[r].format;
        fragment->stringPosition = stringStart + runs[r].start;
        last = next;
        lastStart = at;
    }
}

void insertBlock(QTextDocument& document, int position, int blockFormat, int charFormat) {
    QTextDocumentPrivate::get(&document)->insertBlock(position, blockFormat, charFormat);
}

// ---- the text engine ----

namespace {

// The engine's text must have the paragraph's length, but nothing reads its characters: they all come from
// one block of zeros, which the system hands out as shared zero pages until written, so it costs no memory.
// Blocks are never freed: an engine's text may still point into an old one.
const QChar* zeros(qsizetype length) {
    static std::mutex lock;
    static QChar* block = nullptr;
    static qsizetype size = 0;
    const std::lock_guard<std::mutex> guard(lock);
    if (length > size) {
        const qsizetype grown = qMax(length, 2 * size);
        if (void* memory = std::calloc(static_cast<size_t>(grown), sizeof(QChar))) {
            block = static_cast<QChar*>(memory);
            size = grown;
        }
    }
    return length <= size ? block : nullptr;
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
