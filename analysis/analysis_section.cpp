/*
 * Moves the state of a run's analysis between memory and the lines of a snapshot. The tables pair
 * a stored name with a member, and Walk passes each record to a visitor along with its name
 * prefix, its table and a count n, which is the body count for records held by body and 0 for the
 * rest. Writing, reading and listing names each hand Walk a visitor of their own. Read depends on
 * the switches coming first, since it checks them as soon as they are in and before it fills the
 * other records.
 */
#include "analysis/analysis_section.h"

#include <algorithm>
#include <limits>
#include <span>

#include "text/stored_fields.h"

// TEscapeWatch names this struct as a friend, which lets Walk reach bounds_, a private member that
// a free function could not.
struct TAnalysisSectionAccess {
    using TPairTrack = TRunAnalysis::TPairTrack;

    // Read compares these three one by one, so a switch added here is checked on reading only if
    // it is added to that comparison too.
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
        Stored<&TConservedBaseline::EnergyScale>("EnergyScale"),
        Stored<&TConservedBaseline::MomentumScale>("MomentumScale"),
        Stored<&TConservedBaseline::AngularMomentumScale>("AngularMomentumScale"),
    };
    // Mu and Rs are kept in Extended beside their double copies QuickMu and QuickRs, so a reader
    // takes over each value and derives none from another.
    static constexpr TStoredField<TPairBounds> Bounds[] = {
        Stored<&TPairBounds::Mu>("Mu"),
        Stored<&TPairBounds::Rs>("Rs"),
        Stored<&TPairBounds::IscoR2>("IscoR2"),
        Stored<&TPairBounds::PlungeR2>("PlungeR2"),
        Stored<&TPairBounds::CriticalEll2>("CriticalEll2"),
        Stored<&TPairBounds::QuickMu>("QuickMu"),
        Stored<&TPairBounds::QuickRs>("QuickRs"),
    };
    // An event is the change of a condition from false to true between two passes. Without the
    // stored values a pair already inside 3 rs would count as entering it again on the first pass
    // after a resume.
    static constexpr TStoredField<TPairConditions> Conditions[] = {
        Stored<&TPairConditions::InsideIsco>("InsideIsco"),
        Stored<&TPairConditions::Captured>("Captured"),
        Stored<&TPairConditions::Plunged>("Plunged"),
    };
    static constexpr TStoredField<TEscapeBounds> EscapeBounds[] = {
        Stored<&TEscapeBounds::EscapeR2>("EscapeR2"),
        Stored<&TEscapeBounds::Mass>("Mass"),
        Stored<&TEscapeBounds::OthersMass>("OthersMass"),
        Stored<&TEscapeBounds::Mu>("Mu"),
        Stored<&TEscapeBounds::Rs>("Rs"),
    };
    static constexpr TStoredField<TEscapeState> Escapes[] = {
        Stored<&TEscapeState::Escaping>("Escaping"),
    };
    static constexpr TStoredField<TRunAnalysis::TStallState> Stall[] = {
        Stored<&TRunAnalysis::TStallState::Stalled>("Stalled"),
        Stored<&TRunAnalysis::TStallState::T>("T"),
    };
    static constexpr TStoredField<TPairTrack> Track[] = {
        Stored<&TPairTrack::Rate>("Rate"),
    };
    static constexpr TStoredField<TRelative> Relative[] = {
        Stored<&TRelative::X>("X"),   Stored<&TRelative::Y>("Y"),   Stored<&TRelative::Z>("Z"),
        Stored<&TRelative::VX>("VX"), Stored<&TRelative::VY>("VY"), Stored<&TRelative::VZ>("VZ"),
    };
    // The quoted names are what the file holds, so quickX_ can be renamed freely as long as QuickX
    // stays.
    static constexpr TStoredField<TPeriapsisMeter> Meter[] = {
        Stored<&TPeriapsisMeter::quickX_>("QuickX"),   Stored<&TPeriapsisMeter::quickY_>("QuickY"),
        Stored<&TPeriapsisMeter::quickZ_>("QuickZ"),   Stored<&TPeriapsisMeter::referenceAngle_>("ReferenceAngle"),
        Stored<&TPeriapsisMeter::passed_>("Passed"),   Stored<&TPeriapsisMeter::lastT_>("LastT"),
        Stored<&TPeriapsisMeter::periods_>("Periods"),
    };
    // Format 1, written before an escape was a body's from the others: each
    // pair had its own escape radius and condition, and there was no scale
    // of the energy's terms, no escape of a body and no stall.
    static constexpr TStoredField<TConservedBaseline> BaselineFormat1[] = {
        Stored<&TConservedBaseline::MomentumScale>("MomentumScale"),
        Stored<&TConservedBaseline::AngularMomentumScale>("AngularMomentumScale"),
    };
    // SetAside stands in for EscapeR2, a double that sections of this format have and TPairBounds
    // has no member for. Leaving it out would make the table disagree with the file.
    static constexpr TStoredField<TPairBounds> BoundsFormat1[] = {
        Stored<&TPairBounds::Mu>("Mu"),
        Stored<&TPairBounds::Rs>("Rs"),
        Stored<&TPairBounds::IscoR2>("IscoR2"),
        Stored<&TPairBounds::PlungeR2>("PlungeR2"),
        SetAside<TPairBounds, double>("EscapeR2"),
        Stored<&TPairBounds::CriticalEll2>("CriticalEll2"),
        Stored<&TPairBounds::QuickMu>("QuickMu"),
        Stored<&TPairBounds::QuickRs>("QuickRs"),
    };
    static constexpr TStoredField<TPairConditions> ConditionsFormat1[] = {
        Stored<&TPairConditions::InsideIsco>("InsideIsco"),
        Stored<&TPairConditions::Captured>("Captured"),
        Stored<&TPairConditions::Plunged>("Plunged"),
        SetAside<TPairConditions, bool>("Escaping"),
    };

    static constexpr TStoredField<TStepStart> StepStart[] = {
        Stored<&TStepStart::X>("X"),   Stored<&TStepStart::Y>("Y"),   Stored<&TStepStart::Z>("Z"),
        Stored<&TStepStart::VX>("VX"), Stored<&TStepStart::VY>("VY"), Stored<&TStepStart::VZ>("VZ"),
        Stored<&TStepStart::T>("T"),
    };

    // The table of format 1 in a file of that format, else today's.
    template <class Record, std::size_t Then, std::size_t Now>
    static std::span<const TStoredField<Record>> OfFormat(bool format1, const TStoredField<Record> (&then)[Then],
                                                          const TStoredField<Record> (&now)[Now])
    {
        // The two tables may differ in length, as BoundsFormat1 with 8 entries and Bounds with 7
        // do, so either is returned as a span. The tables are static, so the span stays valid
        // after the return.
        if (format1) return then;
        return now;
    }

    static std::string PairPrefix(int i, int j)
    {
        return "analysis.pair." + std::to_string(i) + "." + std::to_string(j) + ".";
    }

    static void Read(TStoredLineReader& in, TRunAnalysis& analysis, int bodies)
    {
        // Copied, because the first visit overwrites analysis.switches_ with the values in the
        // file; a reference would compare the file with itself.
        const TAnalysisSwitches wanted = analysis.switches_;
        const bool format1 = in.Format() == 1;
        Walk(
            [&](const std::string& prefix, auto& record, auto fields, int n) {
                ReadStoredFields(in, prefix, record, fields, n);
                if (prefix != "analysis.switches.") return;
                const TAnalysisSwitches& kept = analysis.switches_;
                if (kept.Events != wanted.Events || kept.Meter != wanted.Meter ||
                    !(kept.EscapeRadius == wanted.EscapeRadius))
                    in.Fail("the analysis was kept with other switches (events, periapsis meter, escape radius)");
                if (format1 && kept.Events)
                    in.Fail("written before the escape rule changed (format 1): events cannot be resumed exactly");
            },
            analysis, bodies, in.Format());
        // count_ is no stored field. On an analysis whose escape watch has not begun it is still
        // 0, and AfterPass would then look at no body.
        analysis.escapes_.count_ = bodies;
        // Format 1 has no scale of the energy's terms: what dE is measured
        // by cannot be formed (a caller refuses --diagnostics and --summary).
        if (format1) analysis.baseline_.EnergyScale = std::numeric_limits<Extended>::quiet_NaN();
    }

    // One walk over the section for the writer, the reader and the list of
    // names alike, so that they cannot differ; a reader of a file of an
    // earlier format walks that format's fields.
    template <class Visit>
    static void Walk(Visit&& visit, auto& analysis, int bodies, int format = LatestStoredFormat)
    {
        // The type of analysis is deduced: const from the writer, which makes its records const
        // too, and mutable from the reader, which fills them in place.
        const bool format1 = format == 1;
        visit("analysis.switches.", analysis.switches_, std::span(Switches), 0);
        visit("analysis.baseline.At0.", analysis.baseline_.At0, std::span(Conserved), 0);
        visit("analysis.baseline.", analysis.baseline_, OfFormat(format1, BaselineFormat1, Baseline), 0);
        for (int i = 1; i <= bodies; ++i)
            for (int j = i + 1; j <= bodies; ++j) {
                auto& track = analysis.pairs_[i][j];
                const std::string prefix = PairPrefix(i, j);
                visit(prefix + "bounds.", track.Bounds, OfFormat(format1, BoundsFormat1, Bounds), 0);
                visit(prefix + "conditions.", track.Conditions, OfFormat(format1, ConditionsFormat1, Conditions), 0);
                visit(prefix, track, std::span(Track), 0);
                visit(prefix + "meter.reference.", track.Meter.reference_, std::span(Relative), 0);
                visit(prefix + "meter.", track.Meter, std::span(Meter), 0);
            }
        // A reader of format 1 leaves these three records as the analysis already had them.
        if (!format1) {
            visit("analysis.escape.", analysis.escapes_.bounds_, std::span(EscapeBounds), bodies);
            visit("analysis.escape.", analysis.escapes_.State, std::span(Escapes), bodies);
            visit("analysis.stall.", analysis.stall_, std::span(Stall), 0);
        }
        visit("analysis.step_start.", analysis.start_, std::span(StepStart), bodies);
    }
};

namespace {

// The escape arrays have slots up to MaxBodies, so a larger count is cut to that; a negative one
// becomes 0, which visits no pair.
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
    // Only the names are used, so the values of this analysis do not matter. Two bodies make
    // exactly one pair, so each pair field is listed once, under analysis.pair.1.2.
    TRunAnalysis example({});
    TAnalysisSectionAccess::Walk(
        [&](const std::string& prefix, const auto&, auto fields, int n) {
            for (const auto& f : fields)
                names.push_back(prefix + std::string(f.Name) + (n > 0 ? std::string(f.Index) : std::string()));
        },
        example, 2);
    return names;
}
