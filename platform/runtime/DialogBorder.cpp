#include "platform/runtime/DialogBorder.h"

#include <QEvent>
#include <QRect>
#include <QWidget>

namespace platform {
namespace {

class RefuseMinimize : public QObject {
public:
    explicit RefuseMinimize(QWidget* window) : QObject(window) {
        setObjectName(QStringLiteral("fixedDialogBorder"));
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::WindowStateChange) {
            auto* window = static_cast<QWidget*>(watched);
            // Queued: the window manager has not finished minimizing while it reports the change.
            if (window->isMinimized())
                QMetaObject::invokeMethod(
                    this,
                    [window] {
                        if (window->isMinimized())
                            window->showNormal();
                    },
                    Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void SetFixedDialogBorder(QWidget* window) {
    // New flags make the window anew, which forgets where it was to go.
    const QRect place = window->geometry();
    window->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                           Qt::MSWindowsFixedSizeDialogHint);
    window->setGeometry(place);
    window->setFixedSize(place.size());
    window->installEventFilter(new RefuseMinimize(window));
}

} // namespace platform
