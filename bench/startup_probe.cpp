// Times a program's start-up as a user sees it on an X display: from exec until the first top-level window
// it maps shows a painted frame. Usage: startup_probe PROGRAM [ARGUMENTS...], on $DISPLAY, where no other
// client maps windows meanwhile and no window manager reparents them. Prints "first_frame_ms: T" and
// "window: WIDTHxHEIGHT", then ends the program.
//
// A window counts as painted once a column of pixels through its middle, from its top edge (the menu bar)
// to its bottom (the editor), holds more than one colour: a window the server has only cleared, or not yet
// drawn at all, is one colour there.

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

double nowMs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

// Errors while the window is still being set up (a window gone before it is read) are not fatal.
int ignoreErrors(Display*, XErrorEvent*) {
    return 0;
}

bool painted(Display* display, Window window, int& width, int& height) {
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable)
        return false;
    width = attributes.width;
    height = attributes.height;
    XImage* column =
        XGetImage(display, window, width / 2, 0, 1, static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (!column)
        return false;
    const unsigned long first = XGetPixel(column, 0, 0);
    bool more = false;
    for (int y = 1; y < height && !more; ++y)
        more = XGetPixel(column, 0, y) != first;
    XDestroyImage(column);
    return more;
}

void end(pid_t child) {
    kill(child, SIGTERM);
    for (int i = 0; i < 200; ++i) {
        if (waitpid(child, nullptr, WNOHANG) == child)
            return;
        usleep(10000);
    }
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s PROGRAM [ARGUMENTS...]\n", argv[0]);
        return 2;
    }
    // On a loaded machine the server now and then refuses a connection for a moment; the clock starts
    // only once the display is open, so a few tries cost the figure nothing.
    Display* display = nullptr;
    for (int attempt = 0; !display && attempt < 100; ++attempt) {
        if (attempt > 0)
            usleep(20000);
        display = XOpenDisplay(nullptr);
    }
    if (!display) {
        std::fprintf(stderr, "%s: cannot open the display: %s\n", argv[0], std::strerror(errno));
        return 2;
    }
    XSetErrorHandler(ignoreErrors);
    const Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, False);

    const double started = nowMs();
    const pid_t child = fork();
    if (child < 0)
        return 2;
    if (child == 0) {
        execvp(argv[1], argv + 1);
        std::fprintf(stderr, "%s: cannot start %s: %s\n", argv[0], argv[1], std::strerror(errno));
        _exit(127);
    }

    Window mapped = None;
    int width = 0, height = 0;
    const double deadline = started + 30000;
    while (nowMs() < deadline) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MapNotify && mapped == None && event.xmap.event == root &&
                !event.xmap.override_redirect)
                mapped = event.xmap.window;
        }
        if (mapped != None && painted(display, mapped, width, height)) {
            const double frame = nowMs();
            std::printf("first_frame_ms: %.3f\nwindow: %dx%d\n", frame - started, width, height);
            std::fflush(stdout);
            end(child);
            XCloseDisplay(display);
            return 0;
        }
        if (waitpid(child, nullptr, WNOHANG) == child) {
            std::fprintf(stderr, "%s: %s ended before it showed a window\n", argv[0], argv[1]);
            return 1;
        }
        // Until the window is mapped, wait for the server's events; then look at it every quarter
        // millisecond.
        pollfd connection{ConnectionNumber(display), POLLIN, 0};
        if (mapped == None)
            poll(&connection, 1, 1);
        else
            usleep(250);
    }
    std::fprintf(stderr, "%s: no painted window within 30 s\n", argv[0]);
    end(child);
    return 1;
}
