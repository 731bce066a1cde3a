#include "cli/run_options.h"

#include <algorithm>

#include "inputs/convert.h"

const char* const RunUsage =
    "usage: trajectories-run [--count TEXT] [--step TEXT] [--xB|--yB|--zB|--vxB|--vyB|--vzB|--mB TEXT]... "
    "[--decimal-separator C] [--passes N] [--hold-after N] [--every K] [--pixels|--readout] [--size WxH] "
    "[--quiet] [--setup FILE|--preset NAME] [--list-presets] [--png FILE] [--svg FILE] "
    "[--frames DIR [--frame-every N]] [--view centre-of-mass|body:K] [--scale K] [--centre X,Y] [--diagnostics FILE] [--pairs FILE] "
    "[--precession FILE] [--events FILE] [--escape-radius R] [--stop-on TYPES] [--summary FILE] [--newtonian]   "
    "(B = body 1..4; FILE - = standard output; TYPES: close_approach,isco,capture,plunge,escape)";

const char* const RunHelp =
    "Runs the trajectory window's engine without a window and writes CSV rows, trail pixels or the read-out.\n"
    "\n"
    "  --count TEXT, --step TEXT  the number of bodies and the step parameter\n"
    "  --xB --yB --zB --vxB --vyB --vzB --mB TEXT\n"
    "                             body B's position, velocity and mass; a field left out takes the window's default\n"
    "  --decimal-separator C      the separator the texts use and the read-out writes: one character that cannot\n"
    "                             be part of a number; default: that of the locale named by LC_ALL, else\n"
    "                             LC_NUMERIC, else LANG, as in the window\n"
    "  --passes N                 stop after N passes; without it the run goes on until Ctrl+C\n"
    "  --hold-after N             as if Backspace and Space were pressed at the end of pass N\n"
    "  --every K                  CSV rows after every K-th pass and after the last completed one\n"
    "  --pixels                   'pass body x y' for every trail pixel set, instead of CSV rows\n"
    "  --readout                  the read-out panel after the run, 'y-offset colour text' per line\n"
    "  --size WxH                 the client area the plot is laid out in (default 1020x694)\n"
    "  --quiet                    no progress line on standard error\n"
    "  --setup FILE               the field texts of a set-up file; field options override them\n"
    "  --preset NAME              the field texts of a built-in set-up; --list-presets lists them\n"
    "  --png FILE, --svg FILE     the plot area after the run, as the window shows it; the trails as polylines\n"
    "  --frames DIR               numbered PNG frames every --frame-every N passes (default 100), for a film\n"
    "  --view centre-of-mass|body:K\n"
    "                             --pixels and the pictures drawn relative to the centre of mass or body K\n"
    "  --scale K                  --pixels and the pictures K times as large (200 K pixels per unit in x)\n"
    "  --centre X,Y               --pixels and the pictures centred on X,Y (full stops) instead of the origin\n"
    "  --diagnostics FILE         CSV of E, dE, P, dP, L, dL at pass 0 and at the passes of the state rows\n"
    "  --pairs FILE               CSV of every pair's physics (rs, energy, turning points, elements) likewise\n"
    "  --precession FILE          CSV of each bound pair's periapsis advance, per radial period, with predictions\n"
    "  --events FILE              JSON lines: close_approach, isco, capture, plunge, escape\n"
    "  --escape-radius R          where an unbound pair moving apart escapes (default 100)\n"
    "  --stop-on TYPES            end the run at the end of the pass with one of these events (comma list)\n"
    "  --summary FILE             JSON summary of the run: texts, steps, conservation, events, how it ended\n"
    "  --newtonian                rs = +0 for every pair: the same set-up without the pseudo-Newtonian term\n"
    "                             (FILE - is standard output, in place of the state rows)\n"
    "  --help, -h                 this text\n"
    "\n"
    "Ctrl+C, SIGTERM and SIGHUP end the run at the end of its pass, with every row complete.\n"
    "\n"
    "Exit status:\n"
    "  0      the run completed its passes\n"
    "  1      the run failed: its message is on standard error, the output up to the failure is kept\n"
    "  2      a bad option or set-up file: nothing was run\n"
    "  3      --stop-on: an event ended the run; standard error names it\n"
    "  4      an output could not be written in full (a full disk, a closed output, a file-size limit)\n"
    "  128+N  signal N ended the run: 130 Ctrl+C (SIGINT), 143 SIGTERM, 129 SIGHUP";

namespace {

std::string DecimalSeparatorOption(const std::string& text)
{
    if (!IsDecimalSeparator(text))
        throw UsageError("--decimal-separator needs one character that cannot be part of a number, not '" + text +
                         "'");
    return text;
}

void ParseSize(const std::string& text, TRunOptions& options)
{
    const auto x = text.find('x');
    if (x == std::string::npos) throw UsageError("--size needs WxH, not '" + text + "'");
    const std::int64_t width = PositiveWholeNumber("--size", text.substr(0, x));
    const std::int64_t height = PositiveWholeNumber("--size", text.substr(x + 1));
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
            options.DecimalSeparator = DecimalSeparatorOption(value());
        } else if (option == "--passes") {
            options.Passes = PositiveWholeNumber(option, value());
        } else if (option == "--hold-after") {
            options.HoldAfter = PositiveWholeNumber(option, value());
        } else if (option == "--every") {
            options.Every = PositiveWholeNumber(option, value());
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
        } else if (!ParseKeepOption(args, i, options.Keep) && !ParseAnalysisOption(option, value, options.Analysis)) {
            throw UsageError("unknown option '" + option + "'");
        }
    }
    CheckKeepOptions(options);
    ShareStandardOutput(options);
    return options;
}

FieldTexts ResolveFieldTexts(const TRunOptions& options, const std::string& decimalSeparator)
{
    FieldTexts texts = options.Keep.Texts ? *options.Keep.Texts : DefaultFieldTexts(decimalSeparator);
    for (int n = 0; n < FieldCount; ++n)
        if (options.Fields[n]) texts[n] = *options.Fields[n];
    return texts;
}
