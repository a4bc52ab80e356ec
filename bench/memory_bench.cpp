// Peak resident memory of a program holding the 50 MB document in a shown editor: `memory_bench zendry` with
// the editor control, `memory_bench plain` with a QPlainTextEdit. Each opens the text, paints, scrolls to the
// end and to the middle, types there, and prints "peak_rss_kb: N".
#include "GeneratedDocument.h"

#include "platform/RichTextBox.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextEdit>
#include <QWidget>

#include <sys/resource.h>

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

long peakRssKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss; // kilobytes on Linux
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2 || (std::strcmp(argv[1], "zendry") != 0 && std::strcmp(argv[1], "plain") != 0)) {
        std::fprintf(stderr, "usage: %s zendry|plain\n", argv[0]);
        return 2;
    }
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    const bool zendry = std::strcmp(argv[1], "zendry") == 0;
    {
        const QString text = benchtext::generatedDocument(50 * benchtext::kMB);
        if (zendry) {
            QWidget host;
            host.resize(kWidth, kHeight);
            platform::RichTextBox box(&host);
            box.widget()->setGeometry(0, 0, kWidth, kHeight);
            host.show();
            box.setText(text);
            use(box.widget());
        } else {
            QPlainTextEdit edit;
            benchtext::showFloorEditor(edit, kWidth, kHeight);
            edit.setPlainText(text);
            use(&edit);
        }
    }
    std::printf("peak_rss_kb: %ld\n", peakRssKb());
    return 0;
}
