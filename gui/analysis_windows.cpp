/*
 * Builds the trajectory window's context menu, its shortcuts and the three analysis windows, and
 * passes on to those windows what a run reports. A run starts with RunBegan, which refills each
 * window's time budget; samples, events and periods are then added as they come. Showing them is a
 * separate step: ShowDue hands a window its data when its budget allows, while ShowAll does so at
 * once. The windows share one clock, meter_, and the menu's switches act on nextRun_, which a run
 * reads when it starts.
 */
#include "gui/analysis_windows.h"

#include <algorithm>
#include <functional>

#include <QAction>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>

#include "display/readout.h"
#include "gui/diagnostics_window.h"
#include "gui/events_window.h"
#include "gui/time_series_window.h"
#include "gui/unit2.h"

namespace {

// The windows' part of the run's time is at most 1 / RunTimePerWindowTime,
// shared evenly between the open ones.
constexpr int RunTimePerWindowTime = 29;

// The time between two refreshes of the primary screen. With no screen, or a reported rate of 1 Hz
// or less, 60 Hz stands in, about 16.7 ms; this also keeps a rate of zero out of the division.
std::chrono::steady_clock::duration ScreenFrame()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double hertz = screen && screen->refreshRate() > 1 ? screen->refreshRate() : 60;
    return std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(1 / hertz));
}

}  // namespace

// The windows keep a reference to meter_, so it must be declared before them in the class: members
// are built in that order and destroyed in reverse.
TAnalysisWindows::TAnalysisWindows(Tf_Form2& form)
    : form_(form), menu_(std::make_unique<QMenu>()),
      diagnostics_(std::make_unique<TDiagnosticsWindow>(meter_, nextRun_)),
      events_(std::make_unique<TEventsWindow>(meter_)), timeSeries_(std::make_unique<TTimeSeriesWindow>(meter_))
{
    auto entry = [this](const QString& text, const char* keys, QWidget* window) {
        QAction* action = menu_->addAction(text);
        action->setShortcut(QKeySequence(QString::fromLatin1(keys)));
        action->setShortcutContext(Qt::WindowShortcut);
        form_.addAction(action);  // the shortcut works in the trajectory window
        // The window is the connection's context object, so the lambda cannot run once the window
        // is destroyed. Raising matters when the window is already open but covered by another.
        connect(action, &QAction::triggered, window, [window] {
            window->show();
            window->raise();
        });
        return action;
    };
    diagnosticsAction_ = entry(tr("Diagnostics"), "Ctrl+Shift+D", diagnostics_.get());
    eventsAction_ = entry(tr("Events"), "Ctrl+Shift+E", events_.get());
    timeSeriesAction_ = entry(tr("Time series"), "Ctrl+Shift+T", timeSeries_.get());
    menu_->addSeparator();
    newtonianAction_ = menu_->addAction(tr("Newtonian (rs = 0) from the next Draw"));
    newtonianAction_->setCheckable(true);
    newtonianAction_->setShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+N")));
    newtonianAction_->setShortcutContext(Qt::WindowShortcut);
    form_.addAction(newtonianAction_);
    ShowNewtonianSwitch(nextRun_, *newtonianAction_);
    connect(&nextRun_, &TNextRun::NewtonianChanged, &form_, &Tf_Form2::ShowNewtonian);
    // The switch the Diagnostics window's check box shows too.
    meterErrorAction_ = menu_->addAction(tr("Meter's error (two step parameters) from the next Draw"));
    meterErrorAction_->setCheckable(true);
    meterErrorAction_->setShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+M")));
    meterErrorAction_->setShortcutContext(Qt::WindowShortcut);
    form_.addAction(meterErrorAction_);
    ShowMeterErrorSwitch(nextRun_, *meterErrorAction_);
    megnoAction_ = menu_->addAction(tr("Chaos indicators (MEGNO) from the next Draw"));
    megnoAction_->setCheckable(true);
    megnoAction_->setShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+Y")));
    megnoAction_->setShortcutContext(Qt::WindowShortcut);
    form_.addAction(megnoAction_);
    ShowMegnoSwitch(nextRun_, *megnoAction_);

    // Unlike entry, this puts the action on the form alone and not in the menu, so its shortcut is
    // how the user reaches it. The window is shown before ask runs.
    auto write = [this](const QString& text, const char* keys, QWidget* window, std::function<void()> ask) {
        auto* action = new QAction(text, this);
        action->setShortcut(QKeySequence(QString::fromLatin1(keys)));
        action->setShortcutContext(Qt::WindowShortcut);
        form_.addAction(action);
        connect(action, &QAction::triggered, window, [window, ask] {
            window->show();
            window->raise();
            ask();
        });
        return action;
    };
    exportTimeSeriesAction_ =
        write(tr("Time series as CSV…"), "Ctrl+Shift+X", timeSeries_.get(), [this] { timeSeries_->Export(); });
    saveEventsAction_ = write(tr("Events as JSON lines…"), "Ctrl+Shift+J", events_.get(), [this] { events_->Save(); });

    // With this policy Qt emits customContextMenuRequested instead of calling the form's own
    // context menu handler.
    form_.setContextMenuPolicy(Qt::CustomContextMenu);
    connect(&form_, &QWidget::customContextMenuRequested, this, &TAnalysisWindows::ShowMenu);
}

// Defined here because the header only declares the window classes, and unique_ptr needs the
// complete types to delete them.
TAnalysisWindows::~TAnalysisWindows() = default;

// Only on the read-out column, right of where its lines begin.
void TAnalysisWindows::ShowMenu(const QPoint& at)
{
    const TPlotFrame frame = PlotFrameFor(form_.width(), form_.height());
    if (at.x() < frame.Right - ReadoutLeftFromRight) return;
    // popup() returns at once, where exec() would wait here until the menu closes.
    menu_->popup(form_.mapToGlobal(at));
}

// Qt counts a minimised or covered window as visible, so such a window still has the run followed.
bool TAnalysisWindows::Watching() const
{
    return diagnostics_->isVisible() || events_->isVisible() || timeSeries_->isVisible();
}

bool TAnalysisWindows::PauseOnEvent() const { return events_->PauseOnEvent(); }

// Closed windows need no test here, since each one's PaintNow returns at once when it is not
// visible.
void TAnalysisWindows::PaintNow()
{
    diagnostics_->PaintNow();
    events_->PaintNow();
    timeSeries_->PaintNow();
}

void TAnalysisWindows::RunBegan(const std::string& decimalSeparator, const FieldTexts& texts, bool newtonian,
                                bool fromSetUp)
{
    // Read once per run, so a change of refresh rate takes effect at the next run.
    frame_ = ScreenFrame();
    for (TAnalysisWindow* window :
         {static_cast<TAnalysisWindow*>(diagnostics_.get()), static_cast<TAnalysisWindow*>(events_.get()),
          static_cast<TAnalysisWindow*>(timeSeries_.get())})
        window->BeginBudget();
    diagnostics_->RunBegan(decimalSeparator, texts, newtonian, fromSetUp);
    events_->RunBegan(decimalSeparator);
    timeSeries_->RunBegan();
}

void TAnalysisWindows::RunPassed(std::int64_t pass) { diagnostics_->RunPassed(pass); }

void TAnalysisWindows::RunEnded() { diagnostics_->RunEnded(); }

void TAnalysisWindows::ShowDue(const std::function<TAnalysisSnapshot()>& snapshot)
{
    const int open = int(diagnostics_->isVisible()) + int(events_->isVisible()) + int(timeSeries_->isVisible());
    // A larger share means less time for each window: one open window gets 1/29 of the run's time,
    // three get 1/87 each, together 1/29 again. The lower bound of 1 keeps the divisor from being
    // 0 when only the closed Events window is served.
    const int share = RunTimePerWindowTime * std::max(open, 1);
    // The snapshot is made inside the hand-over, so the time it takes is charged to this window's
    // budget, and none is made when the window is closed or not yet due.
    if (diagnostics_->isVisible() && diagnostics_->HandOverDue(frame_, share))
        diagnostics_->HandOver([&] { diagnostics_->ShowSnapshot(snapshot()); });
    if (timeSeries_->isVisible() && timeSeries_->HandOverDue(frame_, share))
        timeSeries_->HandOver([this] { timeSeries_->Redraw(); });
    if (events_->HandOverDue(frame_, share)) events_->HandOver([this] { events_->ShowAdded(); });
}

// Skips the test of whether a window is due but still goes through HandOver, so the time spent
// counts against the budget that later ShowDue calls consult.
void TAnalysisWindows::ShowAll(const TAnalysisSnapshot& snapshot)
{
    if (diagnostics_->isVisible()) diagnostics_->HandOver([&] { diagnostics_->ShowSnapshot(snapshot); });
    if (timeSeries_->isVisible()) timeSeries_->HandOver([this] { timeSeries_->Redraw(); });
    events_->HandOver([this] { events_->ShowAdded(); });
}

void TAnalysisWindows::AddSample(const TAnalysisSnapshot& sample, bool afterGap)
{
    timeSeries_->AddSample(sample, afterGap);
}

void TAnalysisWindows::ShowPauseReason(const QString& reason) { form_.ShowPauseReason(reason); }

void TAnalysisWindows::AddEvents(const std::vector<TEvent>& events)
{
    // The whole batch goes to the Events window before any plunge reaches the form. Each plunge in
    // the batch is passed on, in order; none is singled out here.
    events_->AddEvents(events);
    for (const TEvent& e : events)
        if (e.Type == TEventType::Plunge) ShowPlunge(e.I, e.J, e.Pass);
}

void TAnalysisWindows::ShowPlunge(int i, int j, std::int64_t pass) { form_.ShowPlunge(TPlunge{i, j, pass}); }

void TAnalysisWindows::AddPeriods(const std::vector<TRadialPeriod>& periods) { diagnostics_->AddPeriods(periods); }
