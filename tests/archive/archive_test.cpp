// The run's snapshot and its files: numbers stored as their exact bits (the
// documented formula evaluated here), checksums as zlib computes them, a
// snapshot read back bit for bit, files refused with their reasons, an
// archive whose last append was cut short, and the files that this version
// and the earlier ones wrote, read and resumed to their known last row.
#include <gtest/gtest.h>

#include <unistd.h>
#include <zlib.h>

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <regex>

#include "analysis/analysis_section.h"
#include "archive/run_state_fields.h"
#include "archive/state_file.h"
#include "files/crc32.h"
#include "run/scripted_front_end.h"
#include "text/exact_number.h"
#include "text/number_format.h"

namespace fs = std::filesystem;

namespace {

// Slurps the file in binary, so the bytes compared are those on disk. A path that cannot be opened
// gives an empty string and no error, so a wrong name shows up as a failed comparison in the test
// that called it.
std::string Bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Replaces whatever the file held. The stream closes on return, so the bytes are on disk before
// the caller opens the path again.
void Write(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// A directory of its own for one test, removed with everything in it when the test's scope ends,
// also after a failed ASSERT.
class TempDir {
public:
    TempDir()
    {
        // mkdtemp writes the unique name over the six X's in place, so this has to be a writable
        // array and not a pointer to a literal.
        char path[] = "/tmp/trajectories-archive-XXXXXX";
        dir_ = mkdtemp(path) ? path : "";
    }
    ~TempDir() { fs::remove_all(dir_); }
    std::string operator/(const std::string& name) const { return (dir_ / name).string(); }

private:
    fs::path dir_;
};

// An x87 extended has 10 bytes of value and the rest of its storage is padding with no defined
// content, so just those 10 are compared. Unlike ==, this tells -0.0 from 0.0.
bool SameBits(Extended a, Extended b) { return std::memcmp(&a, &b, 10) == 0; }

// The documented formula: (-1)^s * m * 2^(max(e, 1) - 16383 - 63).
Extended FromFormula(const std::string& bits)
{
    // The text is four hex digits, a colon and sixteen hex digits: the sign bit and 15-bit
    // exponent in word, then the significand in m. For "3fff:8000000000000000", e is 16383 and m
    // is 2^63, so the result is 2^63 * 2^-63 = 1.
    unsigned word = 0;
    unsigned long long m = 0;
    std::from_chars(bits.data(), bits.data() + 4, word, 16);
    std::from_chars(bits.data() + 5, bits.data() + bits.size(), m, 16);
    const int e = static_cast<int>(word & 0x7FFF);
    // Subnormals are stored with exponent 0 but scale as exponent 1 does, hence the max.
    // "0000:0000000000000001" gives 1 * 2^(1 - 16446) = 2^-16445, the smallest positive value;
    // with a plain 0 it would come out half as large.
    const Extended magnitude = std::ldexp(static_cast<Extended>(m), std::max(e, 1) - 16383 - 63);
    // The sign is applied by negation after scaling, so "8000:0000000000000000" becomes -0.0 and
    // not 0.0.
    return (word & 0x8000) ? -magnitude : magnitude;
}

TEST(ExactNumbers, AnExtendedIsItsWordAndSignificand)
{
    // Both zeros, the smallest subnormal, the smallest normal and the largest finite value stand
    // beside ordinary numbers, because the exponent rule changes at those edges.
    const std::pair<Extended, const char*> cases[] = {
        {1.0L, "3fff:8000000000000000"},
        {-2.0L, "c000:8000000000000000"},
        {0.0L, "0000:0000000000000000"},
        {-0.0L, "8000:0000000000000000"},
        {3.14159265358979323851L, "4000:c90fdaa22168c235"},
        {LDBL_TRUE_MIN, "0000:0000000000000001"},
        {LDBL_MIN, "0001:8000000000000000"},
        {LDBL_MAX, "7ffe:ffffffffffffffff"},
        {0.1L, "3ffb:cccccccccccccccd"},
    };
    // Three checks for each pair: the writer's text, the reader's value, and the formula's value.
    // The formula shares no code with the other two, so a mistake that writer and reader had in
    // common would still show.
    for (const auto& [value, bits] : cases) {
        EXPECT_EQ(ExtendedBits(value), bits);
        const std::optional<Extended> back = ExtendedFromBits(bits);
        ASSERT_TRUE(back) << bits;
        EXPECT_TRUE(SameBits(*back, value)) << bits;
        EXPECT_TRUE(SameBits(FromFormula(bits), value)) << bits;
    }
    EXPECT_EQ(ExtendedBits(std::numeric_limits<Extended>::infinity()), "7fff:8000000000000000");
    EXPECT_EQ(DoubleBits(1.0), "3ff0000000000000");
    EXPECT_EQ(DoubleBits(-0.1), "bfb999999999999a");
    // The reader takes one spelling per value. Refused here, in order: capital digits, no colon,
    // 15 digits, 17 digits, a leading space, a letter that is no hex digit, and nothing at all.
    for (const char* bad : {"3FFF:8000000000000000", "3fff8000000000000000", "3fff:800000000000000",
                            "3fff:80000000000000000", " 3ff:8000000000000000", "3fff:800000000000000g", ""})
        EXPECT_FALSE(ExtendedFromBits(bad)) << bad;
}

TEST(ExactNumbers, Base64AndChecksumsAsOtherToolsHaveThem)
{
    // RFC 4648's examples.
    const std::pair<const char*, const char*> cases[] = {{"", ""},
                                                         {"f", "Zg=="},
                                                         {"fo", "Zm8="},
                                                         {"foo", "Zm9v"},
                                                         {"foob", "Zm9vYg=="},
                                                         {"fooba", "Zm9vYmE="},
                                                         {"foobar", "Zm9vYmFy"}};
    for (const auto& [bytes, text] : cases) {
        EXPECT_EQ(Base64(bytes), text);
        EXPECT_EQ(FromBase64(text), std::optional<std::string>(bytes));
    }
    // Refused in order: a length that is no multiple of four, spare bits that are not zero ('h' is
    // 100001, and its last four bits belong to no byte), a single character, which carries only
    // six bits, a character outside the alphabet, and padding before the end.
    for (const char* bad : {"Zg=", "Zh==", "Z===", "Zm9v!", "Zg==Zg=="}) EXPECT_FALSE(FromBase64(bad)) << bad;
    // The usual check input for CRC-32, whose published result is 0xCBF43926.
    const std::string check = "123456789";
    EXPECT_EQ(Crc32(check), 0xCBF43926u);
    const std::string text = Bytes(std::string(TRAJECTORIES_ARCHIVE_FIXTURES) + "/default-to-5000.archive");
    EXPECT_EQ(Crc32(text), crc32(0, reinterpret_cast<const Bytef*>(text.data()), text.size()));
    // The second argument carries on from an earlier checksum, so a text summed in two pieces,
    // split at byte 100, has to give the same result as in one.
    EXPECT_EQ(Crc32(text.substr(100), Crc32(text.substr(0, 100))), Crc32(text));
}

// A run's state at the end of a pass, with every kind of value a run holds.
TRunSnapshot SnapshotOfPass(std::int64_t pass)
{
    struct TKeeping : TScriptedFrontEnd {
        using TScriptedFrontEnd::TScriptedFrontEnd;
        void PassEnded(const TPassReport& report) override
        {
            // The base class goes first, so the scripted front end does its own work at the end of
            // a pass as if this override were not there.
            TScriptedFrontEnd::PassEnded(report);
            // Copied after each pass, each copy replacing the one before; once RunMessage returns,
            // Kept is the state of the last pass.
            Kept = report.Run;
        }
        TRunState Kept{};
    } run(pass, pass / 2);
    // The front end was made with half the passes as its hold, so the references are already held
    // in the snapshot: for pass 1234 the hold falls at 617, and the round trip expects
    // HoldReference to be 1.
    RunMessage(run);
    TRunSnapshot s;
    s.Origin.Texts = run.Texts;
    // The inputs use a decimal comma, as in Edit3's "0,2", so the snapshot has to carry the
    // separator that goes with them.
    s.Origin.DecimalSeparator = ",";
    // A view other than the plain one, with a fraction and a negative number in its zoom. The 0.5
    // is also the value that one of the damage cases below rewrites as 0.50.
    s.Origin.View = {TView::TKind::Body, 2, {4, 0.5L, -1}};
    s.Pass = pass;
    s.Run = run.Kept;
    // A section's text is carried as it stands. The second line has a quoted text with its line
    // break written as the four characters \x0a, which must come back unchanged and not as a real
    // line break.
    s.Sections.push_back({"observer", "a.b 1\na.c \"x\\x0ay\"\n"});
    return s;
}

void ExpectSameRun(const TRunState& a, const TRunState& b)
{
    // Two comparisons that complement each other: the stored text of whole tables, then a few
    // fields read straight from the structures.
    const TRunStateTables& tables = RunStateTables();
    for (const auto& [x, y] :
         {std::pair(a.SimTime, b.SimTime), std::pair(a.Dt, b.Dt), std::pair(a.StepDivisor, b.StepDivisor)})
        EXPECT_TRUE(SameBits(x, y));
    EXPECT_EQ(a.HoldReference, b.HoldReference);
    // Every table's text is the same for both: the tables cover every field.
    auto text = [&](const TRunState& r) {
        // Bodies and points are written for all MaxBodies slots, pairs only up to the body count,
        // so slots of bodies that are not in the run are compared too.
        TStoredLines out;
        WriteStoredFields(out, "", r.State, tables.Bodies, MaxBodies);
        WriteStoredFields(out, "", r.Pairs, tables.Pairs, r.State.BodyCount);
        WriteStoredFields(out, "", r.Frame, tables.Frame);
        WriteStoredFields(out, "", r.Points, tables.Points, MaxBodies);
        return out.Take();
    };
    EXPECT_EQ(text(a), text(b));
    // A field left out of a table would be missing from both texts, which would then still agree.
    // These fields are compared without going through the tables.
    for (int k = 1; k <= MaxBodies; ++k) {
        EXPECT_TRUE(SameBits(a.State.X[k], b.State.X[k]));
        EXPECT_TRUE(SameBits(a.State.JZ[k], b.State.JZ[k]));
        EXPECT_EQ(a.Points.PrevPixY[k], b.Points.PrevPixY[k]);
    }
    // Pairs are kept with the lower body first, so just lo < hi is looked at: for three bodies
    // 1-2, 1-3 and 2-3.
    for (int lo = 1; lo <= a.State.BodyCount; ++lo)
        for (int hi = lo + 1; hi <= a.State.BodyCount; ++hi)
            EXPECT_TRUE(SameBits(a.Pairs.EccentricityRef[lo][hi], b.Pairs.EccentricityRef[lo][hi]));
}

TEST(Snapshot, IsReadBackBitForBit)
{
    const TRunSnapshot s = SnapshotOfPass(1234);
    const std::string bytes = CheckpointBytes(s);
    // The first line names the format; the second starts the snapshot's header with its pass and
    // the bits of its time.
    EXPECT_TRUE(bytes.starts_with("trajectories run state 2\nsnapshot 1234 " + ExtendedBits(s.Run.SimTime) + " "));
    const TRunSnapshot back = SnapshotFromCheckpointBytes(bytes, "memory");
    EXPECT_EQ(back.Pass, 1234);
    EXPECT_EQ(back.Origin.Texts, s.Origin.Texts);
    EXPECT_EQ(back.Origin.DecimalSeparator, ",");
    EXPECT_EQ(back.Origin.View.Kind, TView::TKind::Body);
    EXPECT_EQ(back.Origin.View.Body, 2);
    EXPECT_TRUE(back.Origin.View.Zoom == s.Origin.View.Zoom);
    EXPECT_EQ(back.Run.HoldReference, 1);
    ExpectSameRun(back.Run, s.Run);
    ASSERT_EQ(back.Sections.size(), 1u);
    EXPECT_EQ(back.Sections[0].Name, "observer");
    EXPECT_EQ(back.Sections[0].Text, s.Sections[0].Text);
    // Writing the snapshot that was read must give the same bytes, which also covers stored values
    // that the checks above do not name.
    EXPECT_EQ(CheckpointBytes(back), bytes);
}

// One change to a checkpoint's bytes, and the reason it is refused for.
struct TDamage {
    // Becomes the suffix of the test's name, where GoogleTest allows only letters, digits and
    // underscores, and has to differ from case to case.
    const char* Name;
    std::function<std::string(std::string)> Change;
    // A part of the expected message; the rest of it may say more.
    const char* Reason;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// TDamage. Without it a failing case would be printed as raw bytes.
void PrintTo(const TDamage& d, std::ostream* os) { *os << d.Name; }

// The header's length and the checksum made anew, so that only the
// reader's own checks of the lines see the change.
std::string Resealed(const std::string& bytes)
{
    // Replaced gives an empty string when its text is not found. Passed on as it is, it is refused
    // as an empty file, which is not the reason the case expects, so a case whose text has gone
    // from the format fails instead of passing unnoticed.
    if (bytes.empty()) return bytes;
    // head is the start of the header line (25 for the format line "trajectories run state 2"),
    // body the start of the lines after it, and sum the start of the last line, the checksum's.
    const std::size_t head = bytes.find('\n') + 1, body = bytes.find('\n', head) + 1, sum = bytes.rfind("crc32 ");
    std::string header = bytes.substr(head, body - head);
    // The header's last word is the length of the body in bytes, from after the header to before
    // the checksum line. A change such as 0.5 to 0.50 makes it one larger.
    header = header.substr(0, header.rfind(' ') + 1) + std::to_string(sum - body) + "\n";
    const std::string block = header + bytes.substr(body, sum - body);
    // The sum covers the header and the body, but neither the format line nor the checksum line.
    // It is taken with zlib, not with the program's own Crc32.
    const auto crc = static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(block.data()), block.size()));
    return bytes.substr(0, head) + block + "crc32 " + HexDigits(crc, 8, TLetterCase::Lower) + "\n";
}

std::string Replaced(std::string bytes, const std::string& from, const std::string& to)
{
    // Changes the first occurrence only, so the text searched for has to be specific enough to hit
    // the intended line first.
    const std::size_t at = bytes.find(from);
    return at == std::string::npos ? "" : bytes.replace(at, from.size(), to);
}

std::string FlippedAt(std::string bytes, std::size_t at)
{
    // Whatever stood there, the byte differs afterwards and the length stays the same, so only a
    // checksum can notice.
    bytes[at] = bytes[at] == '1' ? '2' : '1';
    return bytes;
}

class DamagedCheckpoint : public testing::TestWithParam<TDamage> {};

TEST_P(DamagedCheckpoint, IsRefusedWithItsReason)
{
    const std::string bytes = CheckpointBytes(SnapshotOfPass(300));
    const std::string damaged = GetParam().Change(bytes);
    // A change that did nothing would leave a sound checkpoint and test nothing.
    ASSERT_NE(damaged, bytes);
    try {
        SnapshotFromCheckpointBytes(damaged, "cp");
        ADD_FAILURE() << "read";
    } catch (const TStateFileError& e) {
        EXPECT_NE(std::string(e.what()).find(GetParam().Reason), std::string::npos) << e.what();
        // The message opens with the name handed to the reader, here "cp", in quotes.
        EXPECT_TRUE(std::string(e.what()).starts_with("'cp': ")) << e.what();
    }
}

// Cases without Resealed are to be caught by the checksum, the header or the file's outline; those
// with it have a correct length and checksum and have to be caught while the lines are read.
// Offsets: size - 3 is the seventh of the checksum's eight digits, as a line break ends the file;
// size - 4 as a length leaves five digits; substr(25) drops the format line, so a second snapshot
// follows the first. The last case spells a comma as \x2c, an escape the reader refuses although
// it would decode to the same text.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedCheckpoint,
    testing::Values(
        TDamage{"a_value_flipped", [](std::string b) { return FlippedAt(b, b.find("body.X.1 ") + 12); },
                "is damaged: its checksum is"},
        TDamage{"the_checksum_flipped", [](std::string b) { return FlippedAt(b, b.size() - 3); },
                "is damaged: its checksum is"},
        TDamage{"the_pass_in_the_header", [](std::string b) { return Replaced(b, "snapshot 300 ", "snapshot 310 "); },
                "is damaged"},
        TDamage{"the_length_in_the_header",
                [](std::string b) { return Replaced(b, "\nsnapshot 300 ", "\nsnapshot 300 x"); },
                "byte 25: not the header of a snapshot"},
        TDamage{"cut_short", [](std::string b) { return b.substr(0, b.size() / 2); }, "the file is cut short"},
        TDamage{"cut_in_its_checksum", [](std::string b) { return b.substr(0, b.size() - 4); },
                "the file is cut short"},
        TDamage{"more_after_it", [](std::string b) { return b + b.substr(25); },
                "a checkpoint holds one snapshot, and more follows it"},
        TDamage{"empty", [](std::string) { return std::string(); }, "the file is empty"},
        TDamage{"a_set_up_file",
                [](std::string) { return std::string("{\n  \"format\": \"trajectories-setup\"\n}\n"); },
                "not a run state (a checkpoint or archive of trajectories-run): its first line is '{'"},
        TDamage{"a_newer_version",
                [](std::string b) { return Replaced(b, "trajectories run state 2\n", "trajectories run state 3\n"); },
                "written by a newer version of the program (format 3; this one reads format 2)"},
        TDamage{"a_version_before_the_first",
                [](std::string b) { return Replaced(b, "trajectories run state 2\n", "trajectories run state 0\n"); },
                "line 1: not a version of the format this program knows: 'trajectories run state 0'"},
        TDamage{"digits_that_do_not_match_the_bits",
                [](std::string b) { return Resealed(Replaced(b, " 0.5\n", " 0.50\n")); },
                "line 38: origin.view.zoom.CentreX: the digits '0.50' do not match the bits 3ffe:8000000000000000"},
        TDamage{"a_line_out_of_place", [](std::string b) { return Resealed(Replaced(b, "run.Dt ", "run.Dx ")); },
                "expected 'run.Dt …'"},
        TDamage{"more_bodies_than_a_run_holds",
                [](std::string b) { return Resealed(Replaced(b, "body.BodyCount 3\n", "body.BodyCount 11\n")); },
                "a run can take at most 10 bodies, not 11"},
        TDamage{"a_bad_escape_in_a_text",
                [](std::string b) { return Resealed(Replaced(b, "origin.Edit3 \"0,2\"", "origin.Edit3 \"0\\x2c2\"")); },
                "origin.Edit3: a bad escape in the text"}),
    [](const testing::TestParamInfo<TDamage>& info) { return std::string(info.param.Name); });

TEST(Archive, FindsEverySnapshotByItsHeaderAndIgnoresACutLastAppend)
{
    TempDir dir;
    const std::string path = dir / "ar";
    {
        // The inner scope closes the writer before the file is read and indexed.
        TArchiveWriter archive(path, false);
        for (const std::int64_t pass : {10, 20, 30}) archive.Append(SnapshotOfPass(pass));
    }
    const std::string whole = Bytes(path);
    TStateFileIndex index = IndexStateFile(path);
    ASSERT_EQ(index.Kind, TStateFileKind::Archive);
    ASSERT_EQ(index.Snapshots.size(), 3u);
    EXPECT_EQ(index.Snapshots[1].Pass, 20);
    // Of the passes 10, 20 and 30, the latest not after 29 is 20. Nothing lies at or before 9, so
    // the result is empty.
    EXPECT_EQ(LatestAtOrBefore(index, 29)->Pass, 20);
    EXPECT_FALSE(LatestAtOrBefore(index, 9));
    EXPECT_EQ(ReadSnapshot(path, index, index.Snapshots[2]).Pass, 30);
    EXPECT_TRUE(index.Note.empty());

    // An append cut short: ignored with a note; the next append cuts it off.
    const std::string fourth = CheckpointBytes(SnapshotOfPass(40)).substr(25);
    Write(path, whole + fourth.substr(0, 777));
    index = IndexStateFile(path);
    EXPECT_EQ(index.Snapshots.size(), 3u);
    // The length up to the end of the last whole snapshot, which is where the next append has to
    // begin.
    EXPECT_EQ(index.SoundLength, whole.size());
    EXPECT_NE(index.Note.find("the incomplete last snapshot at byte " + std::to_string(whole.size()) +
                              " (an interrupted append) is ignored"),
              std::string::npos)
        << index.Note;
    // The temporary writer is gone at the end of the statement, so the file is complete when the
    // next line reads it.
    TArchiveWriter(path, true).Append(SnapshotOfPass(40));
    // Equal to the byte: the 777 bytes of the broken append are gone, not left between the third
    // snapshot and the new one.
    EXPECT_EQ(Bytes(path), whole + fourth);
    // Passes it holds already are not appended again.
    TArchiveWriter(path, true).Append(SnapshotOfPass(20));
    EXPECT_EQ(Bytes(path), whole + fourth);
}

TEST(Archive, ADamagedEarlierSnapshotIsRefusedWhereItIs)
{
    TempDir dir;
    const std::string path = dir / "ar";
    // This writer is still open when the file is read below, so the test relies on each Append
    // having put its bytes into the file by the time it returns.
    TArchiveWriter archive(path, false);
    for (const std::int64_t pass : {10, 20}) archive.Append(SnapshotOfPass(pass));
    std::string bytes = Bytes(path);
    const std::size_t second = bytes.find("snapshot 20 ");
    // The search starts at the second header, since the first snapshot has a body.X.2 line too.
    // The same offset is what the message must report.
    Write(path, FlippedAt(bytes, bytes.find("body.X.2 ", second) + 12));
    // Indexing does not throw although the second snapshot is damaged; that comes out when the
    // snapshot itself is read. The first one stays readable.
    const TStateFileIndex index = IndexStateFile(path);
    EXPECT_NO_THROW(ReadSnapshot(path, index, index.Snapshots[0]));
    try {
        ReadSnapshot(path, index, index.Snapshots[1]);
        ADD_FAILURE();
    } catch (const TStateFileError& e) {
        EXPECT_NE(
            std::string(e.what()).find("the snapshot of pass 20 at byte " + std::to_string(second) + " is damaged"),
            std::string::npos)
            << e.what();
    }
}

// The files of every version, kept in the suite: a later version that
// cannot read them, or resumes them to another state, fails here (and the
// runner's tests resume those with analysis sections).
TEST(Fixtures, OfEveryVersionAreReadAndResumedToTheirKnownRows)
{
    const std::string folder = TRAJECTORIES_ARCHIVE_FIXTURES;
    for (const std::string name : {"default-pass-5000.checkpoint", "default-to-5000.archive"}) {
        const std::string path = folder + "/" + name;
        const TStateFileIndex index = IndexStateFile(path);
        EXPECT_EQ(index.Format, 1) << name;
        const TRunSnapshot s = ReadSnapshot(path, index, index.Snapshots.back());
        EXPECT_EQ(s.Format, 1) << name;
        EXPECT_EQ(s.Pass, 5000) << name;
        // Runs to pass 8000 with the hold at 3000. The snapshot is of pass 5000, so the hold is
        // already past and its references can come only from the file.
        TScriptedFrontEnd rest(8000, 3000);
        rest.Record.Readouts = TScriptedFrontEnd::TReadouts::Last;
        ContinueTrajectories(rest, ContinuationOf(s));
        // trajectories-run --passes 8000 --every 8000 --hold-after 3000, bodies 1 and 3.
        const TBodyState& b = rest.FinalState();
        // Up to 21 significant digits are compared as text, enough to tell any two 64-bit
        // significands apart, so a resumed run that drifts by one last bit fails.
        EXPECT_EQ(ExtendedText(rest.FinalSimTime()), "0.1415841626875110826") << name;
        EXPECT_EQ(ExtendedText(b.X[1]), "0.131865272387335402422") << name;
        EXPECT_EQ(ExtendedText(b.VY[1]), "-0.265849935974073237516") << name;
        EXPECT_EQ(ExtendedText(b.Y[3]), "0.141444046855983831943") << name;
        // ... --readout: the pair 1-2 red against the references held since pass 3000.
        ASSERT_EQ(rest.LastReadout().size(), 10u);
        EXPECT_EQ(rest.LastReadout()[0].Text, "a1-2= 0.22222222909571");
        EXPECT_EQ(rest.LastReadout()[0].Colour, ColourRed);
        EXPECT_EQ(rest.LastReadout()[9].Text, "t=0.022216798309212");
    }
    const TStateFileIndex archive = IndexStateFile(folder + "/default-to-5000.archive");
    // Pass 0, the state before the first pass, has a snapshot of its own. The last of the four is
    // the one of pass 5000 that the loop resumed.
    ASSERT_EQ(archive.Snapshots.size(), 4u);
    EXPECT_EQ(archive.Snapshots[0].Pass, 0);
    EXPECT_EQ(archive.Snapshots[1].Pass, 2000);
    const TStateFileIndex latest = IndexStateFile(folder + "/circumbinary-escaped-pass-2460000.checkpoint");
    EXPECT_EQ(latest.Format, 2);
    EXPECT_EQ(latest.Snapshots.front().Pass, 2460000);
}

// The analysis section of a fixture, read into an analysis with these
// switches as the file's format has it.
void ReadFixtureAnalysis(const std::string& name, const TAnalysisSwitches& switches)
{
    const std::string path = std::string(TRAJECTORIES_ARCHIVE_FIXTURES) + "/" + name;
    const TStateFileIndex index = IndexStateFile(path);
    // Exceptions from here on are left to the caller, which either expects none or looks at the
    // reason.
    const TRunSnapshot s = ReadSnapshot(path, index, index.Snapshots.back());
    const TSnapshotSection* section = s.Section(AnalysisSectionName);
    // A failed ASSERT leaves only this helper; the test that called it goes on.
    ASSERT_TRUE(section) << name;
    TRunAnalysis analysis(switches);
    // The section's first line number lets the reader count lines as in the whole file, and the
    // format tells it which fields to expect.
    TStoredLineReader in(section->Text, section->FirstLine, s.Format);
    ReadAnalysisSection(in, analysis, s.Run.State.BodyCount);
    // Lines left over mean that reader and file disagree about the fields, so they count as a
    // failure.
    in.ExpectEnd();
}

// Format 1 held the periapsis meter as it is now, but neither the escape
// of a body from the others nor the stall: its events cannot go on.
TEST(Fixtures, AnAnalysisOfFormatOneIsReadWithoutItsEvents)
{
    EXPECT_NO_THROW(ReadFixtureAnalysis("rosette-pass-200000.format1.checkpoint", {false, true, 100}));
    try {
        ReadFixtureAnalysis("lagrange-events-pass-3000.format1.checkpoint", {true, false, 100});
        ADD_FAILURE() << "read";
    } catch (const TStoredFormatError& e) {
        // Compared whole: Reason holds the bare reason, with neither file name nor line in front.
        EXPECT_EQ(e.Reason, "written before the escape rule changed (format 1): events cannot be resumed exactly");
    }
    // The format 2 file is read with both switches on, the first one included, which the format 1
    // file above was refused for.
    EXPECT_NO_THROW(ReadFixtureAnalysis("circumbinary-escaped-pass-2460000.checkpoint", {true, true, 10}));
}

// Snapshots of this version cannot go into an archive whose first line
// names an earlier one.
TEST(Fixtures, AnArchiveOfFormatOneIsNotAppendedTo)
{
    TempDir dir;
    const std::string path = dir / "ar";
    const std::string kept = Bytes(std::string(TRAJECTORIES_ARCHIVE_FIXTURES) + "/default-to-5000.archive");
    // A copy, so that a failing test cannot alter the fixture the other tests read.
    Write(path, kept);
    try {
        // Pass 6000 lies after the archive's last, 5000, so the append cannot be passed over as
        // one the archive already holds. Opening and appending are both inside the try, and either
        // may refuse.
        TArchiveWriter(path, true).Append(SnapshotOfPass(6000));
        ADD_FAILURE() << "appended";
    } catch (const TStateFileError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "'" + path + "': an archive of format 1, to which snapshots of format 2 cannot be appended");
    }
    // The refusal has to come before anything is written or cut off.
    EXPECT_EQ(Bytes(path), kept);
}

// The format's page names every field that a snapshot holds.
TEST(Fixtures, ThePageDocumentsEveryField)
{
    const std::string page = Bytes(TRAJECTORIES_RUN_STATE_PAGE);
    // The analysis section's names come from the program itself, so fields that neither fixture
    // happens to hold are looked up as well.
    std::vector<std::string> names = AnalysisSectionFieldNames();
    for (const char* fixture : {"default-pass-5000.checkpoint", "circumbinary-escaped-pass-2460000.checkpoint"}) {
        std::istringstream lines(Bytes(std::string(TRAJECTORIES_ARCHIVE_FIXTURES) + "/" + fixture));
        // A field's name is the line up to its first blank; a line without one is taken whole.
        for (std::string line; std::getline(lines, line);) names.push_back(line.substr(0, line.find(' ')));
    }
    for (std::string name : names) {
        // Indices as the page writes them.
        name = std::regex_replace(name, std::regex("^pair\\.(\\w+)\\.[0-9]+\\.[0-9]+$"), "pair.$1.LO.HI");
        name = std::regex_replace(name, std::regex("^analysis\\.pair\\.[0-9]+\\.[0-9]+\\."), "analysis.pair.I.J.");
        // Has to come after the two pair rules: run first, it would turn pair.EccentricityRef.1.2
        // into pair.EccentricityRef.1.K, which the pair rule no longer matches. What is left for
        // it are single indices, such as body.X.1, which becomes body.X.K.
        name = std::regex_replace(name, std::regex("\\.[0-9]+$"), ".K");
        name = std::regex_replace(name, std::regex("^origin\\.Edit[0-9]+$"), "origin.EditN");
        name = std::regex_replace(name, std::regex("^runner\\.rows\\.readout\\.[0-9]+\\."), "runner.rows.readout.N.");
        // These words open the lines that frame a snapshot and its sections and are not fields.
        if (name.empty() || name == "trajectories" || name == "snapshot" || name == "crc32" || name == "section")
            continue;
        // The backquotes are part of the search, so a name is not found merely as a piece of a
        // longer one.
        EXPECT_NE(page.find("`" + name + "`"), std::string::npos) << name;
    }
}

}  // namespace
