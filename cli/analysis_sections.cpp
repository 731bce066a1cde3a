// What a snapshot keeps of the runner's analysis: the analysis itself, the
// summary's running values, and the bytes each output holds.
#include <algorithm>

#include "analysis/analysis_section.h"
#include "cli/analysis_front_end.h"
#include "cli/run_sections.h"

namespace {

std::string EventCountName(int n) { return std::string("runner.summary.events.") + EventTypeName(EventTypes[n]); }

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
    summary.ExtendedValue("runner.summary.largest_abs_dE", summary_.LargestDE);
    summary.ExtendedValue("runner.summary.largest_abs_dP", summary_.LargestDP);
    summary.ExtendedValue("runner.summary.largest_abs_dL", summary_.LargestDL);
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
    summary_.E0 = analysis_.Baseline().At0.E;
    ReadSnapshotSection(resumed, SummarySectionName, [&](TStoredLineReader& in) {
        nextSample_ = in.Integer("runner.summary.next_sample", 0, INT64_MAX);
        lastSampledPass_ = in.Integer("runner.summary.last_sampled_pass", -1, INT64_MAX);
        smallestStep_ = in.ExtendedValue("runner.summary.smallest_step");
        largestStep_ = in.ExtendedValue("runner.summary.largest_step");
        summary_.FinalE = in.ExtendedValue("runner.summary.final_E");
        summary_.LargestDE = in.ExtendedValue("runner.summary.largest_abs_dE");
        summary_.LargestDP = in.ExtendedValue("runner.summary.largest_abs_dP");
        summary_.LargestDL = in.ExtendedValue("runner.summary.largest_abs_dL");
        for (int n = 0; n < EventTypeCount; ++n) summary_.Events[n] = in.Integer(EventCountName(n), 0, INT64_MAX);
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
