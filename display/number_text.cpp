/*
 * Turns an Extended value into general-format text in two stages. ToDecimal reduces the magnitude
 * to at most 15 significant digits and a decimal exponent, rounding on digit characters rather
 * than in floating point. NumberText then adds the sign and places the separator or an E exponent.
 * It answers zero itself, because the digit form needs a nonzero first digit.
 */
#include "display/number_text.h"

#include "text/number_format.h"

namespace {

constexpr int kShownDigits = 15;

struct Decimal {
    std::string digits;  // d1..dn, d1 not 0, no trailing zeros
    int exponent;        // |v| ~ 0.d1..dn x 10^exponent
};

// |v| rounded to 18 significant digits, then to 15 with a 16th digit of 5
// or more rounding up.
Decimal ToDecimal(Extended magnitude)
{
    const std::string scientific = ExtendedScientific(magnitude, 17);  // d.ddddddddddddddddde±xx
    const std::size_t e = scientific.find('e');
    std::string digits = scientific.substr(0, 1) + scientific.substr(2, e - 2);
    std::string_view exponentText = std::string_view(scientific).substr(e + 1);
    if (exponentText.front() == '+') exponentText.remove_prefix(1);
    // The scientific form has one digit before the point and Decimal has none, so the exponent
    // grows by one: 1.5e+02 becomes 0.15 x 10^3.
    int exponent = static_cast<int>(*ParseInteger(exponentText)) + 1;

    const bool roundUp = digits[kShownDigits] >= '5';
    digits.resize(kShownDigits);
    if (roundUp) {
        // The carry turns trailing 9s into 0s. If all fifteen are 9, the digits become "1" one
        // decade up, so 999.999... ends as 0.1 x 10^4, shown as 1000.
        int i = kShownDigits - 1;
        while (i >= 0 && digits[i] == '9') digits[i--] = '0';
        if (i >= 0) {
            ++digits[i];
        } else {
            digits = "1";
            ++exponent;
        }
    }
    digits.erase(digits.find_last_not_of('0') + 1);
    return {digits, exponent};
}

}  // namespace

std::string NumberText(Extended v, const std::string& decimalSeparator)
{
    if (v == 0) return "0";
    const auto [d, E] = ToDecimal(v < 0 ? -v : v);
    const int n = static_cast<int>(d.size());

    std::string text = v < 0 ? "-" : "";
    if (E >= -3 && E <= 15) {
        if (E >= 1) {
            text += d.substr(0, E);
            if (n < E) text.append(E - n, '0');
            if (n > E) text += decimalSeparator + d.substr(E);
        } else {
            // E = -3 with digits 15 gives 0.00015.
            text += "0" + decimalSeparator + std::string(-E, '0') + d;
        }
    } else {
        text += d.substr(0, 1);
        if (n > 1) text += decimalSeparator + d.substr(1);
        text += "E" + std::to_string(E - 1);
    }
    return text;
}
