// The number conversion of the body and step fields, with either decimal
// separator (the first byte chooses: "." for a full stop, "," otherwise).
//
// A text is refused with exactly the message naming it unless it has the
// accepted form; a text of that form is accepted, unless its value lies
// beyond the range of Extended, and read to a finite value of the right
// sign and decimal order; the value that NumberText prints reads back
// within 1e-14 relative.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "display/number_text.h"
#include "fuzz/fuzz_check.h"
#include "inputs/convert.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) return 0;
    const std::string separator = data[0] == '.' ? "." : ",";
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::optional<fuzz::NumberForm> form = fuzz::ReferenceNumberForm(text, separator);
    const std::string shown = fuzz::Shown(text) + " with separator " + separator;

    Extended value;
    try {
        value = TextToExtended(text, separator);
    } catch (const ConversionError& e) {
        FUZZ_CHECK(e.what() == fuzz::Reported(fuzz::NumberMessage(text)), "message %s for %s",
                   fuzz::Shown(e.what()).c_str(), shown.c_str());
        FUZZ_CHECK(!form || (!form->zero && form->order > fuzz::kLargestAcceptedOrder),
                   "refused %s, which has the accepted form and a value within range", shown.c_str());
        return 0;
    }

    FUZZ_CHECK(form, "accepted %s as %s", shown.c_str(), fuzz::Shown(value).c_str());
    FUZZ_CHECK(fuzz::Finite(value), "read %s as %s", shown.c_str(), fuzz::Shown(value).c_str());
    FUZZ_CHECK(form->zero || form->order < fuzz::kSmallestRefusedOrder, "accepted %s, beyond range", shown.c_str());
    FUZZ_CHECK(std::signbit(value) == form->negative, "read %s with the wrong sign: %s", shown.c_str(),
               fuzz::Shown(value).c_str());
    if (form->zero) {
        FUZZ_CHECK(value == 0, "read %s as %s, not 0", shown.c_str(), fuzz::Shown(value).c_str());
    } else if (std::fabs(value) >= LDBL_MIN) {
        // 10^(order - 1) <= |value| <= 10^order, the upper end reached by
        // rounding; log10 itself may be off by a unit in the last place.
        const long double order = std::floor(std::log10(std::fabs(value))) + 1;
        FUZZ_CHECK(order >= form->order - 1 && order <= form->order + 1, "read %s as %s, of decimal order %s",
                   shown.c_str(), fuzz::Shown(value).c_str(), fuzz::Shown(order).c_str());
    }

    const std::string printed = NumberText(value, separator);
    Extended back = 0;
    try {
        back = TextToExtended(printed, separator);
    } catch (const ConversionError&) {
        FUZZ_CHECK(false, "%s prints as %s, which does not read back", shown.c_str(), printed.c_str());
    }
    FUZZ_CHECK(fuzz::ReadsBackClose(value, back), "%s prints as %s, which reads back as %s", fuzz::Shown(value).c_str(),
               printed.c_str(), fuzz::Shown(back).c_str());
    return 0;
}
