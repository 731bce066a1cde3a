/*
 * Turns named values into lines of text and reads them back strictly. The writer appends to one
 * growing string; the reader walks a view of such text with a position and a line number that move
 * together. Each typed read goes through ValueOf, which takes the next line and checks its name,
 * so reads must come in the order of the writes. What does not fit ends in Fail, which throws with
 * the number of the line just taken.
 */
#include "text/stored_lines.h"

#include <algorithm>

#include "text/exact_number.h"
#include "text/number_format.h"

namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

// Escaping everything outside printable ASCII keeps a value on one line, as no raw line feed is
// left in it: a line feed becomes \x0a, an é in UTF-8 \xc3\xa9.
std::string Quoted(std::string_view text)
{
    std::string quoted = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte <= 0x7e && c != '"' && c != '\\') quoted += c;
        else quoted += std::string("\\x") + kHexDigits[byte >> 4] + kHexDigits[byte & 15];
    }
    return quoted + "\"";
}

// Capital letters give -1, so each escaped byte has a single spelling, the one kHexDigits
// produces.
int HexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The two parts of "BITS DECIMAL".
std::pair<std::string_view, std::string_view> BitsAndDecimal(std::string_view value)
{
    const std::size_t blank = value.find(' ');
    if (blank == std::string_view::npos) return {value, {}};
    return {value.substr(0, blank), value.substr(blank + 1)};
}

}  // namespace

void TStoredLines::Start(std::string_view name)
{
    lines_ += name;
    lines_ += ' ';
}

void TStoredLines::ExtendedValue(std::string_view name, Extended v)
{
    Start(name);
    lines_ += ExtendedBits(v) + " " + ExtendedText(v) + "\n";
}

void TStoredLines::DoubleValue(std::string_view name, double v)
{
    Start(name);
    lines_ += DoubleBits(v) + " " + DoubleText(v, 17) + "\n";
}

void TStoredLines::Integer(std::string_view name, std::int64_t v)
{
    Start(name);
    lines_ += std::to_string(v) + "\n";
}

void TStoredLines::Text(std::string_view name, std::string_view text)
{
    Start(name);
    lines_ += Quoted(text) + "\n";
}

void TStoredLines::Bytes(std::string_view name, std::string_view bytes)
{
    Start(name);
    lines_ += std::to_string(bytes.size()) + " " + Base64(bytes) + "\n";
}

void TStoredLines::Line(std::string_view line)
{
    lines_ += line;
    lines_ += '\n';
}

// The returned view points into the text given to the constructor, so it is good only as long as
// that text lives.
std::string_view TStoredLineReader::Line()
{
    // LineNumber() is line_ - 1, so the count is raised before failing; the error then names the
    // line that is missing or unfinished.
    if (AtEnd()) {
        ++line_;
        Fail("the record ends early");
    }
    const std::size_t feed = text_.find('\n', at_);
    if (feed == std::string_view::npos) {
        ++line_;
        Fail("the line has no line feed");
    }
    const std::string_view line = text_.substr(at_, feed - at_);
    at_ = feed + 1;
    ++line_;
    return line;
}

std::string_view TStoredLineReader::ValueOf(std::string_view name)
{
    const std::string_view line = Line();
    // The size is tested first so that line[name.size()] exists. The blank matters too: without
    // it, a read of M.1 would accept the line of M.10.
    if (!(line.size() > name.size() && line.substr(0, name.size()) == name && line[name.size()] == ' '))
        Fail("expected '" + std::string(name) + " …', found '" + std::string(line.substr(0, 80)) + "'");
    return line.substr(name.size() + 1);
}

Extended TStoredLineReader::ExtendedValue(std::string_view name)
{
    const auto [bits, decimal] = BitsAndDecimal(ValueOf(name));
    const std::optional<Extended> v = ExtendedFromBits(bits);
    if (!v) Fail(std::string(name) + ": '" + std::string(bits) + "' is not the bits of an Extended value");
    // The digits for people must say the same, so that an edit of either is seen.
    if (decimal != ExtendedText(*v))
        Fail(std::string(name) + ": the digits '" + std::string(decimal) + "' do not match the bits " +
             std::string(bits) + " (" + ExtendedText(*v) + ")");
    return *v;
}

double TStoredLineReader::DoubleValue(std::string_view name)
{
    const auto [bits, decimal] = BitsAndDecimal(ValueOf(name));
    const std::optional<double> v = DoubleFromBits(bits);
    if (!v) Fail(std::string(name) + ": '" + std::string(bits) + "' is not the bits of a double");
    // Seventeen significant digits tell any two finite doubles apart. The writer uses the same
    // count; with another one here its own lines would be refused.
    if (decimal != DoubleText(*v, 17))
        Fail(std::string(name) + ": the digits '" + std::string(decimal) + "' do not match the bits " +
             std::string(bits) + " (" + DoubleText(*v, 17) + ")");
    return *v;
}

std::int64_t TStoredLineReader::Integer(std::string_view name)
{
    const std::string_view text = ValueOf(name);
    const std::optional<std::int64_t> v = ParseInteger(text);
    // One text per value: no leading zeros, no "-0".
    const bool canonical = v && std::to_string(*v) == text;
    if (!canonical) Fail(std::string(name) + ": '" + std::string(text) + "' is not a whole number");
    return *v;
}

std::int64_t TStoredLineReader::Integer(std::string_view name, std::int64_t least, std::int64_t most)
{
    const std::int64_t v = Integer(name);
    if (v < least || v > most)
        Fail(std::string(name) + ": " + std::to_string(v) + " is not from " + std::to_string(least) + " to " +
             std::to_string(most));
    return v;
}

std::string TStoredLineReader::Text(std::string_view name)
{
    const std::string_view quoted = ValueOf(name);
    if (quoted.size() < 2 || quoted.front() != '"' || quoted.back() != '"')
        Fail(std::string(name) + ": the text is not in quotes");
    std::string text;
    for (std::size_t i = 1; i + 1 < quoted.size(); ++i) {
        const char c = quoted[i];
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\\') {
            // The closing quote cannot pass as a digit, since HexDigit gives -1 for it, so an
            // escape cut short fails. For \x0a, high is 0 and low 10, giving byte 10; \x41 is
            // refused, as the writer puts A plainly.
            const int high = i + 3 < quoted.size() && quoted[i + 1] == 'x' ? HexDigit(quoted[i + 2]) : -1;
            const int low = high >= 0 ? HexDigit(quoted[i + 3]) : -1;
            const auto escaped = static_cast<unsigned char>(high * 16 + low);
            // Only what the writer escapes may be escaped.
            if (low < 0 || (escaped >= 0x20 && escaped <= 0x7e && escaped != '"' && escaped != '\\'))
                Fail(std::string(name) + ": a bad escape in the text");
            text += static_cast<char>(escaped);
            i += 3;
        } else if (byte < 0x20 || byte > 0x7e || c == '"') {
            Fail(std::string(name) + ": a byte in the text that should be escaped");
        } else {
            text += c;
        }
    }
    return text;
}

std::string TStoredLineReader::Bytes(std::string_view name)
{
    const std::string_view value = ValueOf(name);
    const std::size_t blank = value.find(' ');
    // With no blank, blank + 1 would wrap to 0 and the whole value be taken as base64, hence the
    // test before each part. The bytes abc are stored as 3 YWJj.
    const std::optional<std::int64_t> length =
        blank == std::string_view::npos ? std::nullopt : ParseInteger(value.substr(0, blank));
    const std::optional<std::string> bytes =
        blank == std::string_view::npos ? std::nullopt : FromBase64(value.substr(blank + 1));
    if (!length || !bytes) Fail(std::string(name) + ": not a length and base64 bytes");
    // Base64 cut after a full group of four still decodes, so the stored length is what shows the
    // loss.
    if (static_cast<std::int64_t>(bytes->size()) != *length)
        Fail(std::string(name) + ": " + std::to_string(bytes->size()) + " bytes where the line says " +
             std::to_string(*length));
    return *bytes;
}

void TStoredLineReader::Skip(std::string_view lines)
{
    // The argument must be the front of Remaining(): only its length moves the position, and its
    // line feeds keep later error numbers right.
    at_ += lines.size();
    line_ += static_cast<std::int64_t>(std::count(lines.begin(), lines.end(), '\n'));
}

void TStoredLineReader::ExpectEnd()
{
    if (AtEnd()) return;
    // Taking the extra line first makes the error carry its number.
    const std::string_view line = Line();
    Fail("a line after the end of the record: '" + std::string(line.substr(0, 80)) + "'");
}
