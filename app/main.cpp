#include "app/frmEditor.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zendry"));
    // Ties the window to its desktop entry and icon on Wayland and in docks.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.example.Zendry"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("org.example.Zendry")));
    app::frmEditor editor(app::EditorServices::forDesktop());
    editor.Load();
    return app.exec();
}
