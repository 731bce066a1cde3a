// A sweep's results in one table: a row per job, the varied texts first,
// then the figures of the job's summary; and a picture of one figure.
#pragma once

#include <string>
#include <vector>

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

// The figures taken from each summary, after the varied fields.
extern const std::vector<std::string> SummaryFigures;

TResults GatherResults(const std::string& outDir);
void WriteResultsCsv(const TResults& results, const std::string& path);
