// Whether the program can open a window at all, found out before the
// toolkit tries: without a display Qt prints several lines and aborts.
#pragma once

#include <optional>
#include <string>

// The platforms Qt would try, in its order, from the command line
// (-platform), QT_QPA_PLATFORM or the session, each checked as Qt would
// start it: a platform plugin of that name, and for X11 and Wayland a
// display that accepts a connection. Null when one of them can start,
// else one line that says why none can.
std::optional<std::string> NoDisplayReason(int argc, char** argv);
