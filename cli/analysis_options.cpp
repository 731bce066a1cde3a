/*
 * Turns the command line's analysis options into TAnalysisOptions and refuses combinations that
 * cannot work. AnalysisOptionRows supplies the rows of the option table, each with its help text
 * and a handler that stores the result in the TRunOptions passed to it. A handler sees just its
 * own option, so the rules that join several options stand in ShareStandardOutput, CheckMeterError
 * and CheckMegno, which need the options complete. Refusals raised here are UsageError exceptions.
 * Any then tells whether the run has something to analyse.
 */
#include "cli/analysis_options.h"

#include "analysis/records.h"
#include "cli/exit_status.h"
#include "cli/option_table.h"
#include "cli/run_options.h"
#include "text/abridged.h"

// Summary and StopOn have no term of their own, because FindsEvents covers them together with
// Events. Options that write no file count as well: `--newtonian` alone makes this true, since
// TAnalysedFrontEnd is what answers Newtonian() from these options. A new analysis option needs a
// term here, or giving it alone would not count as asking for analysis.
bool TAnalysisOptions::Any() const
{
    return Diagnostics || Pairs || Precession || FindsEvents() || EscapeRadius || Newtonian || MeterError || Megno;
}

namespace {

// Splits at the commas and looks up each name as it stands, blanks included: `escape, stall` asks
// for ` stall`. Order and duplicates are kept. The result holds at least one type or the call
// throws, so a StopOn set from it makes FindsEvents true.
std::vector<TEventType> EventTypeList(const std::string& option, const std::string& text)
{
    std::vector<TEventType> types;
    std::size_t from = 0;
    while (true) {
        const std::size_t comma = text.find(',', from);
        // With no comma left, `comma` is npos and the count is still larger than the rest, so
        // substr takes all of it. For `isco,stall` the first turn has from 0 and comma 4, the
        // second starts at 5. After a trailing comma `from` equals the length, which substr
        // accepts, giving an empty name to look up.
        const std::string name = text.substr(from, comma - from);
        const auto type = EventTypeNamed(name);
        if (!type) throw UsageError(option + " knows no event type '" + Abridged(name) + "'");
        types.push_back(*type);
        if (comma == std::string::npos) return types;
        from = comma + 1;
    }
}

}  // namespace

// Column lists in the help are built from the record tables, so they follow a change of columns.
// The type names under `--stop-on` are written out by hand and have to be kept in step with the
// event types.
TRunOptionTable AnalysisOptionRows()
{
    // A file name: "-" is standard output, an empty one is refused.
    auto file = [](std::optional<std::string> TAnalysisOptions::*member) {
        // The member pointer is captured by value, because this handler outlives the call of
        // `file` that makes it.
        return [member](TRunOptions& o, const std::string& name, const std::string& v) {
            if (v.empty()) throw UsageError(name + " needs a file name");
            o.Analysis.*member = v;
        };
    };
    return {
        ValueOption("--diagnostics FILE",
                    "CSV `" + ColumnList(DiagnosticsColumns()) +
                        "`: pass 0 (after the set-up), then at the passes of the state rows; dE and dL are the "
                        "change against |E0| and |L0|, or against a tenth of the size of their terms at the start "
                        "when that is larger",
                    file(&TAnalysisOptions::Diagnostics)),
        ValueOption("--pairs FILE",
                    "CSV `" + ColumnList(PairColumns()) +
                        "` for every pair, at the same passes (`a,e,inc` are the read-out's Kepler elements)",
                    file(&TAnalysisOptions::Pairs)),
        ValueOption(
            "--precession FILE",
            "CSV `" + ColumnList(PrecessionColumns()) + "`, a row per completed radial period of each bound pair",
            file(&TAnalysisOptions::Precession)),
        ValueOption("--events FILE",
                    "a JSON object per line: `" + JsonShape(EventColumns()) +
                        "`; an escape of body i from the others of three or more bodies has `j` 0, `r` from their "
                        "centre of mass and `r_over_rs` null",
                    file(&TAnalysisOptions::Events)),
        ValueOption("--escape-radius R",
                    "the distance beyond which a body counts as escaping: from the others' centre of mass and from "
                    "each of them, moving away, unbound from them (default 100; a number with a full stop)",
                    [](TRunOptions& o, const std::string& n, const std::string& v) {
                        // The default of 100 is not stored here: EscapeRadius stays empty without
                        // the option, which lets Any tell that it was given.
                        o.Analysis.EscapeRadius = PositiveNumber(n, v);
                    }),
        ValueOption("--stop-on TYPES",
                    "end the run at the end of the pass with one of these events (comma list of "
                    "`close_approach,isco,capture,plunge,escape,stall`): a line on standard error, exit status " +
                        std::to_string(ExitStoppedByEvent),
                    [](TRunOptions& o, const std::string& n, const std::string& v) {
                        // Assigns the whole list, so a later call replaces the types of an earlier
                        // one and does not add to them.
                        o.Analysis.StopOn = EventTypeList(n, v);
                    }),
        ValueOption("--summary FILE",
                    "JSON at the end: version, the 30 field texts and the separator, the Newtonian switch, passes "
                    "done and asked for, final t, smallest and largest step, E0, final E, largest |dE|, |dP|, |dL| "
                    "(over every pass, whatever `--every` is), events by type, how the run ended (normally, an "
                    "output lost, an error, a stop event or a signal), "
                    "wall time",
                    file(&TAnalysisOptions::Summary)),
        FlagOption("--newtonian",
                   "rs = +0 for every pair (c infinite): the same set-up without the pseudo-Newtonian correction",
                   [](TRunOptions& o) { o.Analysis.Newtonian = true; }),
        FlagOption("--meter-error",
                   "with `--precession` and `--passes`: last columns `" + OptionalColumnList(PrecessionColumns()) +
                       "`, the meter's own error: 4/3 of the difference from the same set-up at twice the step "
                       "parameter in the same radial period (the error goes as the step squared; `—` where the two "
                       "runs have parted), the advance less it, and the advance the set-up measures with "
                       "`--newtonian`, only for two bodies with rs at most 1e-4 of a(1 − e²), `—` elsewhere (the "
                       "set-up runs first at the doubled step for twice the passes, then for two bodies with "
                       "`--newtonian`, without output; Ctrl+C during them ends all at once)",
                   [](TRunOptions& o) { o.Analysis.MeterError = true; }),
        FlagOption("--megno",
                   "the chaos indicators, from a tangent vector that follows every pass: last columns `" +
                       OptionalColumnList(DiagnosticsColumns()) +
                       "` of `--diagnostics` (MEGNO, its running mean, the Lyapunov number), their last values "
                       "and what ended them (an escape, plunge, capture or overflow) in `--summary`; the state "
                       "rows stay as without it; not with `--checkpoint`, `--archive` or `--resume`",
                   [](TRunOptions& o) { o.Analysis.Megno = true; }),
    };
}

// Changes Mode as well as checking it, so it must run once, on the mode the user chose: after a
// first call has set None, a second one would take the run for one with `--pixels` or `--readout`
// and throw.
void ShareStandardOutput(TRunOptions& options)
{
    const TAnalysisOptions& a = options.Analysis;
    const TKeepOptions& k = options.Keep;
    int toStandardOutput = 0;
    // Comparing an empty optional with "-" is false, so outputs not asked for need no test of
    // their own. `--events -` with `--svg -` counts 2 and is refused below.
    for (const auto* file : {&a.Diagnostics, &a.Pairs, &a.Precession, &a.Events, &a.Summary, &k.Png, &k.Svg})
        if (*file == "-") ++toStandardOutput;
    if (toStandardOutput == 0) return;
    if (toStandardOutput > 1) throw UsageError("only one output can go to standard output ('-')");
    if (options.Mode != TOutputMode::Csv)
        throw UsageError("--pixels and --readout write to standard output already; give the analysis a file");
    // The state rows give way here: `--events -` in Csv mode leaves the JSON lines alone on
    // standard output, where rows between them would spoil both.
    options.Mode = TOutputMode::None;
}

void CheckMeterError(const TRunOptions& options)
{
    if (!options.Analysis.MeterError) return;
    // The meter's columns belong to the precession record and have nowhere to go without it. The
    // number of passes must be known beforehand because the companion run at the doubled step does
    // twice as many: 1000 passes asked for mean 2000 there.
    if (!options.Analysis.Precession) throw UsageError("--meter-error needs --precession");
    if (!options.Passes) throw UsageError("--meter-error needs --passes");
}

// WriteSections stores nothing of the indicator, so a snapshot could not carry it on. Keeping and
// resuming are both refused before the run starts.
void CheckMegno(const TRunOptions& options)
{
    if (!options.Analysis.Megno) return;
    const TRunStateOptions& s = options.State;
    if (s.Checkpoint || s.Archive || s.Resume)
        throw UsageError(
            "cannot resume --megno: a run's state does not keep the chaos indicators, so --megno goes "
            "without --checkpoint, --archive and --resume");
}
