/*
 * Takes the keeping and picture options from command line to usable values, in stages that share
 * TRunOptions::Keep. The rows of KeepOptionRows store one value at a time, in whatever order the
 * options come; CheckKeepOptions judges combinations, so it needs the whole command line read;
 * PrepareKept turns a set-up file or preset name into field texts. KeptSetup takes the file when
 * both names are set, so it is CheckKeepOptions that makes them exclude each other.
 */
#include "cli/keep_options.h"

#include <charconv>
#include <optional>
#include <string_view>
#include <tuple>
#include <utility>

#include "cli/exit_status.h"
#include "cli/option_table.h"
#include "cli/run_options.h"
#include "display/plot.h"
#include "setups/presets.h"
#include "setups/setup_file.h"
#include "text/abridged.h"
#include "text/number_format.h"

namespace {

TView ParseView(const std::string& text)
{
    if (text == "centre-of-mass") return {TView::TKind::CentreOfMass, 0};
    int body = 0;
    const char* digits = text.data() + 5;
    const char* end = text.data() + text.size();
    // The prefix is tested first, so from_chars runs only on what follows "body:". Its end pointer
    // must reach the end of the text, which rejects "body:2x", and digits != end rejects a bare
    // "body:". For a number too large for int, from_chars passes over the digits but leaves body
    // at 0, so it is the lower bound that rejects it.
    if (text.rfind("body:", 0) == 0 && std::from_chars(digits, end, body).ptr == end && digits != end && body >= 1 &&
        body <= MaxBodies)
        return {TView::TKind::Body, body};
    throw UsageError("--view needs centre-of-mass or body:K with K from 1 to " + std::to_string(MaxBodies) + ", not '" +
                     Abridged(text) + "'");
}

// "X,Y": two numbers written with a full stop, separated by a comma.
std::pair<Extended, Extended> ParseCentre(const std::string& text)
{
    // Only the first comma splits: "0.5,-1" has it at index 3, giving "0.5" for x and "-1" for y.
    // Without a comma both numbers stay empty and the one test below reports it, as it does a half
    // that does not convert.
    const std::size_t comma = text.find(',');
    const std::optional<Extended> x =
        comma == std::string::npos ? std::nullopt : ParseExtended(std::string_view(text).substr(0, comma));
    const std::optional<Extended> y =
        comma == std::string::npos ? std::nullopt : ParseExtended(std::string_view(text).substr(comma + 1));
    if (!x || !y)
        throw UsageError("--centre needs X,Y such as 0.5,-1 (a full stop in the numbers), not '" + Abridged(text) +
                         "'");
    return {*x, *y};
}

void ListPresets(std::FILE* out)
{
    for (const TPreset& p : Presets()) {
        const TSetup& s = p.Setup;
        std::fprintf(out, "%-26s %s bodies  %s: %s [%s]\n", p.Id.c_str(), s.Texts[0].c_str(), s.Name.c_str(),
                     s.Description.c_str(), s.Source.c_str());
    }
}

// Needs SetupFile or Preset to be set, since Preset is dereferenced without a test; PrepareKept
// returns before the call when neither is. An unknown preset name throws SetupError, and a
// preset's set-up is returned as a copy.
TSetup KeptSetup(const TKeepOptions& keep)
{
    if (keep.SetupFile) return ReadSetupFile(*keep.SetupFile);
    const TPreset* preset = FindPreset(*keep.Preset);
    if (!preset) throw SetupError("no built-in set-up '" + Abridged(*keep.Preset) + "' (--list-presets lists them)");
    return preset->Setup;
}

}  // namespace

TRunOptionTable KeepOptionRows()
{
    // The member pointer is captured by value, so the returned function still works after this
    // function has ended. An option given twice keeps its last value, and an empty text is stored
    // as given.
    auto text = [](std::optional<std::string> TKeepOptions::*member) {
        return [member](TRunOptions& o, const std::string&, const std::string& v) { o.Keep.*member = v; };
    };
    // An output's name: an empty one names no file.
    auto file = [](std::optional<std::string> TKeepOptions::*member) {
        return [member](TRunOptions& o, const std::string& name, const std::string& v) {
            if (v.empty()) throw UsageError(name + " needs a file name");
            o.Keep.*member = v;
        };
    };
    return {
        ValueOption("--setup FILE",
                    "take the field texts from a set-up file; field options given as well override its texts",
                    text(&TKeepOptions::SetupFile)),
        ValueOption("--preset NAME", "take the field texts from a built-in set-up", text(&TKeepOptions::Preset)),
        FlagOption("--list-presets", "list the built-in set-ups: name, bodies, description, source",
                   [](TRunOptions& o) { o.Keep.ListPresets = true; }),
        ValueOption("--png FILE",
                    "after the run, write the plot area as a PNG: exactly the pixels the window shows after the "
                    "same passes",
                    file(&TKeepOptions::Png)),
        ValueOption("--svg FILE", "after the run, write each body's trail as an SVG polyline in model coordinates",
                    file(&TKeepOptions::Svg)),
        ValueOption("--frames DIR",
                    "write the plot area as `DIR/frame-000001.png`, `frame-000002.png`, ... every `--frame-every` "
                    "passes and after the last pass, for a film",
                    file(&TKeepOptions::FramesDir)),
        ValueOption("--frame-every N", "the passes from one film frame to the next (default 100); needs `--frames`",
                    [](TRunOptions& o, const std::string& n, const std::string& v) {
                        // FrameEvery stays empty unless the option is given, which lets
                        // CheckKeepOptions see it without --frames; the default of 100 comes from
                        // FramePasses.
                        o.Keep.FrameEvery = PositiveWholeNumber(n, v);
                    }),
        FlagOption("--replace-frames",
                   "let `--frames` go into a folder that holds frames of an earlier run: they are removed before the "
                   "run, so that the film has this run's frames only; without it such a folder is refused",
                   [](TRunOptions& o) { o.Keep.ReplaceFrames = true; }),
        ValueOption("--view centre-of-mass|body:K",
                    "for `--pixels` and the pictures: draw the trails relative to the centre of mass or to body K "
                    "instead of the origin",
                    [](TRunOptions& o, const std::string&, const std::string& v) {
                        const TZoom zoom = o.Keep.View.Zoom;  // --scale and --centre may come first
                        // This replaces the whole view, zoom included, so the zoom is saved before
                        // and put back after: with "--scale 2 --view body:3" the scale would
                        // otherwise be lost.
                        o.Keep.View = ParseView(v);
                        o.Keep.View.Zoom = zoom;
                    }),
        ValueOption("--scale K",
                    "for `--pixels` and the pictures: K times as large (200 K pixels per unit in x, 175 K in y); K a "
                    "positive number with a full stop, as the window's zoom (powers of two)",
                    [](TRunOptions& o, const std::string& n, const std::string& v) {
                        o.Keep.View.Zoom.Scale = PositiveNumber(n, v);
                    }),
        ValueOption("--centre X,Y",
                    "for `--pixels` and the pictures: the point X,Y (full stops; relative to the `--view` reference) "
                    "at the plot's centre instead of the origin",
                    [](TRunOptions& o, const std::string&, const std::string& v) {
                        // ParseCentre returns both numbers or throws, so a bad value never leaves
                        // half a centre stored.
                        std::tie(o.Keep.View.Zoom.CentreX, o.Keep.View.Zoom.CentreY) = ParseCentre(v);
                    }),
    };
}

void CheckKeepOptions(const TRunOptions& options)
{
    const TKeepOptions& keep = options.Keep;
    if (keep.SetupFile && keep.Preset) throw UsageError("--setup and --preset exclude each other");
    if (keep.FrameEvery && !keep.FramesDir) throw UsageError("--frame-every needs --frames");
    if (keep.ReplaceFrames && !keep.FramesDir) throw UsageError("--replace-frames needs --frames");
    // A Kind other than None is the sign that --view was given.
    if (keep.View.Kind != TView::TKind::None && options.Mode != TOutputMode::Pixels && !keep.WantsPictures())
        throw UsageError("--view needs --pixels, --png, --svg or --frames");
    // The zoom is judged by its value, not by whether its options were given: one that IsDesign
    // accepts passes even without a picture.
    if (!keep.View.Zoom.IsDesign() && options.Mode != TOutputMode::Pixels && !keep.WantsPictures())
        throw UsageError("--scale and --centre need --pixels, --png, --svg or --frames");
    const TPixelRect area = PlotAreaRect(PlotFrameFor(options.Width, options.Height));
    // Only pictures are refused for an empty plot area; --pixels alone passes this check at a
    // narrow --size.
    if (keep.WantsPictures() && area.Right <= area.Left)
        throw UsageError("pictures need a plot area: --size must be wider than " +
                         std::to_string(PlotLeftMargin + PlotRightMargin));
}

std::optional<int> PrepareKept(TRunOptions& options, const std::string& decimalSeparator, std::FILE* out,
                               std::FILE* errors)
{
    TKeepOptions& keep = options.Keep;
    // The list comes first and ends the program, so a --setup or --preset given with it is not
    // read.
    if (keep.ListPresets) {
        ListPresets(out);
        return ExitCompleted;
    }
    if (!keep.SetupFile && !keep.Preset) return std::nullopt;
    try {
        const TSetup setup = KeptSetup(keep);
        // Two copies are kept: this one in the run's separator for the run to convert, the next
        // unchanged so that a message can quote the set-up's own text.
        keep.Texts = TextsForSeparator(setup, decimalSeparator);
        keep.TextsAsWritten = setup.Texts;
        // The set-up's gravity, unless --newtonian asks for Newton's anyway.
        options.Analysis.Newtonian = options.Analysis.Newtonian || setup.Newtonian;
    } catch (const SetupFileError& e) {
        // Both kinds of failure end with status 2 before any pass has run. Exceptions of other
        // types go on to the caller.
        std::fprintf(errors, "trajectories-run: set-up %s\n", e.what());
        return ExitUsage;
    } catch (const SetupError& e) {
        std::fprintf(errors, "trajectories-run: %s\n", e.what());
        return ExitUsage;
    }
    return std::nullopt;
}
