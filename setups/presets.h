// The built-in library of set-ups: the window's default bodies and
// well-known cases, each kept in the set-up file format (setups/presets/).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "setups/setup.h"

struct TPreset {
    std::string Id;  // the name of its file, for --preset and menus
    TSetup Setup;
};

// In the library's order, the default bodies first; read on first use.
const std::vector<TPreset>& Presets();

// The preset with this id, or null.
const TPreset* FindPreset(std::string_view id);
