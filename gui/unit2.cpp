/*
 * Builds the client area's buttons, labels and fields at fixed places and starts the runs that
 * draw on the plot beneath them. Draw and ContinueRun both pass through RunInProgress, which
 * returns only when the run has ended; a Draw handled meanwhile enters it again, and so runs nest.
 * Changes of depth, pause, dialog, plunge or stall are stored in members and end in ShowRunStatus,
 * which rebuilds the title, the busy sign and the hidden-run count from them. Status hands out the
 * same members for the status line.
 */
#include "gui/unit2.h"

#include <limits>
#include <stdexcept>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>

#include "gui/application.h"
#include "gui/fonts.h"
#include "gui/plot_widget.h"
#include "gui/qt_front_end.h"
#include "gui/run_state_file.h"
#include "gui/watched_front_end.h"
#include "inputs/convert.h"
#include "inputs/run_inputs.h"
#include "run/run.h"
#include "system/decimal_separator.h"

Tf_Form2* f_Form2 = nullptr;

// One Escape ends every run in progress: each run tests the same key.
const char* const TooManyRunsMessage = "8 runs are in progress already, so Draw starts no other; Escape ends them all";

namespace {

constexpr char Caption[] = "Расчет траекторий";
constexpr int DesignWidth = 1020;
constexpr int DesignHeight = 694;
// "To main menu" keeps its distances to the right and bottom edges.
constexpr int Button1Left = 921, Button1Top = 640;

// One row per label. The constructor takes the rows in order as it creates labels, so a row's
// position decides which label it describes.
struct TLabelPlace {
    int Left, Top, Width, Height;
    const char* Caption;
};

// Label1 .. Label14.
constexpr TLabelPlace LabelPlaces[14] = {
    {23, 38, 81, 15, "Body's Quantity"},    {23, 62, 73, 15, "Step Parameter"},
    {7, 83, 94, 15, "Body 1 coordinates"},  {14, 147, 81, 15, "Body 1 velocity "},
    {7, 234, 94, 15, "Body 2 coordinates"}, {14, 298, 81, 15, "Body 2 velocity "},
    {7, 386, 94, 15, "Body 3 coordinates"}, {14, 450, 81, 15, "Body 3 velocity "},
    {7, 537, 94, 15, "Body 4 coordinates"}, {14, 602, 81, 15, "Body 4 velocity "},
    {38, 212, 63, 15, "Body 1 mass"},       {38, 363, 63, 15, "Body 2 mass"},
    {38, 513, 63, 15, "Body 3 mass"},       {30, 665, 63, 15, "Body 4 mass"},
};

// The top edges of Edit1 .. Edit30.
constexpr int EditTops[FieldCount] = {
    36,  58,  79,  101, 122, 144, 166, 187, 230, 252, 274, 295, 317, 338, 382,
    403, 425, 446, 468, 490, 533, 554, 576, 598, 619, 641, 209, 359, 511, 662,
};

}  // namespace

Tf_Form2::Tf_Form2(QWidget* parent)
    : QWidget(parent), plot_(new TPlotWidget(SansFont(9), QSize(DesignWidth, DesignHeight), this))
{
    setObjectName(QStringLiteral("f_Form2"));
    setWindowTitle(QString::fromUtf8(Caption));
    resize(DesignWidth, DesignHeight);
    setFont(SansFont(9));
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    // The plot widget, created first and so beneath every control, covers
    // the whole client area.
    setAttribute(Qt::WA_OpaquePaintEvent);

    auto button = [this](const char* name, const char* caption) {
        auto* b = new QPushButton(QString::fromUtf8(caption), this);
        b->setObjectName(QString::fromUtf8(name));
        return b;
    };
    int labelCount = 0;
    auto label = [this, &labelCount] {
        // The count goes up before the object is named, so row 0 becomes Label1.
        const TLabelPlace& place = LabelPlaces[labelCount++];
        auto* l = new QLabel(QString::fromUtf8(place.Caption), this);
        l->setObjectName(QStringLiteral("Label%1").arg(labelCount));
        l->setFont(SerifFont(12));
        PlaceAutoSizedLabel(l, place.Left, place.Top, place.Width, place.Height);
        return l;
    };
    int editCount = 0;
    const FieldTexts defaults = DefaultFieldTexts(DecimalSeparator().toStdString());
    auto edit = [this, &editCount, &defaults] {
        const int number = editCount + 1;
        auto* e = new QLineEdit(this);
        e->setObjectName(QStringLiteral("Edit%1").arg(number));
        // The tops go by field number, not down the window: Edit27 has 209, between Edit8 at 187
        // and Edit9 at 230.
        e->setGeometry(number == 28 ? 107 : 109, EditTops[editCount], 80, 21);
        e->setMaxLength(std::numeric_limits<int>::max());  // texts of any length
        e->setText(QString::fromStdString(defaults[editCount]));
        e->setToolTip(QString::fromStdString(FieldDescription(FieldNumbered(number))));
        // Connected after setText, so that filling in the default text does not emit FieldsEdited.
        connect(e, &QLineEdit::textChanged, this, &Tf_Form2::FieldsEdited);
        edits_[editCount++] = e;
        return e;
    };

    // In declaration order; labels and fields are numbered as created.
    Button1 = button("Button1", "To main menu");
    Button1->setGeometry(Button1Left, Button1Top, 107, 23);
    Button2 = button("Button2", "Draw");
    Button2->setGeometry(14, 7, 73, 16);
    Edit1 = edit();
    Label1 = label();
    Label2 = label();
    Edit2 = edit();
    Label3 = label();
    // The comma operator works from left to right, so the numbers follow the written order. Moving
    // a call renumbers the fields after it and changes their places and defaults.
    Edit3 = edit(), Edit4 = edit(), Edit5 = edit(), Edit6 = edit();
    Label4 = label();
    Edit7 = edit(), Edit8 = edit();
    Label5 = label(), Label6 = label();
    Edit9 = edit(), Edit10 = edit(), Edit11 = edit(), Edit12 = edit(), Edit13 = edit(), Edit14 = edit();
    Label7 = label(), Label8 = label();
    Edit15 = edit(), Edit16 = edit(), Edit17 = edit(), Edit18 = edit(), Edit19 = edit(), Edit20 = edit();
    Label9 = label(), Label10 = label();
    Edit21 = edit(), Edit22 = edit(), Edit23 = edit(), Edit24 = edit(), Edit25 = edit(), Edit26 = edit(),
    Edit27 = edit();
    Label11 = label();
    Edit28 = edit();
    Label12 = label();
    Edit29 = edit();
    Label13 = label();
    Edit30 = edit();
    Label14 = label();

    // Tab order: Button1, Button2, Edit1 .. Edit30.
    setTabOrder(Button1, Button2);
    setTabOrder(Button2, Edit1);
    for (int n = 1; n < FieldCount; ++n) setTabOrder(Edit(n), Edit(n + 1));
    Button2->setFocus();  // the active control when the window is first shown

    // Button2Click can throw, for a field that does not convert or for too many nested runs;
    // clicks reach it through RunHandler, not straight from the signal.
    connect(Button1, &QPushButton::clicked, this, [this] { TApplication::RunHandler([this] { Button1Click(); }); });
    connect(Button2, &QPushButton::clicked, this, [this] { TApplication::RunHandler([this] { Button2Click(); }); });
    if (TApplication* app = App()) app->DeferQuitWhile([this] { return runDepth_ > 0; });
}

Tf_Form2::~Tf_Form2()
{
    // The condition set in the constructor captures this object, so it is withdrawn before the
    // object goes.
    if (TApplication* app = App()) app->DeferQuitWhile(nullptr);
}

void Tf_Form2::Button1Click() { close(); }

void Tf_Form2::Button2Click()
{
    RunInProgress(next_.View, newtonian_, [this] {
        TQtFrontEnd frontEnd(*this, next_.View);
        try {
            RunWatched(frontEnd, analysisWindows_);
        } catch (const ConversionError&) {
            SelectFieldNotConverting(frontEnd.DecimalSeparator());
            // Selecting the field does not settle the error. It goes on through RunInProgress,
            // whose guard ends the run's status, to the caller.
            throw;
        }
    });
}

// The view and the Newtonian switch come from the snapshot, not from the window's present choices,
// which stay as they are for the next Draw. The front end must be given the origin and the
// read-out before the run continues.
void Tf_Form2::ContinueRun(const TContinuedRun& continued)
{
    const TRunSnapshot& snapshot = continued.Snapshot;
    RunInProgress(snapshot.Origin.View, snapshot.Run.State.Newtonian, [&] {
        TQtFrontEnd frontEnd(*this, snapshot.Origin.View);
        frontEnd.GoOnFrom(snapshot.Origin, continued.Readout);
        ContinueWatched(frontEnd, analysisWindows_, snapshot);
    });
}

void Tf_Form2::RunInProgress(const TView& view, bool newtonian, const std::function<void()>& run)
{
    // Tested before any state changes, so a refused run leaves the status of the others alone. At
    // depth 7 an eighth run still starts; at depth 8 this throws.
    if (runDepth_ >= MaxNestedRuns) throw std::runtime_error(TooManyRunsMessage);
    // An inner run's view and switch are shown while it lasts; the outer
    // run's come back when it ends.
    struct TRunInProgress {
        Tf_Form2& form;
        TView outerView;
        bool outerNewtonian;
        // The outer run's view and switch are copied before the body overwrites them. Progress,
        // plunge and stall are cleared, so that the new run does not show those of the run before
        // it.
        TRunInProgress(Tf_Form2& f, const TView& view, bool newtonian)
            : form(f), outerView(f.runView_), outerNewtonian(f.runNewtonian_)
        {
            form.runView_ = view;
            form.runNewtonian_ = newtonian;
            form.progress_.reset();
            form.plunge_.reset();
            form.stalledSince_.reset();
            form.RunBegins();
        }
        // Runs when the run returns and also when it throws, so the depth cannot stay too high.
        // The outer choices are put back before RunEnds, whose signal lets listeners read Status.
        ~TRunInProgress()
        {
            form.runView_ = outerView;
            form.runNewtonian_ = outerNewtonian;
            form.RunEnds();
        }
    } inProgress(*this, view, newtonian);
    run();
}

// Replaces the former stop whole, with its sections. An observer's section for this stop therefore
// has to be added afterwards, through KeepWithLastStop.
void Tf_Form2::KeepStop(TRunSnapshot stop)
{
    lastStop_ = std::move(stop);
    emit RunStatusChanged();
}

void Tf_Form2::KeepWithLastStop(TSnapshotSection section)
{
    // With no stop kept yet there is nothing to attach the section to, and it is dropped.
    if (lastStop_) lastStop_->Sections.push_back(std::move(section));
}

void Tf_Form2::RunBegins()
{
    ++runDepth_;
    ShowRunStatus();
}

void Tf_Form2::RunEnds()
{
    --runDepth_;
    paused_ = false;  // a run that ends has left its pause; an outer run goes on
    ShowRunStatus();
}

// Changes the choice for the next Draw only; runNewtonian_ goes on telling what the run in
// progress was started with.
void Tf_Form2::ShowNewtonian(bool newtonian)
{
    newtonian_ = newtonian;
    ShowRunStatus();
}

void Tf_Form2::ShowPaused(bool paused)
{
    paused_ = paused;
    ShowRunStatus();
}

void Tf_Form2::ShowHeldByDialog(bool held)
{
    heldByDialog_ = held;
    ShowRunStatus();
}

void Tf_Form2::ShowPauseReason(const QString& reason)
{
    pauseReason_ = reason;
    ShowRunStatus();
}

// In the title and the cursor, so that no control moves.
void Tf_Form2::ShowRunStatus()
{
    QString title = QString::fromUtf8(Caption);
    if (newtonian_) title += QStringLiteral(" — Newtonian (rs = 0)");
    // A reason can be set before the pause it explains, as TWatchedFrontEnd does when it finds an
    // event, so it is shown only once paused_ is true.
    if (paused_ && !pauseReason_.isEmpty())
        title += QStringLiteral(" — paused on event: ") + pauseReason_ + QStringLiteral(" — Space resumes");
    else if (paused_) title += QStringLiteral(" — paused — Space resumes");
    else if (runDepth_ > 0) title += QStringLiteral(" — running");
    if (runDepth_ > 0 && heldByDialog_) title += QStringLiteral(" — waiting for a dialog");
    setWindowTitle(title);
    plot_->ShowBusy(runDepth_ > 0 && !paused_);
    emit RunStatusChanged();
    const int hiddenRuns = isHidden() ? runDepth_ : 0;
    // Emitted only on a change. The member is assigned before the listeners are called, so a
    // status update they cause finds the new count and does not emit it again.
    if (hiddenRuns != hiddenRuns_) emit HiddenRunsChanged(hiddenRuns_ = hiddenRuns);
}

// The hidden-run count depends on isHidden, so showing and hiding refresh the status too. With 2
// runs in progress, hiding emits HiddenRunsChanged(2) and showing emits 0.
void Tf_Form2::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    ShowRunStatus();
}

void Tf_Form2::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    ShowRunStatus();
}

TStatus Tf_Form2::Status() const
{
    TStatus status;
    // The depth is tested first: without a run the activity is Idle, whatever paused_ holds.
    status.Activity = runDepth_ == 0 ? TStatus::TActivity::Idle
                      : paused_      ? TStatus::TActivity::Paused
                                     : TStatus::TActivity::Running;
    status.Depth = runDepth_;
    status.WaitingForDialog = heldByDialog_;
    status.Progress = progress_;
    status.Plunge = plunge_;
    status.StalledSince = stalledSince_;
    status.NewtonianNow = runNewtonian_;
    status.NewtonianNext = newtonian_;
    status.ViewNow = runView_;
    status.ViewNext = next_.View;
    return status;
}

void Tf_Form2::ShowPlunge(const TPlunge& plunge)
{
    // Later plunges are ignored until RunInProgress clears the member for a new run.
    if (plunge_) return;
    plunge_ = plunge;
    ShowRunStatus();
}

void Tf_Form2::ShowStall(std::optional<std::int64_t> since)
{
    stalledSince_ = since;
    ShowRunStatus();
}

void Tf_Form2::setVisible(bool visible)
{
    QWidget::setVisible(visible);
    // Inside TTrajectoryWindow the call is passed on to that window. When this widget is a window
    // itself, window() returns this same widget, and without the test the call would repeat
    // without end.
    if (!isWindow()) window()->setVisible(visible);
}

// The message names the field's text; the field itself is found as the
// run found it, so that the user sees which of the thirty it was.
void Tf_Form2::SelectFieldNotConverting(const std::string& decimalSeparator)
{
    const int number = FieldNotConverting(FieldTextsNow(), decimalSeparator);
    // Fields count from 1, so 0 names none, and the focus stays where it is.
    if (number == 0) return;
    Edit(number)->setFocus(Qt::OtherFocusReason);
    Edit(number)->selectAll();
}

FieldTexts Tf_Form2::FieldTextsNow() const
{
    FieldTexts texts;
    for (int n = 1; n <= FieldCount; ++n) texts[n - 1] = Edit(n)->text().toStdString();
    return texts;
}

QString Tf_Form2::DecimalSeparator() const { return QString::fromStdString(SystemDecimalSeparator()); }

void Tf_Form2::resizeEvent(QResizeEvent* event)
{
    plot_->resize(event->size());
    // The distances are 1020 - 921 = 99 from the right edge and 694 - 640 = 54 from the bottom. At
    // a width of 1120 the button's left edge is at 1021.
    Button1->move(width() - (DesignWidth - Button1Left), height() - (DesignHeight - Button1Top));
    QWidget::resizeEvent(event);
}
