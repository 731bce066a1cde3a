/*
 * Both functions parse the whole text with number_format's readers, which follow no locale, then
 * check the lower bound themselves, since those readers accept 0 and negative numbers. The refused
 * text is quoted abridged.
 */
#include "text/option_value.h"

#include "text/abridged.h"
#include "text/number_format.h"

std::int64_t PositiveWholeNumber(const std::string& option, const std::string& text)
{
    const std::optional<std::int64_t> value = ParseInteger(text);
    if (!value || *value < 1)
        throw OptionError(option + " needs a positive whole number, not '" + Abridged(text) + "'");
    return *value;
}

Extended PositiveNumber(const std::string& option, const std::string& text)
{
    const std::optional<Extended> value = ParseExtended(text);
    if (!value || !(*value > 0))
        throw OptionError(option + " needs a positive number such as 2 or 0.25, not '" + Abridged(text) + "'");
    return *value;
}
