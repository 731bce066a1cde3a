/*
 * Follows a scripted run with the indicator and collects its values as rows. RunBegan starts the
 * indicator, PassEnded advances it, its end is reported as a pressed Escape that stops the run,
 * and RunEnded completes the result.
 */
#include "run/megno_run.h"

#include "run/scripted_front_end.h"

namespace {

class TMegnoFrontEnd : public TScriptedFrontEnd {
public:
    TMegnoFrontEnd(std::int64_t passes, std::int64_t every, bool newtonian, Extended escapeRadius)
        : TScriptedFrontEnd(passes), every_(every), newtonian_(newtonian), megno_(escapeRadius)
    {}
    TMegnoRun Run;

    bool Newtonian() override { return newtonian_; }
    bool KeyPressed(TKey key) override
    {
        return TScriptedFrontEnd::KeyPressed(key) || (key == TKey::Escape && megno_.Ended());
    }
    void RunBegan(const TPassReport& report) override
    {
        megno_.Begin(report.Run.State);
        Keep(0, 0);
    }
    void PassEnded(const TPassReport& report) override
    {
        TScriptedFrontEnd::PassEnded(report);
        const TRunState& run = report.Run;
        // The indicator is given each pass; every_, which must not be 0, thins only the rows.
        megno_.AfterPass(report.Pass, run.State, run.SimTime, run.Dt);
        if (report.Pass % every_ == 0) Keep(report.Pass, run.SimTime);
    }
    void RunEnded(const TRunEnding& ending) override
    {
        TScriptedFrontEnd::RunEnded(ending);
        // With every_ = 100, a run of 250 passes has its last row at 200 and gains one for 250; a
        // run of 300 gains none. Rows is empty when the run failed before RunBegan, and then the
        // indicator never began.
        if (!Run.Rows.empty() && Run.Rows.back().Pass != ending.PassesCompleted)
            Keep(ending.PassesCompleted, ending.Run.SimTime);
        Run.Ending = megno_.Ending;
        Run.Passes = ending.PassesCompleted;
    }

private:
    void Keep(std::int64_t pass, Extended t) { Run.Rows.push_back({pass, t, megno_.Values()}); }

    std::int64_t every_;
    bool newtonian_;
    TMegno megno_;
};

}  // namespace

TMegnoRun RunWithMegno(const FieldTexts& texts, const std::string& separator, bool newtonian, std::int64_t passes,
                       std::int64_t every, Extended escapeRadius)
{
    TQuietFlags quiet;
    TMegnoFrontEnd fe(passes, every, newtonian, escapeRadius);
    fe.Texts = texts;
    fe.Separator = separator;
    fe.Run.Message = RunMessage(fe);
    return fe.Run;
}
