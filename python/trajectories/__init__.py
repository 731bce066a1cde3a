"""The Trajectories engine in Python: runs of 2 to 10 gravitating bodies in
80-bit extended precision, with every state handed over exactly as
``np.longdouble``.

``run(...)`` is one run of ``trajectories-run`` with the same options;
``Simulation(...)`` is a run that goes on in pieces. Both read their bodies
from a built-in set-up (``presets()``), a set-up file (``read_setup``,
``write_setup``) or field texts and numbers, as the window does.
"""

import json
import os
from collections.abc import Iterable, Mapping
from numbers import Integral

import numpy as np

from . import _trajectories as _engine

__version__ = _engine.version
__all__ = ["run", "Run", "Simulation", "presets", "read_setup", "write_setup", "InputError", "RunError"]

FIELD_NAMES = tuple(_engine.field_names())


class InputError(Exception):
    """A field text, body count or set-up that a run cannot start from; the
    message is the run's own."""


class RunError(Exception):
    """A run that failed after it had started; the message is the run's own."""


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


def _number_text(name, value, separator):
    """A field's text: a str as it is, a number written exactly, so that the
    run reads the very value given (an np.longdouble without rounding)."""
    if isinstance(value, str):
        return value
    if isinstance(value, (bool, np.bool_)):
        raise TypeError(f"{name} takes a str or a number, not {type(value).__name__}")
    if isinstance(value, Integral):
        return str(int(value))
    if isinstance(value, (float, np.floating)):
        exact = np.longdouble(value)
        if not np.isfinite(exact):
            raise ValueError(f"{name} must be finite, not {value!r}")
        return _engine.number_text(exact.tobytes(), separator)
    raise TypeError(f"{name} takes a str or a number, not {type(value).__name__}")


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
            raise ValueError(f"no field named '{name}'; the fields are {', '.join(FIELD_NAMES)}")
        texts[name] = _number_text(f"field '{name}'", value, separator)
    return texts


def _resolve(preset, setup, fields, decimal_separator, newtonian):
    """The 30 field texts of a run, the same as the user wrote them (a set-up
    file's as the file has them), and whether the run is Newtonian."""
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
        texts, written, setup_newtonian = _engine.resolve_texts(preset, setup, given, separator)
    except _engine._SetupError as e:
        raise InputError(str(e)) from None
    return texts, written, newtonian or setup_newtonian


def _extended(raw):
    return np.frombuffer(raw, dtype=np.longdouble)[0]


def _table(csv):
    """An analysis CSV of the runner as a structured array of its columns."""
    names, columns = _engine.parse_table(csv)
    table = np.empty(len(columns[names[0]]), dtype=[(n, columns[n].dtype) for n in names])
    for n in names:
        table[n] = columns[n]
    return table


def _json(text):
    return json.loads(text, parse_float=np.longdouble)


class Run:
    """What one run left: its state rows, the analysis asked for, and how it
    ended ("normally", "stop_event", "error", or "interrupted" by Ctrl+C)."""

    def __init__(self, **values):
        self.states = values.get("states")
        self.diagnostics = values.get("diagnostics")
        self.pairs = values.get("pairs")
        self.precession = values.get("precession")
        self.events = values.get("events")
        self.pixels = values.get("pixels")
        self.summary = values.get("summary")
        self.ended = values.get("ended")
        self.message = values.get("message")

    def __repr__(self):
        passes = int(self.states["pass"][-1]) if len(self.states) else 0
        return f"<trajectories.Run: {passes} passes, ended {self.ended}>"


def _analysis_keywords(diagnostics, pairs, precession, meter_error, events, summary, stop_on, escape_radius,
                       newtonian):
    analysis = {
        "diagnostics": _flag("diagnostics", diagnostics),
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
        analysis["escape_radius"] = _number_text("escape_radius", escape_radius, ".")
    return analysis


def _option_message(error):
    message = str(error)
    for option, keyword in (("--stop-on", "stop_on"), ("--escape-radius", "escape_radius"),
                            ("--meter-error", "meter_error"), ("--precession", "precession=True")):
        message = message.replace(option, keyword)
    return message


def run(*, preset=None, setup=None, fields=None, passes, every=None, decimal_separator=".", newtonian=False,
        hold_after=None, diagnostics=False, pairs=False, precession=False, meter_error=False, events=False,
        pixels=False, stop_on=(), escape_radius=100, summary=True, check=False):
    """One run of `passes` passes, exactly as ``trajectories-run`` runs it
    with the same options. Bad field texts or set-ups raise InputError; a
    run that fails later keeps everything up to its last completed pass,
    unless `check` asks for RunError. Ctrl+C ends the run at the end of a
    pass and raises KeyboardInterrupt with what it has as its ``run``.
    `meter_error` adds the runner's ``--meter-error`` columns to
    `precession`: ``error_deg``, the meter's error from the same set-up at
    twice the step parameter, ``extrapolated_deg`` and, for two bodies where
    rs hardly changes the orbit, the Newtonian twin's ``newtonian_deg`` (the
    companions run first). The summary's largest errors are over every pass,
    whatever `every` is."""
    texts, written, newtonian = _resolve(preset, setup, fields, decimal_separator, newtonian)
    passes = _whole("passes", passes)
    every = _whole("every", 1 if every is None else every)
    hold_after = _whole("hold_after", hold_after, optional=True)
    pixels = _flag("pixels", pixels)
    check = _flag("check", check)
    analysis = _analysis_keywords(diagnostics, pairs, precession, meter_error, events, summary, stop_on,
                                  escape_radius, newtonian)
    try:
        session = _engine.Session(texts, decimal_separator, newtonian, False, every, hold_after, pixels, False,
                                  None, analysis, written)
    except ValueError as e:
        raise ValueError(_option_message(e)) from None
    try:
        session.advance(passes)
    except KeyboardInterrupt as interrupt:
        session.end()
        interrupt.run = _collect(session, analysis, pixels, interrupted=True)
        raise
    session.end()
    if not session.began:
        raise InputError(session.error)
    result = _collect(session, analysis, pixels)
    if check and result.ended == "error":
        raise RunError(result.message)
    return result


def _collect(session, analysis, pixels, interrupted=False):
    texts = session.analysis_texts()
    stop = texts["stop"]
    if session.error is not None:
        ended, message = "error", session.error
    elif stop:
        ended, message = "stop_event", stop
    else:
        ended, message = ("interrupted" if interrupted else "normally"), ""
    return Run(
        states=session.rows(),
        diagnostics=_table(texts["diagnostics"]) if analysis["diagnostics"] else None,
        pairs=_table(texts["pairs"]) if analysis["pairs"] else None,
        precession=_table(texts["precession"]) if analysis["precession"] else None,
        events=[_json(line) for line in texts["events"].splitlines()] if analysis["events"] else None,
        pixels=session.pixels() if pixels else None,
        summary=_json(texts["summary"]) if analysis["summary"] else None,
        ended=ended,
        message=message,
    )


class Simulation:
    """A run that goes on in pieces: ``advance(500)`` twice ends in exactly
    the state of one ``advance(1000)``, and of ``run(passes=1000)``. With
    `events` it looks for events after every pass, as the runner's
    ``--events`` does, at a cost on every pass; with `view`
    ("centre-of-mass" or "body:K") it also draws the trails in that view,
    as the runner's ``--view``. A simulation made before ``os.fork()``
    stays the parent's: in the child every call but ``close()`` raises
    RuntimeError."""

    def __init__(self, *, preset=None, setup=None, fields=None, decimal_separator=".", newtonian=False,
                 events=False, view=None):
        texts, written, newtonian = _resolve(preset, setup, fields, decimal_separator, newtonian)
        self._follows_events = _flag("events", events)
        self._view = None if view is None else _text("view", view)
        self._session = _engine.Session(texts, decimal_separator, newtonian, True, 1, None, False,
                                        self._follows_events, self._view, None, written)
        self._events = []
        self._session.advance(0)
        if not self._session.began:
            message = self._session.error
            self._session.end()
            raise InputError(message)

    def advance(self, passes):
        """Goes on by `passes` passes. A run that fails keeps its last
        completed pass and raises RunError; Ctrl+C stops at the end of a
        pass and raises KeyboardInterrupt, after which the run can go on.
        A closed simulation raises ValueError."""
        passes = _whole("passes", passes, least=0)
        self._session.advance(self._session.passes + passes)
        if self._session.error is not None:
            raise RunError(self._session.error)

    @property
    def state(self):
        """The bodies after the last completed pass, as the runner's rows."""
        return self._session.current_rows()

    @property
    def t(self):
        return _extended(self._session.t)

    @property
    def step(self):
        """The step of the last pass."""
        return _extended(self._session.step)

    @property
    def passes(self):
        return self._session.passes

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
        return _table(self._session.diagnostics_now())

    def pairs(self):
        """Every pair's physics now, with the runner's columns."""
        return _table(self._session.pairs_now())

    def picture(self, view=None):
        """The plot area as the window shows it after these passes, as RGB
        rows; with the simulation's `view`, the trails in that view."""
        return self._session.picture(self._in_view(view))

    def save_png(self, path, view=None):
        """The picture as a PNG file, whole or not at all: a file that cannot
        be written raises OSError and leaves an older one as it was."""
        self._session.save_png(os.fspath(path), self._in_view(view))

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
        return self._session.closed

    def __enter__(self):
        if self.closed:
            raise ValueError("with block on a closed Simulation")
        return self

    def __exit__(self, *exc):
        self.close()


def presets():
    """The built-in set-ups as dicts: id, name, bodies, description, source,
    note, decimal_separator, newtonian and the field texts by name."""
    return _engine.presets()


def read_setup(path):
    """A set-up file as a dict: name, description, source, note,
    decimal_separator, newtonian and the field texts by name."""
    try:
        return _engine.read_setup(os.fspath(path))
    except _engine._SetupError as e:
        raise InputError(str(e)) from None


def write_setup(path, fields, *, name="", description="", source="", note="", decimal_separator=".",
                newtonian=False):
    """Saves a set-up file that the window, the runner and read_setup read;
    fields left out take the window's defaults."""
    separator = _text("decimal_separator", decimal_separator)
    given = _field_texts(fields, separator)
    try:
        texts, _, _ = _engine.resolve_texts(None, None, given, separator)
        _engine.write_setup(os.fspath(path), texts, _text("name", name), _text("description", description),
                            _text("source", source), _text("note", note), separator, _flag("newtonian", newtonian))
    except _engine._SetupError as e:
        raise InputError(str(e)) from None
