/*
 * Turns set-up JSON into a TSetup, writes one back out, and rewrites field texts for another
 * decimal separator. Reading goes from the size limit through the parser, the format and version,
 * and the known keys to the single members, and ends in CheckSetup. Writing starts with
 * CheckSetup, so both directions apply the same rules to the values. A refusal is thrown as
 * SetupError with a message that names the offending part; no state is kept between calls.
 */
#include "setups/setup.h"

#include <initializer_list>
#include <string_view>

#include "inputs/convert.h"
#include "setups/json.h"
#include "text/abridged.h"
#include "text/number_format.h"
#include "text/utf8.h"

namespace {

constexpr std::string_view FormatName = "trajectories-setup";

// The JSON key of a field, such as "Edit3" for number 3. ReadFields and SetupJson both build their
// keys here, which keeps them in step.
std::string FieldName(const TField& field) { return "Edit" + std::to_string(field.Number); }

std::string FieldLabel(const TField& field)
{
    return "field " + FieldName(field) + " (" + FieldDescription(field) + ")";
}

// The first character that a text of this kind may not hold, as a reason;
// empty when there is none.
std::string ForbiddenCharacter(std::string_view text, bool linesAllowed)
{
    // Steps by whole characters, so c is the first byte of each one.
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n = Utf8CharLength(text.substr(i));
        if (n == 0) return "is not UTF-8";
        const auto c = static_cast<unsigned char>(text[i]);
        const bool control = c < 0x20 || c == 0x7F;
        // A carriage return is refused even where lines are allowed, so a note with CR LF line
        // ends does not pass.
        if (control && !(linesAllowed && (c == '\n' || c == '\t')))
            return "holds the control character U+" + HexDigits(c, 4);
        i += n;
    }
    return "";
}

void CheckText(std::string_view what, std::string_view text, std::size_t maxBytes, bool linesAllowed)
{
    // The limit counts bytes, not characters, and a text of exactly maxBytes passes. Testing it
    // first spares an overlong text the scan.
    if (text.size() > maxBytes)
        throw SetupError(std::string(what) + " is longer than " + std::to_string(maxBytes) + " bytes");
    const std::string bad = ForbiddenCharacter(text, linesAllowed);
    if (!bad.empty()) throw SetupError(std::string(what) + " " + bad);
}

// The runner's and the window's rule, so that a set-up's texts read alike
// in both and keep their values when the separators trade places.
void CheckSeparator(std::string_view separator)
{
    // The first character must span the whole separator: "., " fails because its first character
    // takes 1 byte of 3. An empty separator fails too.
    const std::size_t n = Utf8CharLength(separator);
    if (n == 0 || n != separator.size())
        throw SetupError("the decimal separator must be one character, not " + JsonQuoted(Abridged(separator)));
    if (!IsDecimalSeparator(separator))
        throw SetupError("the decimal separator " + JsonQuoted(Abridged(separator)) + " could be part of a number");
}

// Reading: each member checked for its kind, with a message naming it.
const TJsonValue& Expect(const TJsonValue& value, TJsonValue::TKind kind, const std::string& what)
{
    // The value itself is handed back, so a caller can check its kind and read its Text or Bool in
    // one expression.
    if (value.Kind != kind)
        throw SetupError(what + " must be " + JsonKindName(kind) + ", not " + JsonKindName(value.Kind));
    return value;
}

// The result refers into `object` and lives only as long as it does.
const TJsonValue& Required(const TJsonValue& object, std::string_view key, TJsonValue::TKind kind)
{
    const TJsonValue* value = object.Find(key);
    if (!value) throw SetupError(JsonQuoted(key) + " is missing");
    return Expect(*value, kind, JsonQuoted(key));
}

// Only absence gives the empty string; a member that is present with another kind, null included,
// still throws.
std::string OptionalString(const TJsonValue& object, std::string_view key)
{
    const TJsonValue* value = object.Find(key);
    return value ? Expect(*value, TJsonValue::TKind::String, JsonQuoted(key)).Text : "";
}

void CheckKeys(const TJsonValue& object, std::initializer_list<std::string_view> known, const std::string& where)
{
    for (const TJsonMember& m : object.Members) {
        bool isKnown = false;
        for (std::string_view k : known) isKnown = isKnown || m.Key == k;
        if (!isKnown) throw SetupError(where + "unknown key " + JsonQuoted(Abridged(m.Key)));
    }
}

// Called before the top-level keys are checked, so a set-up of another version is reported as such
// and not for a key this version does not know. The version number is compared as text.
void CheckVersion(const TJsonValue& root)
{
    const std::string& format = Required(root, "format", TJsonValue::TKind::String).Text;
    if (format != FormatName)
        throw SetupError("not a Trajectories set-up: \"format\" is " + JsonQuoted(Abridged(format)) + ", not " +
                         JsonQuoted(FormatName));
    const std::string& version = Required(root, "version", TJsonValue::TKind::Number).Text;
    if (version != std::to_string(SetupFormatVersion))
        throw SetupError("format version " + version + " is not supported (this program reads version " +
                         std::to_string(SetupFormatVersion) + ")");
}

FieldTexts ReadFields(const TJsonValue& fields)
{
    // Unknown keys are looked for before missing ones, so a misspelt "Edit03" is named itself
    // instead of showing up as a missing Edit3.
    for (const TJsonMember& m : fields.Members) {
        bool known = false;
        for (const TField& f : Fields) known = known || m.Key == FieldName(f);
        if (!known) throw SetupError("\"fields\" has an unknown key " + JsonQuoted(Abridged(m.Key)));
    }
    FieldTexts texts;
    for (const TField& f : Fields) {
        const TJsonValue* entry = fields.Find(FieldName(f));
        if (!entry) throw SetupError(FieldLabel(f) + " is missing");
        Expect(*entry, TJsonValue::TKind::Object, FieldLabel(f));
        CheckKeys(*entry, {"text", "meaning"}, FieldLabel(f) + ": ");
        // The meaning may be absent and its wording is dropped, but if present it must be a
        // string.
        if (const TJsonValue* meaning = entry->Find("meaning"))
            Expect(*meaning, TJsonValue::TKind::String, FieldLabel(f) + ": \"meaning\"");
        const TJsonValue* text = entry->Find("text");
        if (!text) throw SetupError(FieldLabel(f) + ": \"text\" is missing");
        // Field numbers start at 1 and the array at 0: Edit3 lands in texts[2], whatever the order
        // of Fields or of the keys.
        texts[f.Number - 1] = Expect(*text, TJsonValue::TKind::String, FieldLabel(f) + ": \"text\"").Text;
    }
    return texts;
}

// Pads only: a text already at or beyond the width comes back whole, so alignment never costs
// content.
std::string Padded(std::string text, std::size_t width)
{
    if (text.size() < width) text.resize(width, ' ');
    return text;
}

}  // namespace

void CheckSetup(const TSetup& setup)
{
    CheckText("the name", setup.Name, MaxLineBytes, false);
    CheckText("the description", setup.Description, MaxLineBytes, false);
    CheckText("the source", setup.Source, MaxLineBytes, false);
    CheckText("the note", setup.Note, MaxNoteBytes, true);
    CheckSeparator(setup.DecimalSeparator);
    for (const TField& f : Fields)
        CheckText("the text of " + FieldLabel(f), setup.Texts[f.Number - 1], MaxFieldTextBytes, false);
}

TSetup ParseSetup(std::string_view json)
{
    // Tested before parsing, so an oversized text costs no parse.
    if (json.size() > MaxSetupBytes) throw SetupError("larger than " + std::to_string(MaxSetupBytes) + " bytes");
    TJsonValue root;
    try {
        root = ParseJson(json, {MaxSetupBytes, 16});
    } catch (const JsonError& e) {
        // Rethrown as SetupError so that callers have one type to catch for bad JSON and bad
        // values alike.
        throw SetupError(std::string("not valid JSON: ") + e.what());
    }
    Expect(root, TJsonValue::TKind::Object, "a set-up");
    CheckVersion(root);
    CheckKeys(
        root,
        {"format", "version", "name", "description", "source", "note", "decimal_separator", "newtonian", "fields"}, "");
    TSetup setup;
    setup.Name = OptionalString(root, "name");
    setup.Description = OptionalString(root, "description");
    setup.Source = OptionalString(root, "source");
    setup.Note = OptionalString(root, "note");
    // Required although TSetup has a default: the field texts cannot be read rightly without
    // knowing the separator they were typed with.
    setup.DecimalSeparator = Required(root, "decimal_separator", TJsonValue::TKind::String).Text;
    if (const TJsonValue* newtonian = root.Find("newtonian"))
        setup.Newtonian = Expect(*newtonian, TJsonValue::TKind::Bool, "\"newtonian\"").Bool;
    setup.Texts = ReadFields(Required(root, "fields", TJsonValue::TKind::Object));
    CheckSetup(setup);
    return setup;
}

std::string SetupJson(const TSetup& setup)
{
    CheckSetup(setup);
    std::string out = "{\n";
    out += "  \"format\": " + JsonQuoted(FormatName) + ",\n";
    out += "  \"version\": " + std::to_string(SetupFormatVersion) + ",\n";
    out += "  \"name\": " + JsonQuoted(setup.Name) + ",\n";
    out += "  \"description\": " + JsonQuoted(setup.Description) + ",\n";
    out += "  \"source\": " + JsonQuoted(setup.Source) + ",\n";
    out += "  \"note\": " + JsonQuoted(setup.Note) + ",\n";
    out += "  \"decimal_separator\": " + JsonQuoted(setup.DecimalSeparator) + ",\n";
    // Written only when true; ParseSetup takes an absent key as false, so the value survives the
    // round trip.
    if (setup.Newtonian) out += "  \"newtonian\": true,\n";
    out += "  \"fields\": {\n";
    // In the window's order, Edit1 to Edit30, with the texts lined up.
    for (int n = 1; n <= FieldCount; ++n) {
        const TField& f = FieldNumbered(n);
        // "Edit1": takes 8 characters with its quotes and colon and "Edit30": takes 9, so a width
        // of 10 leaves at least one space before the brace.
        const std::string key = Padded(JsonQuoted(FieldName(f)) + ":", 10);
        const std::string meaning = Padded("{\"meaning\": " + JsonQuoted(FieldDescription(f)) + ",", 31);
        out += "    " + key + meaning + " \"text\": " + JsonQuoted(setup.Texts[n - 1]) + "}";
        out += n < FieldCount ? ",\n" : "\n";
    }
    out += "  }\n}\n";
    return out;
}

// Both separators are swapped in one pass from left to right. Going from "," to ".", "1.234,5"
// becomes "1,234.5"; two replacements in a row would first give "1.234.5" and then "1,234,5",
// losing the difference.
FieldTexts TextsForSeparator(const TSetup& setup, std::string_view separator)
{
    const std::string_view from = setup.DecimalSeparator;
    // An empty separator would match at every position without moving i on, so the loop would not
    // end.
    if (from == separator || separator.empty()) return setup.Texts;
    // The longer of the two is looked for first, so that neither can be
    // mistaken for the start of the other.
    const bool fromFirst = from.size() >= separator.size();
    const std::string_view first = fromFirst ? from : separator, second = fromFirst ? separator : from;
    FieldTexts texts;
    for (int n = 0; n < FieldCount; ++n) {
        const std::string_view text = setup.Texts[n];
        std::string& out = texts[n];
        for (std::size_t i = 0; i < text.size();) {
            if (text.substr(i, first.size()) == first) {
                out += second;
                i += first.size();
            } else if (text.substr(i, second.size()) == second) {
                out += first;
                i += second.size();
            } else {
                // Other characters are copied byte by byte; in UTF-8 a whole character cannot
                // match from the middle of another.
                out += text[i++];
            }
        }
    }
    return texts;
}
