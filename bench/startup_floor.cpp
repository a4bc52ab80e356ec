// The floor under the program's start-up: a bare Qt window with the editor window's menu bar and a rich-text
// editor, shown at the size given (WIDTHxHEIGHT), and nothing else: no settings, no placement, no hooks.
#include "app/MenuTree.h"

#include <QApplication>
#include <QMainWindow>
#include <QTextEdit>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    app::buildMenuTree(window);
    window.setCentralWidget(new QTextEdit(&window));
    const QStringList size =
        argc > 1 ? QString::fromLocal8Bit(argv[1]).split(QLatin1Char('x')) : QStringList();
    if (size.size() == 2)
        window.resize(size[0].toInt(), size[1].toInt());
    window.show();
    return app.exec();
}
