// The decimal separator of the user's regional settings, the same in the
// window and in trajectories-run.
#pragma once

#include <string>

// The separator of the numeric locale named by LC_ALL, else LC_NUMERIC,
// else LANG (UTF-8). Qt reads these names itself, so a locale that the C
// library has not installed still gives its own separator, as it does in the
// window; "C", "POSIX" or no name at all give ".".
std::string SystemDecimalSeparator();
