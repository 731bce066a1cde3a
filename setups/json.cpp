/*
 * Reads a JSON text by recursive descent into a tree of TJsonValue, or throws JsonError. Document
 * checks the size and encoding of the whole text, then Value picks a method by the next character,
 * and Object and Array call Value again for what they hold. The methods share pos_, the byte
 * offset of the next character to read, and leave it just after what they took. Fail turns pos_
 * into the line and column of its message, so a method moves pos_ back first when the trouble
 * began earlier.
 */
#include "setups/json.h"

#include <set>

#include "text/abridged.h"
#include "text/number_format.h"
#include "text/utf8.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

class TParser {
public:
    TParser(std::string_view text, const TJsonLimits& limits) : text_(text), limits_(limits) {}

    TJsonValue Document()
    {
        // Tested before anything walks the text, so an oversized input costs no scan; this message
        // alone carries no line and column.
        if (text_.size() > limits_.MaxBytes)
            throw JsonError("larger than " + std::to_string(limits_.MaxBytes) + " bytes");
        // Has to leave pos_ at 0 on success, since the byte order mark is looked for at the very
        // start and parsing goes on from there.
        CheckUtf8();
        if (text_.substr(0, 3) == "\xEF\xBB\xBF") pos_ = 3;
        SkipSpace();
        if (pos_ == text_.size()) Fail("no value: the text is empty");
        TJsonValue value = Value(0);
        SkipSpace();
        if (pos_ != text_.size()) Fail("text after the end of the value");
        return value;
    }

private:
    // Line and column from 1, the column counted in characters.
    [[noreturn]] void Fail(const std::string& reason) const
    {
        std::size_t line = 1, column = 1;
        for (std::size_t i = 0; i < pos_ && i < text_.size(); ++i) {
            const auto c = static_cast<unsigned char>(text_[i]);
            if (c == '\n') {
                ++line;
                column = 1;
            } else if ((c & 0xC0) != 0x80) {
                ++column;
            }
        }
        throw JsonError("line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + reason);
    }

    // Goes through the whole text once, so String can later copy bytes from 0x80 up without
    // looking at them again.
    void CheckUtf8()
    {
        for (std::size_t i = 0; i < text_.size();) {
            const std::size_t n = Utf8CharLength(text_.substr(i));
            if (n == 0) {
                pos_ = i;
                Fail("not UTF-8 (byte 0x" + HexDigits(static_cast<unsigned char>(text_[i]), 2) + ")");
            }
            i += n;
        }
    }

    bool AtEnd() const { return pos_ >= text_.size(); }
    // The '\0' at the end matches no character the grammar accepts, so callers can compare without
    // a bounds test; AtEnd tells the end from a real zero byte.
    char Peek() const { return AtEnd() ? '\0' : text_[pos_]; }

    void SkipSpace()
    {
        while (!AtEnd() && (Peek() == ' ' || Peek() == '\t' || Peek() == '\n' || Peek() == '\r')) ++pos_;
    }

    void Expect(char c, const char* what)
    {
        SkipSpace();
        if (Peek() != c) Fail(std::string("expected ") + what);
        ++pos_;
    }

    // `depth` is the number of arrays and objects already open around the value. The chosen method
    // starts with pos_ on the value's first character, not after it.
    TJsonValue Value(int depth)
    {
        SkipSpace();
        switch (Peek()) {
        case '{': return Object(depth + 1);
        case '[': return Array(depth + 1);
        case '"': return String();
        case 't': return Literal("true", TJsonValue::TKind::Bool, true);
        case 'f': return Literal("false", TJsonValue::TKind::Bool, false);
        case 'n': return Literal("null", TJsonValue::TKind::Null, false);
        default:
            if (Peek() == '-' || IsDigit(Peek())) return Number();
            Fail(AtEnd() ? "the text ends where a value should be" : "expected a value");
        }
    }

    // The outermost array or object has depth 1, so with MaxDepth 16 the 17th nested one is
    // refused. This bounds the recursion, and thus the stack. It runs before the bracket is
    // consumed, so the message points at the bracket.
    void CheckDepth(int depth) const
    {
        if (depth > limits_.MaxDepth) Fail("nested deeper than " + std::to_string(limits_.MaxDepth) + " levels");
    }

    TJsonValue Object(int depth)
    {
        CheckDepth(depth);
        TJsonValue object;
        object.Kind = TJsonValue::TKind::Object;
        ++pos_;
        SkipSpace();
        if (Peek() == '}') {
            ++pos_;
            return object;
        }
        std::set<std::string> keys;
        for (;;) {
            SkipSpace();
            if (Peek() != '"') Fail(AtEnd() ? "the text ends inside an object" : "expected a key in quotes");
            const std::size_t keyAt = pos_;
            std::string key = String().Text;
            if (!keys.insert(key).second) {
                pos_ = keyAt;
                Fail("the key " + JsonQuoted(Abridged(key)) + " appears twice");
            }
            Expect(':', "':' after the key");
            object.Members.push_back({std::move(key), Value(depth)});
            SkipSpace();
            if (Peek() == '}') break;
            if (Peek() != ',') Fail(AtEnd() ? "the text ends inside an object" : "expected ',' or '}'");
            // After a comma the loop demands another key, so a trailing comma as in {"a":1,} is
            // refused at the closing brace.
            ++pos_;
        }
        ++pos_;
        return object;
    }

    TJsonValue Array(int depth)
    {
        CheckDepth(depth);
        TJsonValue array;
        array.Kind = TJsonValue::TKind::Array;
        ++pos_;
        SkipSpace();
        if (Peek() == ']') {
            ++pos_;
            return array;
        }
        for (;;) {
            array.Items.push_back(Value(depth));
            SkipSpace();
            if (Peek() == ']') break;
            if (Peek() != ',') Fail(AtEnd() ? "the text ends inside an array" : "expected ',' or ']'");
            ++pos_;
        }
        ++pos_;
        return array;
    }

    // Compares only the word's own length. Letters that follow, as in "truex", are left for the
    // caller, which finds no comma, bracket or end of text there and refuses them.
    TJsonValue Literal(std::string_view word, TJsonValue::TKind kind, bool value)
    {
        if (text_.substr(pos_, word.size()) != word) Fail("expected a value");
        pos_ += word.size();
        TJsonValue literal;
        literal.Kind = kind;
        literal.Bool = value;
        return literal;
    }

    void Digits()
    {
        if (!IsDigit(Peek())) Fail("a number needs a digit here");
        while (IsDigit(Peek())) ++pos_;
    }

    // Checks the form only and keeps the characters as written, so no precision is lost here and
    // the conversion is left to the user of the value. "-0" and "1.5e-3" pass; "01", "1.", ".5"
    // and "+1" do not.
    TJsonValue Number()
    {
        const std::size_t start = pos_;
        if (Peek() == '-') ++pos_;
        if (Peek() == '0') {
            ++pos_;
            if (IsDigit(Peek())) Fail("a number may not start with 0");
        } else {
            Digits();
        }
        if (Peek() == '.') {
            ++pos_;
            Digits();
        }
        if (Peek() == 'e' || Peek() == 'E') {
            ++pos_;
            if (Peek() == '+' || Peek() == '-') ++pos_;
            Digits();
        }
        TJsonValue number;
        number.Kind = TJsonValue::TKind::Number;
        number.Text = std::string(text_.substr(start, pos_ - start));
        return number;
    }

    unsigned Hex4()
    {
        unsigned value = 0;
        // pos_ moves with each digit, so a failure points at the first character that is not one.
        // "00e9" gives 0xE9.
        for (int i = 0; i < 4; ++i, ++pos_) {
            const char c = Peek();
            int d = -1;
            if (IsDigit(c)) d = c - '0';
            else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
            else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
            if (d < 0) Fail("\\u needs four hexadecimal digits");
            value = value * 16 + static_cast<unsigned>(d);
        }
        return value;
    }

    // Expects a code point up to 0x10FFFF that is no surrogate, which EscapedCodePoint ensures.
    // The lead byte carries the top bits and each further byte six more: 0x20AC becomes E2 82 AC.
    static void AppendUtf8(std::string& out, unsigned code)
    {
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (code >> 18));
            out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }

    // After "\u": one code point, from a surrogate pair where it takes two.
    unsigned EscapedCodePoint()
    {
        // The backslash, two characters back, so that surrogate errors point at the start of the
        // escape rather than into its digits.
        const std::size_t start = pos_ - 2;
        const unsigned first = Hex4();
        if (first >= 0xDC00 && first <= 0xDFFF) {
            pos_ = start;
            Fail("a lone low surrogate \\u" + HexDigits(first, 4));
        }
        if (first < 0xD800 || first > 0xDBFF) return first;
        if (text_.substr(pos_, 2) != "\\u") {
            pos_ = start;
            Fail("a high surrogate \\u" + HexDigits(first, 4) + " without its low half");
        }
        pos_ += 2;
        const unsigned second = Hex4();
        if (second < 0xDC00 || second > 0xDFFF) {
            pos_ = start;
            Fail("a high surrogate \\u" + HexDigits(first, 4) + " without its low half");
        }
        return 0x10000 + ((first - 0xD800) << 10) + (second - 0xDC00);
    }

    // Starts on the opening quote and ends after the closing one. Object uses it for keys too,
    // taking just the Text.
    TJsonValue String()
    {
        TJsonValue string;
        string.Kind = TJsonValue::TKind::String;
        ++pos_;
        for (;;) {
            if (AtEnd()) Fail("the text ends inside a string");
            // Unsigned, because a plain char may be negative from 0x80 up, and such bytes would
            // then pass for control characters below 0x20.
            const auto c = static_cast<unsigned char>(Peek());
            if (c == '"') break;
            if (c < 0x20) Fail("a control character U+" + HexDigits(c, 4) + " in a string (write it escaped)");
            if (c != '\\') {
                string.Text += static_cast<char>(c);
                ++pos_;
                continue;
            }
            ++pos_;
            const char e = Peek();
            ++pos_;
            switch (e) {
            case '"': string.Text += '"'; break;
            case '\\': string.Text += '\\'; break;
            case '/': string.Text += '/'; break;
            case 'b': string.Text += '\b'; break;
            case 'f': string.Text += '\f'; break;
            case 'n': string.Text += '\n'; break;
            case 'r': string.Text += '\r'; break;
            case 't': string.Text += '\t'; break;
            case 'u': AppendUtf8(string.Text, EscapedCodePoint()); break;
            // Both the backslash and the character after it have been stepped over, so going back
            // two points at the backslash, even when the text ended right after it.
            default: pos_ -= 2; Fail("an unknown escape in a string");
            }
        }
        ++pos_;
        return string;
    }

    std::string_view text_;
    TJsonLimits limits_;
    std::size_t pos_ = 0;
};

}  // namespace

// A linear search that yields null for a value that is no object, as its Members are empty. The
// pointer leads into this value and lasts no longer than its Members stay unchanged.
const TJsonValue* TJsonValue::Find(std::string_view key) const
{
    for (const TJsonMember& m : Members)
        if (m.Key == key) return &m.Value;
    return nullptr;
}

TJsonValue ParseJson(std::string_view text, const TJsonLimits& limits) { return TParser(text, limits).Document(); }

const char* JsonKindName(TJsonValue::TKind kind)
{
    switch (kind) {
    case TJsonValue::TKind::Null: return "null";
    case TJsonValue::TKind::Bool: return "true or false";
    case TJsonValue::TKind::Number: return "a number";
    case TJsonValue::TKind::String: return "a string";
    case TJsonValue::TKind::Array: return "an array";
    case TJsonValue::TKind::Object: return "an object";
    }
    return "";
}
