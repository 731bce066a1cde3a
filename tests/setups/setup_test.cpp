// Set-ups as texts and files: exactly the texts that were typed come back,
// the other decimal separator reads the same values, and a damaged file is
// refused whole with its reason.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "inputs/convert.h"
#include "setups/setup.h"
#include "setups/setup_file.h"

namespace {

namespace fs = std::filesystem;

// Builds the set-up that the save and read-back tests use. Its values are the ones a writer or
// reader could most easily alter: characters JSON must escape, text outside ASCII, blanks at the
// ends, an empty text, one at the length limit, and settings that differ from the defaults.
TSetup OddSetup()
{
    TSetup s;
    s.Name = "Quotes \" and \\ backslashes, \u00e9 and \U0001F600";
    s.Description = "one line";
    s.Source = "here";
    // Line feeds and tabs are legal in the note, while the same line feed in the name is refused
    // (case LineFeedInName below).
    s.Note = "two\nlines\twith a tab";
    // The default is ",", so a reader that dropped the stored separator and fell back on the
    // default would be noticed.
    s.DecimalSeparator = ".";
    s.Texts = DefaultFieldTexts(".");
    // Blanks at both ends have to survive, because a set-up keeps the text as typed and not the
    // number it stands for.
    s.Texts[2] = "  -1.5e-3  ";
    // An empty text is a valid value and comes back empty; only a field without its "text" member
    // is refused.
    s.Texts[6] = "";
    s.Texts[7] = "\"0\\5\"";
    // Exactly the longest text allowed; the TextTooLong case below adds one byte and is refused.
    s.Texts[8] = std::string(MaxFieldTextBytes, '7');
    // True is the value that has to be written out, since the default JSON has no "newtonian" key
    // at all.
    s.Newtonian = true;
    return s;
}

// Compares member by member, so a failure names the member that changed and the others are still
// checked. A member added to TSetup has to be added here too, or the round-trip tests will not
// notice its loss.
void ExpectSame(const TSetup& a, const TSetup& b)
{
    EXPECT_EQ(a.Name, b.Name);
    EXPECT_EQ(a.Description, b.Description);
    EXPECT_EQ(a.Source, b.Source);
    EXPECT_EQ(a.Note, b.Note);
    EXPECT_EQ(a.DecimalSeparator, b.DecimalSeparator);
    EXPECT_EQ(a.Texts, b.Texts);
    EXPECT_EQ(a.Newtonian, b.Newtonian);
}

// Turns the outcome of a parse into a text to compare: the message of the SetupError, or "" when
// the JSON is accepted. An exception of another type is not caught and fails the test that called
// this.
std::string Refusal(const std::string& json)
{
    try {
        ParseSetup(json);
        return "";
    } catch (const SetupError& e) {
        return e.what();
    }
}

// The default set-up's text with one piece replaced.
std::string DefaultWith(const std::string& from, const std::string& to)
{
    // The starting JSON is sound, so the replaced piece is the one reason for a refusal.
    std::string json = SetupJson(TSetup{});
    // The first match is the one replaced. "text": "0,2" therefore hits Edit3, as the expected
    // messages of the cases below show; a piece that also occurs earlier in the JSON would change
    // the wrong place. The spaces count as well, so a change of the writer's layout makes pieces
    // unfindable, which the check below reports.
    const std::size_t at = json.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? json : json.replace(at, from.size(), to);
}

TEST(SetupText, ReadsBackExactlyWhatWasWritten)
{
    const TSetup written = OddSetup();
    ExpectSame(ParseSetup(SetupJson(written)), written);
    ExpectSame(ParseSetup(SetupJson(TSetup{})), TSetup{});
}

// Fixes the column layout as well as the words: key and colon are padded to 10 characters, and the
// meaning with its quotes and comma to 20. "Body 1 x", takes 11 and gets 9 spaces; "Body's
// Quantity", takes 18 and gets 2. Several pieces given to DefaultWith contain this padding.
TEST(SetupText, NamesEachFieldForReaders)
{
    const std::string json = SetupJson(TSetup{});
    EXPECT_NE(json.find("\"Edit3\":  {\"meaning\": \"Body 1 x\",         \"text\": \"0,2\"}"), std::string::npos)
        << json;
    EXPECT_NE(json.find("\"Edit1\":  {\"meaning\": \"Body's Quantity\",  \"text\": \"3\"}"), std::string::npos);
    EXPECT_NE(json.find("\"Edit30\": {\"meaning\": \"Body 4 mass\",      \"text\": \"0\"}"), std::string::npos);
    EXPECT_EQ(json.find("newtonian"), std::string::npos);
}

// Builds by hand the smallest set-up that is accepted: format, version, separator and, for each
// field, its text without a meaning.
TEST(SetupText, OptionalMembersMayBeLeftOut)
{
    std::string json =
        "{\"format\": \"trajectories-setup\", \"version\": 1, \"decimal_separator\": \",\", \"fields\": {";
    // Each field gets its own number as text, so a field stored in the wrong place would show. The
    // comma goes before every field but the first, since JSON allows none after the last.
    for (int n = 1; n <= FieldCount; ++n)
        json += (n > 1 ? ", \"Edit" : "\"Edit") + std::to_string(n) + "\": {\"text\": \"" + std::to_string(n) + "\"}";
    json += "}}";
    const TSetup s = ParseSetup(json);
    EXPECT_EQ(s.Name, "");
    EXPECT_EQ(s.Note, "");
    EXPECT_FALSE(s.Newtonian);
    // EditN is kept at index N - 1: Edit1 at 0 and Edit30 at 29.
    EXPECT_EQ(s.Texts[0], "1");
    EXPECT_EQ(s.Texts[29], "30");
}

// One damaged JSON text with the exact message expected for it. Name becomes part of the test's
// name, so it must be unique and made of letters, digits or underscores.
struct BadSetup {
    const char* Name;
    std::string Json;
    std::string Message;
};

// A name or text of 100 000 characters, and as a refusal quotes it: its
// first 60 characters and "…".
const std::string kLong(100000, 'k');
const std::string kQuotedLong = std::string(60, 'k') + "\xe2\x80\xa6";

// GoogleTest finds this through the argument's namespace, so it must stay beside BadSetup. Without
// it a case would be listed as a dump of the struct's raw bytes.
void PrintTo(const BadSetup& c, std::ostream* os) { *os << c.Name; }

class RefusedSetup : public testing::TestWithParam<BadSetup> {};

// The whole message is compared, so rewording a refusal means changing its case here. An accepted
// text gives "", which matches none of the cases.
TEST_P(RefusedSetup, GivesItsReason) { EXPECT_EQ(Refusal(GetParam().Json), GetParam().Message); }

// Positions in the messages follow from the default layout. In LongKeyTwice the line is indented
// by 2, so the first key's quote is at column 3, its 100000 letters end at 100003 and its closing
// quote is at 100004; after ": 1, " the second key opens at 100010, the column reported. Adding a
// line ahead of the fields, or changing the indent, moves these numbers.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedSetup,
    testing::Values(
        BadSetup{"NotJson", "Edit1=3", "not valid JSON: line 1, column 1: expected a value"},
        BadSetup{"NotAnObject", "[]", "a set-up must be an object, not an array"},
        BadSetup{"OtherFormat", DefaultWith("\"trajectories-setup\"", "\"other\""),
                 "not a Trajectories set-up: \"format\" is \"other\", not \"trajectories-setup\""},
        BadSetup{"NoFormat", "{\"version\": 1}", "\"format\" is missing"},
        BadSetup{"LaterVersion", DefaultWith("\"version\": 1", "\"version\": 2"),
                 "format version 2 is not supported (this program reads version 1)"},
        BadSetup{"VersionAsText", DefaultWith("\"version\": 1", "\"version\": \"1\""),
                 "\"version\" must be a number, not a string"},
        BadSetup{"VersionWritten1Point0", DefaultWith("\"version\": 1", "\"version\": 1.0"),
                 "format version 1.0 is not supported (this program reads version 1)"},
        BadSetup{"UnknownKey", DefaultWith("\"note\"", "\"notes\""), "unknown key \"notes\""},
        BadSetup{"NameAsNumber", DefaultWith("\"name\": \"\"", "\"name\": 7"),
                 "\"name\" must be a string, not a number"},
        BadSetup{"NewtonianAsText", DefaultWith("\"note\"", "\"newtonian\": \"yes\", \"note\""),
                 "\"newtonian\" must be true or false, not a string"},
        BadSetup{"FieldsAsArray",
                 "{\"format\": \"trajectories-setup\", \"version\": 1, \"decimal_separator\": \",\", "
                 "\"fields\": []}",
                 "\"fields\" must be an object, not an array"},
        BadSetup{"NoSeparator", DefaultWith("\"decimal_separator\": \",\",", ""), "\"decimal_separator\" is missing"},
        BadSetup{"EmptySeparator", DefaultWith("\"decimal_separator\": \",\"", "\"decimal_separator\": \"\""),
                 "the decimal separator must be one character, not \"\""},
        BadSetup{"TwoCharacterSeparator", DefaultWith("\"decimal_separator\": \",\"", "\"decimal_separator\": \",,\""),
                 "the decimal separator must be one character, not \",,\""},
        BadSetup{"DigitSeparator", DefaultWith("\"decimal_separator\": \",\"", "\"decimal_separator\": \"5\""),
                 "the decimal separator \"5\" could be part of a number"},
        BadSetup{"MinusSeparator", DefaultWith("\"decimal_separator\": \",\"", "\"decimal_separator\": \"-\""),
                 "the decimal separator \"-\" could be part of a number"},
        // The runner's rule: hexadecimal marks and digits stand in counts
        // ("0x3" read with "x" and then with "." would be "0.3").
        BadSetup{"HexMarkSeparator", DefaultWith("\"decimal_separator\": \",\"", "\"decimal_separator\": \"x\""),
                 "the decimal separator \"x\" could be part of a number"},
        BadSetup{"DollarSeparator", DefaultWith("\"decimal_separator\": \",\"", "\"decimal_separator\": \"$\""),
                 "the decimal separator \"$\" could be part of a number"},
        BadSetup{"HexDigitSeparator", DefaultWith("\"decimal_separator\": \",\"", "\"decimal_separator\": \"F\""),
                 "the decimal separator \"F\" could be part of a number"},
        // A separator that cannot be seen, or that breaks a line
        BadSetup{"NextLineSeparator", DefaultWith("\"decimal_separator\": \",\"", "\"decimal_separator\": \"\\u0085\""),
                 "the decimal separator \"\xc2\x85\" could be part of a number"},
        BadSetup{"NoBreakSpaceSeparator",
                 DefaultWith("\"decimal_separator\": \",\"", "\"decimal_separator\": \"\\u00a0\""),
                 "the decimal separator \"\xc2\xa0\" could be part of a number"},
        BadSetup{"LongUnknownKey", DefaultWith("\"note\"", "\"" + kLong + "\""), "unknown key \"" + kQuotedLong + "\""},
        BadSetup{"LongUnknownField", DefaultWith("\"Edit30\"", "\"" + kLong + "\""),
                 "\"fields\" has an unknown key \"" + kQuotedLong + "\""},
        BadSetup{"LongKeyTwice", DefaultWith("\"note\"", "\"" + kLong + "\": 1, \"" + kLong + "\""),
                 "not valid JSON: line 7, column 100010: the key \"" + kQuotedLong + "\" appears twice"},
        BadSetup{"LongFormat", DefaultWith("\"trajectories-setup\"", "\"" + kLong + "\""),
                 "not a Trajectories set-up: \"format\" is \"" + kQuotedLong + "\", not \"trajectories-setup\""},
        BadSetup{"LongSeparator",
                 DefaultWith("\"decimal_separator\": \",\"", "\"decimal_separator\": \"" + kLong + "\""),
                 "the decimal separator must be one character, not \"" + kQuotedLong + "\""},
        BadSetup{"FieldMissing",
                 DefaultWith("\"Edit7\":  {\"meaning\": \"Body 1 vy\",        \"text\": \"-0,5\"},", ""),
                 "field Edit7 (Body 1 vy) is missing"},
        BadSetup{"FieldTwice", DefaultWith("\"Edit7\":", "\"Edit6\":"),
                 "not valid JSON: line 16, column 5: the key \"Edit6\" appears twice"},
        BadSetup{"UnknownField", DefaultWith("\"Edit30\"", "\"Edit31\""), "\"fields\" has an unknown key \"Edit31\""},
        BadSetup{"LeadingZeroField", DefaultWith("\"Edit3\"", "\"Edit03\""),
                 "\"fields\" has an unknown key \"Edit03\""},
        BadSetup{"FieldAsText", DefaultWith("{\"meaning\": \"Body 1 x\",         \"text\": \"0,2\"}", "\"0,2\""),
                 "field Edit3 (Body 1 x) must be an object, not a string"},
        BadSetup{"TextMissing", DefaultWith("\"text\": \"0,2\"", "\"txt\": \"0,2\""),
                 "field Edit3 (Body 1 x): unknown key \"txt\""},
        BadSetup{"TextAsNumber", DefaultWith("\"text\": \"0,2\"", "\"text\": 0.2"),
                 "field Edit3 (Body 1 x): \"text\" must be a string, not a number"},
        BadSetup{"MeaningAsNull", DefaultWith("{\"meaning\": \"Body 1 x\",", "{\"meaning\": null,"),
                 "field Edit3 (Body 1 x): \"meaning\" must be a string, not null"},
        BadSetup{"TextLeftOut", DefaultWith(",         \"text\": \"0,2\"", ""),
                 "field Edit3 (Body 1 x): \"text\" is missing"},
        BadSetup{"ControlCharacterInText", DefaultWith("\"text\": \"0,2\"", "\"text\": \"0,\\u00072\""),
                 "the text of field Edit3 (Body 1 x) holds the control character U+0007"},
        BadSetup{"LineFeedInText", DefaultWith("\"text\": \"0,2\"", "\"text\": \"0,2\\n\""),
                 "the text of field Edit3 (Body 1 x) holds the control character U+000A"},
        BadSetup{"NulInText", DefaultWith("\"text\": \"0,2\"", "\"text\": \"0\\u0000\""),
                 "the text of field Edit3 (Body 1 x) holds the control character U+0000"},
        BadSetup{"TextTooLong",
                 DefaultWith("\"text\": \"0,2\"", "\"text\": \"" + std::string(MaxFieldTextBytes + 1, '1') + "\""),
                 "the text of field Edit3 (Body 1 x) is longer than 100000 bytes"},
        BadSetup{"LineFeedInName", DefaultWith("\"name\": \"\"", "\"name\": \"a\\nb\""),
                 "the name holds the control character U+000A"},
        BadSetup{"NameTooLong",
                 DefaultWith("\"name\": \"\"", "\"name\": \"" + std::string(MaxLineBytes + 1, 'n') + "\""),
                 "the name is longer than 1000 bytes"},
        BadSetup{"EscapeInNote", DefaultWith("\"note\": \"\"", "\"note\": \"\\u001b[31m\""),
                 "the note holds the control character U+001B"},
        BadSetup{"Huge", std::string(MaxSetupBytes + 1, ' '), "larger than 4194304 bytes"}),
    [](const testing::TestParamInfo<BadSetup>& info) { return info.param.Name; });

// The writer applies the reader's rules: a set-up that would be refused on reading makes SetupJson
// throw instead of giving JSON.
TEST(SetupText, WritesNoSetupItCouldNotRead)
{
    TSetup bad;
    bad.Texts[4] = "1\n";
    EXPECT_THROW(SetupJson(bad), SetupError);
    for (const char* separator : {"e", "a", "X", "\xED\xA0\x80" /* a surrogate */, "\xE0\x80\xAE" /* "." overlong */}) {
        // Starts again from a sound set-up; the line feed left in Texts[4] would otherwise cause
        // the throw, and the separator would go untested.
        bad = TSetup{};
        bad.DecimalSeparator = separator;
        EXPECT_THROW(SetupJson(bad), SetupError) << separator;
    }
}

// A text keeps its value when its separator is traded for another, and a
// text that was refused is still refused.
TEST(SetupSeparator, TextsReadTheSameValuesWithTheOtherSeparator)
{
    TSetup s;
    s.DecimalSeparator = ",";
    // Mixes texts that are numbers with "," as separator and texts that are not, such as "1.5",
    // "1,,5" and "abc". The second kind matters as much: a conversion must not turn a refused text
    // into a number.
    const std::string texts[] = {"0,2", "-0,5", "1e5",   ",5",  "5,", " +3,25E-2 ",
                                 "1.5", "1,,5", "1,2.3", "abc", "",   "0,000005"};
    // Covers a plain trade, a separator of several bytes, the same separator again, and one of two
    // characters, which a set-up file could not declare.
    for (const std::string& separator :
         {std::string("."), std::string("\u066B"), std::string(","), std::string("::")}) {
        for (const std::string& text : texts) {
            s.Texts[2] = text;
            const std::string converted = TextsForSeparator(s, separator)[2];
            Extended before = 0, after = 0;
            bool readBefore = true, readAfter = true;
            try {
                before = TextToExtended(text, ",");
            } catch (const ConversionError&) {
                readBefore = false;
            }
            try {
                after = TextToExtended(converted, separator);
            } catch (const ConversionError&) {
                readAfter = false;
            }
            EXPECT_EQ(readBefore, readAfter) << text << " -> " << converted;
            // Values are compared only if both texts were read; otherwise one of them is still the
            // initial 0 and says nothing.
            if (readBefore && readAfter) {
                EXPECT_EQ(before, after) << text << " -> " << converted;
            }
        }
    }
    s.Texts[2] = "1,5";
    EXPECT_EQ(TextsForSeparator(s, ".")[2], "1.5");
    s.Texts[2] = "1.5";
    // The two separators swap places. If "1.5" were left alone, it would be refused with "," but
    // read as one and a half with ".".
    EXPECT_EQ(TextsForSeparator(s, ".")[2], "1,5");
    EXPECT_EQ(TextsForSeparator(s, ",")[2], "1.5");
}

// A count is read without a separator, so no separator that a set-up may
// have can change it when it trades places with another.
TEST(SetupSeparator, CountsKeepTheirValue)
{
    TSetup s;
    for (const char* separator : {",", "'", "_", "g", "\u066B"}) {
        s.DecimalSeparator = separator;
        // Confirms that the separator is one a set-up may have; otherwise the rest would prove
        // nothing about real set-ups. "g" is the first letter after the hexadecimal digits.
        ASSERT_NO_THROW(CheckSetup(s)) << separator;
        // A plain count, both hexadecimal marks, and one with a leading blank, a sign and a
        // capital mark. None contains a separator from the list above, so a trade has nothing to
        // replace.
        for (const char* count : {"3", "0x3", "$1F", " -X10"}) {
            s.Texts[0] = count;
            for (const char* other : {".", ","})
                EXPECT_EQ(TextToInt(TextsForSeparator(s, other)[0]), TextToInt(count)) << separator << " " << count;
        }
    }
}

// Files in a fresh folder of their own.
class SetupFile : public testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the folder's real name over the six X's, so it needs a string it may
        // change, and dir_ is taken from that string only afterwards. If it fails, the fatal
        // assertion keeps the test body from running.
        std::string pattern = (fs::temp_directory_path() / "setup_test.XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override
    {
        // Removing entries needs write and search permission on the folder, so these are restored
        // first. The mode of a file inside does not matter: locked.json goes even with mode 0.
        chmod(dir_.c_str(), 0700);
        fs::remove_all(dir_);
    }
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    static void Write(const std::string& path, const std::string& text)
    {
        // The temporary stream is closed at the end of this statement, so the bytes are in the
        // file before the caller reads it.
        std::ofstream(path, std::ios::binary) << text;
    }
    // Counts the direct entries of any kind, hidden ones included, but not what lies inside
    // subfolders. A temporary file left by a save raises the count.
    std::size_t FilesInFolder() const { return std::distance(fs::directory_iterator(dir_), fs::directory_iterator()); }

    // Hides the function of the same name above within the fixture's tests: it takes a path
    // instead of JSON, and also checks that the error names the file that was asked for.
    static std::string Refusal(const std::string& path)
    {
        try {
            ReadSetupFile(path);
            return "";
        } catch (const SetupFileError& e) {
            EXPECT_EQ(e.Path, path);
            return e.Reason;
        }
    }

    fs::path dir_;
};

TEST_F(SetupFile, SavesAndReadsBack)
{
    const std::string path = Path("odd.json");
    SaveSetupFile(path, OddSetup());
    ExpectSame(ReadSetupFile(path), OddSetup());
    // Saving over it replaces it whole and leaves nothing else behind.
    SaveSetupFile(path, TSetup{});
    ExpectSame(ReadSetupFile(path), TSetup{});
    EXPECT_EQ(FilesInFolder(), 1u);
}

// Tries three saves that fail at different points: a set-up that is not sound, a target that
// cannot be replaced, and a parent folder that does not exist. Afterwards the first file must read
// back unchanged.
TEST_F(SetupFile, AFailedSaveKeepsTheOldFile)
{
    const std::string path = Path("kept.json");
    SaveSetupFile(path, OddSetup());
    TSetup bad;
    bad.Name = "a\nb";
    EXPECT_THROW(SaveSetupFile(path, bad), SetupFileError);
    // A folder where the file should go: the rename fails after the write.
    const std::string folder = Path("folder.json");
    fs::create_directory(folder);
    // The inner folder serves as a marker: it would be gone if the save had cleared the target
    // away to make room.
    fs::create_directory(folder + "/inside");
    EXPECT_THROW(SaveSetupFile(folder, TSetup{}), SetupFileError);
    EXPECT_TRUE(fs::is_directory(folder + "/inside"));
    EXPECT_THROW(SaveSetupFile(Path("missing/x.json"), TSetup{}), SetupFileError);
    ExpectSame(ReadSetupFile(path), OddSetup());
    // The two are kept.json and folder.json; a third entry would be a leftover of a failed save.
    EXPECT_EQ(FilesInFolder(), 2u);
}

TEST_F(SetupFile, RefusesWhatIsNoSoundSetupFile)
{
    EXPECT_EQ(Refusal(Path("none.json")), "cannot open: No such file or directory");
    EXPECT_EQ(Refusal(dir_.string()), "is a folder, not a file");
    const std::string fifo = Path("pipe");
    // A pipe without a writer blocks a plain open for reading, so a reader that opened it that way
    // would hang here instead of failing.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(Refusal(fifo), "is not a regular file");
    const std::string huge = Path("huge.json");
    Write(huge, "");
    // Grows the empty file to one byte over the limit without writing the data. The content would
    // be zero bytes, no JSON either, so the message shows that the size is judged first.
    fs::resize_file(huge, MaxSetupBytes + 1);
    EXPECT_EQ(Refusal(huge), "larger than 4194304 bytes");
    const std::string cut = Path("cut.json");
    const std::string whole = SetupJson(TSetup{});
    Write(cut, whole.substr(0, whole.size() / 2));
    EXPECT_EQ(Refusal(cut), "not valid JSON: line 23, column 42: the text ends inside an object");
    const std::string binary = Path("picture.png");
    Write(binary, "\x89PNG\r\n\x1a\n");
    // 0x89 has the bit pattern of a continuation byte, which cannot begin a UTF-8 character, so
    // the very first byte is refused.
    EXPECT_EQ(Refusal(binary), "not valid JSON: line 1, column 1: not UTF-8 (byte 0x89)");
    // Root may open a file whatever its mode, so the refusal can be expected only for other users.
    if (geteuid() != 0) {
        const std::string locked = Path("locked.json");
        Write(locked, whole);
        // Comes after the write, which needs the permission itself. The content is a sound set-up,
        // so only the mode can be the reason for the refusal.
        chmod(locked.c_str(), 0);
        EXPECT_EQ(Refusal(locked), "cannot open: Permission denied");
    }
}

}  // namespace
