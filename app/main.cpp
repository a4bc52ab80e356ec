#include "app/frmEditor.h"

#include <QApplication>
#include <QIcon>
#include <QTimer>

namespace {

// The window icon comes from the icon theme once the window has painted its first frame: the lookup reads the
// theme's whole index, which takes longer than building the window. A window that paints nothing soon (one
// restored minimised) gets it a little later all the same.
class ThemeIconAfterFirstFrame : public QObject {
public:
    explicit ThemeIconAfterFirstFrame(QWidget& window) : window_(window) {
        window_.installEventFilter(this);
        QTimer::singleShot(500, this, &ThemeIconAfterFirstFrame::set);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &window_ && event->type() == QEvent::Paint) {
            window_.removeEventFilter(this);
            // A moment later: looked up at once, it holds up the frame on its way to the screen.
            QTimer::singleShot(100, this, &ThemeIconAfterFirstFrame::set);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void set() {
        if (set_)
            return;
        set_ = true;
        QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("org.example.Zendry")));
    }

    QWidget& window_;
    bool set_ = false;
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zendry"));
    // Ties the window to its desktop entry and icon on Wayland and in docks.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.example.Zendry"));
    app::frmEditor editor(app::EditorServices::forDesktop());
    ThemeIconAfterFirstFrame icon(editor);
    editor.Load();
    return app.exec();
}
