// The texts of the built-in set-ups, generated at configure time from
// setups/presets/*.json.
#pragma once

#include <cstddef>

struct TPresetText {
    const char* Id;
    const char* Json;
};

extern const TPresetText PresetTexts[];
extern const std::size_t PresetTextCount;
