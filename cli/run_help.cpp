/*
 * Builds the usage line, the help text and the version line. Usage and help both walk the option
 * table in its own order, so a row added there shows up in both. The exit statuses are listed by
 * hand, with their numbers taken from the shared constants.
 */
#include "cli/run_help.h"

#include <csignal>

#include "cli/exit_status.h"
#include "cli/option_table.h"

namespace {

constexpr std::size_t kMeaningColumn = 29;
constexpr std::size_t kLineWidth = 110;

std::string OptionLine(const TRunOption& row)
{
    return OptionHelpLines(row.Synopsis, row.Meaning, kMeaningColumn, kLineWidth);
}

std::string StatusLine(const std::string& status, const std::string& meaning)
{
    // Pads the status to 7 columns, so "128+N" gets 2 blanks. The subtraction is unsigned, so a
    // status must not be longer than 7 characters.
    return "  " + status + std::string(7 - status.size(), ' ') + meaning + "\n";
}

}  // namespace

std::string RunUsage()
{
    std::string usage = "usage: trajectories-run";
    for (const TRunOption& row : RunOptionTable()) {
        std::string names = row.Synopsis;
        // Only a flag with a second name is rewritten, as "--help|-h". The row of the bodies'
        // fields has many names too, but takes a value and so keeps its synopsis.
        if (row.Names.size() > 1 && row.Values == TOptionValues::None) names = row.Names[0] + "|" + row.Names[1];
        usage += " [" + names + "]";
    }
    return usage + "   (FILE - = standard output)";
}

// The pieces are joined as adjacent literals, so TRAJECTORIES_VERSION must be defined as a quoted
// string.
std::string RunVersion() { return "trajectories-run " TRAJECTORIES_VERSION; }

std::string RunHelp()
{
    std::string help =
        "Runs the trajectory window's engine without a window and writes CSV rows, trail pixels or the read-out.\n"
        "\n";
    for (const TRunOption& row : RunOptionTable()) help += OptionLine(row);
    return help +
           "\n"
           "FILE - writes that output to standard output in place of the state rows; only one output may do so,\n"
           "and not beside --pixels or --readout.\n"
           "\n"
           "Ctrl+C, SIGTERM and SIGHUP end the run at the end of its pass, with every row complete.\n"
           "\n"
           "Exit status:\n" +
           StatusLine(std::to_string(ExitCompleted), "the run completed its passes") +
           StatusLine(std::to_string(ExitRunFailed),
                      "the run failed: its message is on standard error, the output up to the failure is kept") +
           StatusLine(std::to_string(ExitUsage), "a bad option or set-up file: nothing was run") +
           StatusLine(std::to_string(ExitStoppedByEvent),
                      "--stop-on: an event ended the run; standard error names it") +
           StatusLine(std::to_string(ExitOutputLost),
                      "an output could not be written in full (a full disk, a closed output, a file-size limit)") +
           StatusLine("128+N", "signal N ended the run before its end: " + std::to_string(ExitInterruptedBy(SIGINT)) +
                                   " Ctrl+C (SIGINT), " + std::to_string(ExitInterruptedBy(SIGTERM)) + " SIGTERM, " +
                                   std::to_string(ExitInterruptedBy(SIGHUP)) + " SIGHUP");
}
