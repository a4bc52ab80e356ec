/*
 * Moves plain text to and from the system clipboard, reaching it through one accessor that raises
 * a Failure when there is no clipboard to use.
 */
#include "platform/runtime/Clipboard.h"

#include "platform/runtime/Failure.h"
#include "platform/runtime/LineEnds.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace platform {

namespace {

QClipboard& systemClipboard() {
    // Qt's clipboard needs a QGuiApplication. With a console application object, or none, the cast
    // gives null and the throw below follows.
    QClipboard* clipboard =
        qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::clipboard() : nullptr;
    if (!clipboard)
        throw Failure(kCannotOpenClipboard);
    return *clipboard;
}
} // namespace

void Clipboard::Clear() {
    systemClipboard().clear();
}

void Clipboard::SetText(const QString& text) {
#ifdef Q_OS_WIN
    systemClipboard().setText(text);
#else
    // Other programs here expect LF line ends; the editor's text shows CR LF.
    QString native = text;
    toLfLineEnds(native);
    systemClipboard().setText(native);
#endif
}

QString Clipboard::GetText() {
    const QMimeData* data = systemClipboard().mimeData();
    return data && data->hasText() ? data->text() : QString();
}

} // namespace platform
