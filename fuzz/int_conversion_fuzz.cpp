// The count field's integer conversion: every text either reads as the
// value that an independent reading of the accepted forms gives, or is
// refused with exactly the message that names the whole text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_check.h"
#include "inputs/convert.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::optional<std::int32_t> expected = fuzz::ReferenceInteger(text);
    try {
        const std::int32_t value = TextToInt(text);
        FUZZ_CHECK(expected, "accepted %s as %d", fuzz::Shown(text).c_str(), value);
        FUZZ_CHECK(value == *expected, "read %s as %d, not %d", fuzz::Shown(text).c_str(), value, *expected);
    } catch (const ConversionError& e) {
        FUZZ_CHECK(!expected, "refused %s, which reads as %d", fuzz::Shown(text).c_str(), *expected);
        FUZZ_CHECK(e.what() == fuzz::Reported(fuzz::IntegerMessage(text)), "message %s for %s",
                   fuzz::Shown(e.what()).c_str(), fuzz::Shown(text).c_str());
    }
    return 0;
}
