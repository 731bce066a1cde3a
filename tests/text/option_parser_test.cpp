// The option engine both tools parse with: what each kind of row takes, and
// the messages for what no row takes.
#include "text/option_parser.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

// What the rows below were given, in order, as "name=value|value".
struct TSeen {
    std::vector<std::string> Calls;
};

void Note(TSeen& seen, const std::string& name, const std::vector<std::string>& values)
{
    std::string call = name + "=";
    for (std::size_t i = 0; i < values.size(); ++i) call += (i ? "|" : "") + values[i];
    seen.Calls.push_back(call);
}

const std::vector<TOptionRow<TSeen>> Rows = {
    {"--flag", "a flag", {"--flag", "-f"}, TOptionValues::None, 1 | 2, Note},
    {"--one X", "one value", {"--one"}, TOptionValues::One, 1 | 2, Note},
    {"--words FIELD TEXT...", "a value and the words after it", {"--words"}, TOptionValues::OneAndFollowing, 1, Note},
    {"--other", "only for the second command", {"--other"}, TOptionValues::None, 2, Note},
};

struct TCase {
    const char* Name;
    std::vector<std::string> Args;
    unsigned Command;
    std::vector<std::string> Calls;  // or the message
    const char* Refusal;
};

void PrintTo(const TCase& c, std::ostream* os) { *os << c.Name; }

class OptionParser : public testing::TestWithParam<TCase> {};

TEST_P(OptionParser, ReadsWhatItsRowsTake)
{
    const TCase& c = GetParam();
    TSeen seen;
    if (c.Refusal) {
        try {
            ReadOptions(Rows, c.Args, seen, c.Command);
            FAIL() << "not refused";
        } catch (const OptionError& e) {
            EXPECT_STREQ(e.what(), c.Refusal);
        }
        return;
    }
    ReadOptions(Rows, c.Args, seen, c.Command);
    EXPECT_EQ(seen.Calls, c.Calls);
}

INSTANTIATE_TEST_SUITE_P(Table, OptionParser,
                         testing::Values(TCase{"flag_and_alias", {"--flag", "-f"}, 1, {"--flag=", "-f="}, nullptr},
                                         // A value is the next argument as it stands, whatever it looks like.
                                         TCase{"value_verbatim",
                                               {"--one", "-0,5", "--one", "", "--one", "--flag"},
                                               1,
                                               {"--one=-0,5", "--one=", "--one=--flag"},
                                               nullptr},
                                         // Words run up to the next "--" word, so that "-0,5" is a word.
                                         TCase{"words_to_next_option",
                                               {"--words", "x1", "-0,5", "2", "--flag"},
                                               1,
                                               {"--words=x1|-0,5|2", "--flag="},
                                               nullptr},
                                         TCase{
                                             "words_to_the_end", {"--words", "x1", "y"}, 1, {"--words=x1|y"}, nullptr},
                                         TCase{"command_bit", {"--other"}, 2, {"--other="}, nullptr},
                                         TCase{"other_command_refused", {"--other"}, 1, {}, "unknown option '--other'"},
                                         TCase{"unknown", {"--flag", "--nosuch"}, 1, {}, "unknown option '--nosuch'"},
                                         TCase{"missing_value", {"--one"}, 1, {}, "--one needs a value"},
                                         TCase{"missing_words", {"--words"}, 1, {}, "--words needs a value"}),
                         [](const testing::TestParamInfo<TCase>& info) { return info.param.Name; });

TEST(OptionHelpLines, BreaksTheMeaningAtBlanksUnderItsColumn)
{
    EXPECT_EQ(OptionHelpLines("--a N", "one `two` three", 10, 22), "  --a N   one 'two'\n          three\n");
    // A synopsis too long for its column puts the meaning on the next line.
    EXPECT_EQ(OptionHelpLines("--long-name N", "x", 10, 40), "  --long-name N\n          x\n");
}

}  // namespace
