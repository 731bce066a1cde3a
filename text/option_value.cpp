/*
 * Reads an option's count with ParseInteger and turns a refusal, zero or a negative number into an
 * OptionError.
 */
#include "text/option_value.h"

#include "text/number_format.h"

std::int64_t PositiveWholeNumber(const std::string& option, const std::string& text)
{
    const std::optional<std::int64_t> value = ParseInteger(text);
    if (!value || *value < 1) throw OptionError(option + " needs a positive whole number, not '" + text + "'");
    return *value;
}
