// The `_trajectories` extension: the engine's runs, set-ups and pictures
// for the `trajectories` package, which gives them their Python shape.
#include <pybind11/functional.h>
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cstring>
#include <map>

#include "analysis/records.h"
#include "archive/state_file.h"
#include "cli/analysis_options.h"
#include "cli/run_options.h"
#include "files/file_error.h"
#include "inputs/convert.h"
#include "inputs/run_inputs.h"
#include "python/cancellation.h"
#include "python/session.h"
#include "python/session_handle.h"
#include "python/simulation_state.h"
#include "python/typed_rows.h"
#include "render/png_file.h"
#include "run/fault_context.h"
#include "run/run.h"
#include "setups/orbit_elements.h"
#include "setups/presets.h"
#include "setups/setup_file.h"
#include "sim/setup.h"
#include "text/abridged.h"
#include "text/number_format.h"

namespace py = pybind11;

namespace {

// The array owns the vector's storage: no Python object per value.
template <class T>
py::array_t<T> ArrayOf(std::vector<T> values)
{
    // The vector moves to the heap and the capsule, passed as the array's base, deletes it when
    // the last array using it goes. Callers that pass a session's own vector hand over a copy, so
    // the array does not change when the run goes on.
    auto* owned = new std::vector<T>(std::move(values));
    py::capsule free(owned, [](void* p) { delete static_cast<std::vector<T>*>(p); });
    return py::array_t<T>(static_cast<py::ssize_t>(owned->size()), owned->data(), free);
}

// Reads the ten bytes of an x87 value and ignores what follows, so the padded form from
// ExtendedBytes is accepted as well. Shorter input is refused before the copy could read past its
// end.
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
    // A text without a point, such as a whole number, stays as it is; with the separator ',' the
    // text "1.5" becomes "1,5".
    if (point != std::string::npos) text.replace(point, 1, separator);
    return text;
}

int FieldIndex(const std::string& name)
{
    for (const TField& f : Fields)
        if (name == f.Option + 2) return f.Number - 1;
    throw py::value_error("no field named '" + Abridged(name) + "'");
}

// The keys under "fields" are the names FieldIndex accepts, so they can be handed back to
// ResolveTexts as given texts.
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
                              Abridged(separator) + "'");
    FieldTexts texts = DefaultFieldTexts(separator);
    FieldTexts written = texts;
    bool newtonian = false;
    if (preset || setupFile) {
        TSetup setup;
        if (setupFile) {
            setup = ReadSetupFile(*setupFile);
        } else {
            const TPreset* found = FindPreset(*preset);
            if (!found) throw SetupError("no built-in set-up '" + Abridged(*preset) + "'");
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
    // The count must be checked before the copy, which writes into an array of fixed size and
    // would run past its end on a longer list.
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
    options.Megno = wanted("megno");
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

// A record's rows as a structured array that owns their bytes: no Python
// object per value, and no copy.
py::array ArrayOf(TTypedRows rows)
{
    py::list names, formats, offsets;
    for (const TTypedField& f : rows.Fields) {
        names.append(f.Name);
        formats.append(f.Format);
        offsets.append(f.Offset);
    }
    const py::dtype type(names, formats, offsets, static_cast<py::ssize_t>(rows.ItemSize));
    auto* owned = new std::vector<std::byte>(std::move(rows.Bytes));
    py::capsule free(owned, [](void* p) { delete static_cast<std::vector<std::byte>*>(p); });
    return py::array(type, {static_cast<py::ssize_t>(rows.Count)}, {static_cast<py::ssize_t>(rows.ItemSize)},
                     owned->data(), free);
}

// The table handed over, once the run has ended; None when not asked for.
template <class Record>
py::object TakenOrNone(std::optional<TTypedRecords<Record>>& records)
{
    if (!records) return py::none();
    return ArrayOf(records->Take());
}

py::array_t<std::uint8_t> PictureArray(const TTrailImage& image)
{
    const py::ssize_t height = image.Height(), width = image.Width();
    py::array_t<std::uint8_t> pixels({height, width, py::ssize_t{3}});
    auto* out = pixels.mutable_data();
    for (const TRgb p : image.Pixels()) {
        *out++ = std::uint8_t(p >> 16), *out++ = std::uint8_t(p >> 8), *out++ = std::uint8_t(p);
    }
    return pixels;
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
    o.View = ViewOfText(view);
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
    // None means either that the run has not ended or that it ended without an error.
    if (!c.Ended() || !c.Error()) return py::none();
    return py::str(RunErrorMessage(c.Error()));
}

// The analysis records of the bodies as they stand, with the runner's
// columns.
py::array DiagnosticsNow(const TSession& s)
{
    TTypedRecords<TDiagnosticsRow> rows(DiagnosticsColumns(), AnalysisLayout);
    s.SampleNow(&rows, nullptr);
    return ArrayOf(rows.Take());
}

py::array PairsNow(const TSession& s)
{
    TTypedRecords<TPairRow> rows(PairColumns(), AnalysisLayout);
    s.SampleNow(nullptr, &rows);
    return ArrayOf(rows.Take());
}

// Whether a run's error is one of its inputs (a text that does not convert,
// too many bodies), found before anything was computed, rather than a fault
// of the run's arithmetic.
bool IsInputError(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const ConversionError&) {
        return true;
    } catch (const BodyCountError&) {
        return true;
    } catch (...) {
        return false;
    }
}

// Reads the texts as a run reads them, up to the body count; throws
// SetupError with the run's message.
void CheckTexts(const std::vector<std::string>& texts, const std::string& separator)
{
    try {
        TBodyState scratch{};
        Extended divisor = 0;
        PlaceInputs(ReadRunInputs(TextsOf(texts), separator), scratch, divisor);
    } catch (const ConversionError& e) {
        throw SetupError(e.Abridged());
    } catch (const BodyCountError& e) {
        throw SetupError(e.what());
    }
}

// The number of bodies the texts ask for; none when the count does not
// convert (the run will say so).
std::optional<std::int32_t> BodyCount(const std::vector<std::string>& texts)
{
    try {
        return TextToInt(TextsOf(texts)[FieldOf(0, TQuantity::Count).Number - 1]);
    } catch (const ConversionError&) {
        return std::nullopt;
    }
}

// The pixels of a picture that are not black, by their index in the
// picture, and their colours: a finished run keeps its picture so.
py::tuple LitPixels(const TTrailImage& image)
{
    std::vector<std::uint32_t> indices, colours;
    const std::vector<TRgb>& pixels = image.Pixels();
    const TRgb black = ScreenRgb(ColourBlack);
    for (std::size_t i = 0; i < pixels.size(); ++i)
        if (pixels[i] != black) indices.push_back(static_cast<std::uint32_t>(i)), colours.push_back(pixels[i]);
    return py::make_tuple(image.Height(), image.Width(), ArrayOf(std::move(indices)), ArrayOf(std::move(colours)));
}

py::bytes PngOfRgb(const py::array_t<std::uint8_t, py::array::c_style | py::array::forcecast>& rgb)
{
    if (rgb.ndim() != 3 || rgb.shape(2) != 3) throw py::value_error("a picture is an array of rows of RGB pixels");
    return py::bytes(RgbPngBytes(rgb.data(), static_cast<std::int32_t>(rgb.shape(1)),
                                 static_cast<std::int32_t>(rgb.shape(0)), "the picture"));
}

// A number of the elements, read as a field reads it (with a full stop).
Extended ElementValue(const std::string& text, const std::string& name)
{
    try {
        return TextToExtended(text, ".");
    } catch (const ConversionError& e) {
        throw py::value_error(name + ": " + e.Abridged());
    }
}

// Field texts from masses and orbits given as texts, each orbit a dict of
// a, e, i, node, periapsis and one anomaly; `centre` "jacobi" or "primary".
std::vector<std::pair<std::string, std::string>> FieldsFromElements(
    const std::vector<std::string>& masses, const std::vector<std::map<std::string, std::string>>& orbits,
    const std::string& centre, const std::string& separator)
{
    std::vector<Extended> m;
    for (std::size_t k = 0; k < masses.size(); ++k)
        m.push_back(ElementValue(masses[k], "mass " + std::to_string(k + 1)));
    std::vector<TOrbitElements> o;
    for (std::size_t k = 0; k < orbits.size(); ++k) {
        const auto value = [&](const char* key) {
            const auto found = orbits[k].find(key);
            return found == orbits[k].end() ? Extended(0)
                                            : ElementValue(found->second, "orbit " + std::to_string(k + 1) + " " + key);
        };
        TOrbitElements e;
        e.A = value("a"), e.E = value("e"), e.Inclination = value("i"), e.Node = value("node");
        e.Periapsis = value("periapsis");
        e.MeanAnomaly = orbits[k].count("mean_anomaly") != 0;
        e.Anomaly = value(e.MeanAnomaly ? "mean_anomaly" : "true_anomaly");
        o.push_back(e);
    }
    try {
        return FieldTextsFromElements(m, o, centre == "primary" ? TOrbitCentre::Primary : TOrbitCentre::Jacobi,
                                      separator);
    } catch (const OrbitError& e) {
        throw py::value_error(e.what());
    }
}

py::bytes ExtendedBytes(Extended v)
{
    // Zeroed first because only ten bytes carry the value; the padding would otherwise be
    // arbitrary, and equal values could give different bytes.
    char raw[sizeof(Extended)] = {};
    std::memcpy(raw, &v, 10);
    return py::bytes(raw, sizeof raw);
}

// A file or payload that cannot be read as a run state: ValueError with the
// reader's reason, naming what was read.
template <class Read>
auto Refusing(const std::string& name, Read read)
{
    try {
        return read();
    } catch (const TStateFileError& e) {
        throw py::value_error(e.what());
    } catch (const TStoredFormatError& e) {
        throw py::value_error("'" + name + "': " + e.what());
    }
}

// A simulation continued from a snapshot, with what the package needs to
// know of it: (session, label, view, events).
py::tuple Resumed(const TRunSnapshot& snapshot, const std::string& name, const std::string& label)
{
    TResumedSimulation resumed = Refusing(name, [&] { return ResumeSimulation(snapshot, label); });
    const TSimulationFacts& f = resumed.Facts;
    return py::make_tuple(std::make_unique<TSessionHandle>(std::move(resumed.Session)), f.Label, f.View, f.Events);
}

// A checkpoint or archive as its index says it stood when it was opened.
struct TStateFile {
    std::string Path;
    TStateFileIndex Index;
};

// The snapshot of the file that a continued simulation starts from: the
// latest at or before the pass or time, else the last.
py::tuple ResumeFromFile(const TStateFile& file, std::optional<std::int64_t> pass, std::optional<py::bytes> time,
                         const std::string& label)
{
    const TStateFileIndex& index = file.Index;
    std::optional<TSnapshotEntry> entry;
    if (pass) entry = LatestAtOrBefore(index, *pass);
    else if (time) entry = LatestAtOrBeforeTime(index, ExtendedOf(*time));
    else if (!index.Snapshots.empty()) entry = index.Snapshots.back();
    if (!entry) throw py::value_error("'" + file.Path + "': no snapshot at or before the pass or time asked for");
    const TRunSnapshot snapshot = Refusing(file.Path, [&] { return ReadSnapshot(file.Path, index, *entry); });
    return Resumed(snapshot, file.Path, label);
}

TSimulationFacts FactsOf(const std::string& label, const std::string& view, bool events)
{
    return {label, view, events};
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
    m.def("presets", [](const std::string& separator) {
        if (!IsDecimalSeparator(separator))
            throw py::value_error("decimal_separator needs one character that cannot be part of a number, not '" +
                                  Abridged(separator) + "'");
        py::list list;
        for (const TPreset& p : Presets()) {
            TSetup setup = p.Setup;
            setup.Texts = TextsForSeparator(setup, separator);
            setup.DecimalSeparator = separator;
            py::dict d = SetupDict(setup);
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
    // The bytes of a kept row of each table, as its record's table lays it out.
    m.def("row_bytes", [] {
        py::dict d;
        d["states"] = TTypedRecords<TBodyRow>(StateColumns(), TCaptureFrontEnd::StateLayout).Rows().ItemSize;
        d["diagnostics"] = TTypedRecords<TDiagnosticsRow>(DiagnosticsColumns(), AnalysisLayout).Rows().ItemSize;
        // What the chaos indicators' columns add to a diagnostics row (megno=True).
        d["megno"] = TTypedRecords<TDiagnosticsRow>(DiagnosticsColumns(), AnalysisLayout, TOptionalColumns::Written)
                         .Rows()
                         .ItemSize -
                     d["diagnostics"].cast<std::size_t>();
        d["pairs"] = TTypedRecords<TPairRow>(PairColumns(), AnalysisLayout).Rows().ItemSize;
        d["pixels"] = sizeof(TPixelRow);
        return d;
    });
    m.def("check_texts", &CheckTexts);
    m.def("abridged", [](const std::string& text) { return Abridged(text); });
    m.def("body_count", &BodyCount);
    m.def("fault_context", [](const std::string& message) { return FaultContext(message); });
    m.def("png_of_rgb", &PngOfRgb);
    m.def("fields_from_elements", &FieldsFromElements);
    m.def("extended_of_text", [](const std::string& text) {
        try {
            return ExtendedBytes(TextToExtended(text, "."));
        } catch (const ConversionError& e) {
            throw py::value_error(e.what());
        }
    });
    // A simulation from a checkpoint's bytes (a pickle's payload), which
    // `name` stands for in messages.
    m.def("session_from_bytes", [](const py::bytes& bytes, const std::string& name) {
        const std::string raw = bytes;
        const TRunSnapshot snapshot = Refusing(name, [&] { return SnapshotFromCheckpointBytes(raw, name); });
        return Resumed(snapshot, name, name);
    });
    py::class_<TStateFile>(m, "StateFile")
        .def(py::init([](const std::string& path) {
            return Refusing(path, [&] { return TStateFile{path, IndexStateFile(path)}; });
        }))
        .def_property_readonly("note", [](const TStateFile& f) { return f.Index.Note; })
        .def_property_readonly("is_archive",
                               [](const TStateFile& f) { return f.Index.Kind == TStateFileKind::Archive; })
        .def("snapshots",
             [](const TStateFile& f) {
                 py::list list;
                 for (const TSnapshotEntry& e : f.Index.Snapshots)
                     list.append(py::make_tuple(e.Pass, ExtendedBytes(e.SimTime)));
                 return list;
             })
        .def("resume", &ResumeFromFile, py::arg("pass_"), py::arg("time"), py::arg("label"));

    py::class_<TCancellation, std::shared_ptr<TCancellation>>(m, "Cancellation")
        .def(py::init<>())
        .def("ask", &TCancellation::Ask)
        .def_property_readonly("asked", &TCancellation::Asked);
    m.def("follow_cancellation", &FollowCancellation, py::arg("cancellation").none(true));

    // Every reader takes the session as it stands still between advances.
    const auto still = [](auto read) {
        return [read](TSessionHandle& handle) { return read(static_cast<const TSession&>(handle.Still())); };
    };
    py::class_<TSessionHandle>(m, "Session")
        .def(py::init(&NewSession), py::arg("texts"), py::arg("separator"), py::arg("newtonian"), py::arg("simulation"),
             py::arg("every"), py::arg("hold_after"), py::arg("pixels"), py::arg("events"), py::arg("view"),
             py::arg("analysis"), py::arg("written") = py::none())
        .def("advance", [](TSessionHandle& handle, std::int64_t target) { handle.Advance(target); })
        // One call for the whole of a short advance: on by `passes`, and the
        // run's message if it failed.
        .def("advance_by",
             [](TSessionHandle& handle, std::int64_t passes) {
                 handle.Advance(handle.Still().Capture().Passes() + passes);
                 return ErrorMessage(handle.Still());
             })
        // On to the end of the first pass whose time reaches `time`.
        .def("advance_until",
             [](TSessionHandle& handle, const py::bytes& time) {
                 handle.Advance(INT64_MAX, ExtendedOf(time));
                 return ErrorMessage(handle.Still());
             })
        // The same run in a session that stands exactly at `time` after the
        // pass that reaches it, or that has no such time.
        .def("ending_at",
             [](TSessionHandle& handle, const std::optional<py::bytes>& time) {
                 return std::make_unique<TSessionHandle>(
                     SimulationEndingAt(handle.Still(), time ? std::optional(ExtendedOf(*time)) : std::nullopt));
             })
        .def("checkpoint_bytes",
             [](TSessionHandle& handle, const std::string& label, const std::string& view, bool events) {
                 return py::bytes(CheckpointBytes(SimulationSnapshot(handle.Still(), FactsOf(label, view, events))));
             })
        .def("save",
             [](TSessionHandle& handle, const std::string& path, const std::string& label, const std::string& view,
                bool events) {
                 WriteCheckpoint(path, SimulationSnapshot(handle.Still(), FactsOf(label, view, events)));
             })
        .def("end", &TSessionHandle::End)
        .def_property_readonly("closed", &TSessionHandle::Closed)
        .def_property_readonly("began", still([](const TSession& s) { return s.Capture().Began(); }))
        .def_property_readonly("ended", still([](const TSession& s) { return s.Capture().Ended(); }))
        .def_property_readonly("error", still(&ErrorMessage))
        .def_property_readonly("ended_by", still([](const TSession& s) { return EndingKind(s.Ending().By).Word; }))
        .def_property_readonly("error_is_input", still([](const TSession& s) {
                                   const TCaptureFrontEnd& c = s.Capture();
                                   return c.Ended() && c.Error() && IsInputError(c.Error());
                               }))
        .def_property_readonly("passes", still([](const TSession& s) { return s.Capture().Passes(); }))
        .def_property_readonly("t", still([](const TSession& s) { return ExtendedBytes(s.Capture().Time()); }))
        .def_property_readonly("step", still([](const TSession& s) { return ExtendedBytes(s.Capture().Step()); }))
        .def("take_rows", [](TSessionHandle& handle) { return ArrayOf(handle.Still().Capture().TakeRows()); })
        .def("take_pixels", [](TSessionHandle& handle) { return ArrayOf(handle.Still().Capture().TakePixels()); })
        .def("current_rows", still([](const TSession& s) { return ArrayOf(s.Capture().CurrentRows()); }))
        .def("event_lines", still([](const TSession& s) { return s.Capture().EventLines(); }))
        .def("diagnostics_now", still(&DiagnosticsNow))
        .def("pairs_now", still(&PairsNow))
        .def("analysis_texts", still([](const TSession& s) {
                 const TAnalysisTexts& a = s.Analysis();
                 py::dict d;
                 d["events"] = a.Events, d["summary"] = a.Summary, d["stop"] = a.Stop;
                 return d;
             }))
        .def("take_analysis_tables",
             [](TSessionHandle& handle) {
                 TAnalysisTables& t = handle.Still().Tables();
                 py::dict d;
                 d["diagnostics"] = TakenOrNone(t.Diagnostics), d["pairs"] = TakenOrNone(t.Pairs);
                 d["precession"] = TakenOrNone(t.Precession);
                 return d;
             })
        .def("picture",
             [](TSessionHandle& handle, bool inView) {
                 const TCaptureFrontEnd& c = handle.Still().Capture();
                 return PictureArray(inView ? c.ViewPicture() : c.Picture());
             })
        .def("lit_pixels",
             [](TSessionHandle& handle, bool inView) {
                 const TCaptureFrontEnd& c = handle.Still().Capture();
                 return LitPixels(inView ? c.ViewPicture() : c.Picture());
             })
        .def("png_bytes",
             [](TSessionHandle& handle, bool inView) {
                 const TCaptureFrontEnd& c = handle.Still().Capture();
                 return py::bytes(PngBytes(inView ? c.ViewPicture() : c.Picture(), "the picture"));
             })
        .def("save_png", [](TSessionHandle& handle, const std::string& path, bool inView) {
            const TCaptureFrontEnd& c = handle.Still().Capture();
            SavePng(inView ? c.ViewPicture() : c.Picture(), path);
        });
}
