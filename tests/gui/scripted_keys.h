// The keyboard of the window tests: a script answers each key test, and the
// passes that the runs (at any depth) have ended are counted.
#pragma once

#include <cstdint>
#include <functional>
#include <map>

#include "gui/key_source.h"
#include "gui/unit2.h"

class TScriptedKeys : public TKeySource {
public:
    std::function<bool(TKey)> Script;
    std::int64_t Passes = 0;
    std::map<int, std::int64_t> PassesAtDepth;
    bool KeyPressed(TKey key) override { return Script ? Script(key) : false; }
    void PassEnded() override
    {
        ++Passes;
        ++PassesAtDepth[f_Form2->RunDepth()];
    }
};
