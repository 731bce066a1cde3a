#include "text/record_table.h"

#include <limits>

#include "text/json_string.h"
#include "text/number_format.h"

namespace {

std::string Number(Extended v, const char* absent)
{
    if (!IsFormed(v)) return absent;
    return ExtendedText(v);
}

std::string Digits(std::int64_t v) { return std::to_string(v); }

}  // namespace

std::string CsvNumber(Extended v) { return Number(v, "—"); }

// JSON readers take a number as a double, and most turn one beyond the
// double's range into infinity (Python, JavaScript): such a value is written
// as a string of the same digits, which they keep as it is.
std::string JsonNumber(Extended v)
{
    const std::string text = Number(v, "null");
    if (IsFormed(v) && std::fabs(v) > std::numeric_limits<double>::max()) return "\"" + text + "\"";
    return text;
}

std::string CsvCell(std::int64_t v) { return Digits(v); }
std::string CsvCell(std::int32_t v) { return Digits(v); }
std::string CsvCell(Extended v) { return CsvNumber(v); }
std::string CsvCell(double v) { return DoubleFixed(v, 6); }
std::string CsvCell(bool v) { return v ? "true" : "false"; }
std::string CsvCell(const std::string& v) { return v; }
std::string CsvCell(const std::optional<std::int64_t>& v) { return v ? Digits(*v) : "—"; }
std::string CsvCell(const TJsonText& v) { return v.Text; }

std::string JsonCell(std::int64_t v) { return Digits(v); }
std::string JsonCell(std::int32_t v) { return Digits(v); }
std::string JsonCell(Extended v) { return JsonNumber(v); }
std::string JsonCell(double v) { return DoubleFixed(v, 6); }
std::string JsonCell(bool v) { return v ? "true" : "false"; }
std::string JsonCell(const std::string& v) { return JsonQuoted(v); }
std::string JsonCell(const std::optional<std::int64_t>& v) { return v ? Digits(*v) : "null"; }
std::string JsonCell(const TJsonText& v) { return v.Text; }
