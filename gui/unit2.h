// The trajectory window: the input fields, "Draw", which starts runs, and
// "To main menu"; the plot widget beneath them shows what runs draw.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>

#include <QString>
#include <QWidget>

#include "archive/snapshot.h"
#include "display/status_text.h"
#include "display/view.h"
#include "inputs/fields.h"

class QLabel;
class QLineEdit;
class QPushButton;
class TAnalysisWindows;
class TKeySource;
class TPlotWidget;
struct TContinuedRun;

// What the next run draws with, chosen in the window's menus.
struct TRunChoices {
    TView View;
    int Fade = 0;  // pixels each body's trail keeps; 0: every one
};

// Runs nest: a "Draw" during a run starts a run of its own inside it. A
// "Draw" at this depth starts no run and reports TooManyRunsMessage instead.
constexpr int MaxNestedRuns = 8;
extern const char* const TooManyRunsMessage;

class Tf_Form2 : public QWidget {
    Q_OBJECT
public:
    explicit Tf_Form2(QWidget* parent = nullptr);
    ~Tf_Form2() override;

    // Declaration order of the window's controls.
    QPushButton* Button1;  // "To main menu"
    QPushButton* Button2;  // "Draw"
    QLineEdit* Edit1;
    QLabel* Label1;
    QLabel* Label2;
    QLineEdit* Edit2;
    QLabel* Label3;
    QLineEdit *Edit3, *Edit4, *Edit5, *Edit6;
    QLabel* Label4;
    QLineEdit *Edit7, *Edit8;
    QLabel *Label5, *Label6;
    QLineEdit *Edit9, *Edit10, *Edit11, *Edit12, *Edit13, *Edit14;
    QLabel *Label7, *Label8;
    QLineEdit *Edit15, *Edit16, *Edit17, *Edit18, *Edit19, *Edit20;
    QLabel *Label9, *Label10;
    QLineEdit *Edit21, *Edit22, *Edit23, *Edit24, *Edit25, *Edit26, *Edit27;
    QLabel* Label11;
    QLineEdit* Edit28;
    QLabel* Label12;
    QLineEdit* Edit29;
    QLabel* Label13;
    QLineEdit* Edit30;
    QLabel* Label14;

    // "To main menu": hides the window; it keeps its field texts.
    void Button1Click();
    // "Draw": the run, until Escape or an error. After a field that does
    // not convert, that field has the focus with its text selected.
    void Button2Click();

    // Goes on with the run a checkpoint holds, as "Draw" starts a run: its
    // trails from the checkpoint's pass on, in the view it was drawn in,
    // and the read-out it showed.
    void ContinueRun(const TContinuedRun& continued);

    // Where the latest run to stand still stood, as a checkpoint keeps it:
    // the end of its latest pause, or the end that Escape gave it (a run
    // that fails leaves the one before). Kept by the runs' front ends; none
    // before.
    void KeepStop(TRunSnapshot stop);
    const std::optional<TRunSnapshot>& LastStop() const { return lastStop_; }
    // The state of an observer of the run that stood still, kept with it.
    void KeepWithLastStop(TSnapshotSection section);

    // Edit<n> for n = 1..30.
    QLineEdit* Edit(int n) const { return edits_[n - 1]; }
    FieldTexts FieldTextsNow() const;

    // The keyboard a run tests; set before the first run.
    void SetKeySource(TKeySource* keys) { keys_ = keys; }
    TKeySource& Keys() const { return *keys_; }

    // The user's locale's decimal separator: runs read the fields and write
    // the read-out with it, and the default texts are written with it.
    QString DecimalSeparator() const;

    // The runs in progress, nested ones included.
    int RunDepth() const { return runDepth_; }

    TPlotWidget& Plot() const { return *plot_; }

    // Told by a run's front end: the title says so while the pause lasts.
    void ShowPaused(bool paused);
    // The title says so while the next runs drop the pseudo-Newtonian radius.
    void ShowNewtonian(bool newtonian);
    // Why the run pauses, when it is not the user's Backspace; empty: none.
    void ShowPauseReason(const QString& reason);
    // While a modal window is open, every run waits for it.
    void ShowHeldByDialog(bool held);
    // A pair of the run in progress plunged; the first one is kept.
    void ShowPlunge(const TPlunge& plunge);
    // Since which pass the run in progress leaves t where it is; none: t moves.
    void ShowStall(std::optional<std::int64_t> since);

    // The analysis windows that follow the runs; none until set.
    void FollowRunsWith(TAnalysisWindows* windows) { analysisWindows_ = windows; }
    TAnalysisWindows* Analysis() const { return analysisWindows_; }

    TRunChoices& NextRunChoices() { return next_; }
    const TRunChoices& NextRunChoices() const { return next_; }

    // Where the run in progress stands, kept by its front end after each
    // pass; after a run, where it ended.
    std::optional<TRunProgress>& Progress() { return progress_; }
    // The state the status line shows, but for the set-up and the speed.
    TStatus Status() const;

    // The window the client area sits in shows and hides with it.
    void setVisible(bool visible) override;

signals:
    // Runs began, ended, paused or resumed, or the choices changed.
    void RunStatusChanged();
    // The user changed the text of a field.
    void FieldsEdited();
    // The runs in progress while the window is hidden ("To main menu"), so
    // that the main menu can say so; 0 when none or the window is shown.
    void HiddenRunsChanged(int runs);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void RunBegins();
    void RunEnds();
    // The run `run` makes, drawn in `view`, with the status of a run in
    // progress around it.
    void RunInProgress(const TView& view, bool newtonian, const std::function<void()>& run);
    void ShowRunStatus();
    void SelectFieldNotConverting(const std::string& decimalSeparator);

    TPlotWidget* plot_;
    std::array<QLineEdit*, FieldCount> edits_{};
    TKeySource* keys_ = nullptr;
    int runDepth_ = 0;
    bool paused_ = false;
    bool newtonian_ = false;
    QString pauseReason_;
    bool heldByDialog_ = false;
    TAnalysisWindows* analysisWindows_ = nullptr;
    int hiddenRuns_ = 0;
    TRunChoices next_;
    // The choices of the innermost run in progress.
    TView runView_;
    bool runNewtonian_ = false;
    std::optional<TRunProgress> progress_;
    std::optional<TPlunge> plunge_;
    std::optional<std::int64_t> stalledSince_;
    std::optional<TRunSnapshot> lastStop_;
};

extern Tf_Form2* f_Form2;
