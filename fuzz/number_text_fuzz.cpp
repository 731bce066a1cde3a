// NumberText on every finite Extended value. The input is one separator
// byte ("." for a full stop, "," otherwise) and the ten bytes of the value
// as the x87 stores it (64-bit significand, then sign and exponent);
// infinities, NaNs and encodings that no arithmetic produces are skipped.
//
// The text has the general format: a minus sign exactly for negative values,
// at most 15 significant digits, no trailing zeros after the separator,
// fixed notation exactly for decimal exponents -3..15 and scientific
// otherwise. It reads back through the number conversion within 1e-14
// relative, and printing what it reads back gives the same text.
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "display/number_text.h"
#include "fuzz/fuzz_check.h"
#include "inputs/convert.h"

namespace {

std::optional<Extended> ValueFrom(const std::uint8_t* bytes)
{
    std::uint64_t significand;
    std::uint16_t signAndExponent;
    std::memcpy(&significand, bytes, 8);
    std::memcpy(&signAndExponent, bytes + 8, 2);
    const unsigned exponent = signAndExponent & 0x7FFF;
    if (exponent == 0x7FFF) return std::nullopt;
    // The explicit integer bit is set exactly for normal values.
    constexpr std::uint64_t kIntegerBit = std::uint64_t{1} << 63;
    significand = exponent == 0 ? significand & ~kIntegerBit : significand | kIntegerBit;
    unsigned char raw[sizeof(Extended)] = {};
    std::memcpy(raw, &significand, 8);
    std::memcpy(raw + 8, &signAndExponent, 2);
    Extended v;
    std::memcpy(&v, raw, sizeof v);
    return v;
}

std::size_t CountDigits(const std::string& s)
{
    std::size_t n = 0;
    for (char c : s) n += fuzz::IsDigit(c);
    return n;
}

// Checks the form of NumberText's text; `what` names the value.
void CheckForm(const std::string& text, Extended v, const std::string& separator, const char* what)
{
    std::string body = text;
    const bool minus = !body.empty() && body[0] == '-';
    FUZZ_CHECK(minus == (v < 0), "%s prints as %s: wrong sign", what, text.c_str());
    if (minus) body.erase(0, 1);
    FUZZ_CHECK(!body.empty() && fuzz::IsDigit(body[0]), "%s prints as %s", what, text.c_str());

    const std::size_t e = body.find('E');
    std::string mantissa = body.substr(0, e);
    const std::size_t sep = mantissa.find(separator);
    const std::string integerPart = mantissa.substr(0, sep);
    const std::string fraction = sep == std::string::npos ? "" : mantissa.substr(sep + separator.size());
    FUZZ_CHECK(CountDigits(integerPart) == integerPart.size() && CountDigits(fraction) == fraction.size(),
               "%s prints as %s: stray characters", what, text.c_str());
    FUZZ_CHECK(sep == std::string::npos || (!fraction.empty() && fraction.back() != '0'),
               "%s prints as %s: empty fraction or trailing zero", what, text.c_str());

    if (e == std::string::npos) {
        // Fixed: 0.d1.. x 10^E with -3 <= E <= 15.
        if (integerPart == "0") {
            FUZZ_CHECK(v == 0 || !fraction.empty(), "%s prints as %s", what, text.c_str());
            const std::size_t zeros = fraction.find_first_not_of('0');
            FUZZ_CHECK(v == 0 || zeros <= 3, "%s prints as %s: fixed below 0.0001", what, text.c_str());
            FUZZ_CHECK(fraction.size() - (v == 0 ? fraction.size() : zeros) <= 15, "%s prints as %s: too many digits",
                       what, text.c_str());
        } else {
            FUZZ_CHECK(integerPart[0] != '0', "%s prints as %s: leading zero", what, text.c_str());
            FUZZ_CHECK(integerPart.size() <= 15, "%s prints as %s: fixed from 1E15", what, text.c_str());
            const std::string digits = integerPart + fraction;
            const std::size_t last = digits.find_last_not_of('0');
            FUZZ_CHECK(last + 1 <= 15, "%s prints as %s: too many digits", what, text.c_str());
        }
    } else {
        // Scientific: d1[.d2..dn]E[-]x with the decimal exponent outside -3..15.
        FUZZ_CHECK(integerPart.size() == 1 && integerPart[0] != '0', "%s prints as %s", what, text.c_str());
        FUZZ_CHECK(1 + fraction.size() <= 15, "%s prints as %s: too many digits", what, text.c_str());
        std::string exponent = body.substr(e + 1);
        const bool negative = !exponent.empty() && exponent[0] == '-';
        if (negative) exponent.erase(0, 1);
        FUZZ_CHECK(
            !exponent.empty() && CountDigits(exponent) == exponent.size() && (exponent == "0" || exponent[0] != '0'),
            "%s prints as %s: bad exponent", what, text.c_str());
        long x = 0;
        std::from_chars(exponent.data(), exponent.data() + exponent.size(), x);
        if (negative) x = -x;
        FUZZ_CHECK(x + 1 < -3 || x + 1 > 15, "%s prints as %s: scientific within the fixed range", what, text.c_str());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size != 11) return 0;
    const std::string separator = data[0] == '.' ? "." : ",";
    const std::optional<Extended> value = ValueFrom(data + 1);
    if (!value) return 0;
    const Extended v = *value;

    const std::string shown = fuzz::Shown(v);
    const char* const what = shown.c_str();
    const std::string text = NumberText(v, separator);
    if (v == 0) {
        FUZZ_CHECK(text == "0", "%s prints as %s", what, text.c_str());
        return 0;
    }
    CheckForm(text, v, separator, what);

    Extended back = 0;
    try {
        back = TextToExtended(text, separator);
    } catch (const ConversionError&) {
        FUZZ_CHECK(false, "%s prints as %s, which does not read back", what, text.c_str());
    }
    FUZZ_CHECK(fuzz::ReadsBackClose(v, back), "%s prints as %s, which reads back as %s", what, text.c_str(),
               fuzz::Shown(back).c_str());
    if (std::fabs(back) >= LDBL_MIN) {
        const std::string again = NumberText(back, separator);
        FUZZ_CHECK(again == text, "%s prints as %s, which reads back and prints as %s", what, text.c_str(),
                   again.c_str());
    }
    return 0;
}
