#include "run/fault_context.h"

std::string FaultContext(std::string_view message)
{
    if (message.ends_with('.')) message.remove_suffix(1);
    if (message == "Invalid floating point operation")
        // The read-out's e = sqrt(1 - h^2 / (mu a)): the radicand of a
        // circular pair is 0 and swings about it by rounding.
        return "A pair started on an exactly circular orbit ends this way: the read-out's eccentricity is the "
               "square root of a quantity that is 0 for a circular orbit, and rounding soon makes it negative. "
               "Give the pair a small eccentricity: half a percent more speed for one of its bodies gives about "
               "0.01.";
    return "";
}
