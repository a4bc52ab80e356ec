#include "platform/richtext/TextEngineAccess.h"

#include <QTextCursor>
#include <QTextLayout>

#include <private/qtextcursor_p.h>
#include <private/qtextengine_p.h>

#include <cstdlib>
#include <mutex>

// Written against the QTextEngine of Qt 6.4 to 6.8 (LayoutData, its string and the line array) and the x of
// QTextCursorPrivate; check the fields again before widening the range.
static_assert(QT_VERSION >= QT_VERSION_CHECK(6, 4, 0) && QT_VERSION < QT_VERSION_CHECK(6, 9, 0),
              "check TextEngineAccess against this Qt's qtextengine_p.h");

namespace platform::textengine {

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
