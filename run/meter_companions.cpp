/*
 * Runs a set-up run a second time, at twice the step parameter or with the Newtonian switch on,
 * and measures its periapsis advances. Each pass goes through the analysis and then to a listener,
 * whose answer becomes the Escape that ends the run. CompanionAdvances brings a listener that
 * gathers the advances in a map; RunCompanion takes the caller's.
 */
#include "run/meter_companions.h"

#include <limits>

#include "inputs/convert.h"
#include "numeric/quiet_flags.h"
#include "run/scripted_front_end.h"
#include "text/number_format.h"

namespace {

// No pass count of its own: the listener says when it ends.
class TCompanionRun : public TScriptedFrontEnd {
public:
    TCompanionRun(bool newtonian, TCompanionListener& listener)
        : TScriptedFrontEnd(std::numeric_limits<std::int64_t>::max()), newtonian_(newtonian), listener_(listener)
    {}

    bool Newtonian() override { return newtonian_; }
    // Escape is answered from ended_ alone, without asking the base class. Prepare also asks
    // before the first pass, but drops the answer.
    bool KeyPressed(TKey key) override { return key == TKey::Escape ? ended_ : TScriptedFrontEnd::KeyPressed(key); }
    void RunBegan(const TPassReport& report) override { analysis_.Begin(report.Run.State); }
    void PassEnded(const TPassReport& report) override
    {
        TScriptedFrontEnd::PassEnded(report);
        const TRunState& run = report.Run;
        analysis_.AfterPass(report.Pass, run.State, run.SimTime, run.Dt);
        // The analysis must have taken the pass first, or the listener would see the periods of
        // the pass before.
        ended_ = listener_.AfterPass(report.Pass, analysis_.Periods());
    }

private:
    bool newtonian_;
    TCompanionListener& listener_;
    TRunAnalysis analysis_{TAnalysisSwitches{false, true, 100}};
    bool ended_ = false;
};

// Keeps every advance until a set number of passes, or a stop.
class TKeptAdvances : public TCompanionListener {
public:
    TKeptAdvances(std::int64_t passes, const std::function<bool()>& stopped) : passes_(passes), stopped_(stopped) {}
    TCompanionAdvances Advances;

    bool AfterPass(std::int64_t pass, const std::vector<TRadialPeriod>& periods) override
    {
        for (const TRadialPeriod& p : periods) Advances[{p.I, p.J, p.Measured.N}] = p.Measured;
        // Tested after a pass, so even a count of 0 runs one pass.
        return pass >= passes_ || stopped_();
    }

private:
    std::int64_t passes_;
    // Only a reference: the caller's function must outlive the run.
    const std::function<bool()>& stopped_;
};

}  // namespace

FieldTexts DoubledStepTexts(const FieldTexts& texts, const std::string& separator)
{
    TQuietFlags quiet;
    // Field numbers count from 1, the texts from 0.
    const int step = FieldOf(0, TQuantity::StepParameter).Number - 1;
    FieldTexts doubled = texts;
    try {
        std::string text = ExtendedText(TextToExtended(texts[step], separator) * 2);
        // The number is written with a point but read back with the run's separator: with a comma,
        // 1.5 has to become 1,5.
        const std::size_t point = text.find('.');
        if (point != std::string::npos) text.replace(point, 1, separator);
        doubled[step] = text;
    } catch (const ConversionError&) {}
    return doubled;
}

std::string RunCompanion(TCompanion companion, const FieldTexts& texts, const std::string& separator, bool newtonian,
                         TCompanionListener& listener)
{
    TQuietFlags quiet;
    const bool doubled = companion == TCompanion::DoubleStep;
    // The Newtonian twin ignores the caller's switch; only the doubled step keeps it.
    TCompanionRun run(doubled ? newtonian : true, listener);
    run.Texts = doubled ? DoubledStepTexts(texts, separator) : texts;
    run.Separator = separator;
    return RunMessage(run);
}

TCompanionAdvances CompanionAdvances(TCompanion companion, const FieldTexts& texts, const std::string& separator,
                                     bool newtonian, std::int64_t passes, const std::function<bool()>& stopped)
{
    // For 500 passes of the run, the doubled step gets 1000 and the twin 500.
    TKeptAdvances kept(passes * CompanionPassesPerRunPass(companion), stopped);
    RunCompanion(companion, texts, separator, newtonian, kept);
    return kept.Advances;
}
