// What a sweep varies: fields of a base set-up, each over a list of texts or
// a range, combined as a product or zipped.
#pragma once

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "inputs/fields.h"

class SweepError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One varied field and the texts it takes, in order.
struct TVariation {
    const TField* Field;
    std::vector<std::string> Texts;
};

// How the variations combine: every combination (the last field varying
// fastest), or the i-th text of each together.
enum class TCombine { Product, Zip };

// A varied field's texts from the words after its name: a list of texts
// ("0,5 1 2"), "lin FROM TO COUNT" or "log FROM TO COUNT". Range ends are
// read, and the generated texts written, with the given decimal separator,
// and every text is refused unless the field's runs can read it with it.
TVariation ParseVariation(const std::string& fieldName, const std::vector<std::string>& words,
                          const std::string& decimalSeparator);

// A field by its window name ("Edit29") or its runner option without the
// dashes ("m3", "step", "count").
const TField& FieldByName(const std::string& name);

// A varied field as messages name it: "the field m3 (Edit29)".
std::string VariedFieldName(const TField& field);

// The most jobs a sweep may have (50 million files and more), and the
// number above which a plan asks to be confirmed before it is written.
constexpr std::size_t MaxJobs = 10'000'000;
constexpr std::size_t ConfirmedJobs = 100'000;

// How many jobs fields of these numbers of texts make; none when zipped
// fields differ in their numbers, or when the count overflows.
std::optional<std::size_t> CombinationCount(const std::vector<std::size_t>& textCounts, TCombine combine);

// Each job's texts for the varied fields, in the order of `variations`.
std::vector<std::vector<std::string>> Combinations(const std::vector<TVariation>& variations, TCombine combine);
