#include "cli/keep_options.h"

#include <charconv>
#include <optional>
#include <string_view>
#include <tuple>
#include <utility>

#include "cli/run_options.h"
#include "display/plot.h"
#include "setups/presets.h"
#include "setups/setup_file.h"
#include "text/number_format.h"

namespace {

const std::string& ValueOf(const std::vector<std::string>& args, std::size_t& i)
{
    if (i + 1 >= args.size()) throw UsageError(args[i] + " needs a value");
    return args[++i];
}

TView ParseView(const std::string& text)
{
    if (text == "centre-of-mass") return {TView::TKind::CentreOfMass, 0};
    int body = 0;
    const char* digits = text.data() + 5;
    const char* end = text.data() + text.size();
    if (text.rfind("body:", 0) == 0 && std::from_chars(digits, end, body).ptr == end && digits != end && body >= 1 &&
        body <= MaxBodies)
        return {TView::TKind::Body, body};
    throw UsageError("--view needs centre-of-mass or body:K with K from 1 to " + std::to_string(MaxBodies) + ", not '" +
                     text + "'");
}

// A positive finite factor, written with a full stop.
Extended ParseScale(const std::string& text)
{
    const std::optional<Extended> scale = ParseExtended(text);
    if (!scale || !(*scale > 0)) throw UsageError("--scale needs a positive number such as 2 or 0.25, not '" + text + "'");
    return *scale;
}

// "X,Y": two numbers written with a full stop, separated by a comma.
std::pair<Extended, Extended> ParseCentre(const std::string& text)
{
    const std::size_t comma = text.find(',');
    const std::optional<Extended> x =
        comma == std::string::npos ? std::nullopt : ParseExtended(std::string_view(text).substr(0, comma));
    const std::optional<Extended> y =
        comma == std::string::npos ? std::nullopt : ParseExtended(std::string_view(text).substr(comma + 1));
    if (!x || !y) throw UsageError("--centre needs X,Y such as 0.5,-1 (a full stop in the numbers), not '" + text + "'");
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

TSetup KeptSetup(const TKeepOptions& keep)
{
    if (keep.SetupFile) return ReadSetupFile(*keep.SetupFile);
    const TPreset* preset = FindPreset(*keep.Preset);
    if (!preset) throw SetupError("no built-in set-up '" + *keep.Preset + "' (--list-presets lists them)");
    return preset->Setup;
}

}  // namespace

bool ParseKeepOption(const std::vector<std::string>& args, std::size_t& i, TKeepOptions& keep)
{
    const std::string& option = args[i];
    if (option == "--setup") keep.SetupFile = ValueOf(args, i);
    else if (option == "--preset") keep.Preset = ValueOf(args, i);
    else if (option == "--list-presets") keep.ListPresets = true;
    else if (option == "--png") keep.Png = ValueOf(args, i);
    else if (option == "--svg") keep.Svg = ValueOf(args, i);
    else if (option == "--frames") keep.FramesDir = ValueOf(args, i);
    else if (option == "--frame-every") keep.FrameEvery = PositiveWholeNumber(option, ValueOf(args, i));
    else if (option == "--view") {
        const TZoom zoom = keep.View.Zoom;  // --scale and --centre may come first
        keep.View = ParseView(ValueOf(args, i));
        keep.View.Zoom = zoom;
    } else if (option == "--scale") keep.View.Zoom.Scale = ParseScale(ValueOf(args, i));
    else if (option == "--centre") std::tie(keep.View.Zoom.CentreX, keep.View.Zoom.CentreY) = ParseCentre(ValueOf(args, i));
    else return false;
    return true;
}

void CheckKeepOptions(const TRunOptions& options)
{
    const TKeepOptions& keep = options.Keep;
    if (keep.SetupFile && keep.Preset) throw UsageError("--setup and --preset exclude each other");
    if (keep.FrameEvery && !keep.FramesDir) throw UsageError("--frame-every needs --frames");
    if (keep.View.Kind != TView::TKind::None && options.Mode != TOutputMode::Pixels && !keep.WantsPictures())
        throw UsageError("--view needs --pixels, --png, --svg or --frames");
    if (!keep.View.Zoom.IsDesign() && options.Mode != TOutputMode::Pixels && !keep.WantsPictures())
        throw UsageError("--scale and --centre need --pixels, --png, --svg or --frames");
    const TPixelRect area = PlotAreaRect(PlotFrameFor(options.Width, options.Height));
    if (keep.WantsPictures() && area.Right <= area.Left)
        throw UsageError("pictures need a plot area: --size must be wider than " +
                         std::to_string(PlotLeftMargin + PlotRightMargin));
}

std::optional<int> PrepareKept(TRunOptions& options, const std::string& decimalSeparator, std::FILE* out,
                               std::FILE* errors)
{
    TKeepOptions& keep = options.Keep;
    if (keep.ListPresets) {
        ListPresets(out);
        return 0;
    }
    if (!keep.SetupFile && !keep.Preset) return std::nullopt;
    try {
        const TSetup setup = KeptSetup(keep);
        keep.Texts = TextsForSeparator(setup, decimalSeparator);
        // The set-up's gravity, unless --newtonian asks for Newton's anyway.
        options.Analysis.Newtonian = options.Analysis.Newtonian || setup.Newtonian;
    } catch (const SetupFileError& e) {
        std::fprintf(errors, "trajectories-run: set-up %s\n", e.what());
        return 2;
    } catch (const SetupError& e) {
        std::fprintf(errors, "trajectories-run: %s\n", e.what());
        return 2;
    }
    return std::nullopt;
}
