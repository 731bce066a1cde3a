#include "gui/qt_front_end.h"

#include <QCoreApplication>

#include "gui/drop_clicks.h"
#include "gui/key_source.h"
#include "gui/plot_widget.h"
#include "gui/unit2.h"

TQtFrontEnd::TQtFrontEnd(Tf_Form2& form)
    : form_(form), plot_(form.Plot()), separator_(form.DecimalSeparator().toStdString()),
      viewed_(!form.NextRunChoices().View.IsDesign()), view_(form.NextRunChoices().View)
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

FieldTexts TQtFrontEnd::ReadFieldTexts() { return form_.FieldTextsNow(); }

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

void TQtFrontEnd::PauseEnded(const TPassReport&)
{
    form_.Keys().PauseEnded();
    DropPendingClicks();
    form_.ShowPaused(false);
}

void TQtFrontEnd::RunEnded(const TRunEnding&) { plot_.RequestRepaint(); }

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

void TQtFrontEnd::ShowReadout(const TReadout& readout) { plot_.DrawReadoutLines(readout.Lines()); }
