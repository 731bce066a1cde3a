// Another X client that holds the keyboard, as an open menu, a window
// manager's Alt-Tab or a screen locker does: grabs it, says "grabbed" on
// standard output, and keeps the grab until its standard input ends.
#include <X11/Xlib.h>

#include <cstdio>

int main()
{
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fputs("grab_keyboard: cannot open the display\n", stderr);
        return 1;
    }
    const int status =
        XGrabKeyboard(display, DefaultRootWindow(display), False, GrabModeAsync, GrabModeAsync, CurrentTime);
    XSync(display, False);
    if (status != GrabSuccess) {
        std::fprintf(stderr, "grab_keyboard: the grab failed (%d)\n", status);
        return 1;
    }
    std::puts("grabbed");
    std::fflush(stdout);
    while (std::getchar() != EOF) {}
    XCloseDisplay(display);
    return 0;
}
