// Find Next and Replace With on a shown 50 MB document, through the find dialog's buttons, from the click
// until the editor has painted the outcome: a match on the first screen (part of a word, so that the
// whole-word step finds nothing), a match 1 kB before the end, and no match. The floor is a shown
// QPlainTextEdit holding the same text, finding from its cursor with its own find and painting.
#include "BenchMain.h"
#include "GeneratedDocument.h"

#include "app/frmEditor.h"
#include "find/FindDialogOwner.h"
#include "find/frmFind.h"
#include "platform/richtext/RichTextBox.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

constexpr int kWidth = 900;
constexpr int kHeight = 700;

enum class Where { OnScreen, Far, Nowhere };
enum class Button { Find, Replace };

const char* nameOf(Where where) {
    return where == Where::OnScreen ? "on-screen" : where == Where::Far ? "far" : "none";
}

// Case differs from the text's, as a user types it.
QString soughtFor(Where where) {
    return where == Where::OnScreen ? QStringLiteral("ARAGRAP")
           : where == Where::Far    ? QStringLiteral("zyzzyva")
                                    : QStringLiteral("xylophone");
}

const QString& documentText() {
    static const QString text = [] {
        QString t = benchtext::documentOf(50);
        t.replace(t.size() - 1024, 7, QStringLiteral("Zyzzyva"));
        return t;
    }();
    return text;
}

// The seconds one call takes until the view has painted.
template <class Call> double timed(Call call, QWidget* viewport) {
    QElapsedTimer timer;
    timer.start();
    call();
    viewport->repaint();
    return static_cast<double>(timer.nsecsElapsed()) * 1e-9;
}

// The editor window with the document and its find dialog open, searching down; built once for every row.
struct ZendryFind {
    ZendryFind() : editor(services()) {
        editor.Load();
        editor.resize(kWidth, kHeight);
        editor.txtEdit().setText(documentText());
        editor.menuItem(QStringLiteral("mnuFind"))->trigger();
        dialog = find::LoadedFindDialog(editor);
        dialog->findChild<QRadioButton*>(QStringLiteral("optDirection1"))->setChecked(true);
        QApplication::processEvents();
    }
    static app::EditorServices services() {
        app::EditorServices services;
        services.endProgram = [] {};
        return services;
    }
    QWidget* viewport() { return editor.txtEdit().widget()->viewport(); }

    app::frmEditor editor;
    find::frmFind* dialog = nullptr;
};

struct FloorFind {
    FloorFind() {
        benchtext::showFloorEditor(edit, kWidth, kHeight);
        edit.document()->setPlainText(documentText());
        QApplication::processEvents();
    }
    QPlainTextEdit edit;
};

std::unique_ptr<ZendryFind> zendryFind;
std::unique_ptr<FloorFind> floorFind;

// Each round starts with the caret at the top of the document and the first screen painted.
template <class Edit> void toTop(Edit* edit) {
    QTextCursor top(edit->document());
    edit->setTextCursor(top);
    edit->ensureCursorVisible();
    QApplication::processEvents();
    edit->viewport()->repaint();
}

// The outcome each row expects, checked outside the timing.
bool expected(const QTextCursor& cursor, Where where, Button button) {
    const int end = cursor.document()->characterCount() - 1;
    if (where == Where::Nowhere)
        return !cursor.hasSelection();
    const bool far = cursor.position() > end - 2048;
    if (button == Button::Replace)
        return !cursor.hasSelection() && far == (where == Where::Far);
    return cursor.hasSelection() && far == (where == Where::Far);
}

void findZendry(benchmark::State& state, Where where, Button button) {
    if (!zendryFind)
        zendryFind = std::make_unique<ZendryFind>();
    ZendryFind& z = *zendryFind;
    const QString sought = soughtFor(where);
    z.dialog->findChild<QLineEdit*>(QStringLiteral("Text1"))->setText(sought);
    z.dialog->findChild<QLineEdit*>(QStringLiteral("Text2"))->setText(sought.toLower());
    QPushButton* pressed = z.dialog->findChild<QPushButton*>(
        button == Button::Find ? QStringLiteral("cmdFind") : QStringLiteral("Command2"));
    QTextEdit* edit = z.editor.txtEdit().widget();
    for (auto _ : state) {
        toTop(edit);
        state.SetIterationTime(timed([&] { pressed->click(); }, z.viewport()));
        if (!expected(edit->textCursor(), where, button)) {
            state.SkipWithError("the search did not end where it should");
            break;
        }
    }
}

void findFloor(benchmark::State& state, Where where, Button button) {
    if (!floorFind)
        floorFind = std::make_unique<FloorFind>();
    QPlainTextEdit& edit = floorFind->edit;
    const QString sought = soughtFor(where);
    for (auto _ : state) {
        toTop(&edit);
        state.SetIterationTime(timed(
            [&] {
                if (edit.find(sought) && button == Button::Replace)
                    edit.textCursor().insertText(sought.toLower());
            },
            edit.viewport()));
        if (!expected(edit.textCursor(), where, button)) {
            state.SkipWithError("the search did not end where it should");
            break;
        }
    }
}

void registerAll() {
    for (const Button button : {Button::Find, Button::Replace})
        for (const Where where : {Where::OnScreen, Where::Far, Where::Nowhere}) {
            const std::string suffix =
                std::string(button == Button::Find ? "BM_FindNext" : "BM_ReplaceWith") + "/%1/50MB/" +
                nameOf(where);
            const int iterations = where == Where::OnScreen ? 40 : 8;
            for (const bool zendry : {true, false}) {
                std::string name = suffix;
                name.replace(name.find("%1"), 2, zendry ? "zendry" : "floor");
                benchmark::RegisterBenchmark(name.c_str(), zendry ? findZendry : findFloor, where, button)
                    ->Unit(benchmark::kMillisecond)
                    ->UseManualTime()
                    ->Iterations(iterations);
            }
        }
}

} // namespace

int main(int argc, char** argv) {
    return benchmain::run(argc, argv, registerAll, [] {
        zendryFind.reset();
        floorFind.reset();
    });
}
