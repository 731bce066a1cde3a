#include "cli/run_options.h"

#include <algorithm>
#include <charconv>

const char* const RunUsage =
    "usage: trajectories-run [--count TEXT] [--step TEXT] [--xB|--yB|--zB|--vxB|--vyB|--vzB|--mB TEXT]... "
    "[--decimal-separator C] [--passes N] [--hold-after N] [--every K] [--pixels|--readout] [--size WxH] "
    "[--quiet]   (B = body 1..4)\n"
    "       [--setup FILE | --preset NAME] [--list-presets] [--png FILE] [--svg FILE] [--frames DIR] "
    "[--frame-every N]";

namespace {

std::int64_t PositiveNumber(const std::string& option, const std::string& text)
{
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 1)
        throw UsageError(option + " needs a positive whole number, not '" + text + "'");
    return value;
}

void ParseSize(const std::string& text, TRunOptions& options)
{
    const auto x = text.find('x');
    if (x == std::string::npos) throw UsageError("--size needs WxH, not '" + text + "'");
    const std::int64_t width = PositiveNumber("--size", text.substr(0, x));
    const std::int64_t height = PositiveNumber("--size", text.substr(x + 1));
    if (width > INT32_MAX || height > INT32_MAX) throw UsageError("--size is too large: '" + text + "'");
    options.Width = static_cast<std::int32_t>(width);
    options.Height = static_cast<std::int32_t>(height);
}

}  // namespace

TRunOptions ParseRunOptions(const std::vector<std::string>& args)
{
    TRunOptions options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& option = args[i];
        // Every option but the flags takes the next argument verbatim, so
        // that texts such as "-0,5" or "" pass through.
        auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size()) throw UsageError(option + " needs a value");
            return args[++i];
        };
        const auto field = std::find_if(Fields.begin(), Fields.end(), [&](const TField& f) { return option == f.Option; });
        if (field != Fields.end()) {
            options.Fields[field->Number - 1] = value();
        } else if (option == "--decimal-separator") {
            options.DecimalSeparator = value();
            if (options.DecimalSeparator->empty()) throw UsageError("--decimal-separator needs a character");
        } else if (option == "--passes") {
            options.Passes = PositiveNumber(option, value());
        } else if (option == "--hold-after") {
            options.HoldAfter = PositiveNumber(option, value());
        } else if (option == "--every") {
            options.Every = PositiveNumber(option, value());
        } else if (option == "--size") {
            ParseSize(value(), options);
        } else if (option == "--pixels") {
            options.Mode = TOutputMode::Pixels;
        } else if (option == "--readout") {
            options.Mode = TOutputMode::Readout;
        } else if (option == "--quiet") {
            options.Quiet = true;
        } else if (option == "--help" || option == "-h") {
            options.Help = true;
        } else if (!ParseKeepOption(args, i, options.Keep)) {
            throw UsageError("unknown option '" + option + "'");
        }
    }
    CheckKeepOptions(options);
    return options;
}

FieldTexts ResolveFieldTexts(const TRunOptions& options, const std::string& decimalSeparator)
{
    FieldTexts texts = options.Keep.Texts ? *options.Keep.Texts : DefaultFieldTexts(decimalSeparator);
    for (int n = 0; n < FieldCount; ++n)
        if (options.Fields[n]) texts[n] = *options.Fields[n];
    return texts;
}
