// Peak resident memory (VmHWM) of a program that opens a 50 MB text file into a shown editor: `memory_bench
// zendry` through the editor window and the open command's own read (DocumentFile::ReadTextFile),
// `memory_bench plain` through a QPlainTextEdit reading the file whole and taking it through
// QTextDocument::setPlainText; `memory_bench zendry-1GB` opens a 1 GB file of the same lines in the editor.
// Each then paints, scrolls to the end and to the middle, types there, and prints "peak_rss_kb: N". The file
// is written by a child process first, so that making it counts for neither.
#include "BenchEditor.h"
#include "GeneratedDocument.h"

#include "app/frmEditor.h"
#include "documents/DocumentFile.h"
#include "platform/richtext/RichTextBox.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextEdit>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

constexpr int kWidth = 900;
constexpr int kHeight = 700;

template <class Edit> void use(Edit* edit) {
    QApplication::processEvents();
    edit->viewport()->repaint();
    QScrollBar* bar = edit->verticalScrollBar();
    bar->setValue(bar->maximum());
    edit->viewport()->repaint();
    bar->setValue(bar->maximum() / 2);
    edit->viewport()->repaint();
    edit->setTextCursor(edit->cursorForPosition(QPoint(10, kHeight / 2)));
    for (const QChar ch : QStringLiteral("typed")) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(edit, &press);
    }
    QApplication::processEvents();
    edit->viewport()->repaint();
}

// The generated text again and again up to the size: a gigabyte of it would not fit the child's memory whole.
bool writeInChild(const QString& path, qsizetype size) {
    const pid_t child = fork();
    if (child == 0) {
        QFile file(path);
        const QByteArray text = benchtext::generatedDocument(std::min(size, 50 * benchtext::kMB)).toUtf8();
        bool ok = file.open(QIODevice::WriteOnly);
        for (qsizetype written = 0; ok && written < size; written += text.size())
            ok = file.write(text.constData(), std::min(text.size(), size - written)) > 0;
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

int main(int argc, char** argv) {
    const bool large = argc == 2 && std::strcmp(argv[1], "zendry-1GB") == 0;
    if (argc != 2 || (std::strcmp(argv[1], "zendry") != 0 && std::strcmp(argv[1], "plain") != 0 && !large)) {
        std::fprintf(stderr, "usage: %s zendry|plain|zendry-1GB\n", argv[0]);
        return 2;
    }
    const bool zendry = std::strcmp(argv[1], "plain") != 0;
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("big.txt"));
    if (!folder.isValid() || !writeInChild(path, (large ? 1024 : 50) * benchtext::kMB)) {
        std::fprintf(stderr, "%s: cannot write the document\n", argv[0]);
        return 1;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    QApplication app(argc, argv);
    if (zendry) {
        const auto window = benchsupport::shownEditor(kWidth, kHeight);
        app::frmEditor& editor = *window;
        // A file refused for want of memory would show a small peak for what was never opened.
        if (!documents::DocumentFile::ReadTextFile(editor.documentSession(), path)) {
            std::fprintf(stderr, "%s: the editor did not open the document\n", argv[0]);
            return 1;
        }
        use(editor.txtEdit().widget());
    } else {
        QPlainTextEdit edit;
        benchtext::showFloorEditor(edit, kWidth, kHeight);
        QApplication::processEvents();
        QFile in(path);
        in.open(QIODevice::ReadOnly);
        edit.document()->setPlainText(QString::fromUtf8(in.readAll()));
        use(&edit);
    }
    std::printf("peak_rss_kb: %ld\n", benchsupport::peakRssKb());
    return 0;
}
