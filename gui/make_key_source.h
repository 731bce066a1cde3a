// The key source of the running platform.
#pragma once

#include <memory>

#include "gui/key_source.h"

// On X11 the server's global raw key events, elsewhere the program's own
// key events. Needs the application object.
std::unique_ptr<TKeySource> MakeKeySource();
