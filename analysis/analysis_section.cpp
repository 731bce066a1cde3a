#include "analysis/analysis_section.h"

#include <algorithm>
#include <span>

#include "text/stored_fields.h"

struct TAnalysisSectionAccess {
    using TPairTrack = TRunAnalysis::TPairTrack;

    static constexpr TStoredField<TAnalysisSwitches> Switches[] = {
        Stored<&TAnalysisSwitches::Events>("Events"),
        Stored<&TAnalysisSwitches::Meter>("Meter"),
        Stored<&TAnalysisSwitches::EscapeRadius>("EscapeRadius"),
    };
    static constexpr TStoredField<TConserved> Conserved[] = {
        Stored<&TConserved::E>("E"),   Stored<&TConserved::PX>("PX"), Stored<&TConserved::PY>("PY"),
        Stored<&TConserved::PZ>("PZ"), Stored<&TConserved::LX>("LX"), Stored<&TConserved::LY>("LY"),
        Stored<&TConserved::LZ>("LZ"),
    };
    static constexpr TStoredField<TConservedBaseline> Baseline[] = {
        Stored<&TConservedBaseline::MomentumScale>("MomentumScale"),
        Stored<&TConservedBaseline::AngularMomentumScale>("AngularMomentumScale"),
    };
    static constexpr TStoredField<TPairBounds> Bounds[] = {
        Stored<&TPairBounds::Mu>("Mu"),
        Stored<&TPairBounds::Rs>("Rs"),
        Stored<&TPairBounds::IscoR2>("IscoR2"),
        Stored<&TPairBounds::PlungeR2>("PlungeR2"),
        Stored<&TPairBounds::CriticalEll2>("CriticalEll2"),
        Stored<&TPairBounds::QuickMu>("QuickMu"),
        Stored<&TPairBounds::QuickRs>("QuickRs"),
    };
    static constexpr TStoredField<TPairConditions> Conditions[] = {
        Stored<&TPairConditions::InsideIsco>("InsideIsco"),
        Stored<&TPairConditions::Captured>("Captured"),
        Stored<&TPairConditions::Plunged>("Plunged"),
    };
    static constexpr TStoredField<TPairTrack> Track[] = {
        Stored<&TPairTrack::Rate>("Rate"),
    };
    static constexpr TStoredField<TRelative> Relative[] = {
        Stored<&TRelative::X>("X"),   Stored<&TRelative::Y>("Y"),   Stored<&TRelative::Z>("Z"),
        Stored<&TRelative::VX>("VX"), Stored<&TRelative::VY>("VY"), Stored<&TRelative::VZ>("VZ"),
    };
    static constexpr TStoredField<TPeriapsisMeter> Meter[] = {
        Stored<&TPeriapsisMeter::quickX_>("QuickX"),   Stored<&TPeriapsisMeter::quickY_>("QuickY"),
        Stored<&TPeriapsisMeter::quickZ_>("QuickZ"),   Stored<&TPeriapsisMeter::referenceAngle_>("ReferenceAngle"),
        Stored<&TPeriapsisMeter::passed_>("Passed"),   Stored<&TPeriapsisMeter::lastT_>("LastT"),
        Stored<&TPeriapsisMeter::periods_>("Periods"),
    };
    static constexpr TStoredField<TStepStart> StepStart[] = {
        Stored<&TStepStart::X>("X"),   Stored<&TStepStart::Y>("Y"),   Stored<&TStepStart::Z>("Z"),
        Stored<&TStepStart::VX>("VX"), Stored<&TStepStart::VY>("VY"), Stored<&TStepStart::VZ>("VZ"),
        Stored<&TStepStart::T>("T"),
    };

    static std::string PairPrefix(int i, int j)
    {
        return "analysis.pair." + std::to_string(i) + "." + std::to_string(j) + ".";
    }

    static void Read(TStoredLineReader& in, TRunAnalysis& analysis, int bodies)
    {
        const TAnalysisSwitches wanted = analysis.switches_;
        Walk(
            [&](const std::string& prefix, auto& record, auto fields, int n) {
                ReadStoredFields(in, prefix, record, fields, n);
                if (prefix != "analysis.switches.") return;
                const TAnalysisSwitches& kept = analysis.switches_;
                if (kept.Events != wanted.Events || kept.Meter != wanted.Meter ||
                    !(kept.EscapeRadius == wanted.EscapeRadius))
                    in.Fail("the analysis was kept with other switches (events, periapsis meter, escape radius)");
            },
            analysis, bodies);
    }

    // One walk over the section for the writer, the reader and the list of
    // names alike, so that they cannot differ.
    template <class Visit>
    static void Walk(Visit&& visit, auto& analysis, int bodies)
    {
        visit("analysis.switches.", analysis.switches_, std::span(Switches), 0);
        visit("analysis.baseline.At0.", analysis.baseline_.At0, std::span(Conserved), 0);
        visit("analysis.baseline.", analysis.baseline_, std::span(Baseline), 0);
        for (int i = 1; i <= bodies; ++i)
            for (int j = i + 1; j <= bodies; ++j) {
                auto& track = analysis.pairs_[i][j];
                const std::string prefix = PairPrefix(i, j);
                visit(prefix + "bounds.", track.Bounds, std::span(Bounds), 0);
                visit(prefix + "conditions.", track.Conditions, std::span(Conditions), 0);
                visit(prefix, track, std::span(Track), 0);
                visit(prefix + "meter.reference.", track.Meter.reference_, std::span(Relative), 0);
                visit(prefix + "meter.", track.Meter, std::span(Meter), 0);
            }
        visit("analysis.step_start.", analysis.start_, std::span(StepStart), bodies);
    }
};

namespace {

int Paired(int bodies) { return std::clamp(bodies, 0, MaxBodies); }

}  // namespace

void WriteAnalysisSection(TStoredLines& out, const TRunAnalysis& analysis, int bodies)
{
    TAnalysisSectionAccess::Walk([&](const std::string& prefix, const auto& record, auto fields,
                                     int n) { WriteStoredFields(out, prefix, record, fields, n); },
                                 analysis, Paired(bodies));
}

void ReadAnalysisSection(TStoredLineReader& in, TRunAnalysis& analysis, int bodies)
{
    TAnalysisSectionAccess::Read(in, analysis, Paired(bodies));
}

std::vector<std::string> AnalysisSectionFieldNames()
{
    std::vector<std::string> names;
    TRunAnalysis example({});
    TAnalysisSectionAccess::Walk(
        [&](const std::string& prefix, const auto&, auto fields, int n) {
            for (const auto& f : fields)
                names.push_back(prefix + std::string(f.Name) + (n > 0 ? std::string(f.Index) : std::string()));
        },
        example, 2);
    return names;
}
