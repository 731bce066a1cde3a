/*
 * Defines the runner's option table and turns the command line into TRunOptions through it. Each
 * row carries its help text, its names and a function that stores the parsed value, so parsing and
 * help share one source. ParseRunOptions reads the arguments first and then runs the checks that
 * need the options as a whole. The two resolvers later lay the given field texts over those of a
 * set-up or preset, or over the defaults.
 */
#include "cli/run_options.h"

#include <algorithm>

#include "cli/exit_status.h"
#include "cli/option_table.h"
#include "inputs/convert.h"
#include "text/abridged.h"

namespace {

std::string DecimalSeparatorOption(const std::string& text)
{
    if (!IsDecimalSeparator(text))
        throw UsageError("--decimal-separator needs one character that cannot be part of a number, not '" +
                         Abridged(text) + "'");
    return text;
}

void ParseSize(const std::string& text, TRunOptions& options)
{
    // Splits at the first x: "1020x694" gives 1020 and 694. A second x stays in the height's text,
    // for PositiveWholeNumber to judge.
    const auto x = text.find('x');
    if (x == std::string::npos) throw UsageError("--size needs WxH, not '" + Abridged(text) + "'");
    const std::int64_t width = PositiveWholeNumber("--size", text.substr(0, x));
    const std::int64_t height = PositiveWholeNumber("--size", text.substr(x + 1));
    // Compared while still 64 bits wide, because the casts below would change a value such as
    // 2147483648.
    if (width > INT32_MAX || height > INT32_MAX) throw UsageError("--size is too large: '" + Abridged(text) + "'");
    options.Width = static_cast<std::int32_t>(width);
    options.Height = static_cast<std::int32_t>(height);
}

void TakeField(TRunOptions& options, const std::string& name, const std::string& text)
{
    // The result is used without a check for a miss, so a row may use TakeField only if its names
    // are options found in Fields. Field numbers start at 1 and the array at 0, hence the
    // subtraction.
    const auto field = std::find_if(Fields.begin(), Fields.end(), [&](const TField& f) { return name == f.Option; });
    options.Fields[field->Number - 1] = text;
}

// --count, --step, or the 28 options of the bodies' fields.
TRunOption FieldOption(std::string synopsis, std::string meaning, bool ofBodies)
{
    TRunOption row = ValueOption(std::move(synopsis), std::move(meaning), TakeField);
    // The synopsis of the bodies' row is a pattern, not a name that can be typed. The name derived
    // from it is dropped for the real option of each field that belongs to a body.
    if (ofBodies) {
        row.Names.clear();
        for (const TField& f : Fields)
            if (f.Body != 0) row.Names.push_back(f.Option);
    }
    return row;
}

TRunOptionTable RunRows()
{
    // The order here is the order in the usage line and in --help. --pixels and --readout set the
    // same Mode, so only one of them can hold at a time.
    return {
        FieldOption("--count TEXT", "the number of bodies", false),
        FieldOption("--step TEXT", "the step parameter", false),
        FieldOption("--xB --yB --zB --vxB --vyB --vzB --mB TEXT",
                    "body B's (1..4) position, velocity and mass; a field left out takes the window's default", true),
        ValueOption(
            "--decimal-separator C",
            "the separator the texts use and the read-out writes: one UTF-8 character (no surrogate, no "
            "overlong form) that cannot be part of a number (not a digit, sign, blank, `e`/`E`, `$`, "
            "`x`/`X`, hexadecimal letter, control character (U+0085 too), Unicode space, line or paragraph "
            "separator or invisible format character such as U+200B), else status " +
                std::to_string(ExitUsage) +
                "; set-up files take the same "
                "rule; default: that of the locale named by `LC_ALL`, else `LC_NUMERIC`, else `LANG`, as in the "
                "window",
            [](TRunOptions& o, const std::string&, const std::string& v) {
                o.DecimalSeparator = DecimalSeparatorOption(v);
            }),
        ValueOption(
            "--passes N",
            "stop after N passes (stands in for Escape); without it the run goes on until Ctrl+C, which "
            "ends it at the end of a pass",
            [](TRunOptions& o, const std::string& n, const std::string& v) { o.Passes = PositiveWholeNumber(n, v); }),
        ValueOption("--hold-after N",
                    "behave as if Backspace and Space were pressed at the end of pass N: from then on the drift is "
                    "measured against frozen references",
                    [](TRunOptions& o, const std::string& n, const std::string& v) {
                        o.HoldAfter = PositiveWholeNumber(n, v);
                    }),
        ValueOption(
            "--every K",
            "CSV rows after every K-th pass and after the last completed one (also when the run fails: its "
            "rows come before the message)",
            [](TRunOptions& o, const std::string& n, const std::string& v) { o.Every = PositiveWholeNumber(n, v); }),
        FlagOption("--pixels", "print `pass body x y` for every trail pixel set, instead of CSV rows",
                   [](TRunOptions& o) { o.Mode = TOutputMode::Pixels; }),
        FlagOption("--readout", "print the read-out panel after the run: `y-offset colour text` per line",
                   [](TRunOptions& o) { o.Mode = TOutputMode::Readout; }),
        ValueOption("--size WxH", "the client area the plot is laid out in (default 1020x694)",
                    [](TRunOptions& o, const std::string&, const std::string& v) { ParseSize(v, o); }),
        FlagOption("--quiet", "no progress line on standard error", [](TRunOptions& o) { o.Quiet = true; }),
    };
}

TRunOption HelpOption()
{
    TRunOption row =
        FlagOption("--help, -h", "the options and the exit statuses", [](TRunOptions& o) { o.Help = true; });
    // FlagOption takes a single name from the synopsis, so both are set here. RunUsage joins the
    // first two with a bar, which makes their order visible.
    row.Names = {"--help", "-h"};
    return row;
}

TRunOptionTable AllRows()
{
    TRunOptionTable rows = RunRows();
    // The groups defined with their own options go between the run's rows and --help, and
    // --version comes last.
    for (TRunOptionTable group : {KeepOptionRows(), AnalysisOptionRows(), RunStateOptionRows()})
        rows.insert(rows.end(), group.begin(), group.end());
    rows.push_back(HelpOption());
    rows.push_back(FlagOption("--version", "the program's name and version", [](TRunOptions& o) { o.Version = true; }));
    return rows;
}

// The given texts over those of the set-up or preset, else the defaults.
FieldTexts GivenOver(const TRunOptions& options, const std::optional<FieldTexts>& kept,
                     const std::string& decimalSeparator)
{
    // Starts from a complete set of texts and replaces single fields: with a preset and only
    // --step given, the step changes and the rest stays the preset's. Being given is what counts,
    // so an empty text replaces the kept one too.
    FieldTexts texts = kept ? *kept : DefaultFieldTexts(decimalSeparator);
    for (int n = 0; n < FieldCount; ++n)
        if (options.Fields[n]) texts[n] = *options.Fields[n];
    return texts;
}

}  // namespace

TRunOption ValueOption(std::string synopsis, std::string meaning,
                       std::function<void(TRunOptions&, const std::string&, const std::string&)> take)
{
    // Taken before the synopsis is moved into the row, after which its text can no longer be
    // relied on.
    std::string name = OptionName(synopsis);
    return {std::move(synopsis),
            std::move(meaning),
            {std::move(name)},
            TOptionValues::One,
            1,
            [take = std::move(take)](TRunOptions& o, const std::string& n, const std::vector<std::string>& v) {
                // Hands the single value on as a plain string. TOptionValues::One must guarantee
                // that there is one, since front() of an empty list is undefined.
                take(o, n, v.front());
            }};
}

TRunOption FlagOption(std::string synopsis, std::string meaning, std::function<void(TRunOptions&)> take)
{
    std::string name = OptionName(synopsis);
    return {std::move(synopsis),
            std::move(meaning),
            {std::move(name)},
            TOptionValues::None,
            1,
            [take = std::move(take)](TRunOptions& o, const std::string&, const std::vector<std::string>&) { take(o); }};
}

const TRunOptionTable& RunOptionTable()
{
    // Built on the first call and kept until the program ends, so callers may hold the reference
    // and see the same rows in parsing and in help.
    static const TRunOptionTable table = AllRows();
    return table;
}

TRunOptions ParseRunOptions(const std::vector<std::string>& args)
{
    TRunOptions options;
    ReadOptions(RunOptionTable(), args, options);
    // The checks come after the whole command line is read, so they see the same options whatever
    // order these were typed in.
    CheckKeepOptions(options);
    CheckRunStateOptions(options);
    ShareStandardOutput(options);
    CheckMeterError(options);
    CheckMegno(options);
    return options;
}

FieldTexts ResolveFieldTexts(const TRunOptions& options, const std::string& decimalSeparator)
{
    return GivenOver(options, options.Keep.Texts, decimalSeparator);
}

FieldTexts ResolveFieldTextsAsWritten(const TRunOptions& options, const std::string& decimalSeparator)
{
    // Differs from ResolveFieldTexts only in the kept texts it starts from; options given on the
    // command line override both alike.
    return GivenOver(options, options.Keep.TextsAsWritten, decimalSeparator);
}
