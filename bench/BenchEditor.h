#pragma once

// What several benchmarks share: the editor window as the program shows it, the editor control alone,
// the caret and keys as a user moves and types them, the first paint of an opened file, and the process's
// peak memory.

#include "app/EditorServices.h"
#include "app/frmEditor.h"
#include "platform/richtext/RichTextBox.h"

#include <QApplication>
#include <QByteArray>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QKeyEvent>
#include <QTextCursor>
#include <QTextEdit>
#include <QWidget>

#include <memory>

namespace benchsupport {

// The editor window loaded as at start-up, and so shown; ending the program does nothing.
inline std::unique_ptr<app::frmEditor> loadedEditor(app::EditorServices services = {}) {
    services.endProgram = [] {};
    auto editor = std::make_unique<app::frmEditor>(std::move(services));
    editor->Load();
    return editor;
}

// The editor window loaded as at start-up, sized and shown, its first events handled.
inline std::unique_ptr<app::frmEditor> shownEditor(int width, int height) {
    auto editor = loadedEditor();
    editor->resize(width, height);
    QApplication::processEvents();
    return editor;
}

// The editor control alone, in a window of its own that is not shown: for figures no view takes part in.
struct EditorControl {
    QWidget host;
    platform::RichTextBox box{&host};
};

// The editor control filling a shown window of that size, its first events handled.
struct ShownControl : EditorControl {
    ShownControl(int width, int height) {
        host.resize(width, height);
        box.widget()->setGeometry(0, 0, width, height);
        host.show();
        QApplication::processEvents();
    }
};

// A key press and release as the window system delivers them.
inline void sendKey(QWidget* widget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                    const QString& text = QString()) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(widget, &release);
}

inline void typeA(QWidget* widget) {
    sendKey(widget, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
}

enum class Caret { AtStart, InMiddle, AtEnd };

// The caret goes to its place and the view follows it, painted, as a user sees it before typing; for the
// editor control's view and the floor's QPlainTextEdit alike.
template <class Edit> void placeCaret(Edit* edit, Caret where) {
    const int last = edit->document()->characterCount() - 1;
    QTextCursor cursor(edit->document());
    cursor.setPosition(where == Caret::AtStart ? 0 : where == Caret::InMiddle ? last / 2 : last);
    edit->setTextCursor(cursor);
    edit->ensureCursorVisible();
    QApplication::processEvents();
    edit->viewport()->repaint();
}

// The time from start() to the first paint of the view that shows text: what a user waits for to see a file
// they open while the rest of it still comes in.
class FirstTextPaint : public QObject {
public:
    explicit FirstTextPaint(QTextEdit* edit) : edit_(edit) { edit_->viewport()->installEventFilter(this); }
    ~FirstTextPaint() override { edit_->viewport()->removeEventFilter(this); }

    void start() {
        at_ = -1;
        clock_.start();
    }
    // Seconds, or a negative number when no text was painted.
    double seconds() const { return static_cast<double>(at_) / 1e9; }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint && at_ < 0 && !edit_->document()->isEmpty())
            at_ = clock_.nsecsElapsed();
        return false;
    }

private:
    QTextEdit* edit_;
    QElapsedTimer clock_;
    qint64 at_ = -1;
};

// The process's peak resident memory (VmHWM) in kB, or -1 where the system does not tell.
inline long peakRssKb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

} // namespace benchsupport
