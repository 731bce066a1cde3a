/*
 * Builds a sweep's results table and writes it as CSV. GatherResults walks the job folders and
 * makes a row from a job's varied texts followed by cells from its summary or, without one, from
 * its state and reason. The header and both ways of making cells loop over ResultColumns() in the
 * same order, which keeps each cell under its heading. The --megno columns are filled like the
 * others and taken out at the end if no summary held them. Trouble with a single job's folder or
 * varied texts is noted in Problems, and the walk goes on.
 */
#include "sweep/gather.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <sstream>

#include "setups/json.h"
#include "sweep/files.h"
#include "sweep/job.h"
#include "sweep/plan.h"
#include "sweep/sweep.h"

namespace fs = std::filesystem;

// Key and Member form a path into the summary: events_isco is read from "isco" inside "events",
// while final_t has no Member and is read directly. The shorter entries are positional, so they
// depend on the order of the fields in TResultColumn.
const std::vector<TResultColumn>& ResultColumns()
{
    using enum TResultColumn::TWithoutSummary;
    static const std::vector<TResultColumn> columns = {
        {"passes", "", "the passes the run completed", TColumnKind::Whole, "passes"},
        {"final_t", "T", "simulated time at the end", TColumnKind::Extended, "final_t"},
        {"largest_abs_dE", "1", "the largest |dE| over every pass", TColumnKind::Extended, "largest_abs_dE"},
        {"largest_abs_dP", "1", "the largest |dP| over every pass", TColumnKind::Extended, "largest_abs_dP"},
        {"largest_abs_dL", "1", "the largest |dL| over every pass", TColumnKind::Extended, "largest_abs_dL"},
        {"events_close_approach", "", "close approaches", TColumnKind::Whole, "events", "close_approach"},
        {"events_isco", "", "crossings inside 3 rs", TColumnKind::Whole, "events", "isco"},
        {"events_capture", "", "captures", TColumnKind::Whole, "events", "capture"},
        {"events_plunge", "", "plunges", TColumnKind::Whole, "events", "plunge"},
        {"events_escape", "", "escapes", TColumnKind::Whole, "events", "escape"},
        {"events_stall", "", "stalls of time", TColumnKind::Whole, "events", "stall"},
        {"ended", "",
         "how the run ended: normally, stop_event, error or signal; unfinished or damaged without a summary",
         TColumnKind::Text, "ended", "by", State},
        {"message", "", "the run's error; the reason a job is damaged, or the first line of its standard error",
         TColumnKind::Text, "ended", "message", Reason},
        {.Name = "mean_megno",
         .Unit = "1",
         .Meaning = "MEGNO's running mean <Y> at the end: near 2 for regular motion, above for chaotic",
         .Kind = TColumnKind::Extended,
         .Key = "mean_megno",
         .Megno = true},
        {.Name = "lcn",
         .Unit = "1/T",
         .Meaning = "the Lyapunov characteristic number at the end",
         .Kind = TColumnKind::Extended,
         .Key = "lcn",
         .Megno = true},
        {.Name = "megno_ended",
         .Unit = "",
         .Meaning = "what ended the indicators before the run: escape, plunge, capture or overflow; empty if nothing",
         .Kind = TColumnKind::Text,
         .Key = "megno_ended",
         .Member = "by",
         .Megno = true},
    };
    return columns;
}

namespace {

// A summary value as the CSV shows it: numbers as written, null as "".
std::string Cell(const TJsonValue* v)
{
    // A key the summary lacks and a key that holds null both give an empty cell.
    if (!v || v->Kind == TJsonValue::TKind::Null) return "";
    if (v->Kind == TJsonValue::TKind::Bool) return v->Bool ? "true" : "false";
    return v->Text;
}

// Cells of a job that has no summary of its own: how it stands, and its
// reason or the first line of its standard error (not run yet, cut short,
// or refused by the runner), if any.
std::vector<std::string> CellsWithoutSummary(const std::string& jobDir, const TJobStatus& status)
{
    std::string reason;
    if (status.State == TJobState::Damaged) {
        reason = status.Reason;
    } else {
        // FirstLineOf gives "" when there is no such file, so a job that never started gets an
        // empty message and no exception.
        reason = FirstLineOf((fs::path(jobDir) / JobErrorFile).string(), MaxMessageLineBytes);
    }
    std::vector<std::string> cells;
    // One cell is added for every column, empty or not, so that these rows are as wide as those
    // made by SummaryCells.
    for (const TResultColumn& c : ResultColumns()) {
        using enum TResultColumn::TWithoutSummary;
        switch (c.WithoutSummary) {
        case Empty: cells.emplace_back(); break;
        case State: cells.emplace_back(status.State == TJobState::Damaged ? "damaged" : "unfinished"); break;
        case Reason: cells.push_back(reason); break;
        }
    }
    return cells;
}

std::vector<std::string> SummaryCells(const TJsonValue& summary)
{
    std::vector<std::string> cells;
    for (const TResultColumn& c : ResultColumns()) {
        const TJsonValue* value = summary.Find(c.Key);
        // A missing key leaves the pointer null and ends the descent; Cell then turns it into an
        // empty text.
        if (value && c.Member) value = value->Find(c.Member);
        cells.push_back(Cell(value));
    }
    return cells;
}

// Leaves out the columns of --megno, where no summary holds them.
void WithoutMegnoColumns(TResults& results)
{
    // The mask is worked out from the full header before anything is removed. The header is itself
    // filtered below, and the rows still need the positions it had at first.
    std::vector<bool> kept;
    for (const std::string& name : results.Columns) {
        const auto& all = ResultColumns();
        kept.push_back(std::none_of(all.begin(), all.end(), [&](const auto& c) { return c.Megno && name == c.Name; }));
    }
    auto keep = [&](std::vector<std::string>& cells) {
        std::vector<std::string> left;
        for (std::size_t c = 0; c < cells.size(); ++c)
            if (c >= kept.size() || kept[c]) left.push_back(std::move(cells[c]));
        cells = std::move(left);
    };
    keep(results.Columns);
    for (auto& row : results.Rows) keep(row);
}

// Both conditions are needed: a run that failed after three passes also ended by "error", but its
// passes read "3", so its inputs could be run and it is not counted. Numbers keep their written
// text, hence the comparison with "0".
bool EndedBeforeFirstPass(const TJsonValue& summary)
{
    const TJsonValue* ended = summary.Find("ended");
    const TJsonValue* by = ended ? ended->Find("by") : nullptr;
    const TJsonValue* passes = summary.Find("passes");
    return by && by->Kind == TJsonValue::TKind::String && by->Text == "error" && passes &&
           passes->Kind == TJsonValue::TKind::Number && passes->Text == "0";
}

std::string CsvField(const std::string& text)
{
    // A text with a comma, quote or line break is put in quotes and its own quotes are doubled: 5"
    // gun, old becomes "5"" gun, old". Other texts go out unchanged.
    if (text.find_first_of(",\"\n\r") == std::string::npos) return text;
    std::string quoted = "\"";
    for (char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

bool IsFieldName(const std::string& name)
{
    // FieldByName reports an unknown name by throwing, so the exception serves as the answer here.
    // GatherResults asks this first, and ColumnName then looks up only names that are known.
    try {
        FieldByName(name);
        return true;
    } catch (const SweepError&) {
        return false;
    }
}

// Skips the two leading characters of the option, so that "--step" gives the column "step".
std::string ColumnName(const std::string& editName) { return FieldByName(editName).Option + 2; }

}  // namespace

std::vector<std::string> TableColumns(const std::vector<std::string>& variedColumns)
{
    std::vector<std::string> columns = {"job"};
    columns.insert(columns.end(), variedColumns.begin(), variedColumns.end());
    for (const TResultColumn& c : ResultColumns()) columns.emplace_back(c.Name);
    return columns;
}

void CheckFigure(const std::string& figure, const std::vector<std::string>& columns)
{
    if (std::find(columns.begin(), columns.end(), figure) != columns.end()) return;
    std::string names;
    // Starts at 1 because column 0 is the job's folder, not a figure.
    for (std::size_t c = 1; c < columns.size(); ++c) names += (c > 1 ? ", " : "") + columns[c];
    throw SweepError("--figure: no figure named '" + figure + "' in the results (" + names + ")");
}

TResults GatherResults(const std::string& outDir)
{
    TResults results;
    std::vector<std::string> variedNames;  // the first job's, which every job shares
    bool megno = false;                    // a summary holds the chaos indicators
    // A job whose folder is missing or whose varied texts cannot be used gets a problem and no
    // row. One that is unfinished, or damaged by its status, gets both a problem and a row.
    for (const std::string& job : JobFolders(outDir)) {
        const std::string name = fs::path(job).filename().string();
        if (!fs::is_directory(job)) {
            results.Problems.push_back(job + ": missing");
            continue;
        }
        std::vector<std::pair<std::string, std::string>> varied;
        try {
            varied = VariedTexts(job);
        } catch (const SweepError& e) {
            results.Problems.push_back(job + ": damaged: " + e.what());
            continue;
        }
        std::vector<std::string> names;
        bool known = true;
        for (const auto& [field, text] : varied) {
            names.push_back(field);
            known = known && IsFieldName(field);
        }
        // The fields must have the same names in the same order as in the first usable job,
        // because there is one header for all rows. With "a, b" first, a job giving "b, a" would
        // put its texts under the wrong headings.
        if (!known || names.empty() || (!variedNames.empty() && names != variedNames)) {
            results.Problems.push_back(job + ": damaged: its varied texts cannot be read");
            continue;
        }
        // The header comes from the first job that passes the checks above, not simply from the
        // first folder. If none passes, the table has neither columns nor rows.
        if (results.Columns.empty()) {
            variedNames = names;
            std::vector<std::string> variedColumns;
            for (const std::string& field : names) variedColumns.push_back(ColumnName(field));
            results.Columns = TableColumns(variedColumns);
        }
        // The order here, folder, varied texts, then figures, must match TableColumns.
        std::vector<std::string> row = {name};
        for (const auto& [field, text] : varied) row.push_back(text);
        const TJobStatus status = JobStatus(job);
        if (status.State == TJobState::Unfinished) results.Problems.push_back(job + ": unfinished");
        if (status.State == TJobState::Damaged) results.Problems.push_back(job + ": damaged: " + status.Reason);
        std::vector<std::string> cells;
        if (status.State == TJobState::Finished) {
            const TJsonValue summary =
                ParseJson(ReadFolderFile((fs::path(job) / JobSummaryFile).string(), MaxJobFileBytes));
            cells = SummaryCells(summary);
            // The bool adds 1 for a run that failed before its first pass and 0 otherwise.
            results.InputErrors += EndedBeforeFirstPass(summary);
            // The key being there is enough, even if its value is null: one such summary keeps the
            // columns for the whole table, and the other jobs' cells stay empty.
            megno = megno || summary.Find("mean_megno");
        } else {
            cells = CellsWithoutSummary(job, status);
        }
        row.insert(row.end(), cells.begin(), cells.end());
        results.Rows.push_back(std::move(row));
    }
    for (const std::string& entry : UnplannedEntries(outDir))
        results.Problems.push_back(entry + ": extra, no job of this sweep");
    // Has to wait until every job is read, since the last one may be the first to hold the
    // indicators.
    if (!megno) WithoutMegnoColumns(results);
    return results;
}

void WriteResultsCsv(const TResults& results, const std::string& path)
{
    // The whole table is put together in memory first, because WriteAtomically takes the finished
    // content in one piece.
    std::ostringstream csv;
    for (std::size_t c = 0; c < results.Columns.size(); ++c) csv << (c ? "," : "") << CsvField(results.Columns[c]);
    csv << "\n";
    for (const auto& row : results.Rows) {
        for (std::size_t c = 0; c < row.size(); ++c) csv << (c ? "," : "") << CsvField(row[c]);
        csv << "\n";
    }
    WriteAtomically(path, csv.str());
}
