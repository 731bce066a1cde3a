#include "cli/keep_options.h"

#include <charconv>

#include "cli/run_options.h"
#include "display/plot.h"
#include "setups/presets.h"
#include "setups/setup_file.h"

namespace {

const std::string& ValueOf(const std::vector<std::string>& args, std::size_t& i)
{
    if (i + 1 >= args.size()) throw UsageError(args[i] + " needs a value");
    return args[++i];
}

std::int64_t PassCount(const std::string& option, const std::string& text)
{
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 1)
        throw UsageError(option + " needs a positive whole number, not '" + text + "'");
    return value;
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
    else if (option == "--frame-every") keep.FrameEvery = PassCount(option, ValueOf(args, i));
    else return false;
    return true;
}

void CheckKeepOptions(const TRunOptions& options)
{
    const TKeepOptions& keep = options.Keep;
    if (keep.SetupFile && keep.Preset) throw UsageError("--setup and --preset exclude each other");
    if (keep.FrameEvery && !keep.FramesDir) throw UsageError("--frame-every needs --frames");
    const TPixelRect area = PlotAreaRect(PlotFrameFor(options.Width, options.Height));
    if (keep.WantsPictures() && area.Right <= area.Left)
        throw UsageError("pictures need a plot area: --size must be wider than " +
                         std::to_string(PlotLeftMargin + PlotRightMargin));
}

std::optional<int> PrepareKept(TKeepOptions& keep, const std::string& decimalSeparator, std::FILE* out,
                               std::FILE* errors)
{
    if (keep.ListPresets) {
        ListPresets(out);
        return 0;
    }
    if (!keep.SetupFile && !keep.Preset) return std::nullopt;
    try {
        const TSetup setup = KeptSetup(keep);
        if (setup.Newtonian)
            throw SetupFileError(*keep.SetupFile, "asks for Newtonian gravity (\"newtonian\": true), which "
                                                  "trajectories-run cannot switch to");
        keep.Texts = TextsForSeparator(setup, decimalSeparator);
    } catch (const SetupFileError& e) {
        std::fprintf(errors, "trajectories-run: set-up %s\n", e.what());
        return 2;
    } catch (const SetupError& e) {
        std::fprintf(errors, "trajectories-run: %s\n", e.what());
        return 2;
    }
    return std::nullopt;
}
