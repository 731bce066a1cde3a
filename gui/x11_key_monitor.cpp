#include "gui/x11_key_monitor.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <X11/keysym.h>

#include <optional>

struct TX11KeyMonitor::TConnection {
    Display* display = nullptr;
    int xiOpcode = 0;
    KeyCode escape = 0, backspace = 0, space = 0;

    ~TConnection()
    {
        if (display) XCloseDisplay(display);
    }

    std::optional<TKey> KeyOf(int keycode) const
    {
        if (keycode == escape) return TKey::Escape;
        if (keycode == backspace) return TKey::Backspace;
        if (keycode == space) return TKey::Space;
        return std::nullopt;
    }
};

std::unique_ptr<TX11KeyMonitor> TX11KeyMonitor::Open(const char* displayName)
{
    auto c = std::make_unique<TConnection>();
    c->display = XOpenDisplay(displayName);
    if (!c->display) return nullptr;

    int event = 0, error = 0;
    if (!XQueryExtension(c->display, "XInputExtension", &c->xiOpcode, &event, &error)) return nullptr;
    // Under XInput 2.0 raw events go only to a client that grabs the
    // keyboard; from 2.1 on they reach every client that selects them,
    // whatever holds a grab (an open menu, a window manager's Alt-Tab, a
    // screen locker). A server that knows only 2.0 answers 2.0: its raw
    // events still serve while nobody grabs the keyboard.
    int major = 2, minor = 2;
    if (XIQueryVersion(c->display, &major, &minor) != Success || major < 2) return nullptr;

    // Raw events come from every keyboard, whichever window has the focus.
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    XISetMask(bits, XI_RawKeyPress);
    XISetMask(bits, XI_RawKeyRelease);
    XIEventMask mask{XIAllMasterDevices, sizeof bits, bits};
    XISelectEvents(c->display, DefaultRootWindow(c->display), &mask, 1);

    c->escape = XKeysymToKeycode(c->display, XK_Escape);
    c->backspace = XKeysymToKeycode(c->display, XK_BackSpace);
    c->space = XKeysymToKeycode(c->display, XK_space);
    XSync(c->display, False);

    return std::unique_ptr<TX11KeyMonitor>(new TX11KeyMonitor(std::move(c)));
}

TX11KeyMonitor::TX11KeyMonitor(std::unique_ptr<TConnection> connection)
    : connection_(std::move(connection)), displayName_(DisplayString(connection_->display))
{
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return;  // no way to stop a thread: watch no keys
    wakeRead_ = fds[0];
    wakeWrite_ = fds[1];
    thread_ = std::thread([this] { Watch(); });
}

TX11KeyMonitor::~TX11KeyMonitor()
{
    if (wakeWrite_ >= 0) {
        const char stop = 1;
        [[maybe_unused]] const auto written = write(wakeWrite_, &stop, 1);
    }
    if (thread_.joinable()) thread_.join();
    if (wakeRead_ >= 0) close(wakeRead_);
    if (wakeWrite_ >= 0) close(wakeWrite_);
}

namespace {

// Whether the server has closed the connection: a read would find its end.
// Xlib must never be the one to find it, since its I/O error handler ends
// the program, from this thread and with lines of its own.
bool ConnectionClosed(int fd)
{
    char byte;
    const ssize_t n = recv(fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
    return n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR);
}

}  // namespace

// Only this thread uses the connection once the monitor is open. It sends
// no request after Open, so Xlib only ever reads it.
void TX11KeyMonitor::Watch()
{
    Display* display = connection_->display;
    const int fd = ConnectionNumber(display);
    pollfd fds[2] = {{fd, POLLIN | POLLRDHUP, 0}, {wakeRead_, POLLIN, 0}};
    for (;;) {
        for (;;) {
            if (ConnectionClosed(fd)) {
                gone_.store(true, std::memory_order_relaxed);
                return;
            }
            if (XPending(display) == 0) break;
            XEvent event;
            XNextEvent(display, &event);
            XGenericEventCookie* cookie = &event.xcookie;
            if (cookie->type != GenericEvent || cookie->extension != connection_->xiOpcode ||
                !XGetEventData(display, cookie))
                continue;
            if (cookie->evtype == XI_RawKeyPress || cookie->evtype == XI_RawKeyRelease) {
                const auto* raw = static_cast<const XIRawEvent*>(cookie->data);
                if (const auto key = connection_->KeyOf(raw->detail)) {
                    if (cookie->evtype == XI_RawKeyPress) state_.Press(*key, static_cast<std::uint32_t>(raw->time));
                    else state_.Release(*key);
                }
            }
            XFreeEventData(display, cookie);
        }
        // A server that has gone hangs up a local connection and half-closes
        // a TCP one: both wake the poll, and the look above tells.
        if (poll(fds, 2, -1) < 0) continue;
        if (fds[1].revents) return;
    }
}
