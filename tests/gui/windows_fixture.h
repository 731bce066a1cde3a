// The program's windows for one window test: made before it with a scripted
// keyboard and error boxes recorded instead of shown, and gone after it.
#pragma once

#include <cstdint>
#include <memory>

#include <QPushButton>
#include <QStringList>
#include <QTest>

#include "gui/analysis_windows.h"
#include "gui/application.h"
#include "gui/program.h"
#include "gui/unit2.h"
#include "tests/gui/scripted_keys.h"

class TWindowsFixture {
public:
    void Open()
    {
        auto keys = std::make_unique<TScriptedKeys>();
        keys_ = keys.get();
        windows_ = std::make_unique<TProgramWindows>(std::move(keys));
        Reports.clear();
        App()->SetErrorReport(
            [this](const QString& caption, const QString& text) { Reports << caption + u'|' + text; });
    }
    void Close() { windows_.reset(); }

    TScriptedKeys& Keys() const { return *keys_; }
    TAnalysisWindows& Analysis() const { return windows_->Analysis(); }

    // Escape counts as pressed at the end of pass `passes` (counted over
    // every depth).
    void EscapeAfter(std::int64_t passes)
    {
        keys_->Passes = 0;
        keys_->Script = [this, passes](TKey key) { return key == TKey::Escape && keys_->Passes >= passes; };
    }
    void Draw() const { QTest::mouseClick(f_Form2->Button2, Qt::LeftButton); }

    QStringList Reports;  // "caption|text" of every error box

private:
    std::unique_ptr<TProgramWindows> windows_;
    TScriptedKeys* keys_ = nullptr;
};
