/*
 * Joins the form's status, the menus' set-up and a measured speed into one text, and passes the
 * view's zoom to the legend. Signals of the form and the menus lead to Refresh, as does a timer
 * during a run. Refresh starts and stops that timer from the activity it has just read, so the
 * ticks begin with the first refresh that finds a run going.
 */
#include "gui/status_line.h"

#include <QApplication>
#include <QLabel>

#include "display/status_text.h"
#include "gui/keep_menus.h"
#include "gui/scale_legend.h"
#include "gui/unit2.h"

namespace {

constexpr int ToldForMilliseconds = 5000;

}  // namespace

TStatusLine::TStatusLine(Tf_Form2& form, TKeepMenus& menus, QWidget* parent)
    : QStatusBar(parent), form_(form), menus_(menus), state_(new QLabel(this)), legend_(new TScaleLegend(this))
{
    setObjectName(QStringLiteral("StatusLine"));
    setSizeGripEnabled(false);
    state_->setObjectName(QStringLiteral("StatusText"));
    state_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    state_->setFocusPolicy(Qt::NoFocus);  // the tab order stays the client area's
    // However long the text, it never widens the window nor, wrapped onto
    // its two lines, makes it taller: the client area keeps its size.
    state_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    state_->setWordWrap(true);
    state_->setFixedHeight(2 * state_->fontMetrics().lineSpacing());
    addWidget(state_, 1);
    ticks_.setInterval(RefreshInterval);
    connect(&ticks_, &QTimer::timeout, this, &TStatusLine::Refresh);
    connect(&form, &Tf_Form2::RunStatusChanged, this, &TStatusLine::Refresh);
    connect(&form, &Tf_Form2::FieldsEdited, this, &TStatusLine::Refresh);
    connect(&menus, &TKeepMenus::ChoicesChanged, this, &TStatusLine::Refresh);
    connect(&menus, &TKeepMenus::Told, this,
            [this](const QString& message) { showMessage(message, ToldForMilliseconds); });
    Refresh();
}

void TStatusLine::Refresh()
{
    TStatus status = form_.Status();
    status.WaitingForDialog = QApplication::activeModalWidget() != nullptr;
    status.SetupName = menus_.CurrentSetup().Name;
    // Without a set-up name there is nothing to differ from, and the fields are not compared.
    status.SetupEdited = !status.SetupName.empty() && !menus_.FieldsEqualSetup();

    const bool running = status.Activity == TStatus::TActivity::Running;
    const auto now = std::chrono::steady_clock::now();
    // The speed comes from two successive refreshes: 500 more passes after 0.25 s give 2000 per
    // second. The first refresh of a run has no earlier time to compare with, so the speed stays
    // at -1 and is not passed on.
    if (status.Progress && running) {
        const std::int64_t pass = status.Progress->Pass;
        if (pass < lastPass_) passesPerSecond_ = -1;  // a new run
        else if (lastTime_ != std::chrono::steady_clock::time_point{} && now > lastTime_)
            passesPerSecond_ = double(pass - lastPass_) / std::chrono::duration<double>(now - lastTime_).count();
        lastPass_ = pass;
        lastTime_ = now;
        if (passesPerSecond_ >= 0) status.Progress->PassesPerSecond = passesPerSecond_;
    } else if (!running) {
        // A pause resets the measurement just as idleness does; otherwise the time spent waiting
        // would lower the first speed after it.
        lastPass_ = 0;
        lastTime_ = {};
        passesPerSecond_ = -1;
    }
    // Starting an active timer would begin its interval again, and frequent signals could then
    // keep putting the tick off.
    if (running && !ticks_.isActive()) ticks_.start();
    if (!running) ticks_.stop();

    state_->setText(QString::fromStdString(StatusText(status)));
    legend_->ShowZoom(status.Activity == TStatus::TActivity::Idle ? status.ViewNext.Zoom : status.ViewNow.Zoom);
    // A pause processes no messages: the line is painted before it waits.
    if (status.Activity == TStatus::TActivity::Paused) repaint();
}

QString TStatusLine::Text() const { return state_->text(); }
