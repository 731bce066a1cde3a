#include "cli/analysis_options.h"

#include <cmath>

#include "cli/run_options.h"
#include "inputs/convert.h"

bool TAnalysisOptions::Any() const
{
    return Diagnostics || Pairs || Precession || FindsEvents() || EscapeRadius || Newtonian || MeterError;
}

namespace {

Extended PositiveLength(const std::string& option, const std::string& text)
{
    try {
        const Extended value = TextToExtended(text, ".");
        if (value > 0 && std::isfinite(value)) return value;
    } catch (const ConversionError&) {
    }
    throw UsageError(option + " needs a positive number, not '" + text + "'");
}

std::vector<TEventType> EventTypeList(const std::string& option, const std::string& text)
{
    std::vector<TEventType> types;
    std::size_t from = 0;
    while (true) {
        const std::size_t comma = text.find(',', from);
        const std::string name = text.substr(from, comma - from);
        const auto type = EventTypeNamed(name);
        if (!type) throw UsageError(option + " knows no event type '" + name + "'");
        types.push_back(*type);
        if (comma == std::string::npos) return types;
        from = comma + 1;
    }
}

}  // namespace

bool ParseAnalysisOption(const std::string& option, const std::function<const std::string&()>& value,
                         TAnalysisOptions& options)
{
    auto file = [&]() {
        const std::string& name = value();
        if (name.empty()) throw UsageError(option + " needs a file name");
        return name;
    };
    if (option == "--diagnostics") {
        options.Diagnostics = file();
    } else if (option == "--pairs") {
        options.Pairs = file();
    } else if (option == "--precession") {
        options.Precession = file();
    } else if (option == "--events") {
        options.Events = file();
    } else if (option == "--summary") {
        options.Summary = file();
    } else if (option == "--escape-radius") {
        options.EscapeRadius = PositiveLength(option, value());
    } else if (option == "--stop-on") {
        options.StopOn = EventTypeList(option, value());
    } else if (option == "--newtonian") {
        options.Newtonian = true;
    } else if (option == "--meter-error") {
        options.MeterError = true;
    } else {
        return false;
    }
    return true;
}

void ShareStandardOutput(TRunOptions& options)
{
    const TAnalysisOptions& a = options.Analysis;
    int toStandardOutput = 0;
    for (const auto* file : {&a.Diagnostics, &a.Pairs, &a.Precession, &a.Events, &a.Summary})
        if (*file == "-") ++toStandardOutput;
    if (toStandardOutput == 0) return;
    if (toStandardOutput > 1) throw UsageError("only one output can go to standard output ('-')");
    if (options.Mode != TOutputMode::Csv)
        throw UsageError("--pixels and --readout write to standard output already; give the analysis a file");
    options.Mode = TOutputMode::None;
}

void CheckMeterError(const TRunOptions& options)
{
    if (!options.Analysis.MeterError) return;
    if (!options.Analysis.Precession) throw UsageError("--meter-error needs --precession");
    if (!options.Passes) throw UsageError("--meter-error needs --passes");
}
