// A whole run fed from arbitrary field texts, for a bounded number of
// passes.
//
// The input is a list of lines. "N=text" (N from 1 to 30) sets the text of
// field Edit<N>; fields not set keep the window's default texts. "s=." reads
// with a full stop as decimal separator (a comma otherwise), "p=N" runs N
// passes (1 to 200, default 40), "h=N" holds the drift references after
// pass N as Backspace and Space would. Other lines are ignored.
//
// The run either goes on until its last pass or stops with one of the
// messages a run can give: the conversion message naming the first field
// that does not convert, the body-count refusal for a count above 10, or
// one of the three floating-point messages. No NaN or infinity ever reaches
// the body state, the run variables, the pair tables or a read-out text;
// only pairs of bodies that take part are ever written; trail pixels lie
// within the plot's column bounds and have their body's colour.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "display/readout.h"
#include "fuzz/fuzz_check.h"
#include "inputs/convert.h"
#include "run/scripted_front_end.h"
#include "sim/setup.h"

namespace {

constexpr std::int32_t kWidth = 1020, kHeight = 694;
constexpr std::int64_t kMaxPasses = 200;

struct TFuzzRun {
    FieldTexts Fields;
    std::string Separator = ",";
    std::int64_t Passes = 40;
    std::int64_t HoldAfter = 0;  // 0: never
};

std::int64_t SmallNumber(const std::string& text, std::int64_t limit)
{
    std::int64_t n = 0;
    for (char c : text) {
        if (!fuzz::IsDigit(c)) return 0;
        n = std::min(n * 10 + (c - '0'), limit);
    }
    return n;
}

TFuzzRun Parse(const std::string& input)
{
    TFuzzRun run;
    std::string separator = ",";
    std::size_t start = 0;
    std::vector<std::pair<int, std::string>> fields;
    while (start <= input.size()) {
        std::size_t end = input.find('\n', start);
        if (end == std::string::npos) end = input.size();
        const std::string line = input.substr(start, end - start);
        start = end + 1;
        const std::size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        const std::string key = line.substr(0, eq), value = line.substr(eq + 1);
        if (key == "s") {
            separator = value == "." ? "." : ",";
        } else if (key == "p") {
            run.Passes = std::max<std::int64_t>(1, SmallNumber(value, kMaxPasses));
        } else if (key == "h") {
            run.HoldAfter = SmallNumber(value, kMaxPasses);
        } else if (const std::int64_t n = SmallNumber(key, 100); n >= 1 && n <= FieldCount && !key.empty()) {
            fields.emplace_back(static_cast<int>(n), value);
        }
    }
    run.Separator = separator;
    run.Fields = DefaultFieldTexts(separator);
    for (const auto& [n, text] : fields) run.Fields[n - 1] = text;
    return run;
}

bool AllFinite(const TBodyArray& a)
{
    for (Extended v : a)
        if (!std::isfinite(v)) return false;
    return true;
}

// Every entry finite; only entries [lo][hi] with lo < hi <= BodyCount non-zero.
bool TableSound(const TPairTable& t, std::int32_t BodyCount)
{
    for (int lo = 0; lo <= MaxBodies; ++lo) {
        for (int hi = 0; hi <= MaxBodies; ++hi) {
            const Extended v = t[lo][hi];
            if (!std::isfinite(v)) return false;
            const bool written = 1 <= lo && lo < hi && hi <= BodyCount;
            if (!written && v != 0) return false;
        }
    }
    return true;
}

class TFuzzFrontEnd : public TScriptedFrontEnd {
public:
    explicit TFuzzFrontEnd(const TFuzzRun& run) : TScriptedFrontEnd(run.Passes, run.HoldAfter), run_(run)
    {
        Texts = run.Fields;
        Separator = run.Separator;
        Width = kWidth;
        Height = kHeight;
    }

    void PaintPlotArea(const TPixelRect& black) override
    {
        FUZZ_CHECK(black.Left == 190 && black.Top == 0 && black.Right == kWidth - 140 && black.Bottom == kHeight,
                   "plot area %d %d %d %d", black.Left, black.Top, black.Right, black.Bottom);
    }
    void PlotPixel(const TTrailPixel& pixel) override
    {
        static const TColour colours[] = {0, ColourBlue, ColourYellow, ColourRed, ColourGreen};
        FUZZ_CHECK(pixel.Body >= 1 && pixel.Body <= 4, "pixel of body %d", pixel.Body);
        FUZZ_CHECK(pixel.X > 190 && pixel.X < kWidth - 140, "pixel at column %d", pixel.X);
        FUZZ_CHECK(pixel.Colour == colours[pixel.Body], "body %d in colour %06X", pixel.Body, pixel.Colour);
    }

    void ShowReadout(const TReadout& readout) override
    {
        const TRunState& r = readout.Run();
        const std::int32_t count = r.State.BodyCount;
        CheckRun(r.Pairs, count, "read-out");
        FUZZ_CHECK(std::isfinite(r.SimTime), "read-out of time %s", fuzz::Shown(r.SimTime).c_str());
        const std::vector<TReadoutLine>& lines = readout.Lines();
        const bool drawn = count >= 2 && count <= 4;
        FUZZ_CHECK(drawn != lines.empty(), "%zu read-out lines for %d bodies", lines.size(), count);
        for (const TReadoutLine& line : lines) {
            // Every line is a prefix ending in "=" or "= ", then a number text
            // that the number conversion reads, then blanks.
            const std::size_t eq = line.Text.find('=');
            FUZZ_CHECK(eq != std::string::npos, "read-out line %s", line.Text.c_str());
            const std::string number = line.Text.substr(eq + 1);
            try {
                const Extended v = TextToExtended(number, run_.Separator);
                FUZZ_CHECK(std::isfinite(v), "read-out line %s", line.Text.c_str());
            } catch (const ConversionError&) {
                FUZZ_CHECK(false, "read-out line %s holds no number", line.Text.c_str());
            }
        }
    }

    void PassEnded(const TPassReport& report) override
    {
        FUZZ_CHECK(report.Pass == PassesEnded() + 1, "pass %lld after %lld", static_cast<long long>(report.Pass),
                   static_cast<long long>(PassesEnded()));
        TScriptedFrontEnd::PassEnded(report);
        const TRunState& r = report.Run;
        const TBodyState& s = r.State;
        FUZZ_CHECK(s.BodyCount <= MaxBodies, "a run with %d bodies", s.BodyCount);
        for (const TBodyArray* a :
             {&s.X, &s.Y, &s.Z, &s.VX, &s.VY, &s.VZ, &s.AX, &s.AY, &s.AZ, &s.JX, &s.JY, &s.JZ, &s.Mass, &s.NegMass})
            FUZZ_CHECK(AllFinite(*a), "a body array holds a NaN or infinity after pass %lld",
                       static_cast<long long>(report.Pass));
        FUZZ_CHECK(std::isfinite(r.SimTime) && std::isfinite(r.Dt) && std::isfinite(r.StepDivisor),
                   "run variables %s %s %s", fuzz::Shown(r.SimTime).c_str(), fuzz::Shown(r.Dt).c_str(),
                   fuzz::Shown(r.StepDivisor).c_str());
        FUZZ_CHECK(r.HoldReference == (run_.HoldAfter != 0 && report.Pass > run_.HoldAfter),
                   "HoldReference %d after pass %lld", r.HoldReference, static_cast<long long>(report.Pass));
        CheckRun(r.Pairs, s.BodyCount, "pass end");
    }

private:
    static void CheckRun(const TPairElements& p, std::int32_t BodyCount, const char* where)
    {
        for (const TPairTable* t :
             {&p.DX, &p.DY, &p.DZ, &p.DVX, &p.DVY, &p.DVZ, &p.Dist, &p.Speed, &p.SemiMajor, &p.HX, &p.HY, &p.HZ, &p.H2,
              &p.Eccentricity, &p.Inclination, &p.SemiMajorRef, &p.EccentricityRef, &p.Drift})
            FUZZ_CHECK(TableSound(*t, BodyCount), "a pair table at the %s holds a NaN, an infinity or a stray entry",
                       where);
    }

    const TFuzzRun& run_;
};

// The message of the first field, in reading order, that does not convert;
// empty when all do.
std::string FirstConversionMessage(const TFuzzRun& run)
{
    if (!fuzz::ReferenceInteger(run.Fields[0])) return fuzz::Reported(fuzz::IntegerMessage(run.Fields[0]));
    for (const TField& field : Fields) {
        if (field.Quantity == TQuantity::Count) continue;
        const std::string& text = run.Fields[field.Number - 1];
        bool converts = fuzz::ReferenceNumberForm(text, run.Separator).has_value();
        if (converts) {
            // The form is right; only the range can still refuse it.
            try {
                TextToExtended(text, run.Separator);
            } catch (const ConversionError&) {
                converts = false;
            }
        }
        if (!converts) return fuzz::Reported(fuzz::NumberMessage(text));
    }
    return "";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const TFuzzRun run = Parse(std::string(reinterpret_cast<const char*>(data), size));
    const std::string conversion = FirstConversionMessage(run);
    TFuzzFrontEnd frontEnd(run);
    try {
        RunTrajectories(frontEnd);
        FUZZ_CHECK(conversion.empty(), "ran although %s", conversion.c_str());
        FUZZ_CHECK(TextToInt(run.Fields[0]) <= MaxBodies, "ran with a count of %s", run.Fields[0].c_str());
        FUZZ_CHECK(frontEnd.PassesEnded() == run.Passes, "ended after %lld passes",
                   static_cast<long long>(frontEnd.PassesEnded()));
    } catch (const ConversionError& e) {
        FUZZ_CHECK(e.what() == conversion, "stopped with %s, not %s", fuzz::Shown(e.what()).c_str(),
                   fuzz::Shown(conversion).c_str());
        FUZZ_CHECK(frontEnd.PassesEnded() == 0, "conversion error after a pass");
    } catch (const BodyCountError& e) {
        FUZZ_CHECK(conversion.empty(), "stopped with %s, not %s", e.what(), conversion.c_str());
        const std::int32_t count = TextToInt(run.Fields[0]);
        FUZZ_CHECK(count > MaxBodies, "refused a count of %d", count);
        FUZZ_CHECK(e.what() == "A run can take at most 10 bodies, not " + std::to_string(count), "refused with %s",
                   e.what());
        FUZZ_CHECK(frontEnd.PassesEnded() == 0, "count refused after a pass");
    } catch (const FloatError& e) {
        FUZZ_CHECK(conversion.empty(), "stopped with %s, not %s", e.what(), conversion.c_str());
        FUZZ_CHECK(TextToInt(run.Fields[0]) <= MaxBodies, "ran with a count of %s", run.Fields[0].c_str());
        const std::string message = e.what();
        FUZZ_CHECK(message == "Invalid floating point operation" || message == "Floating point division by zero" ||
                       message == "Floating point overflow",
                   "stopped with %s", message.c_str());
        FUZZ_CHECK(message == FaultMessage(e.fault()), "fault and message disagree: %s", message.c_str());
    }
    return 0;
}
