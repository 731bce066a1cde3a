// The `_trajectories` extension: the engine's runs, set-ups and pictures
// for the `trajectories` package, which gives them their Python shape.
#include <pybind11/functional.h>
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <QImage>
#include <cstring>
#include <map>

#include "analysis/records.h"
#include "cli/analysis_options.h"
#include "cli/run_options.h"
#include "files/file_error.h"
#include "inputs/convert.h"
#include "numeric/quiet_flags.h"
#include "numeric/x87.h"
#include "python/session.h"
#include "python/session_handle.h"
#include "python/typed_rows.h"
#include "render/trail_image.h"
#include "run/run.h"
#include "setups/presets.h"
#include "setups/setup_file.h"
#include "text/number_format.h"

namespace py = pybind11;

namespace {

// The array owns the vector's storage: no Python object per value.
template <class T>
py::array_t<T> ArrayOf(std::vector<T> values)
{
    auto* owned = new std::vector<T>(std::move(values));
    py::capsule free(owned, [](void* p) { delete static_cast<std::vector<T>*>(p); });
    return py::array_t<T>(static_cast<py::ssize_t>(owned->size()), owned->data(), free);
}

Extended ExtendedOf(const py::bytes& bytes)
{
    const std::string raw = bytes;
    if (raw.size() < 10) throw py::value_error("not an 80-bit value");
    Extended v = 0;
    std::memcpy(&v, raw.data(), 10);
    return v;
}

// The exact digits of a value, with the run's separator: they read back as
// the same Extended value.
std::string NumberText(const py::bytes& value, const std::string& separator)
{
    std::string text = ExtendedText(ExtendedOf(value));
    const auto point = text.find('.');
    if (point != std::string::npos) text.replace(point, 1, separator);
    return text;
}

int FieldIndex(const std::string& name)
{
    for (const TField& f : Fields)
        if (name == f.Option + 2) return f.Number - 1;
    throw py::value_error("no field named '" + name + "'");
}

py::dict SetupDict(const TSetup& setup)
{
    py::dict fields;
    for (const TField& f : Fields) fields[py::str(f.Option + 2)] = setup.Texts[f.Number - 1];
    py::dict d;
    d["name"] = setup.Name;
    d["description"] = setup.Description;
    d["source"] = setup.Source;
    d["note"] = setup.Note;
    d["decimal_separator"] = setup.DecimalSeparator;
    d["newtonian"] = setup.Newtonian;
    d["fields"] = fields;
    return d;
}

// The texts of a run: the given ones, for the rest those of the set-up
// file or preset in the run's separator, else the window's defaults; the
// same as the user wrote them (the set-up's as it has them), for the
// message about one that does not convert; and the Newtonian switch.
py::tuple ResolveTexts(const std::optional<std::string>& preset, const std::optional<std::string>& setupFile,
                       const std::map<std::string, std::string>& given, const std::string& separator)
{
    if (!IsDecimalSeparator(separator))
        throw py::value_error("decimal_separator needs one character that cannot be part of a number, not '" +
                              separator + "'");
    FieldTexts texts = DefaultFieldTexts(separator);
    FieldTexts written = texts;
    bool newtonian = false;
    if (preset || setupFile) {
        TSetup setup;
        if (setupFile) {
            setup = ReadSetupFile(*setupFile);
        } else {
            const TPreset* found = FindPreset(*preset);
            if (!found) throw SetupError("no built-in set-up '" + *preset + "'");
            setup = found->Setup;
        }
        texts = TextsForSeparator(setup, separator);
        written = setup.Texts;
        newtonian = setup.Newtonian;
    }
    for (const auto& [name, text] : given) texts[FieldIndex(name)] = written[FieldIndex(name)] = text;
    return py::make_tuple(std::vector<std::string>(texts.begin(), texts.end()),
                          std::vector<std::string>(written.begin(), written.end()), newtonian);
}

FieldTexts TextsOf(const std::vector<std::string>& list)
{
    if (list.size() != FieldCount) throw py::value_error("a run takes 30 field texts");
    FieldTexts texts;
    std::copy(list.begin(), list.end(), texts.begin());
    return texts;
}

// The runner's analysis options from the package's keywords; a bad value
// gets the runner's own message.
TAnalysisOptions AnalysisOf(const py::dict& a)
{
    TAnalysisOptions options;
    const auto wanted = [&](const char* key) { return a.contains(key) && a[key].cast<bool>(); };
    if (wanted("diagnostics")) options.Diagnostics = "";
    if (wanted("pairs")) options.Pairs = "";
    if (wanted("precession")) options.Precession = "";
    if (wanted("events")) options.Events = "";
    if (wanted("summary")) options.Summary = "";
    options.Newtonian = wanted("newtonian");
    // The runner's own option rows read the values, so a bad one reads alike.
    std::vector<std::string> args;
    if (a.contains("escape_radius"))
        args.insert(args.end(), {"--escape-radius", a["escape_radius"].cast<std::string>()});
    if (a.contains("stop_on")) args.insert(args.end(), {"--stop-on", a["stop_on"].cast<std::string>()});
    if (wanted("meter_error")) {
        // The runner's rule on what the meter's error needs, with a stand-in
        // for the run's passes, which it always has.
        args.push_back("--meter-error");
        if (options.Precession) args.insert(args.end(), {"--precession", "-", "--passes", "1"});
    }
    if (args.empty()) return options;
    try {
        const TAnalysisOptions parsed = ParseRunOptions(args).Analysis;
        options.EscapeRadius = parsed.EscapeRadius;
        options.StopOn = parsed.StopOn;
        options.MeterError = parsed.MeterError;
    } catch (const OptionError& e) {
        throw py::value_error(e.what());
    }
    return options;
}

// A record's rows as a structured array that owns a copy of them: no
// Python object per value.
py::array ArrayOf(const TTypedRows& rows)
{
    py::list names, formats, offsets;
    for (const TTypedField& f : rows.Fields) {
        names.append(f.Name);
        formats.append(f.Format);
        offsets.append(f.Offset);
    }
    const py::dtype type(names, formats, offsets, static_cast<py::ssize_t>(rows.ItemSize));
    auto* owned = new std::vector<std::byte>(rows.Bytes);
    py::capsule free(owned, [](void* p) { delete static_cast<std::vector<std::byte>*>(p); });
    return py::array(type, {static_cast<py::ssize_t>(rows.Count)}, {static_cast<py::ssize_t>(rows.ItemSize)},
                     owned->data(), free);
}

template <class Record>
py::object ArrayOrNone(const std::optional<TTypedRecords<Record>>& records)
{
    if (!records) return py::none();
    return ArrayOf(records->Rows());
}

py::array_t<std::uint8_t> PictureArray(const QImage& image)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    const py::ssize_t height = rgb.height(), width = rgb.width();
    py::array_t<std::uint8_t> pixels({height, width, py::ssize_t{3}});
    auto* out = pixels.mutable_data();
    for (py::ssize_t y = 0; y < height; ++y)
        std::memcpy(out + y * width * 3, rgb.constScanLine(static_cast<int>(y)), static_cast<std::size_t>(width * 3));
    return pixels;
}

std::optional<TView> ViewOf(const std::optional<std::string>& text)
{
    if (!text) return std::nullopt;
    TKeepOptions keep;
    try {
        keep = ParseRunOptions({"--view", *text, "--pixels"}).Keep;
    } catch (const OptionError& e) {
        std::string message = e.what();
        message.replace(0, 6, "view");
        throw py::value_error(message);
    }
    return keep.View;
}

std::unique_ptr<TSessionHandle> NewSession(const std::vector<std::string>& texts, const std::string& separator,
                                           bool newtonian, bool simulation, std::int64_t every,
                                           std::optional<std::int64_t> holdAfter, bool pixels, bool events,
                                           const std::optional<std::string>& view, std::optional<py::dict> analysis,
                                           const std::optional<std::vector<std::string>>& written)
{
    TCaptureOptions o;
    o.Texts = TextsOf(texts);
    if (written) o.TextsAsWritten = TextsOf(*written);
    o.Separator = separator;
    o.Newtonian = newtonian;
    o.EndsAtTarget = !simulation;
    o.KeepsRows = !simulation;
    o.Every = every;
    o.HoldAfter = holdAfter;
    o.KeepsPixels = pixels;
    o.FollowsEvents = simulation && events;
    o.View = ViewOf(view);
    std::optional<TAnalysisOptions> a;
    if (analysis) {
        a = AnalysisOf(*analysis);
        o.Newtonian = a->Newtonian;
        if (!a->Any() ||
            (!a->Diagnostics && !a->Pairs && !a->Precession && !a->Events && !a->Summary && a->StopOn.empty()))
            a.reset();
    }
    return std::make_unique<TSessionHandle>(std::make_unique<TSession>(std::move(o), std::move(a)));
}

py::object ErrorMessage(const TSession& s)
{
    const TCaptureFrontEnd& c = s.Capture();
    if (!c.Ended() || !c.Error()) return py::none();
    return py::str(RunErrorMessage(c.Error()));
}

// The analysis records of the bodies as they stand, with the runner's
// columns.
py::array DiagnosticsNow(const TSession& s)
{
    const TCaptureFrontEnd& c = s.Capture();
    UseExtendedRounding();
    TQuietFlags quiet;
    TTypedRecords<TDiagnosticsRow> rows(DiagnosticsColumns(), AnalysisLayout);
    rows.Write({c.Passes(), c.Time(), SampleConserved(c.CurrentBodies(), c.Baseline())});
    return ArrayOf(rows.Rows());
}

py::array PairsNow(const TSession& s)
{
    const TCaptureFrontEnd& c = s.Capture();
    UseExtendedRounding();
    TQuietFlags quiet;
    const TBodyState bodies = c.CurrentBodies();
    TTypedRecords<TPairRow> rows(PairColumns(), AnalysisLayout);
    for (int i = 1; i <= bodies.BodyCount; ++i)
        for (int j = i + 1; j <= bodies.BodyCount; ++j) {
            const TPairPhysics pair = PairPhysicsOf(bodies, i, j);
            rows.Write({c.Passes(), c.Time(), pair});
        }
    return ArrayOf(rows.Rows());
}

py::bytes ExtendedBytes(Extended v)
{
    char raw[sizeof(Extended)] = {};
    std::memcpy(raw, &v, 10);
    return py::bytes(raw, sizeof raw);
}

}  // namespace

PYBIND11_MODULE(_trajectories, m)
{
    PYBIND11_NUMPY_DTYPE_EX(TPixelRow, Pass, "pass", Body, "body", X, "x", Y, "y");
    py::register_exception<SetupError>(m, "_SetupError", PyExc_ValueError);
    // A file that cannot be written raises what Python's own writers raise:
    // OSError(errno, reason, path), whose errno picks the subclass
    // (PermissionError, FileNotFoundError, ...).
    py::register_exception_translator([](std::exception_ptr error) {
        try {
            if (error) std::rethrow_exception(error);
        } catch (const FileError& e) {
            if (e.Code == 0) PyErr_SetString(PyExc_OSError, e.what());
            else PyErr_SetObject(PyExc_OSError, py::make_tuple(e.Code, e.Reason, e.Path).ptr());
        }
    });

    m.attr("version") = TRAJECTORIES_VERSION;
    m.def("number_text", &NumberText, py::arg("value"), py::arg("separator"));
    m.def("resolve_texts", &ResolveTexts);
    m.def("field_names", [] {
        std::vector<std::string> names;
        for (const TField& f : Fields) names.emplace_back(f.Option + 2);
        return names;
    });
    m.def("presets", [] {
        py::list list;
        for (const TPreset& p : Presets()) {
            py::dict d = SetupDict(p.Setup);
            d["id"] = p.Id;
            d["bodies"] = TextToInt(p.Setup.Texts[FieldOf(0, TQuantity::Count).Number - 1]);
            list.append(d);
        }
        return list;
    });
    m.def("read_setup", [](const std::string& path) { return SetupDict(ReadSetupFile(path)); });
    m.def("write_setup", [](const std::string& path, const std::vector<std::string>& texts, const std::string& name,
                            const std::string& description, const std::string& source, const std::string& note,
                            const std::string& separator, bool newtonian) {
        TSetup setup{name, description, source, note, separator, TextsOf(texts), newtonian};
        SaveSetupFile(path, setup);
    });

    // Every reader takes the session as it stands still between advances.
    const auto still = [](auto read) {
        return [read](TSessionHandle& handle) { return read(static_cast<const TSession&>(handle.Still())); };
    };
    py::class_<TSessionHandle>(m, "Session")
        .def(py::init(&NewSession), py::arg("texts"), py::arg("separator"), py::arg("newtonian"), py::arg("simulation"),
             py::arg("every"), py::arg("hold_after"), py::arg("pixels"), py::arg("events"), py::arg("view"),
             py::arg("analysis"), py::arg("written") = py::none())
        .def("advance", &TSessionHandle::Advance)
        .def("end", &TSessionHandle::End)
        .def_property_readonly("closed", &TSessionHandle::Closed)
        .def_property_readonly("began", still([](const TSession& s) { return s.Capture().Began(); }))
        .def_property_readonly("ended", still([](const TSession& s) { return s.Capture().Ended(); }))
        .def_property_readonly("error", still(&ErrorMessage))
        .def_property_readonly("passes", still([](const TSession& s) { return s.Capture().Passes(); }))
        .def_property_readonly("t", still([](const TSession& s) { return ExtendedBytes(s.Capture().Time()); }))
        .def_property_readonly("step", still([](const TSession& s) { return ExtendedBytes(s.Capture().Step()); }))
        .def("rows", still([](const TSession& s) { return ArrayOf(s.Capture().Rows()); }))
        .def("current_rows", still([](const TSession& s) { return ArrayOf(s.Capture().CurrentRows()); }))
        .def("pixels", still([](const TSession& s) { return ArrayOf(s.Capture().Pixels()); }))
        .def("event_lines", still([](const TSession& s) { return s.Capture().EventLines(); }))
        .def("diagnostics_now", still(&DiagnosticsNow))
        .def("pairs_now", still(&PairsNow))
        .def("analysis_texts", still([](const TSession& s) {
                 const TAnalysisTexts& a = s.Analysis();
                 py::dict d;
                 d["events"] = a.Events, d["summary"] = a.Summary, d["stop"] = a.Stop;
                 return d;
             }))
        .def("analysis_tables", still([](const TSession& s) {
                 const TAnalysisTables& t = s.Tables();
                 py::dict d;
                 d["diagnostics"] = ArrayOrNone(t.Diagnostics), d["pairs"] = ArrayOrNone(t.Pairs);
                 d["precession"] = ArrayOrNone(t.Precession);
                 return d;
             }))
        .def("picture",
             [](TSessionHandle& handle, bool inView) {
                 const TCaptureFrontEnd& c = handle.Still().Capture();
                 return PictureArray((inView ? c.ViewPicture() : c.Picture()).Image());
             })
        .def("save_png", [](TSessionHandle& handle, const std::string& path, bool inView) {
            const TCaptureFrontEnd& c = handle.Still().Capture();
            SavePng((inView ? c.ViewPicture() : c.Picture()).Image(), path);
        });
}
