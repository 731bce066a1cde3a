// The set-up reader on any bytes, as a file the window or the runner opens.
//
// A file either opens with exactly the texts it holds or is refused with a
// SetupError and the form unchanged; nothing else may leave the reader. An
// opened set-up is sound (texts within their limits and free of control
// characters, a separator that cannot be part of a number), is written back
// to a text that reads to the same set-up, and a text free of escapes holds
// each field text verbatim. Its texts read the same values, or fail alike,
// with the other decimal separator, whatever separator it has.
//
// The separator rule is checked against this target's own statement of it,
// for the opened file's separator and for the first one to four bytes of
// every input as a separator: the runner's rule and the set-up reader's
// agree with it, and a set-up with a separator that fits keeps its values.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "inputs/convert.h"
#include "setups/json.h"
#include "setups/setup.h"

namespace {

// The number of bytes that a UTF-8 sequence starting with `lead` claims
// (0 for a byte that starts none), and the bits of the value it holds.
std::size_t ClaimedLength(unsigned char lead, std::uint32_t& bits)
{
    if ((lead & 0x80) == 0) return bits = lead, 1;
    if ((lead & 0xE0) == 0xC0) return bits = lead & 0x1F, 2;
    if ((lead & 0xF0) == 0xE0) return bits = lead & 0x0F, 3;
    if ((lead & 0xF8) == 0xF0) return bits = lead & 0x07, 4;
    return 0;
}

// The rule, stated on its own: one Unicode scalar value in its shortest
// UTF-8 form, and not an ASCII character that a number or count can hold
// (a digit, sign, blank, exponent letter, hexadecimal letter or mark) nor
// an ASCII control character.
// Unicode's characters that no reader sees as a mark of their own, class
// by class (Unicode 15): controls (Cc), spaces (Zs), line and paragraph
// separators (Zl, Zp) and invisible format characters (Cf).
bool UnseenByClass(std::uint32_t c)
{
    auto in = [c](std::uint32_t first, std::uint32_t last) { return c >= first && c <= last; };
    const bool control = c < 0x20 || in(0x7F, 0x9F);
    const bool space =
        c == 0x20 || c == 0xA0 || c == 0x1680 || in(0x2000, 0x200A) || c == 0x202F || c == 0x205F || c == 0x3000;
    const bool separator = c == 0x2028 || c == 0x2029;
    const bool format = c == 0xAD || in(0x600, 0x605) || c == 0x61C || c == 0x6DD || c == 0x70F || in(0x890, 0x891) ||
                        c == 0x8E2 || c == 0x180E || in(0x200B, 0x200F) || in(0x202A, 0x202E) || in(0x2060, 0x2064) ||
                        in(0x2066, 0x206F) || c == 0xFEFF || in(0xFFF9, 0xFFFB) || c == 0x110BD || c == 0x110CD ||
                        in(0x13430, 0x1343F) || in(0x1BCA0, 0x1BCA3) || in(0x1D173, 0x1D17A) || c == 0xE0001 ||
                        in(0xE0020, 0xE007F);
    return control || space || separator || format;
}

bool FitsAsSeparator(std::string_view s)
{
    if (s.empty()) return false;
    const auto byte = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(s[i])); };
    std::uint32_t code = 0;
    const std::size_t length = ClaimedLength(s[0], code);
    if (length == 0 || s.size() != length) return false;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return false;
        code = (code << 6) | (byte(i) & 0x3F);
    }
    constexpr std::uint32_t shortest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < shortest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
    if (UnseenByClass(code)) return false;
    if (code >= 0x80) return true;
    return std::string_view("0123456789+- eE$xXabcdefABCDEF").find(static_cast<char>(code)) == std::string_view::npos;
}

bool SameSetup(const TSetup& a, const TSetup& b)
{
    return a.Name == b.Name && a.Description == b.Description && a.Source == b.Source && a.Note == b.Note &&
           a.DecimalSeparator == b.DecimalSeparator && a.Texts == b.Texts && a.Newtonian == b.Newtonian;
}

// The value field n's text reads to (the count as an integer), or nothing
// when it does not convert.
std::optional<Extended> ReadValue(int n, const std::string& text, const std::string& separator)
{
    try {
        return n == 0 ? TextToInt(text) : TextToExtended(text, separator);
    } catch (const ConversionError&) {
        return std::nullopt;
    }
}

// Each text reads the same value, or fails alike, with another separator.
void CheckValuesKept(const TSetup& setup)
{
    const std::string other = setup.DecimalSeparator == "," ? "." : ",";
    const FieldTexts converted = TextsForSeparator(setup, other);
    for (int n = 0; n < FieldCount; ++n) {
        if (setup.Texts[n].size() > 200) continue;  // long digit strings only cost time
        const auto before = ReadValue(n, setup.Texts[n], setup.DecimalSeparator);
        const auto after = ReadValue(n, converted[n], other);
        FUZZ_CHECK(before.has_value() == after.has_value() && (!before || *before == *after),
                   "Edit%d: %s with %s reads otherwise as %s with %s", n + 1, fuzz::Shown(setup.Texts[n]).c_str(),
                   fuzz::Shown(setup.DecimalSeparator).c_str(), fuzz::Shown(converted[n]).c_str(), other.c_str());
    }
}

// A JSON string written here, apart from the program's writer.
std::string Quoted(std::string_view text)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string out = "\"";
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') out += {'\\', c};
        else if (u < 0x20) out += {'\\', 'u', '0', '0', digits[u >> 4], digits[u & 15]};
        else out += c;
    }
    return out + "\"";
}

// A whole set-up file with this separator, its texts written with it and a
// hexadecimal count.
std::string SetupFileWith(const std::string& separator)
{
    FieldTexts texts = DefaultFieldTexts(separator);
    texts[0] = "0x3";
    std::string file =
        "{\"format\": \"trajectories-setup\", \"version\": 1, \"decimal_separator\": " + Quoted(separator) +
        ", \"fields\": {";
    for (int n = 0; n < FieldCount; ++n) {
        file += n == 0 ? "\"Edit" : ", \"Edit";
        file += std::to_string(n + 1) + "\": {\"text\": " + Quoted(texts[n]) + "}";
    }
    return file + "}}";
}

// A set-up file with this separator opens exactly when the rule takes it,
// and then keeps its values with another. Each separator is checked once
// in a fuzzing process, since the answer depends on it alone.
void CheckSetupWithSeparator(const std::string& separator)
{
    static std::set<std::string> checked;
    if (!checked.insert(separator).second) return;
    const bool fits = FitsAsSeparator(separator);
    TSetup setup;
    bool opened = true;
    try {
        setup = ParseSetup(SetupFileWith(separator));
    } catch (const SetupError&) {
        opened = false;
    }
    FUZZ_CHECK(opened == fits, "a set-up with the separator %s opens: %d, the rule: %d", fuzz::Shown(separator).c_str(),
               opened, fits);
    if (opened) CheckValuesKept(setup);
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

    FUZZ_CHECK(FitsAsSeparator(setup.DecimalSeparator), "opened with the separator %s, which the rule refuses",
               fuzz::Shown(setup.DecimalSeparator).c_str());
    CheckValuesKept(setup);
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
    // The runner's rule for the first one to four bytes; the set-up reader's
    // for the character that the first byte claims to begin.
    for (std::size_t length = 1; length <= 4 && length <= input.size(); ++length) {
        const std::string separator = input.substr(0, length);
        FUZZ_CHECK(IsDecimalSeparator(separator) == FitsAsSeparator(separator),
                   "the runner takes %s as a separator: %d, the rule: %d", fuzz::Shown(separator).c_str(),
                   IsDecimalSeparator(separator), FitsAsSeparator(separator));
    }
    std::uint32_t bits = 0;
    if (!input.empty())
        CheckSetupWithSeparator(input.substr(0, std::max<std::size_t>(1, ClaimedLength(input[0], bits))));
    return 0;
}
