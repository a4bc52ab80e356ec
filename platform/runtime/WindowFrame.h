#pragma once

// The outer frame of a top-level window, as the window manager draws it: where it stands on the screen,
// placed and read in pixels.
//
// Where the window system knows the frame at once (Windows, the offscreen platform), a place asked for is
// applied and read back directly. On X11 the window manager frames the window only after it is mapped and
// says later how thick the frame is, so a place asked for is held: the interior is placed inside it with the
// best guess of the frame, placed again as the real extents arrive, and the place reads as asked until the
// window manager has answered. Nothing depends on how soon it answers.

#include <QMargins>
#include <QObject>
#include <QPointer>
#include <QRect>

#include <memory>
#include <optional>

class QWidget;

namespace platform {

namespace x11 {
class WindowEvents;
}

class WindowFrame : public QObject {
    Q_OBJECT
public:
    // Lives as a child of the window.
    explicit WindowFrame(QWidget* window);
    ~WindowFrame() override;

    QRect geometry() const;
    // The frame's place; its size is kept within the window's minimum and maximum.
    void setGeometry(const QRect& frame);
    // The place the window has when shown normal, also while it is maximized or minimized.
    QRect normalGeometry() const;

    // The frame's thickness on each side: as the window manager said, or the best guess before it has.
    QMargins margins() const { return margins_; }
    // The smallest frame the window can have.
    QSize minimumSize() const;

    // Before the window is shown: makes its native window and asks the window manager for the frame.
    void aboutToShow();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void apply();
    void readMargins();
    void extentsChanged();
    void configured(quint32 sequence, const QRect& interior);

    QPointer<QWidget> window_;
    // The place asked for, until the window manager has answered it.
    std::optional<QRect> requested_;
    QMargins margins_;
    bool marginsKnown_ = false;
    QMargins normalMargins_;
    // X11: whether the window manager shows the window normal, and where it last stood while it did.
    bool shownNormal_ = true;
    std::optional<QRect> normalInterior_;
    // X11: the window manager publishes extents; the sequence after the last placement with them known.
    bool managerPublishes_ = false;
    std::optional<quint32> answerAfter_;
    std::optional<QRect> lastInterior_;
    std::optional<QRect> interiorAtRequest_;
    std::unique_ptr<x11::WindowEvents> events_;
};

} // namespace platform
