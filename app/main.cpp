#include "app/frmEditor.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zendry"));
    app::frmEditor editor(app::EditorServices::forDesktop());
    editor.Load();
    return app.exec();
}
