// A small, strict JSON reader: what set-up files need, and nothing that
// lets a damaged file half-read. Its writers quote their strings with
// JsonQuoted (text/json_string.h).
//
// The reader takes RFC 8259 JSON in UTF-8 and refuses everything else:
// bad UTF-8, lone surrogates, control characters in strings, duplicate
// keys, text after the value, and anything beyond its limits. Every refusal
// is a JsonError whose message names the place and the reason.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "text/json_string.h"

class JsonError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct TJsonLimits {
    std::size_t MaxBytes = 4 << 20;
    int MaxDepth = 16;  // arrays and objects inside one another
};

struct TJsonMember;

struct TJsonValue {
    enum class TKind { Null, Bool, Number, String, Array, Object };
    TKind Kind = TKind::Null;
    bool Bool = false;
    std::string Text;  // a string's value (UTF-8), or a number as written
    std::vector<TJsonValue> Items;
    std::vector<TJsonMember> Members;  // in the order of the file
    std::size_t Line = 0, Column = 0;  // where the value starts, from 1

    // The member with this key, or null.
    const TJsonValue* Find(std::string_view key) const;
};

struct TJsonMember {
    std::string Key;
    TJsonValue Value;
};

// The one value the text holds; a leading UTF-8 byte order mark is skipped.
TJsonValue ParseJson(std::string_view text, const TJsonLimits& limits = {});

// The name of a kind for messages: "a string", "an object", ...
const char* JsonKindName(TJsonValue::TKind kind);
