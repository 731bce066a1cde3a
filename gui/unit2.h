// The trajectory window: the input fields, "Draw" and "To main menu", and
// the surface on which a run draws its plot and read-out.
#pragma once

#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include <QString>
#include <QWidget>

#include "gui/canvas.h"
#include "run/run.h"

class QLabel;
class QLineEdit;
class QPushButton;
class TKeySource;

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
    // "Draw": the run, until Escape or an error.
    void Button2Click();

    // Edit<n> for n = 1..30.
    QLineEdit* Edit(int n) const { return edits_[n - 1]; }
    FieldTexts FieldTextsNow() const;

    // The keyboard a run tests; set before the first run.
    void SetKeySource(TKeySource* keys) { keys_ = keys; }
    TKeySource& Keys() const { return *keys_; }

    // The user's locale's decimal separator, unless a test sets another.
    QString DecimalSeparator() const;
    void SetDecimalSeparator(QString separator) { separatorOverride_ = std::move(separator); }

    int RunDepth() const { return runDepth_; }

    // Drawing by a run, onto the canvas; only the changed rectangles repaint.
    void PaintPlotArea(const TPixelRect& black);
    void PlotPixel(const TTrailPixel& pixel);
    void DrawReadoutLines(const std::vector<TReadoutLine>& lines);
    const TTrajectoryCanvas& Canvas() const { return canvas_; }

    // What the canvas gained since the last repaint request is asked to be
    // repainted at most once per RepaintInterval while a run goes on, at
    // the latest when a run's message processing follows the interval's
    // end; at once when a run ends (RequestRepaint); synchronously, without
    // processing any message, when a run pauses (RepaintNow).
    static constexpr std::chrono::milliseconds RepaintInterval{10};
    void RequestRepaintDue();
    void RequestRepaint();
    void RepaintNow();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    std::array<QLineEdit*, FieldCount> edits_{};
    TKeySource* keys_ = nullptr;
    QString separatorOverride_;
    int runDepth_ = 0;
    TTrajectoryCanvas canvas_;
    QRect unpainted_;
    std::chrono::steady_clock::time_point nextRepaint_{};
};

extern Tf_Form2* f_Form2;
