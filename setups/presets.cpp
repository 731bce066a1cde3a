/*
 * Parses the built-in texts once, on first use, and keeps the list for the rest of the run, so
 * pointers from FindPreset stay valid.
 */
#include "setups/presets.h"

#include "setups/preset_texts.h"

const std::vector<TPreset>& Presets()
{
    // If a text is refused, the exception leaves this uninitialised and the next call tries again.
    static const std::vector<TPreset> presets = [] {
        std::vector<TPreset> all;
        for (std::size_t i = 0; i < PresetTextCount; ++i) {
            try {
                all.push_back({PresetTexts[i].Id, ParseSetup(PresetTexts[i].Json)});
            } catch (const SetupError& e) {
                throw SetupError("built-in set-up '" + std::string(PresetTexts[i].Id) + "': " + e.what());
            }
        }
        return all;
    }();
    return presets;
}

const TPreset* FindPreset(std::string_view id)
{
    for (const TPreset& p : Presets())
        if (p.Id == id) return &p;
    return nullptr;
}
