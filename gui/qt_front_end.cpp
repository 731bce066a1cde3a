#include "gui/qt_front_end.h"

#include <QCoreApplication>

#include "gui/drop_clicks.h"
#include "gui/key_source.h"
#include "gui/plot_widget.h"
#include "gui/run_state_file.h"
#include "gui/unit2.h"

TQtFrontEnd::TQtFrontEnd(Tf_Form2& form, const TView& view)
    : form_(form), plot_(form.Plot()), separator_(form.DecimalSeparator().toStdString()), drawnIn_(view),
      viewed_(!view.IsDesign()), view_(view)
{
    if (const int length = form.NextRunChoices().Fade) fading_.emplace(length);
}

// The client area of the trajectory window is the whole widget.
std::int32_t TQtFrontEnd::ClientWidth() { return form_.width(); }
std::int32_t TQtFrontEnd::ClientHeight() { return form_.height(); }

void TQtFrontEnd::PaintPlotArea(const TPixelRect& black)
{
    plot_.PaintPlotArea(black);
    view_.Begin();
}

FieldTexts TQtFrontEnd::ReadFieldTexts() { return texts_ = form_.FieldTextsNow(); }

void TQtFrontEnd::GoOnFrom(const TRunOrigin& origin, std::vector<TReadoutLine> readout)
{
    texts_ = origin.Texts;
    separator_ = origin.DecimalSeparator;
    readoutGoneOnFrom_ = std::move(readout);
}

// Nothing was painted before: the plot area starts black, as at Draw, and
// the read-out is the one the run showed. Keys pressed before are
// forgotten, as a run's set-up forgets them.
void TQtFrontEnd::RunResumed(const TPassReport& report)
{
    PaintPlotArea(PlotAreaRect(report.Run.Frame));
    if (!readoutGoneOnFrom_.empty()) plot_.DrawReadoutLines(readoutGoneOnFrom_);
    for (const TKey key : {TKey::Backspace, TKey::Escape, TKey::Space}) form_.Keys().KeyPressed(key);
    form_.Progress() = TRunProgress{report.Pass, report.Run.SimTime, report.Run.Dt, {}};
}

std::vector<TReadoutLine> TQtFrontEnd::ReadoutShown(const TRunState& run) const
{
    if (!readoutTime_) return readoutGoneOnFrom_;
    return DrawReadout({run.Pairs, *readoutTime_, run.State.BodyCount, run.Frame}, separator_);
}

bool TQtFrontEnd::KeyPressed(TKey key) { return form_.Keys().KeyPressed(key); }

void TQtFrontEnd::PassEnded(const TPassReport& report)
{
    form_.Keys().PassEnded();
    form_.Progress() = TRunProgress{report.Pass, report.Run.SimTime, report.Run.Dt, {}};
    // A pass that left t where it was, as the stall event judges it.
    if (const bool stalled = report.Run.SimTime == lastTime_; stalled != stalled_) [[unlikely]] {
        stalled_ = stalled;
        form_.ShowStall(stalled ? std::optional<std::int64_t>(report.Pass) : std::nullopt);
    }
    lastTime_ = report.Run.SimTime;
    if (++quietPasses_ == QuietPasses) [[unlikely]]
        ProcessMessages();
    if (!viewed_) return;
    for (const TViewedPixel& p : view_.AfterPass(report.Run.Frame, report.Run.State)) Draw(p.Pixel);
}

// A pause processes no messages: show what the run has drawn before it
// waits.
void TQtFrontEnd::PauseBegan(const TPassReport&)
{
    plot_.RepaintNow();
    form_.ShowPaused(true);
}

void TQtFrontEnd::WaitWhilePaused() { form_.Keys().WaitWhilePaused(); }

// The pause has set the drift's references to stay frozen: the state the
// next pass starts from.
void TQtFrontEnd::PauseEnded(const TPassReport& report)
{
    KeepStop(report.Pass, report.Run);
    form_.Keys().PauseEnded();
    DropPendingClicks();
    form_.ShowPaused(false);
}

// A run that fails stands nowhere to go on from.
void TQtFrontEnd::RunEnded(const TRunEnding& ending)
{
    plot_.RequestRepaint();
    if (!ending.Error) KeepStop(ending.PassesCompleted, ending.Run);
}

void TQtFrontEnd::KeepStop(std::int64_t pass, const TRunState& run)
{
    form_.KeepStop(WindowSnapshot({texts_, separator_, drawnIn_}, pass, run, ReadoutShown(run)));
}

void TQtFrontEnd::ProcessMessages()
{
    quietPasses_ = 0;
    plot_.RequestRepaintDue();
    // A flag that event handlers leave in the floating-point status is no
    // fault of the run: its next check replays and clears it.
    QCoreApplication::processEvents();
}

// A view chosen in the plot's menu draws its own pixels after each pass in
// place of the run's.
void TQtFrontEnd::PlotPixel(const TTrailPixel& pixel)
{
    if (!viewed_) Draw(pixel);
}

void TQtFrontEnd::Draw(const TTrailPixel& pixel)
{
    plot_.PlotPixel(pixel);
    if (!fading_) return;
    if (const auto faded = fading_->Add(pixel)) plot_.FadePixel(*faded);
}

void TQtFrontEnd::ShowReadout(const TReadout& readout)
{
    readoutTime_ = readout.Run().SimTime;
    plot_.DrawReadoutLines(readout.Lines());
}
