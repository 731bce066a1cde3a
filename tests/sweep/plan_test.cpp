/*
 * Checks how the words of a --vary become the texts of a sweep's jobs. ParseVariation resolves the
 * field, takes a list as typed or works out a "lin" or "log" range, and throws SweepError for what
 * a run could not read. Combinations then turns several variations into rows with one text for
 * each field, by product or by pairing. The last test covers the quoting of words for the shell.
 * The tests share no state, and refusals are mostly compared by their full message, so a change of
 * wording shows here.
 */
#include <gtest/gtest.h>

#include "sweep/job.h"
#include "sweep/plan.h"

namespace {

using Texts = std::vector<std::string>;

TEST(SweepPlan, VariationsFromListsAndRanges)
{
    struct Case {
        const char* name;
        Texts words;
        const char* separator;
        Texts texts;
    };
    // A range is its kind, two ends and a count, with both ends included: "lin 1 2 3" steps by (2
    // - 1) / (3 - 1) = 0.5, and "log 1e-4 1e-2 3" multiplies by 10 each time. A count of 1 gives
    // the first end alone. Computed texts are written with the separator given, while a list keeps
    // its own spelling, as in "-2e3".
    const Case cases[] = {
        {"a list is taken as typed", {"0,5", "1", "-2e3"}, ",", {"0,5", "1", "-2e3"}},
        {"a linear range", {"lin", "1", "2", "3"}, ".", {"1", "1.5", "2"}},
        {"a linear range with a comma", {"lin", "0,5", "1", "2"}, ",", {"0,5", "1"}},
        {"a logarithmic range", {"log", "1e-4", "1e-2", "3"}, ".", {"0.0001", "0.001", "0.01"}},
        {"a range of one", {"lin", "3", "7", "1"}, ".", {"3"}},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseVariation("step", c.words, c.separator).Texts, c.texts) << c.name;
}

TEST(SweepPlan, RefusesWhatCannotBeRun)
{
    // In turn: a number past the last field, Edit30; an unknown name; no texts; a range without
    // its count; an end that is no number; a logarithmic range from 0, which has no logarithm; and
    // a count below 1.
    const std::vector<std::pair<std::string, Texts>> cases = {
        {"Edit31", {"1"}},
        {"speed", {"1"}},
        {"step", {}},
        {"step", {"lin", "1", "2"}},
        {"step", {"lin", "a", "2", "3"}},
        {"step", {"log", "0", "1", "3"}},
        {"step", {"lin", "1", "2", "0"}},
    };
    for (const auto& [field, words] : cases) EXPECT_THROW(ParseVariation(field, words, "."), SweepError) << field;
}

// Every text a field takes is read as its runs will read it, with the base
// set-up's decimal separator: a sweep with one they cannot read is refused
// naming the text as typed, the field and the separator; ranges, written
// with the separator, are read as before.
TEST(SweepPlan, TextsAreReadAsTheRunsWillReadThem)
{
    struct Case {
        const char* name;
        const char* field;
        Texts words;
        const char* separator;
        const char* refusal;  // "" when taken
    };
    // Range ends are read before any field text is made, so a bad end is refused without the
    // field's name. Values the range yields are refused with it: "lin 2 3 3" makes 2, 2.5 and 3,
    // and 2.5 is no count. The texts taken show how lenient the reading is: blanks around a
    // number, "1E" without exponent digits, "5." and "$3" all pass. The separator is a string
    // because U+066B takes two bytes in UTF-8.
    const Case cases[] = {
        {"a full stop where the base has a comma",
         "m3",
         {"0,001", "0.002"},
         ",",
         "the field m3 (Edit29): '0.002' is not a valid floating point value (with the decimal separator ',')"},
        {"a comma where the base has a full stop",
         "x1",
         {"0,5"},
         ".",
         "the field x1 (Edit3): '0,5' is not a valid floating point value (with the decimal separator '.')"},
        {"a count that is not whole",
         "count",
         {"3", "3,5"},
         ",",
         "the field count (Edit1): '3,5' is not a valid integer value (with the decimal separator ',')"},
        {"a range's end in the other separator",
         "step",
         {"lin", "0.5", "1", "3"},
         ",",
         "'0.5' is not a valid floating point value (with the decimal separator ',')"},
        {"a range of counts between whole numbers",
         "count",
         {"lin", "2", "3", "3"},
         ".",
         "the field count (Edit1): '2.5' is not a valid integer value (with the decimal separator '.')"},
        {"texts in the base's comma", "m3", {"0,001", " -2e3 ", "1E", "7"}, ",", ""},
        {"texts in the base's full stop", "vy2", {"0.5", "-.5", "5."}, ".", ""},
        {"a separator of two bytes", "x1", {"0\u066b5"}, "\u066b", ""},
        {"a hexadecimal count", "count", {"$3", "0x4"}, ",", ""},
        {"a linear range with a comma", "step", {"lin", "0,5", "1", "3"}, ",", ""},
        {"a logarithmic range with a full stop", "m3", {"log", "1e-6", "1e-4", "3"}, ".", ""},
    };
    for (const Case& c : cases) {
        try {
            const TVariation v = ParseVariation(c.field, c.words, c.separator);
            // Reached only when nothing was thrown, so a case that expects a refusal fails here.
            EXPECT_STREQ(c.refusal, "") << c.name << ": taken";
            // A range's words are its recipe and not its texts, so only a list can be compared
            // with what was typed.
            const bool range = c.words[0] == "lin" || c.words[0] == "log";
            if (!range) {
                EXPECT_EQ(v.Texts, c.words) << c.name;
            }
        } catch (const SweepError& e) {
            // A case that should have been taken has "" here, so an unexpected refusal fails and
            // shows its message.
            EXPECT_STREQ(e.what(), c.refusal) << c.name;
        }
    }
}

// A refused text of 100 000 characters is quoted as its first 60 and "…".
TEST(SweepPlan, LongTextsAreQuotedAbridged)
{
    // The three bytes are "…" in UTF-8, so the quoted text is 63 bytes long.
    const std::string text(100000, 'w'), quoted = std::string(60, 'w') + "\xe2\x80\xa6";
    struct Case {
        const char* name;
        std::string field;
        Texts words;
        std::string refusal;
    };
    // Each place that quotes what was typed is tried: a field text, a field name, a range's count
    // and a range's end.
    const Case cases[] = {
        {"a field text",
         "x1",
         {text},
         "the field x1 (Edit3): '" + quoted + "' is not a valid floating point value (with the decimal separator '.')"},
        {"a field name",
         text,
         {"1"},
         "no field named '" + quoted + "' (Edit1..Edit30, or count, step, x1, vy2, m3, ...)"},
        {"a range's count",
         "x1",
         {"lin", "0", "1", text},
         "a range needs a count from 1 to 100000, not '" + quoted + "'"},
        {"a range's end",
         "x1",
         {"lin", text, "1", "3"},
         "'" + quoted + "' is not a valid floating point value (with the decimal separator '.')"},
    };
    for (const Case& c : cases) {
        try {
            ParseVariation(c.field, c.words, ".");
            ADD_FAILURE() << c.name << ": taken";
        } catch (const SweepError& e) {
            // One side is a std::string, so this compares the characters and not the pointers.
            EXPECT_EQ(e.what(), c.refusal) << c.name;
        }
    }
}

TEST(SweepPlan, FieldsByWindowNameOrOption)
{
    // "Edit29" and "m3" are two names of one field and must give the same number.
    EXPECT_EQ(FieldByName("Edit29").Number, 29);
    EXPECT_EQ(FieldByName("m3").Number, 29);
    EXPECT_EQ(FieldByName("step").Number, 2);
    EXPECT_EQ(FieldByName("vy2").Number, 13);
}

TEST(SweepPlan, ProductTurnsTheLastFieldFastestAndZipPairs)
{
    // A variation holds a pointer to its field, so FieldByName has to return a reference to a
    // lasting entry. The variations are built by hand because Combinations only arranges texts:
    // "a" would not pass ParseVariation as a mass or a step.
    const std::vector<TVariation> v = {{&FieldByName("step"), {"1", "2"}}, {&FieldByName("m3"), {"a", "b", "c"}}};
    EXPECT_EQ(Combinations(v, TCombine::Product),
              (std::vector<Texts>{{"1", "a"}, {"1", "b"}, {"1", "c"}, {"2", "a"}, {"2", "b"}, {"2", "c"}}));
    const std::vector<TVariation> zipped = {{&FieldByName("step"), {"1", "2"}}, {&FieldByName("m3"), {"a", "b"}}};
    EXPECT_EQ(Combinations(zipped, TCombine::Zip), (std::vector<Texts>{{"1", "a"}, {"2", "b"}}));
    // Two texts cannot be paired with three, so zip refuses the lists that product took above.
    EXPECT_THROW(Combinations(v, TCombine::Zip), SweepError);
}

TEST(SweepJob, CommandLinesQuoteForTheShell)
{
    // A plain word stays bare. Others go in single quotes, where the shell expands nothing; an
    // apostrophe closes the quotes, is written as \' and opens them again. An empty word needs ''
    // or it would vanish from the command line.
    EXPECT_EQ(ShellQuoted("--passes"), "--passes");
    EXPECT_EQ(ShellQuoted("a b"), "'a b'");
    EXPECT_EQ(ShellQuoted("it's"), "'it'\\''s'");
    EXPECT_EQ(ShellQuoted("$(rm -rf x)"), "'$(rm -rf x)'");
    EXPECT_EQ(ShellQuoted(""), "''");
}

}  // namespace
