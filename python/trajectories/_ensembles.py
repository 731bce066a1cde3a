"""Many runs at once: run_many hands each set-up to an executor (threads
by default, as a run lets go of the GIL while it advances) and gathers the
runs in the order of their set-ups, with a table of their summaries."""

import concurrent.futures
import contextlib
import inspect
import os
import signal
import sys
import threading
from collections.abc import Mapping

import numpy as np

from . import _trajectories as _engine

# What a set-up dict (read_setup(), presets()) holds besides what run()
# takes: words that describe the set-up.
_DESCRIPTIONS = {"name", "description", "source", "note", "id", "bodies"}


def _run_parameters():
    from . import run
    return set(inspect.signature(run).parameters)


def _keywords(item, common, parameters):
    """run()'s keyword arguments for one item of run_many."""
    if isinstance(item, str):
        return {**common, "preset": item}
    if isinstance(item, os.PathLike):
        return {**common, "setup": item}
    if not isinstance(item, Mapping):
        raise TypeError(f"run_many takes dicts of run() arguments, set-up dicts, preset ids or set-up paths, "
                        f"not {type(item).__name__}")
    unknown = set(item) - parameters - _DESCRIPTIONS
    if unknown:
        raise TypeError(f"a set-up of run_many holds what run() does not take: {', '.join(sorted(unknown))}")
    return {**common, **{key: value for key, value in item.items() if key in parameters}}


def _one(keywords, cancellation=None):
    """One item's run, or the exception it raised; a run ended by Ctrl+C or
    by the cancellation is the Run it left. Module-level, so that process
    executors can pickle it."""
    from . import run
    _engine.follow_cancellation(cancellation)
    try:
        if cancellation is not None and cancellation.asked:
            return None
        return run(**keywords)
    except KeyboardInterrupt as interrupt:
        return getattr(interrupt, "run", None)
    except Exception as error:  # reported with its item; the other runs go on
        return error
    finally:
        _engine.follow_cancellation(None)


def _flattened(summary, prefix=""):
    columns = {}
    for key, value in summary.items():
        name = prefix + key
        if isinstance(value, Mapping):
            columns.update(_flattened(value, name + "."))
        elif not isinstance(value, list):
            columns[name] = value
    return columns


def _column(values):
    kinds = {type(v) for v in values if v is not None}
    if np.longdouble in kinds and kinds <= {np.longdouble, int}:
        return np.array([np.nan if v is None else v for v in values], dtype=np.longdouble)
    if kinds and kinds <= {int} and None not in values:
        return np.array(values, dtype=np.int64)
    if kinds and kinds <= {bool} and None not in values:
        return np.array(values, dtype=bool)
    return np.array(values, dtype=object)


def _table(runs):
    """The summaries' columns, a value per item: NaN or None where an item
    has no such value (it raised, was cancelled, or its run kept no
    summary)."""
    from . import Run
    rows = [_flattened(r.summary) if isinstance(r, Run) and r.summary is not None else {} for r in runs]
    names = list(dict.fromkeys(name for row in rows for name in row))
    table = {
        "ended": np.array([r.ended if isinstance(r, Run) else "failed" if r is not None else "cancelled"
                           for r in runs], dtype=object),
        "passes": np.array([r.passes if isinstance(r, Run) else -1 for r in runs], dtype=np.int64),
    }
    for name in names:
        if name not in table:
            table[name] = _column([row.get(name) for row in rows])
    return table


class Ensemble:
    """What run_many gathered, in the order of its set-ups: ``runs[k]`` is
    the k-th set-up's Run, the exception it raised, or None when it never
    started (cancelled); ``table`` holds a NumPy array per summary value."""

    def __init__(self, runs, interrupted=False):
        self.runs = runs
        self.interrupted = interrupted
        self.table = _table(runs)

    @property
    def errors(self):
        """(index, exception) of every item that raised."""
        return [(k, r) for k, r in enumerate(self.runs) if isinstance(r, Exception)]

    def dataframe(self):
        """The table as a pandas DataFrame (pandas must be installed)."""
        import pandas
        return pandas.DataFrame(self.table)

    def __len__(self):
        return len(self.runs)

    def __getitem__(self, index):
        return self.runs[index]

    def __repr__(self):
        counts = {}
        for ended in self.table["ended"]:
            counts[ended] = counts.get(ended, 0) + 1
        state = ", ".join(f"{n} {ended}" for ended, n in counts.items())
        return f"<trajectories.Ensemble of {len(self.runs)} runs: {state}" + (", interrupted>" if self.interrupted
                                                                            else ">")


class _Progress:
    """A line on standard error that counts the runs done: tqdm's when it
    is installed, else a plain line rewritten in place in a terminal and one
    line per run elsewhere."""

    def __init__(self, total):
        self.total, self.done = total, 0
        try:
            import tqdm
            self.bar = tqdm.tqdm(total=total, unit="run", file=sys.stderr)
        except ImportError:
            self.bar = None
        self.terminal = sys.stderr.isatty()

    def step(self):
        self.done += 1
        if self.bar is not None:
            self.bar.update(1)
        elif self.terminal:
            print(f"\rrun_many: {self.done} of {self.total} runs done", end="", file=sys.stderr, flush=True)
        else:
            print(f"run_many: {self.done} of {self.total} runs done", file=sys.stderr, flush=True)

    def close(self):
        if self.bar is not None:
            self.bar.close()
        elif self.terminal:
            print(file=sys.stderr, flush=True)


def run_many(setups, executor=None, *, workers=None, progress=False, **common):
    """Runs every set-up of `setups` and returns an Ensemble with their runs
    in the same order. Each set-up is a dict of run()'s keyword arguments,
    a set-up dict (read_setup(), presets(): its fields, separator and
    gravity; its name and description are left aside), a preset's id or a
    set-up file's path; `common` gives every
    run further keyword arguments of run(), which a dict of run()'s own
    overrides.

    Without `executor` the runs go on `workers` threads (default: every
    core); any concurrent.futures.Executor may be given instead (a process
    pool, mpi4py's MPIPoolExecutor, Dask's Client.get_executor()). An item
    that raises (InputError, ValueError, RunError with check=True) is that
    exception in the Ensemble, and the other runs go on. Ctrl+C cancels the
    runs not yet started, ends the running ones at the end of a pass (on
    the default threads; on an executor given, the runs already started go
    on there and are not waited for) and raises KeyboardInterrupt whose
    ``ensemble`` holds what was gathered, runs ended by it being
    "interrupted"."""
    parameters = _run_parameters()
    unknown = set(common) - parameters
    if unknown:
        raise TypeError(f"run_many() got arguments that run() does not take: {', '.join(sorted(unknown))}")
    work = [_keywords(item, common, parameters) for item in setups]
    own = executor is None
    if own:
        executor = concurrent.futures.ThreadPoolExecutor(max_workers=workers or os.cpu_count())
    elif workers is not None:
        raise ValueError("workers is the number of run_many's own threads: give it without an executor")
    cancellation = _engine.Cancellation() if own else None
    runs = [None] * len(work)
    shown = _Progress(len(work)) if progress else None
    futures = {}
    try:
        for k, keywords in enumerate(work):
            with _ctrl_c_held():
                futures[executor.submit(_one, keywords, cancellation) if own else executor.submit(_one, keywords)] = k
        for future in concurrent.futures.as_completed(futures):
            runs[futures[future]] = _outcome(future)
            if shown:
                shown.step()
    except KeyboardInterrupt as interrupt:
        for future in futures:
            future.cancel()
        if own:
            cancellation.ask()
            executor.shutdown(wait=True, cancel_futures=True)
        for future, k in futures.items():
            if future.done() and not future.cancelled():
                runs[k] = _outcome(future)
        interrupt.ensemble = Ensemble(runs, interrupted=True)
        raise
    finally:
        if shown:
            shown.close()
        if own:
            executor.shutdown(wait=True)
    return Ensemble(runs)


@contextlib.contextmanager
def _ctrl_c_held():
    """Holds Ctrl+C back from the main thread until the block ends, so that
    it cannot come between a submit and the record of its future, which
    would lose the future of a run that goes on."""
    if threading.current_thread() is not threading.main_thread():
        yield  # Ctrl+C raises in the main thread only
        return
    held = signal.pthread_sigmask(signal.SIG_BLOCK, {signal.SIGINT})
    try:
        yield
    finally:
        signal.pthread_sigmask(signal.SIG_SETMASK, held)


def _outcome(future):
    try:
        return future.result()
    except Exception as error:  # the executor's own failure for this item: a worker lost, a pickling refused
        return error

