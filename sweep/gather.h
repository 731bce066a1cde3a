// A sweep's results in one table: a row per job, the varied texts first,
// then the figures of the job's summary; and a picture of one figure.
#pragma once

#include <string>
#include <vector>

#include "text/record_table.h"

struct TResults {
    std::vector<std::string> Columns;
    // Texts as the CSV holds them, as many as there are columns; "" where a
    // job has none.
    std::vector<std::vector<std::string>> Rows;
    // Each job folder that is missing, extra, damaged or unfinished, and
    // why; the table is complete when there is none.
    std::vector<std::string> Problems;
    // The finished jobs whose run ended with its message before its first
    // pass: their inputs cannot be run (a text that does not convert, a
    // count out of range, a fault they lead to at once).
    std::size_t InputErrors = 0;
};

// A column of the table after the job's folder and the varied fields: a
// figure of the job's summary (the runner's --summary), as the summary
// wrote it, "" where it holds null.
struct TResultColumn {
    const char* Name;
    const char* Unit;  // as the summary's: "T", "1"; "" for a count or a text
    const char* Meaning;
    TColumnKind Kind;  // what the summary holds there
    // Where it lies in the summary: the value of Key, or of its member.
    const char* Key;
    const char* Member = nullptr;
    // A job without a summary of its own says here how it stands
    // ("unfinished", "damaged") and why.
    enum class TWithoutSummary { Empty, State, Reason } WithoutSummary = TWithoutSummary::Empty;
    // Only in the table of a sweep whose runs follow the chaos indicators
    // (--megno): a summary of theirs holds it.
    bool Megno = false;
};

// Every column, those of --megno last.
const std::vector<TResultColumn>& ResultColumns();

// The table's columns for a sweep whose varied fields have these columns
// ("step", "m3"): the job's folder, the varied texts, the summary's figures.
std::vector<std::string> TableColumns(const std::vector<std::string>& variedColumns);

// A figure the picture can show: a column of the table. Throws SweepError
// naming the figures there are.
void CheckFigure(const std::string& figure, const std::vector<std::string>& columns);

TResults GatherResults(const std::string& outDir);
void WriteResultsCsv(const TResults& results, const std::string& path);
