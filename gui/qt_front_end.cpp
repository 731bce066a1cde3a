#include "gui/qt_front_end.h"

#include <QCoreApplication>

#include "gui/keep_menus.h"
#include "gui/key_source.h"
#include "gui/unit2.h"

TQtFrontEnd::TQtFrontEnd(Tf_Form2& form)
    : form_(form), separator_(form.DecimalSeparator().toStdString()),
      viewed_(ChosenView(form).Kind != TView::TKind::None), view_(ChosenView(form))
{
}

// The client area of the trajectory window is the whole widget.
std::int32_t TQtFrontEnd::ClientWidth() { return form_.width(); }
std::int32_t TQtFrontEnd::ClientHeight() { return form_.height(); }

void TQtFrontEnd::PaintPlotArea(const TPixelRect& black)
{
    form_.PaintPlotArea(black);
    view_.Begin();
}

FieldTexts TQtFrontEnd::ReadFieldTexts() { return form_.FieldTextsNow(); }

bool TQtFrontEnd::KeyPressed(TKey key) { return form_.Keys().KeyPressed(key); }

// A pause processes no messages: show what the run has drawn before it
// waits.
void TQtFrontEnd::PauseBegan(const TPassReport&) { form_.RepaintNow(); }

void TQtFrontEnd::WaitWhilePaused() { form_.Keys().WaitWhilePaused(); }

void TQtFrontEnd::ProcessMessages()
{
    form_.RequestRepaintDue();
    // A flag that event handlers leave in the floating-point status is no
    // fault of the run: its next check replays and clears it.
    QCoreApplication::processEvents();
}

void TQtFrontEnd::PlotPixel(const TTrailPixel& pixel)
{
    if (!viewed_) form_.PlotPixel(pixel);
}

void TQtFrontEnd::PassEnded(const TPassReport& report)
{
    if (!viewed_) return;
    for (const TViewedPixel& p : view_.AfterPass(report.Run.Frame, report.Run.State)) form_.PlotPixel(p.Pixel);
}

void TQtFrontEnd::ShowReadout(const TReadout& readout) { form_.DrawReadoutLines(readout.Lines()); }
