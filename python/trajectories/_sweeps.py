"""Sweeps from Python: the keyword arguments become trajectories-sweep's
options, and the sweep tool itself plans, runs and gathers, so that a
sweep begun here is the same folder the command line makes, and goes on
from the command line (or on a cluster) as it stands."""

import os
import pathlib
import shutil
import subprocess
from collections.abc import Mapping
from numbers import Integral, Real

# Run from the build tree, the sweep tool is the build's; installed, the
# one on PATH.
_BUILT_SWEEP = pathlib.Path(__file__).resolve().parents[2] / "sweep" / "trajectories-sweep"


class SweepResult:
    """How a sweep ended: its folder, the sweep tool's exit status and what
    it wrote on standard error."""

    def __init__(self, folder, status, messages):
        self.folder = folder
        self.status = status
        self.messages = messages

    def __repr__(self):
        return f"<trajectories.SweepResult of {os.fspath(self.folder)!r}: status {self.status}>"


def _program(program):
    if program is not None:
        return os.fspath(program)
    if os.environ.get("TRAJECTORIES_SWEEP"):
        return os.environ["TRAJECTORIES_SWEEP"]
    if _BUILT_SWEEP.is_file():
        return os.fspath(_BUILT_SWEEP)
    found = shutil.which("trajectories-sweep")
    if found is None:
        raise FileNotFoundError("trajectories-sweep is neither beside this module's build nor on PATH: "
                                "give its path as program=, or set TRAJECTORIES_SWEEP")
    return found


def _word(name, value):
    """One word of the command line. A fraction is a text, as typed with the
    base set-up's decimal separator, which the sweep tool reads it with."""
    if isinstance(value, bool):
        raise TypeError(f"{name} takes a text or a whole number, not bool")
    if isinstance(value, (str, os.PathLike)):
        return os.fspath(value)
    if isinstance(value, Integral):
        return str(int(value))
    if isinstance(value, Real):
        raise TypeError(f"{name} takes a fraction as a text, with the base set-up's decimal separator, not {value!r}")
    raise TypeError(f"{name} takes a text or a whole number, not {type(value).__name__}")


def _vary_words(vary):
    if not isinstance(vary, Mapping) or not vary:
        raise TypeError("vary takes a dict of field names to their texts, or to ('lin'|'log', from, to, count)")
    words = []
    for field, texts in vary.items():
        if isinstance(texts, (str, bytes)):
            raise TypeError(f"vary['{field}'] takes a list of texts, not one text")
        words += ["--vary", _word("vary", field), *(_word(f"vary['{field}']", t) for t in texts)]
    return words


def sweep(out, *, vary, passes, preset=None, setup=None, zip=False, stop_on=(), escape_radius=None,
          newtonian=False, every=None, csv=False, jobs=None, slurm=False, chunk=None, sbatch_options=(),
          submit=False, wait=False, figure=None, partial=False, runner=None, program=None):
    """The sweep of ``trajectories-sweep --out OUT ...`` with the same
    options, run by that program: `vary` maps each field to its texts (a
    list) or to ``("lin" | "log", from, to, count)``; the other keywords
    are the options of the same names. Returns a SweepResult; a command
    line that the sweep tool refuses (status 2) raises ValueError with its
    message, and a sweep that could not finish (status 1, or stopped by a
    signal) RuntimeError; status 3 (jobs that ended with an input error)
    returns, with the tool's count of them in ``messages``."""
    words = ["--out", _word("out", out)]
    if preset is not None:
        words += ["--preset", _word("preset", preset)]
    if setup is not None:
        words += ["--setup", _word("setup", setup)]
    words += _vary_words(vary)
    words += ["--passes", _word("passes", passes)]
    flags = {"--zip": zip, "--newtonian": newtonian, "--csv": csv, "--slurm": slurm, "--submit": submit,
             "--wait": wait, "--partial": partial}
    valued = {"--escape-radius": escape_radius, "--every": every, "--jobs": jobs, "--chunk": chunk,
              "--figure": figure, "--runner": runner}
    if isinstance(stop_on, str):
        stop_on = [stop_on] if stop_on else []
    if stop_on:
        valued["--stop-on"] = ",".join(_word("stop_on", kind) for kind in stop_on)
    for option, value in valued.items():
        if value is not None:
            words += [option, _word(option[2:].replace("-", "_"), value)]
    for option in sbatch_options:
        words += ["--sbatch-option", _word("sbatch_options", option)]
    for option, on in flags.items():
        if not isinstance(on, bool):
            raise TypeError(f"{option[2:]} takes True or False, not {type(on).__name__}")
        if on:
            words.append(option)
    done = subprocess.run([_program(program), *words], stdin=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    messages = done.stderr
    if done.returncode == 2:
        raise ValueError(messages.strip())
    if done.returncode not in (0, 3):
        raise RuntimeError(f"trajectories-sweep ended with status {done.returncode}: {messages.strip()}")
    return SweepResult(pathlib.Path(out), done.returncode, messages)
