// trajectories-run's options for keeping and showing a run: set-up files,
// the built-in set-ups, pictures and film frames.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "display/view.h"
#include "inputs/fields.h"

struct TRunOptions;

struct TKeepOptions {
    std::optional<std::string> SetupFile;
    std::optional<std::string> Preset;
    bool ListPresets = false;
    std::optional<std::string> Png, Svg, FramesDir;
    std::optional<std::int64_t> FrameEvery;
    bool ReplaceFrames = false;  // older frames in the film's folder may go
    TView View;                  // of --pixels and the pictures: --view, --scale, --centre

    // The texts of the set-up file or preset, in the run's separator, once
    // PrepareKept has read them; field options override them.
    std::optional<FieldTexts> Texts;
    // The same texts as the set-up has them, for the message about one that
    // does not convert.
    std::optional<FieldTexts> TextsAsWritten;

    bool WantsPictures() const { return Png || Svg || FramesDir; }
    // Whether the run goes through TPictureFrontEnd.
    bool Active() const { return WantsPictures() || !View.IsDesign(); }
    std::int64_t FramePasses() const { return FrameEvery.value_or(100); }
};

// The options that do not go together; throws UsageError.
void CheckKeepOptions(const TRunOptions& options);

// Before the run: lists the presets, or reads the set-up file or preset
// into Keep.Texts, and a Newtonian set-up's switch into Analysis. Returns the exit status when the program ends here
// (ExitCompleted after the list, ExitUsage with a message on `errors` for a
// set-up that cannot be read).
std::optional<int> PrepareKept(TRunOptions& options, const std::string& decimalSeparator, std::FILE* out,
                               std::FILE* errors);
