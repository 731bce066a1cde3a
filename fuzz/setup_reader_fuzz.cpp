// The set-up reader on any bytes, as a file the window or the runner opens.
//
// A file either opens with exactly the texts it holds or is refused with a
// SetupError and the form unchanged; nothing else may leave the reader. An
// opened set-up is sound (texts within their limits and free of control
// characters, a separator that cannot be part of a number), is written back
// to a text that reads to the same set-up, and a text free of escapes holds
// each field text verbatim. Its texts read the same values, or fail alike,
// with the other decimal separator.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "fuzz/fuzz_check.h"
#include "inputs/convert.h"
#include "setups/json.h"
#include "setups/setup.h"

namespace {

bool SameSetup(const TSetup& a, const TSetup& b)
{
    return a.Name == b.Name && a.Description == b.Description && a.Source == b.Source && a.Note == b.Note &&
           a.DecimalSeparator == b.DecimalSeparator && a.Texts == b.Texts && a.Newtonian == b.Newtonian;
}

// The value a text reads to, or nothing when it does not convert.
std::optional<Extended> ReadValue(const std::string& text, const std::string& separator)
{
    try {
        return TextToExtended(text, separator);
    } catch (const ConversionError&) {
        return std::nullopt;
    }
}

void CheckOpened(const std::string& input, const TSetup& setup)
{
    try {
        CheckSetup(setup);
    } catch (const SetupError& e) {
        FUZZ_CHECK(false, "opened a set-up that is not sound: %s", e.what());
    }

    TSetup again;
    try {
        again = ParseSetup(SetupJson(setup));
    } catch (const SetupError& e) {
        FUZZ_CHECK(false, "its own text is refused: %s", e.what());
    }
    FUZZ_CHECK(SameSetup(setup, again), "written and read back, the set-up changed");

    if (input.find('\\') == std::string::npos) {
        for (int n = 0; n < FieldCount; ++n)
            FUZZ_CHECK(input.find(JsonQuoted(setup.Texts[n])) != std::string::npos, "Edit%d holds %s, not in the file",
                       n + 1, fuzz::Shown(setup.Texts[n]).c_str());
    }

    if (setup.DecimalSeparator != "," && setup.DecimalSeparator != ".") return;
    const std::string other = setup.DecimalSeparator == "," ? "." : ",";
    const FieldTexts converted = TextsForSeparator(setup, other);
    for (int n = 0; n < FieldCount; ++n) {
        if (setup.Texts[n].size() > 200) continue;  // long digit strings only cost time
        const auto before = ReadValue(setup.Texts[n], setup.DecimalSeparator);
        const auto after = ReadValue(converted[n], other);
        FUZZ_CHECK(before.has_value() == after.has_value() && (!before || *before == *after),
                   "Edit%d: %s with %s reads otherwise as %s with %s", n + 1, fuzz::Shown(setup.Texts[n]).c_str(),
                   setup.DecimalSeparator.c_str(), fuzz::Shown(converted[n]).c_str(), other.c_str());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    const FieldTexts untouched = DefaultFieldTexts(",");
    FieldTexts form = untouched;
    try {
        const TSetup setup = ParseSetup(input);
        CheckOpened(input, setup);
        form = TextsForSeparator(setup, ",");
    } catch (const SetupError& e) {
        FUZZ_CHECK(std::string(e.what()).size() > 0, "refused without a reason");
        FUZZ_CHECK(form == untouched, "a refused file changed the form");
    }
    return 0;
}
