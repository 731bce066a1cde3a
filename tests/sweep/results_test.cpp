// The sweep's table of results: each column takes its value from the right
// place of a job's summary, as the summary wrote it, and a job without one
// says how it stands. The summary is one of the test's own, every figure a
// value of its own, so that a column wired to another shows.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/analysis_writers.h"
#include "sweep/gather.h"
#include "tests/cli/run_process.h"

namespace fs = std::filesystem;

namespace {

std::string Bytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

void Write(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// The job's summary with the test's own figures, its other lines (the
// version, the fields of the job's set-up) as the runner wrote them.
std::string WithOwnFigures(const std::string& summary)
{
    std::vector<std::string> lines;
    std::istringstream in(summary);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    EXPECT_EQ(lines.size(), 9u) << summary;
    lines.resize(9);
    lines[4] = R"( "passes":7,"passes_asked":9,"final_t":0.5,"smallest_step":0.25,"largest_step":0.75,)";
    lines[5] = R"( "E0":-1.5,"final_E":null,"largest_abs_dE":1e-3,"largest_abs_dP":2e-3,"largest_abs_dL":3e-3,)";
    lines[6] = R"( "events":{"close_approach":1,"isco":2,"capture":3,"plunge":4,"escape":5,"stall":6},)";
    lines[7] = R"( "ended":{"by":"error","message":"a message, with a comma"},)";
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

class SweepResults : public testing::Test {
protected:
    void SetUp() override
    {
        char path[] = "/tmp/trajectories-results-XXXXXX";
        ASSERT_NE(mkdtemp(path), nullptr) << std::strerror(errno);
        folder_ = fs::path(path);
        out_ = folder_ / "sweep";
        const TProcessResult r =
            RunProgram(TRAJECTORIES_SWEEP, {"--out", out_.string(), "--preset", "default", "--vary", "step", "1",
                                            "--passes", "30", "--jobs", "1", "--runner", TRAJECTORIES_RUN});
        ASSERT_EQ(r.Status, 0) << r.Err;
    }
    void TearDown() override { fs::remove_all(folder_); }

    // The table's header and its one row, as gather writes them.
    std::pair<std::string, std::string> Gathered(const std::vector<std::string>& options = {})
    {
        std::vector<std::string> args = {"gather", out_.string()};
        args.insert(args.end(), options.begin(), options.end());
        RunProgram(TRAJECTORIES_SWEEP, args);
        std::istringstream table(Bytes(out_ / "results.csv"));
        std::string header, row;
        std::getline(table, header);
        std::getline(table, row);
        return {header, row};
    }

    fs::path folder_, out_;
};

TEST_F(SweepResults, EachColumnFromItsPlaceInTheSummary)
{
    const fs::path summary = out_ / "jobs" / "0001" / "summary.json";
    Write(summary, WithOwnFigures(Bytes(summary)));
    const auto [header, row] = Gathered();
    EXPECT_EQ(header,
              "job,step,passes,final_t,largest_abs_dE,largest_abs_dP,largest_abs_dL,events_close_approach,events_isco,"
              "events_capture,events_plunge,events_escape,events_stall,ended,message");
    EXPECT_EQ(row, "0001,1,7,0.5,1e-3,2e-3,3e-3,1,2,3,4,5,6,error,\"a message, with a comma\"");
}

// Each figure names an entry of the runner's summary, of the kind it says.
TEST(SweepResultColumns, EachNamesAnEntryOfTheSummary)
{
    const TRecordTable<TRunSummary> summary = SummaryColumns();
    for (const TResultColumn& c : ResultColumns()) {
        const auto entry =
            std::find_if(summary.begin(), summary.end(), [&](const auto& s) { return std::string(s.Name) == c.Key; });
        ASSERT_NE(entry, summary.end()) << c.Name;
        EXPECT_EQ(entry->Value.Kind(), c.Member ? TColumnKind::Json : c.Kind) << c.Name;
    }
}

TEST_F(SweepResults, AJobWithoutASummarySaysHowItStands)
{
    const fs::path job = out_ / "jobs" / "0001";
    fs::remove(job / "summary.json");
    Write(job / "stderr.txt", "the first line\nthe second\n");
    EXPECT_EQ(Gathered({"--partial"}).second, "0001,1,,,,,,,,,,,,unfinished,the first line");
}

}  // namespace
