// What a snapshot keeps of the runner's analysis: the analysis itself, the
// summary's running values, and the bytes each output holds.
#include <algorithm>
#include <cmath>

#include "analysis/analysis_section.h"
#include "cli/analysis_front_end.h"
#include "cli/run_sections.h"
#include "text/stored_fields.h"

namespace {

std::string EventCountName(int n) { return std::string("runner.summary.events.") + EventTypeName(EventTypes[n]); }

// The largest changes over every pass, from which the summary's largest
// errors are formed at the end.
constexpr TStoredField<TLargestErrors> LargestErrorFields[] = {
    Stored<&TLargestErrors::E>("E"),
    Stored<&TLargestErrors::P2>("P2"),
    Stored<&TLargestErrors::L2>("L2"),
};
constexpr const char* LargestErrorsPrefix = "runner.summary.largest.";

// Format 1 kept the largest errors of the sampled passes, which no longer
// form the summary, and the counts of the event types before the stall.
constexpr const char* SampledLargestFormat1[] = {"runner.summary.largest_abs_dE", "runner.summary.largest_abs_dP",
                                                 "runner.summary.largest_abs_dL"};
constexpr int EventTypesFormat1 = 5;

}  // namespace

void TAnalysedFrontEnd::WriteSections(TStoredLines& analysis, TStoredLines& summary, TSnapshotOutputs& outputs,
                                      int bodies) const
{
    WriteAnalysisSection(analysis, analysis_, bodies);
    summary.Integer("runner.summary.next_sample", nextSample_);
    summary.Integer("runner.summary.last_sampled_pass", lastSampledPass_);
    summary.ExtendedValue("runner.summary.smallest_step", smallestStep_);
    summary.ExtendedValue("runner.summary.largest_step", largestStep_);
    summary.ExtendedValue("runner.summary.final_E", summary_.FinalE);
    WriteStoredFields(summary, LargestErrorsPrefix, largestErrors_, LargestErrorFields);
    for (int n = 0; n < EventTypeCount; ++n) summary.Integer(EventCountName(n), summary_.Events[n]);
    for (const auto& [name, output] : Outputs())
        if (*output && (*output)->Path() != "-") outputs.Files[name] = (*output)->Progress();
}

void TAnalysedFrontEnd::ReadSections(const TRunSnapshot& resumed)
{
    summary_.Fields = resumed.Origin.Texts;
    summary_.Separator = resumed.Origin.DecimalSeparator;
    summary_.Newtonian = resumed.Run.State.Newtonian;
    ReadSnapshotSection(resumed, AnalysisSectionName, [&](TStoredLineReader& in) {
        ReadAnalysisSection(in, analysis_, resumed.Run.State.BodyCount);
    });
    // A run resumed from format 1 keeps no scale of the energy's terms in
    // the snapshots it writes (analysis_section.h); --restart-outputs could
    // add --diagnostics to a run resumed from one of them.
    if (diagnostics_.Out && std::isnan(analysis_.Baseline().EnergyScale))
        throw TStoredFormatError(0,
                                 "the run was resumed from a file of format 1, which has no scale of the energy's "
                                 "terms: --diagnostics cannot be resumed exactly");
    summary_.E0 = analysis_.Baseline().At0.E;
    ReadSnapshotSection(resumed, SummarySectionName, [&](TStoredLineReader& in) {
        nextSample_ = in.Integer("runner.summary.next_sample", 0, INT64_MAX);
        lastSampledPass_ = in.Integer("runner.summary.last_sampled_pass", -1, INT64_MAX);
        smallestStep_ = in.ExtendedValue("runner.summary.smallest_step");
        largestStep_ = in.ExtendedValue("runner.summary.largest_step");
        summary_.FinalE = in.ExtendedValue("runner.summary.final_E");
        const bool format1 = in.Format() == 1;
        // A run of format 1 is resumed without the summary (ResumeRefusal).
        if (format1)
            for (const char* name : SampledLargestFormat1) in.ExtendedValue(name);
        else ReadStoredFields(in, LargestErrorsPrefix, largestErrors_, LargestErrorFields);
        const int counted = format1 ? EventTypesFormat1 : EventTypeCount;
        for (int n = 0; n < counted; ++n) summary_.Events[n] = in.Integer(EventCountName(n), 0, INT64_MAX);
    });
}

bool TAnalysedFrontEnd::Sync()
{
    bool synced = true;
    for (const auto& [name, output] : Outputs())
        if (*output && !(*output)->Sync()) synced = false;
    return synced;
}

void TAnalysedFrontEnd::RemoveEarlierTemporaries()
{
    for (const auto& [name, output] : Outputs())
        if (*output) (*output)->RemoveEarlierTemporary();
}
