// A sweep with --megno: each job's indicator in the table as the runner,
// run by the test as a process of its own on the job's set-up, writes it,
// and as the engine's own run with the indicator (RunWithMegno) has it to
// the last bit; the picture of mean_megno or lcn marks a job whose
// indicator a capture ended in a colour of its own, which the key names.
#include <gtest/gtest.h>

#include <unistd.h>

#include <QColor>
#include <QImage>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "setups/json.h"
#include "setups/setup_file.h"
#include "tests/cli/read_number.h"
#include "tests/cli/run_process.h"
#include "tests/run/megno_support.h"

namespace fs = std::filesystem;

namespace {

constexpr std::int64_t kPasses = 20000;
const std::string kInside = "0.5713969053439156", kCircular = "6378.829072412538";

std::vector<std::map<std::string, std::string>> Table(const fs::path& csv)
{
    std::ifstream in(csv);
    auto cells = [](const std::string& line) {
        std::vector<std::string> out;
        std::istringstream fields(line);
        for (std::string cell; std::getline(fields, cell, ',');) out.push_back(cell);
        if (!line.empty() && line.back() == ',') out.emplace_back();
        return out;
    };
    std::string line;
    std::getline(in, line);
    const std::vector<std::string> names = cells(line);
    std::vector<std::map<std::string, std::string>> rows;
    while (std::getline(in, line)) {
        const std::vector<std::string> values = cells(line);
        EXPECT_EQ(values.size(), names.size()) << line;
        auto& row = rows.emplace_back();
        for (std::size_t c = 0; c < values.size() && c < names.size(); ++c) row[names[c]] = values[c];
    }
    return rows;
}

class MegnoSweep : public testing::Test {
protected:
    // The orbit inside the innermost stable one, as the set-up has it (it
    // is captured), and moved out or sped up (it stays): four jobs.
    static void SetUpTestSuite()
    {
        char path[] = "/tmp/trajectories-megno-sweep-XXXXXX";
        ASSERT_NE(mkdtemp(path), nullptr) << std::strerror(errno);
        folder_ = new fs::path(path);
        const TProcessResult r = RunProgram(
            TRAJECTORIES_SWEEP,
            {"--out",   Out().string(), "--preset",   "isco-inside", "--vary", "vy2",      kCircular,
             "7500",    "--vary",       "x2",         kInside,       "0.6",    "--passes", std::to_string(kPasses),
             "--megno", "--figure",     "mean_megno", "--jobs",      "2",      "--runner", TRAJECTORIES_RUN});
        ASSERT_EQ(r.Status, 0) << r.Err;
    }
    static void TearDownTestSuite()
    {
        fs::remove_all(*folder_);
        delete folder_;
    }
    static fs::path Out() { return *folder_ / "sweep"; }
    static bool Captured(const std::map<std::string, std::string>& row)
    {
        return row.at("vy2") == kCircular && row.at("x2") == kInside;
    }

    static fs::path* folder_;
};
fs::path* MegnoSweep::folder_ = nullptr;

TEST_F(MegnoSweep, TheTableHoldsEachJobsIndicatorAsTheRunnerAndTheEngineHaveIt)
{
    const auto rows = Table(Out() / "results.csv");
    ASSERT_EQ(rows.size(), 4u);
    for (const auto& row : rows) {
        const std::string job = row.at("job");
        EXPECT_EQ(row.at("megno_ended"), Captured(row) ? "capture" : "") << job;

        const fs::path setupFile = Out() / "jobs" / job / "setup.json";
        const TProcessResult runner =
            RunProgram(TRAJECTORIES_RUN, {"--quiet", "--setup", setupFile.string(), "--passes", std::to_string(kPasses),
                                          "--megno", "--summary", "-"});
        ASSERT_EQ(runner.Status, 0) << runner.Err;
        const TJsonValue summary = ParseJson(runner.Out);
        EXPECT_EQ(row.at("mean_megno"), summary.Find("mean_megno")->Text) << job;
        EXPECT_EQ(row.at("lcn"), summary.Find("lcn")->Text) << job;

        const TSetup setup = ReadSetupFile(setupFile.string());
        const TMegnoRun engine = RunWithMegno(setup.Texts, setup.DecimalSeparator, setup.Newtonian, kPasses, kPasses);
        const TMegnoValues last = engine.Rows.back().Values;
        EXPECT_TRUE(SameBits({ReadNumber(row.at("mean_megno")), ReadNumber(row.at("lcn"))}, {last.MeanMegno, last.Lcn}))
            << job;
        EXPECT_EQ(engine.Ending ? MegnoEndingName(*engine.Ending) : std::string(), row.at("megno_ended")) << job;
    }
}

// The cell of each job at its centre, the plot laid out as the pictures
// lay it out: 640 × 500 pixels from (110, 50), the first text of the
// second field at the bottom.
QColor CellColour(const QImage& image, int i, int j)
{
    return image.pixelColor(110 + (i * 320) + 160, 550 - (j * 250) - 125);
}

TEST_F(MegnoSweep, ThePictureMarksTheCapturedJobInAColourOfItsOwnThatTheKeyNames)
{
    for (const char* figure : {"mean_megno", "lcn"}) {
        const fs::path png = *folder_ / (std::string(figure) + ".png");
        const TProcessResult r =
            RunProgram(TRAJECTORIES_SWEEP, {"gather", Out().string(), "--figure", figure, "--png", png.string()});
        ASSERT_EQ(r.Status, 0) << r.Err;
        QImage image(QString::fromStdString(png.string()));
        ASSERT_FALSE(image.isNull()) << figure;
        // vy2's first text and x2's first: the captured orbit.
        const QColor mark = CellColour(image, 0, 0);
        for (auto [i, j] : {std::pair{1, 0}, {0, 1}, {1, 1}}) EXPECT_NE(CellColour(image, i, j), mark) << figure;
        // Not a colour of the ramp, whose key runs down at x = 790 beside the plot.
        std::set<QRgb> ramp, below;
        for (int y = 51; y < 549; ++y) ramp.insert(image.pixel(790, y));
        EXPECT_EQ(ramp.count(mark.rgb()), 0u) << figure;
        for (int y = 560; y < image.height(); ++y) below.insert(image.pixel(790, y));
        EXPECT_EQ(below.count(mark.rgb()), 1u) << figure << ": the key does not show the mark";
    }
    // Another figure takes no mark: the captured job is a value like any.
    const fs::path passes = *folder_ / "passes.png";
    ASSERT_EQ(RunProgram(TRAJECTORIES_SWEEP, {"gather", Out().string(), "--figure", "passes", "--png", passes.string()})
                  .Status,
              0);
    const QImage image(QString::fromStdString(passes.string()));
    EXPECT_EQ(CellColour(image, 0, 0), CellColour(image, 1, 1));
}

}  // namespace
