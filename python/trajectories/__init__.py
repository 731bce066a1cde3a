"""The Trajectories engine in Python: runs of 2 to 10 gravitating bodies in
80-bit extended precision, with every state handed over exactly as
``np.longdouble``.

``run(...)`` is one run of ``trajectories-run`` with the same options;
``Simulation(...)`` is a run that goes on in pieces, which can be saved,
loaded, copied and pickled as the runner's checkpoints (``load``,
``Archive``). Both read their bodies
from a built-in set-up (``presets()``), a set-up file (``read_setup``,
``write_setup``), orbital elements (``setup_from_elements``) or field texts
and numbers, as the window does. docs/python.md describes every name.
"""

import json
import os
from collections.abc import Iterable, Mapping
from numbers import Integral

import numpy as np

from . import _trajectories as _engine
from ._elements import setup_from_elements
from ._ensembles import Ensemble, run_many
from ._numbers import BinaryFloatWarning, number_text, warn_caller
from ._sweeps import SweepResult, sweep

__version__ = _engine.version
__all__ = ["run", "Run", "run_many", "Ensemble", "sweep", "SweepResult", "Simulation", "load", "Archive", "presets",
           "read_setup", "write_setup", "setup_from_elements", "InputError", "RunError", "BinaryFloatWarning",
           "KEPT_PASSES", "MEMORY_LIMIT", "ROW_BYTES"]

FIELD_NAMES = tuple(_engine.field_names())

# run() keeps at most this many passes (besides pass 0 and the last) unless
# `every` says otherwise, and refuses to keep more than MEMORY_LIMIT bytes of
# rows unless `memory_limit` says otherwise.
KEPT_PASSES = 10_000
MEMORY_LIMIT = 2**30

# The bytes of one kept row of each table: a body's state, the diagnostics,
# a pair, a trail pixel; as the records' tables lay them out.
ROW_BYTES = _engine.row_bytes()


class InputError(Exception):
    """Inputs that describe no run: a field text that does not convert, too
    many bodies, a set-up file that cannot be read. Nothing ran; the message
    is the run's own."""


class RunError(Exception):
    """A run that failed in its arithmetic, in its set-up or in a pass.
    ``message`` is the run's own, ``explanation`` what it most often means
    and how to avoid it ("" when there is nothing to add), and ``run`` what
    the run left: the Run of ``run(check=True)``, or the Simulation, which
    stands at its last completed pass."""

    def __init__(self, message, explanation="", run=None):
        super().__init__(message)
        self.message = message
        self.explanation = explanation
        self.run = run

    def __str__(self):
        return self.message + ("\n\n" + self.explanation if self.explanation else "")


def _whole(name, value, *, least=1, optional=False):
    if value is None and optional:
        return None
    if isinstance(value, bool) or not isinstance(value, Integral):
        raise TypeError(f"{name} takes a whole number, not {type(value).__name__}")
    if int(value) < least:
        raise ValueError(f"{name} must be at least {least}, not {int(value)}")
    return int(value)


def _flag(name, value):
    if not isinstance(value, (bool, np.bool_)):
        raise TypeError(f"{name} takes True or False, not {type(value).__name__}")
    return bool(value)


def _text(name, value):
    if not isinstance(value, str):
        raise TypeError(f"{name} takes a str, not {type(value).__name__}")
    return value


def _field_texts(fields, separator):
    if fields is None:
        return {}
    if not isinstance(fields, Mapping):
        raise TypeError(f"fields takes a dict, not {type(fields).__name__}")
    texts = {}
    for name, value in fields.items():
        if not isinstance(name, str):
            raise TypeError(f"fields are named by str, not {type(name).__name__}")
        if name not in FIELD_NAMES:
            raise ValueError(f"no field named '{_engine.abridged(name)}'; the fields are {', '.join(FIELD_NAMES)}")
        texts[name] = number_text(f"field '{name}'", value, separator)
    return texts


class _SetUp:
    """The 30 field texts of a run, the same as the user wrote them (a set-up
    file's as the file has them), whether the run is Newtonian, and where
    they came from, for repr."""

    def __init__(self, preset, setup, fields, decimal_separator, newtonian):
        separator = _text("decimal_separator", decimal_separator)
        newtonian = _flag("newtonian", newtonian)
        if preset is not None:
            _text("preset", preset)
        if setup is not None:
            if not isinstance(setup, (str, os.PathLike)):
                raise TypeError(f"setup takes a path, not {type(setup).__name__}")
            setup = os.fspath(setup)
        if preset is not None and setup is not None:
            raise ValueError("preset and setup cannot both be given")
        given = _field_texts(fields, separator)
        try:
            self.texts, self.written, setup_newtonian = _engine.resolve_texts(preset, setup, given, separator)
        except _engine._SetupError as e:
            raise InputError(str(e)) from None
        self.newtonian = newtonian or setup_newtonian
        origin = f"preset '{preset}'" if preset is not None else f"set-up '{setup}'" if setup is not None else None
        changed = "" if not given else ("fields " + ", ".join(given)) if len(given) <= 4 else f"{len(given)} fields"
        if origin is None:
            self.label = changed if given else "the window's fields"
        else:
            self.label = origin + (f" with {changed}" if changed else "")


def _extended(raw):
    return np.frombuffer(raw, dtype=np.longdouble)[0]


def _json(text):
    return json.loads(text, parse_float=np.longdouble)


def _picture_of(lit):
    """The RGB rows of a picture kept as its pixels that are not black."""
    height, width, indices, colours = lit
    pixels = np.zeros((height * width, 3), dtype=np.uint8)
    for channel, shift in enumerate((16, 8, 0)):
        pixels[indices, channel] = (colours >> shift) & 0xFF
    return pixels.reshape(height, width, 3)


def _time_bytes(name, value):
    """The 80 bits of a simulated time given as a text or a number, read as
    a field reads it; finite and other than 0, as the runner's times."""
    text = number_text(name, value, ".")
    try:
        time = _engine.extended_of_text(text)
    except ValueError as e:
        raise ValueError(f"{name}: {e}") from None
    if _extended(time) == 0:
        raise ValueError(f"{name} needs a time other than 0, not {text!r}")
    return time


def _float_text(value):
    """Ten significant digits of an 80-bit value, whose range a float lacks."""
    if value != 0 and not 1e-4 <= abs(value) < 1e16:
        return np.format_float_scientific(value, precision=9, trim="-")
    return np.format_float_positional(value, precision=10, fractional=False, trim="-")


class Run:
    """What one run left: its tables (``states``, ``diagnostics``, ``pairs``
    hold the same passes: pass 0 after the set-up, every `every`-th and the
    last), the analysis asked for, its picture, and how it ended:
    "normally", "stop_event", "error", or "interrupted" by Ctrl+C."""

    def __init__(self, *, label, passes, t, states, diagnostics, pairs, precession, events, pixels, summary_text,
                 lit_picture, ended, message):
        self.label = label
        self.passes = passes
        self.t = t
        self.states = states
        self.diagnostics = diagnostics
        self.pairs = pairs
        self.precession = precession
        self.events = events
        self.pixels = pixels
        self._summary_text = summary_text
        self.summary = None if summary_text is None else _json(summary_text)
        self._lit_picture = lit_picture
        self.ended = ended
        self.message = message
        self.explanation = _engine.fault_context(message) if ended == "error" else ""

    def summary_json(self):
        """The summary as the runner writes it, every number with all its
        digits: ``json.loads(text, parse_float=np.longdouble)`` gives back
        ``summary`` exactly, and any JSON reader reads it. None without
        ``summary=True``."""
        return self._summary_text

    def picture(self):
        """The plot area after the run as RGB rows (``uint8``), as the
        runner's ``--png``."""
        return _picture_of(self._lit_picture)

    def _repr_png_(self):
        return _engine.png_of_rgb(self.picture())

    def __repr__(self):
        tables = [f"{name} {len(table)} rows" for name in ("states", "diagnostics", "pairs", "precession", "pixels")
                  if (table := getattr(self, name)) is not None]
        if self.events is not None:
            tables.append(f"events {len(self.events)}")
        ended = f"ended {self.ended}" + (f": {self.message}" if self.message else "")
        return (f"<trajectories.Run of {self.label}: {self.passes} passes to t = {_float_text(self.t)}, {ended}; "
                f"{', '.join(tables)}>")


def _analysis_keywords(diagnostics, pairs, precession, meter_error, events, summary, stop_on, escape_radius,
                       newtonian, megno=False):
    analysis = {
        "diagnostics": _flag("diagnostics", diagnostics),
        "megno": _flag("megno", megno),
        "pairs": _flag("pairs", pairs),
        "precession": _flag("precession", precession),
        "meter_error": _flag("meter_error", meter_error),
        "events": _flag("events", events),
        "summary": _flag("summary", summary),
        "newtonian": newtonian,
    }
    if isinstance(stop_on, str):
        stop_on = [stop_on] if stop_on else []
    if not isinstance(stop_on, Iterable):
        raise TypeError(f"stop_on takes event types, not {type(stop_on).__name__}")
    stop_on = [_text("stop_on", kind) for kind in stop_on]
    if stop_on:
        analysis["stop_on"] = ",".join(stop_on)
    if escape_radius != 100:
        analysis["escape_radius"] = number_text("escape_radius", escape_radius, ".")
    return analysis


def _option_message(error):
    message = str(error)
    for option, keyword in (("--stop-on", "stop_on"), ("--escape-radius", "escape_radius"),
                            ("--meter-error", "meter_error"), ("--precession", "precession=True")):
        message = message.replace(option, keyword)
    return message


def _check_memory(texts, passes, every, diagnostics, pairs, pixels, memory_limit, megno=False):
    """Refuses a run whose kept rows would take more than `memory_limit`
    bytes, before it starts; warns when its trail pixels might."""
    if memory_limit is None:
        return
    bodies = _engine.body_count(texts)
    if bodies is None or bodies < 1:
        return  # the run says what is wrong with its count
    bodies = min(bodies, 10)
    kept = 1 + passes // every + (1 if passes % every else 0)
    per_pass = bodies * ROW_BYTES["states"]
    if diagnostics:
        per_pass += ROW_BYTES["diagnostics"] + (ROW_BYTES["megno"] if megno else 0)
    if pairs:
        per_pass += bodies * (bodies - 1) // 2 * ROW_BYTES["pairs"]
    if kept * per_pass > memory_limit:
        raise ValueError(f"the run would keep {kept} passes of {per_pass} bytes, {kept * per_pass / 1e6:.0f} MB, "
                         f"beyond memory_limit={memory_limit}: keep fewer with a larger `every`, or raise "
                         "memory_limit (None for no limit)")
    if pixels and kept * per_pass + passes * min(bodies, 4) * ROW_BYTES["pixels"] > memory_limit:
        warn_caller(f"the trail pixels of {passes} passes may take up to "
                    f"{passes * min(bodies, 4) * ROW_BYTES['pixels'] / 1e6:.0f} MB, beyond memory_limit={memory_limit}",
                    ResourceWarning)


def run(*, preset=None, setup=None, fields=None, passes, every=None, kept_passes=KEPT_PASSES,
        memory_limit=MEMORY_LIMIT, decimal_separator=".", newtonian=False, hold_after=None, diagnostics=False,
        pairs=False, precession=False, meter_error=False, events=False, pixels=False, stop_on=(),
        escape_radius=100, summary=True, megno=False, check=False):
    """One run of `passes` passes, exactly as ``trajectories-run`` runs it
    with the same options. The tables keep pass 0, every `every`-th pass
    and the last; without `every`, passes ``ceil(passes / kept_passes)``
    apart (every pass up to `kept_passes` passes). A run whose rows would
    take more than `memory_limit` bytes (ROW_BYTES per row) is refused with
    ValueError before it starts.

    Inputs that describe no run raise InputError. A run that fails in its
    arithmetic keeps everything up to its last completed pass: it returns
    with ``ended == "error"``, or with `check` raises RunError carrying that
    Run. Ctrl+C ends the run at the end of a pass and raises
    KeyboardInterrupt with what it has as its ``run``. `meter_error` adds
    the runner's ``--meter-error`` columns to `precession`: the meter's
    error from the same set-up at twice the step parameter, the advance
    extrapolated from it and, for two bodies where rs hardly changes the
    orbit, the Newtonian twin's advance (the companions run first). The
    summary's largest errors are over every pass, whatever `every` is. `megno` is the runner's ``--megno``: the chaos
    indicators' columns ``megno``, ``mean_megno`` and ``lcn`` in `diagnostics`,
    their last values in the summary."""
    setup = _SetUp(preset, setup, fields, decimal_separator, newtonian)
    passes = _whole("passes", passes)
    kept_passes = _whole("kept_passes", kept_passes)
    every = _whole("every", -(-passes // kept_passes) if every is None else every)
    if memory_limit is not None:
        memory_limit = _whole("memory_limit", memory_limit)
    hold_after = _whole("hold_after", hold_after, optional=True)
    pixels = _flag("pixels", pixels)
    check = _flag("check", check)
    analysis = _analysis_keywords(diagnostics, pairs, precession, meter_error, events, summary, stop_on,
                                  escape_radius, setup.newtonian, megno)
    _check_memory(setup.texts, passes, every, analysis["diagnostics"], analysis["pairs"], pixels, memory_limit,
                  analysis["megno"])
    try:
        session = _engine.Session(setup.texts, decimal_separator, setup.newtonian, False, every, hold_after, pixels,
                                  False, None, analysis, setup.written)
    except ValueError as e:
        raise ValueError(_option_message(e)) from None
    try:
        session.advance(passes)
    except KeyboardInterrupt as interrupt:
        session.end()
        interrupt.run = _collect(session, setup, analysis, pixels)
        raise
    session.end()
    if session.error_is_input:
        raise InputError(session.error)
    result = _collect(session, setup, analysis, pixels)
    if check and result.ended == "error":
        raise RunError(result.message, result.explanation, result)
    return result


def _collect(session, setup, analysis, pixels):
    texts = session.analysis_texts()
    tables = session.take_analysis_tables()
    # The engine's word, which its summary says too.
    ended = session.ended_by
    message = {"error": session.error, "stop_event": texts["stop"]}.get(ended) or ""
    return Run(
        label=setup.label,
        passes=session.passes,
        t=_extended(session.t),
        states=session.take_rows(),
        diagnostics=tables["diagnostics"],
        pairs=tables["pairs"],
        precession=tables["precession"],
        events=[_json(line) for line in texts["events"].splitlines()] if analysis["events"] else None,
        pixels=session.take_pixels() if pixels else None,
        summary_text=texts["summary"] if analysis["summary"] else None,
        lit_picture=session.lit_pixels(False),
        ended=ended,
        message=message,
    )


class Simulation:
    """A run that goes on in pieces: ``advance(500)`` twice ends in exactly
    the state of one ``advance(1000)``, and of ``run(passes=1000)``. With
    `events` it looks for events after every pass, as the runner's
    ``--events`` does, at a cost on every pass; with `view`
    ("centre-of-mass" or "body:K") it also draws the trails in that view,
    as the runner's ``--view``. Inputs that describe no run raise
    InputError; a set-up that fails in its arithmetic raises RunError. A
    simulation made before ``os.fork()`` stays the parent's: in the child
    every call but ``close()`` raises RuntimeError."""

    def __init__(self, *, preset=None, setup=None, fields=None, decimal_separator=".", newtonian=False,
                 events=False, view=None):
        setup = _SetUp(preset, setup, fields, decimal_separator, newtonian)
        self._label = setup.label
        self._follows_events = _flag("events", events)
        self._view = None if view is None else _text("view", view)
        self._session = _engine.Session(setup.texts, decimal_separator, setup.newtonian, True, 1, None, False,
                                        self._follows_events, self._view, None, setup.written)
        self._events = []
        self._session.advance(0)
        if not self._session.began:
            message, is_input = self._session.error, self._session.error_is_input
            self._session.end()
            if is_input:
                raise InputError(message)
            raise RunError(message, _engine.fault_context(message), self)

    def advance(self, passes):
        """Goes on by `passes` passes. A run that fails keeps its last
        completed pass and raises RunError (with this simulation as its
        ``run``); Ctrl+C stops at the end of a pass and raises
        KeyboardInterrupt, after which the run can go on. A closed
        simulation raises ValueError."""
        if type(passes) is not int or passes < 0:
            passes = _whole("passes", passes, least=0)
        self._raise_for(self._session.advance_by(passes))

    def advance_to(self, t, exact=False):
        """Goes on to the end of the first pass whose time reaches `t` (is `t`
        or later; `t` or earlier for a negative `t`), as the runner's
        ``--until``: every pass as without the call, the last beyond `t` by
        up to one step. With
        `exact`, as ``--stop-at-time``: the pass whose step would carry the
        time beyond `t` takes the step to `t` instead, and the simulation
        stands exactly at `t`. No pass when the time has reached `t` already.
        Failures and Ctrl+C as in ``advance``."""
        time = _time_bytes("t", t)
        exact = _flag("exact", exact)
        if self.closed:
            raise ValueError("advance on a closed Simulation")
        try:
            if exact:
                # A run reads the time it stands at before its first pass:
                # the same run goes on in a session that has it.
                self._go_on_ending_at(time)
            error = self._session.advance_until(time)
        except KeyboardInterrupt:
            # Stopped short of the time, the run goes on without it: a later
            # advance takes no shortened step there.
            if exact:
                self._go_on_ending_at(None)
            raise
        self._raise_for(error)

    def _go_on_ending_at(self, time):
        going_on = self._session.ending_at(time)
        self._session.end()
        self._session = going_on
        self._raise_for(going_on.advance_by(0))

    def _raise_for(self, error):
        if error is not None:
            raise RunError(error, _engine.fault_context(error), self)

    def save(self, path):
        """Saves the run's whole state as a checkpoint (docs/run-state.md),
        whole or not at all: ``Simulation.load``, ``trajectories.load`` and
        ``trajectories-run --resume`` go on from it exactly as this
        simulation goes on. A file that cannot be written raises OSError; a
        simulation whose run failed, ValueError."""
        self._session.save(os.fspath(path), *self._facts())

    @classmethod
    def load(cls, path):
        """The simulation that a checkpoint holds (an archive's last
        snapshot), written by ``save`` or by ``trajectories-run
        --checkpoint``, going on exactly as the run it was taken from. A
        file that is damaged, cut short, foreign or of a newer version raises
        ValueError with the reason and where."""
        path = os.fspath(path)
        os.stat(path)  # a missing or unreadable file is the system's OSError
        return Archive(path)._resumed(None, None)

    def _facts(self):
        return self._label, self._view or "", self._follows_events

    def _checkpoint(self):
        return self._session.checkpoint_bytes(*self._facts())

    @classmethod
    def _resumed(cls, resumed):
        """The simulation of a continued session: (session, label, view,
        events)."""
        session, label, view, events = resumed
        self = cls.__new__(cls)
        self._session, self._label = session, label
        self._view = view or None
        self._follows_events = events
        self._events = []
        self._raise_for(session.advance_by(0))
        return self

    def __reduce__(self):
        return _restored, (self._checkpoint(),)

    def __copy__(self):
        return _restored(self._checkpoint())

    def __deepcopy__(self, memo):
        return _restored(self._checkpoint())

    @property
    def state(self):
        """The bodies after the last completed pass, as the runner's rows."""
        return self._session.current_rows()

    @property
    def t(self):
        """The time after the last completed pass."""
        return _extended(self._session.t)

    @property
    def dt(self):
        """The time step of the last completed pass, the states' ``dt``
        (0 before the first pass)."""
        return _extended(self._session.step)

    @property
    def step(self):
        """Deprecated name of ``dt``."""
        warn_caller("Simulation.step is the last pass's time step and is now named Simulation.dt (the field "
                    "'step' is the step parameter, which divides the step)", DeprecationWarning)
        return self.dt

    @property
    def passes(self):
        """The passes completed."""
        return self._session.passes

    @property
    def error(self):
        """The message the run failed with, or None while it can go on."""
        return self._session.error

    @property
    def events(self):
        """The events so far, as the runner's JSON lines; None unless the
        simulation looks for them."""
        if not self._follows_events:
            return None
        lines = self._session.event_lines()
        self._events.extend(_json(line) for line in lines[len(self._events):])
        return list(self._events)

    def diagnostics(self):
        """E, P, L and their drifts now, with the runner's columns."""
        return self._session.diagnostics_now()

    def pairs(self):
        """Every pair's physics now, with the runner's columns."""
        return self._session.pairs_now()

    def picture(self, view=None):
        """The plot area as the window shows it after these passes, as RGB
        rows; with the simulation's `view`, the trails in that view."""
        return self._session.picture(self._in_view(view))

    def save_png(self, path, view=None):
        """The picture as a PNG file, whole or not at all: a file that cannot
        be written raises OSError and leaves an older one as it was."""
        self._session.save_png(os.fspath(path), self._in_view(view))

    def _repr_png_(self):
        return self._session.png_bytes(self._view is not None)

    def __repr__(self):
        bodies = len(self.state)
        status = "closed" if self.closed else "open"
        if self.error is not None:
            status = f"failed: {self.error}"
        view = f", view {self._view}" if self._view is not None else ""
        return (f"<trajectories.Simulation of {self._label}: {bodies} bodies, pass {self.passes}, "
                f"t = {_float_text(self.t)}{view}, {status}>")

    def _in_view(self, view):
        if view is None:
            return False
        if view != self._view:
            raise ValueError(f"this simulation draws no view {view!r}: Simulation(view=...) names the one it draws")
        return True

    def close(self):
        """Ends the run; the state stays readable. Closing again does nothing."""
        self._session.end()

    @property
    def closed(self):
        """Whether close() has ended the run."""
        return self._session.closed

    def __enter__(self):
        if self.closed:
            raise ValueError("with block on a closed Simulation")
        return self

    def __exit__(self, *exc):
        self.close()


def _restored(payload):
    """A pickled simulation from its checkpoint's bytes; a payload that is
    not one raises ValueError with the reason."""
    if not isinstance(payload, bytes):
        raise ValueError(f"a pickled Simulation holds a checkpoint's bytes, not {type(payload).__name__}")
    return Simulation._resumed(_engine.session_from_bytes(payload, "the pickled Simulation"))


def load(path):
    """``Simulation.load(path)``: the simulation that a checkpoint holds."""
    return Simulation.load(path)


class Archive:
    """The snapshots of a run's archive (``trajectories-run --archive``) or
    checkpoint, as the file stood when it was opened, and a Simulation at
    any pass or time of the run. A file that cannot be read as one raises
    ValueError with the reason and where; a missing one, OSError."""

    def __init__(self, path):
        self._path = os.fspath(path)
        os.stat(self._path)
        self._file = _engine.StateFile(self._path)
        if self._file.note:
            warn_caller(self._file.note, UserWarning)

    @property
    def snapshots(self):
        """The snapshots, passes rising, as (pass, t) with t np.longdouble."""
        return [(pass_, _extended(time)) for pass_, time in self._file.snapshots()]

    def at_pass(self, passes):
        """The simulation at the end of pass `passes`: from the latest
        snapshot at or before it, run on to that pass, exactly as the
        runner's ``--resume FILE --at-pass P``."""
        passes = _whole("passes", passes, least=0)
        simulation = self._resumed(passes, None)
        simulation.advance(passes - simulation.passes)
        return simulation

    def at_time(self, t):
        """The simulation standing exactly at time `t`: from the latest
        snapshot at or before it, run on with ``advance_to(t, exact=True)``,
        as the runner's ``--resume FILE --at-time T``."""
        time = _time_bytes("t", t)
        simulation = self._resumed(None, time)
        simulation.advance_to(_extended(time), exact=True)
        return simulation

    def _resumed(self, passes, time):
        kind = "archive" if self._file.is_archive else "checkpoint"
        return Simulation._resumed(self._file.resume(passes, time, f"{kind} '{self._path}'"))

    def __repr__(self):
        snapshots = self.snapshots
        last = f", the last at pass {snapshots[-1][0]}" if snapshots else ""
        return f"<trajectories.Archive '{self._path}': {len(snapshots)} snapshots{last}>"


def presets(decimal_separator="."):
    """The built-in set-ups as dicts: id, name, bodies, description, source,
    note, decimal_separator, newtonian and the field texts by name, written
    with `decimal_separator`, so that they go back into ``fields`` as they
    are (with the same separator)."""
    return _engine.presets(_text("decimal_separator", decimal_separator))


def read_setup(path):
    """A set-up file as a dict: name, description, source, note,
    decimal_separator, newtonian and the field texts by name, as the file
    has them (pass its decimal_separator with them)."""
    try:
        return _engine.read_setup(os.fspath(path))
    except _engine._SetupError as e:
        raise InputError(str(e)) from None


def write_setup(path, fields, *, name="", description="", source="", note="", decimal_separator=".",
                newtonian=False):
    """Saves a set-up file that the window, the runner and read_setup read;
    fields left out take the window's defaults. Texts that a run could not
    read raise InputError with the run's message, and nothing is written."""
    separator = _text("decimal_separator", decimal_separator)
    given = _field_texts(fields, separator)
    try:
        texts, _, _ = _engine.resolve_texts(None, None, given, separator)
        _engine.check_texts(texts, separator)
        _engine.write_setup(os.fspath(path), texts, _text("name", name), _text("description", description),
                            _text("source", source), _text("note", note), separator, _flag("newtonian", newtonian))
    except _engine._SetupError as e:
        raise InputError(str(e)) from None
