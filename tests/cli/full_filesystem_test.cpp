// The runner on a real file system that has filled up, as a user's disk
// does: the file is made and then cannot grow (no blocks left), or cannot
// be made at all (no inodes left). Each output ends with status 4, the file
// and the reason, leaves the file that was there before as it was, and
// leaves no temporary file behind. A small tmpfs stands in for the disk;
// where mounting is not allowed the cases are skipped.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cli_support.h"
#include "tests/full_disk/full_filesystem.h"

namespace fs = std::filesystem;

namespace {

struct FullFilesystemCase {
    const char* Name;
    TFill Fill;
    Args Arguments;    // "out" names the output in the full file system
    std::string File;  // the file the message names, in that file system
};

void PrintTo(const FullFilesystemCase& c, std::ostream* os) { PrintArguments(c.Arguments, os); }

class FullFilesystem : public testing::TestWithParam<FullFilesystemCase> {
protected:
    void SetUp() override
    {
        if (!disk_.Mounted()) GTEST_SKIP() << disk_.WhyNot();
    }

    fs::path Path(const std::string& name) const { return disk_.Path(name); }

    TFullFilesystem disk_;
};

TEST_P(FullFilesystem, IsStatusFourAndKeepsTheOldFile)
{
    const FullFilesystemCase& c = GetParam();
    // A sequence of frames goes into a folder of its own, with no old frame
    // to keep; every other output replaces an old file.
    const bool frames = c.File != "out";
    if (frames) fs::create_directory(Path("out"));
    else disk_.Put("out", "old");
    disk_.Fill(c.Fill);

    Args args = {"--passes", "2000", "--every", "100"};
    for (const std::string& a : c.Arguments) args.push_back(a == "out" ? Path("out").string() : a);
    TProcessSetup setup;
    setup.Output = TProcessSetup::TOutput::File;
    setup.OutputFile = "/dev/null";
    const TProcessResult r = RunCli(args, ".", setup);
    EXPECT_EQ(r.Status, 4);
    EXPECT_EQ(r.Err, "trajectories-run: cannot write '" + Path(c.File).string() + "': No space left on device\n");
    if (!frames) {
        EXPECT_EQ(FileText(Path("out")), "old");
    }
    EXPECT_EQ(disk_.OutputNames(), std::vector<std::string>{"out"});
}

const FullFilesystemCase kCases[] = {
    {"PngNoBlocks", TFill::Blocks, {"--png", "out"}, "out"},
    {"PngNoInodes", TFill::Inodes, {"--png", "out"}, "out"},
    {"SvgNoBlocks", TFill::Blocks, {"--svg", "out"}, "out"},
    {"SvgNoInodes", TFill::Inodes, {"--svg", "out"}, "out"},
    {"DiagnosticsNoBlocks", TFill::Blocks, {"--diagnostics", "out"}, "out"},
    {"DiagnosticsNoInodes", TFill::Inodes, {"--diagnostics", "out"}, "out"},
    {"SummaryNoBlocks", TFill::Blocks, {"--summary", "out"}, "out"},
    {"SummaryNoInodes", TFill::Inodes, {"--summary", "out"}, "out"},
    {"FramesNoBlocks", TFill::Blocks, {"--frames", "out", "--frame-every", "1000"}, "out/frame-000001.png"},
    {"FramesNoInodes", TFill::Inodes, {"--frames", "out", "--frame-every", "1000"}, "out/frame-000001.png"},
};

INSTANTIATE_TEST_SUITE_P(Cases, FullFilesystem, testing::ValuesIn(kCases), CaseName<FullFilesystemCase>);

// The SVG's vertices in a temporary folder on the full file system: the
// first write that does not fit loses the picture, and the run ends at the
// end of that pass, long before the passes asked for.
class FullTemporaryFolder : public FullFilesystem {};

TEST_P(FullTemporaryFolder, LosesTheSvgAndEndsTheRunEarly)
{
    disk_.Fill(GetParam().Fill);
    const std::string svg = testing::TempDir() + "full_filesystem_test.svg";
    TProcessSetup setup;
    setup.Environment = {"TMPDIR=" + Path("").string()};
    // A light body on a wide circle around a heavy one, with steps so
    // coarse that it leaves a vertex in every pass.
    const TProcessResult r =
        RunCli({"--passes", "200000", "--every", "1000", "--svg", svg,      "--count", "2",       "--step", "0.01",
                "--x1",     "0",      "--y1",    "0",    "--vx1", "0",      "--vy1",   "0",       "--m1",   "1",
                "--x2",     "1.5",    "--vx2",   "0",    "--vy2", "0.8165", "--m2",    "0.000001"},
               ".", setup);
    EXPECT_EQ(r.Status, 4);
    EXPECT_EQ(r.Err, "trajectories-run: cannot write '" + svg + "': its points' temporary file in '" +
                         Path("").string() + "': No space left on device\n");
    const std::vector<std::string> rows = Lines(r.Out);
    ASSERT_GE(rows.size(), 2u);
    EXPECT_LT(ReadWhole(rows.back().substr(0, rows.back().find(','))), 1000) << "the run went on";
    EXPECT_FALSE(fs::exists(svg));
    EXPECT_EQ(disk_.OutputNames(), std::vector<std::string>{});
}

const FullFilesystemCase kTemporaryCases[] = {
    {"NoBlocks", TFill::Blocks, {}, ""},
    {"NoInodes", TFill::Inodes, {}, ""},
};

INSTANTIATE_TEST_SUITE_P(Cases, FullTemporaryFolder, testing::ValuesIn(kTemporaryCases), CaseName<FullFilesystemCase>);

}  // namespace
