/*
 * Turns the words given for a varied field into a list of texts, and combines the lists of several
 * fields into one row of texts per job. ParseVariation finds the field, expands a range if the
 * first word asks for one, and checks each text. CombinationCount gives the number of jobs without
 * building them, while Combinations holds them all in memory, so a large sweep is better counted
 * first. Mistakes in the input come out as SweepError.
 */
#include "sweep/plan.h"

#include <cmath>

#include "inputs/convert.h"
#include "inputs/run_inputs.h"
#include "text/abridged.h"
#include "text/number_format.h"

namespace {

std::size_t Count(const std::string& text)
{
    const std::optional<std::int64_t> n = ParseInteger(text);
    if (!n || *n < 1 || *n > 100000)
        throw SweepError("a range needs a count from 1 to 100000, not '" + Abridged(text) + "'");
    return static_cast<std::size_t>(*n);
}

// 17 significant digits: a double's worth, enough for any range a user asks
// for, and short enough to read.
std::string Text(long double v, const std::string& separator)
{
    std::string text = ExtendedText(v, 17);
    // A text without a point passes unchanged.
    if (const auto dot = text.find('.'); dot != std::string::npos) text.replace(dot, 1, separator);
    return text;
}

// A conversion's refusal, with the separator it read with.
SweepError Refusal(const ConversionError& e, const std::string& separator)
{
    return SweepError(e.Abridged() + " (with the decimal separator '" + separator + "')");
}

std::vector<std::string> Range(const std::string& kind, const std::vector<std::string>& words,
                               const std::string& separator)
{
    // The kind itself is words[0], so three values make four words.
    if (words.size() != 4) throw SweepError("a " + kind + " range takes FROM TO COUNT");
    long double from = 0, to = 0;
    try {
        from = TextToExtended(words[1], separator);
        to = TextToExtended(words[2], separator);
    } catch (const ConversionError& e) {
        throw Refusal(e, separator);
    }
    const std::size_t count = Count(words[3]);
    const bool logarithmic = kind == "log";
    // Written as a negation so that an end that is not a number is refused too, since its
    // comparisons are false.
    if (logarithmic && !(from > 0 && to > 0)) throw SweepError("a log range needs ends above 0");
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < count; ++i) {
        // A count of 1 would divide by zero here; it gives the FROM end alone.
        const long double f = count == 1 ? 0.0L : static_cast<long double>(i) / static_cast<long double>(count - 1);
        // A log range steps by equal ratios, a lin range by equal differences: "log 1 100 3" has f
        // = 0, 0.5, 1 and gives 1, 10, 100, while "lin 0 1 5" steps by 0.25.
        const long double v = logarithmic ? from * std::pow(to / from, f) : from + ((to - from) * f);
        // The last text is made from TO itself, so rounding in the formula cannot move the range's
        // end.
        texts.push_back(Text(i + 1 == count && count > 1 ? to : v, separator));
    }
    return texts;
}

}  // namespace

const TField& FieldByName(const std::string& name)
{
    for (const TField& f : Fields)
        if (name == "Edit" + std::to_string(f.Number) || "--" + name == f.Option) return f;
    throw SweepError("no field named '" + Abridged(name) + "' (Edit1..Edit30, or count, step, x1, vy2, m3, ...)");
}

std::string VariedFieldName(const TField& field)
{
    // The + 2 skips the option's two dashes.
    return "the field " + std::string(field.Option + 2) + " (Edit" + std::to_string(field.Number) + ")";
}

TVariation ParseVariation(const std::string& fieldName, const std::vector<std::string>& words,
                          const std::string& decimalSeparator)
{
    const TField& field = FieldByName(fieldName);
    if (words.empty()) throw SweepError("--vary " + fieldName + " needs texts or a range");
    // Only the first word decides: "lin" or "log" there makes the rest a range, and any other word
    // makes all of them plain texts.
    TVariation variation{&field,
                         words[0] == "lin" || words[0] == "log" ? Range(words[0], words, decimalSeparator) : words};
    // Every job's text is read as its run will read it, so that a sweep
    // whose texts cannot run is refused before any job is written.
    for (const std::string& text : variation.Texts) {
        try {
            CheckFieldText(field, text, decimalSeparator);
        } catch (const ConversionError& e) {
            throw SweepError(VariedFieldName(field) + ": " + Refusal(e, decimalSeparator).what());
        }
    }
    return variation;
}

std::optional<std::size_t> CombinationCount(const std::vector<std::size_t>& textCounts, TCombine combine)
{
    // With no fields the count stays 1, which agrees with the single empty job of Combinations. As
    // a product, 3 and 4 texts make 12 jobs; zipped, they give no count.
    std::size_t count = 1;
    for (const std::size_t n : textCounts) {
        if (combine == TCombine::Zip) {
            if (n != textCounts.front()) return std::nullopt;
            count = n;
        } else if (__builtin_mul_overflow(count, n, &count)) {
            return std::nullopt;
        }
    }
    return count;
}

std::vector<std::vector<std::string>> Combinations(const std::vector<TVariation>& variations, TCombine combine)
{
    // One job with no varied texts, not an empty list: the base set-up still runs once.
    if (variations.empty()) return {{}};
    std::vector<std::vector<std::string>> jobs;
    if (combine == TCombine::Zip) {
        const std::size_t n = variations.front().Texts.size();
        for (const TVariation& v : variations)
            if (v.Texts.size() != n) throw SweepError("zipped fields need the same number of texts");
        for (std::size_t i = 0; i < n; ++i) {
            std::vector<std::string> job;
            for (const TVariation& v : variations) job.push_back(v.Texts[i]);
            jobs.push_back(std::move(job));
        }
        return jobs;
    }
    // An odometer over the variations' indices, the last one turning fastest.
    std::vector<std::size_t> index(variations.size(), 0);
    // A job is read before any index is tested, so each variation must have at least one text.
    // ParseVariation sees to that by refusing empty words and counts below 1.
    for (;;) {
        std::vector<std::string> job;
        for (std::size_t k = 0; k < variations.size(); ++k) job.push_back(variations[k].Texts[index[k]]);
        jobs.push_back(std::move(job));
        // An index that reaches its end returns to 0 and carries into the one before it. When the
        // carry passes the first, k is 0 and every combination has been made. With 2 and 3 texts
        // the indices run 00, 01, 02, 10, 11, 12.
        std::size_t k = variations.size();
        while (k > 0 && ++index[k - 1] == variations[k - 1].Texts.size()) index[--k] = 0;
        if (k == 0) return jobs;
    }
}
