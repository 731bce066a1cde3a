"""How a Simulation's life ends: closed, it refuses to go on and keeps its
state; every way out of the interpreter joins its run's thread; a child of
os.fork() cannot drive its parent's run, and ends as it would without it.
Each case runs in an interpreter of its own, since the faults they look
for abort or hang the interpreter."""

import os
import signal
import subprocess
import sys
import textwrap
import time

import pytest

from conftest import DRIFTS_OUT_OF_RANGE, bits, run_runner, table_of

# Only a guard against a hang: a case that passes ends as soon as its work
# is done.
HANG_GUARD_SECONDS = 120

PRELUDE = f"""
import _thread, gc, os, signal, sys, threading
import numpy as np
import trajectories

DRIFTS_OUT_OF_RANGE = {DRIFTS_OUT_OF_RANGE!r}

class Stopped(Exception):
    pass

def stop(signum, frame):
    raise Stopped

signal.signal(signal.SIGUSR1, stop)

def interrupted(simulation, signum=signal.SIGINT, caught=KeyboardInterrupt):
    # An interrupt that lands before the engine integrates is Python's own,
    # raised before the advance: try again until one stops the run.
    before = simulation.passes
    while simulation.passes == before:
        started = threading.Event()
        def interrupt():
            started.wait()
            _thread.interrupt_main(signum)
        threading.Thread(target=interrupt, daemon=True).start()
        try:
            started.set()
            simulation.advance(10**15)
        except caught:
            pass

def advancing_on_a_thread():
    simulation = trajectories.Simulation()
    advancing = threading.Thread(target=simulation.advance, args=(10**15,), daemon=True)
    advancing.start()
    while True:  # until a read is refused, which only an advance does
        try:
            simulation.passes
        except RuntimeError:
            return simulation, advancing

class WaitsAtExitFor:
    # Kept in a global, it is let go of while the interpreter finalizes, and
    # then waits until `thread` has gone: a daemon thread that asks for the
    # GIL by then is ended by the interpreter.
    def __init__(self, thread):
        self.task = f"/proc/self/task/{{thread.native_id}}"
        self.exists = os.path.exists

    def __del__(self):
        while self.exists(self.task):
            pass

def failed():
    simulation = trajectories.Simulation(fields=DRIFTS_OUT_OF_RANGE)
    try:
        simulation.advance(100)
    except trajectories.RunError:
        pass
    return simulation

def state_bits(simulation):
    state = np.ascontiguousarray(simulation.state[["x", "vy"]].tolist(), dtype=np.longdouble)
    return state.view(np.uint8).reshape(-1, state.dtype.itemsize)[:, :10].tobytes().hex()
"""


def started(script):
    """A new interpreter running `script` after the prelude, in a session of
    its own so that a hung child of a fork can be ended with it."""
    return subprocess.Popen([sys.executable, "-c", PRELUDE + script], stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE, start_new_session=True)


def ended(process):
    """Its status, standard output and standard error once it has ended."""
    try:
        out, err = process.communicate(timeout=HANG_GUARD_SECONDS)
        hung = False
    except subprocess.TimeoutExpired:
        os.killpg(process.pid, signal.SIGKILL)
        out, err = process.communicate()
        hung = True
    if hung:
        pytest.fail(f"the interpreter hung; it had written {out.decode()!r} and {err.decode()!r}")
    return process.returncode, out.decode(), err.decode()


def python(*pieces):
    """Runs the pieces of a script, each dedented, in a new interpreter."""
    return ended(started("\n".join(textwrap.dedent(piece) for piece in pieces)))


# Ways a simulation ends up closed, having run some passes.
CLOSINGS = {
    "close()": "s = trajectories.Simulation(); s.advance(10); s.close()",
    "close() twice": "s = trajectories.Simulation(); s.advance(10); s.close(); s.close()",
    "a with block": """
        with trajectories.Simulation() as s:
            s.advance(10)
        """,
    "close() after Ctrl+C": "s = trajectories.Simulation(); interrupted(s); s.close()",
    "close() after a signal handler's exception": """
        s = trajectories.Simulation()
        interrupted(s, signal.SIGUSR1, Stopped)
        s.close()
        """,
    "close() after a failed pass": "s = failed(); s.close()",
}


@pytest.mark.parametrize("closing", CLOSINGS.values(), ids=CLOSINGS.keys())
def test_a_closed_simulation_refuses_to_go_on_and_keeps_its_state(closing):
    status, out, err = python(closing, """
passes, t, x = s.passes, s.t, s.state["x"]
try:
    s.advance(1)
except ValueError as e:
    print("ValueError:", e)
print(s.closed, s.passes == passes, s.t == t, bool((s.state["x"] == x).all()))
try:
    with s:
        pass
except ValueError as e:
    print("ValueError:", e)
del s
gc.collect()
print("end")
""")
    assert (status, err) == (0, "")
    assert out == ("ValueError: advance on a closed Simulation\n"
                   "True True True True\n"
                   "ValueError: with block on a closed Simulation\n"
                   "end\n")


# Ways the interpreter lets go of a simulation that was never closed.
LETTING_GO = {
    "del": "s = trajectories.Simulation(); s.advance(10); del s",
    "garbage collection of a cycle": "s = trajectories.Simulation(); s.advance(10); s.itself = s; del s; gc.collect()",
    "interpreter exit": "s = trajectories.Simulation(); s.advance(10)",
    "interpreter exit while another thread advances": "s, advancing = advancing_on_a_thread()",
    "interpreter exit, then another thread's advance asks for the GIL":
    "s, advancing = advancing_on_a_thread(); waits = WaitsAtExitFor(advancing)",
    "del after Ctrl+C": "s = trajectories.Simulation(); interrupted(s); del s",
    "interpreter exit after Ctrl+C": "s = trajectories.Simulation(); interrupted(s)",
    "del after a signal handler's exception": """
        s = trajectories.Simulation()
        interrupted(s, signal.SIGUSR1, Stopped)
        del s
        """,
    "del after a failed pass": "s = failed(); del s",
    "interpreter exit after a failed pass": "s = failed()",
}


@pytest.mark.parametrize("letting_go", LETTING_GO.values(), ids=LETTING_GO.keys())
def test_the_run_ends_with_the_simulation_however_it_is_let_go(letting_go):
    assert python(letting_go, "print('end')") == (0, "end\n", "")


FORK_MESSAGE = ("RuntimeError: this Simulation was made before os.fork(), and its run goes on in the parent "
                "process only; make a new Simulation in the child\n")

# What a child of a fork does with its parent's simulation `s`, which stood
# still after 10 passes, and what it shows.
IN_THE_CHILD = {
    "advance": ("""
        try:
            s.advance(1)
        except RuntimeError as e:
            print("RuntimeError:", e)
        """, FORK_MESSAGE),
    "read": ("""
        try:
            s.state
        except RuntimeError as e:
            print("RuntimeError:", e)
        """, FORK_MESSAGE),
    "close(), then advance": ("""
        s.close()
        print(s.closed)
        try:
            s.advance(1)
        except RuntimeError as e:
            print("RuntimeError:", e)
        """, "True\n" + FORK_MESSAGE),
    "leave a with block": ("""
        with s:
            pass
        print(s.closed)
        """, "True\n"),
    "a new Simulation of its own": ("""
        n = trajectories.Simulation()
        n.advance(30)
        print(state_bits(n))
        """, "{bits}\n"),
    "nothing": ("", ""),
}

FORKED = """
sys.stdout.flush()
child = os.fork()
if child == 0:
{child}
    print("child end", flush=True)
else:
    _, status = os.waitpid(child, 0)
    print("child exit", os.waitstatus_to_exitcode(status))
{parent}
"""


def runners_state_bits(passes):
    """The runner's x and vy after `passes`, in the bytes state_bits shows."""
    out, _, _ = run_runner("--passes", str(passes), "--every", str(passes))
    _, columns = table_of(out)
    return b"".join(bits(columns[name][[k]]) for k in range(len(columns["x"])) for name in ("x", "vy")).hex()


@pytest.mark.parametrize("child, shown", IN_THE_CHILD.values(), ids=IN_THE_CHILD.keys())
def test_a_child_of_a_fork_cannot_drive_its_parents_simulation(child, shown):
    expected_bits = runners_state_bits(30)
    status, out, err = python("s = trajectories.Simulation(); s.advance(10)", FORKED.format(
        child=textwrap.indent(textwrap.dedent(child), "    ") or "    pass",
        parent="    s.advance(20)\n    print(state_bits(s))"))
    assert (status, err) == (0, "")
    assert out == shown.format(bits=expected_bits) + f"child end\nchild exit 0\n{expected_bits}\n"


def test_a_child_forked_while_another_thread_advances_ends_cleanly():
    status, out, err = python("s, advancing = advancing_on_a_thread()", FORKED.format(
        child="    try:\n        s.advance(1)\n    except RuntimeError as e:\n        print('RuntimeError:', e)",
        parent=""))
    assert (status, err) == (0, "")
    assert out == FORK_MESSAGE + "child end\nchild exit 0\n"


# Standard output's pipe is left full and one byte in the C library's
# buffer, so that the process, its interpreter finished, waits in exit() to
# write it until the test reads. The test reads once the advancing thread
# has gone, which it does when it asks for the GIL: mostly of an
# interpreter that has finished by then.
HELD_AFTER_FINISHING = """
import ctypes
s, advancing = advancing_on_a_thread()
print(advancing.native_id, file=sys.stderr, flush=True)
os.set_blocking(1, False)
try:
    while True:
        os.write(1, b"." * 4096)
except BlockingIOError:
    pass
os.set_blocking(1, True)
libc = ctypes.CDLL(None)
libc.malloc.restype = ctypes.c_void_p
# A buffer of the C library's own, which outlives the interpreter; _IOFBF.
libc.setvbuf(ctypes.c_void_p.in_dll(libc, "stdout"), ctypes.c_void_p(libc.malloc(4096)), 0, 4096)
libc.printf(b"!")
"""


def test_an_advance_that_asks_a_finished_interpreter_for_the_gil_ends_with_it():
    process = started(HELD_AFTER_FINISHING)
    task = f"/proc/{process.pid}/task/{int(process.stderr.readline())}"
    guard = time.monotonic() + HANG_GUARD_SECONDS
    while os.path.exists(task) and process.poll() is None and time.monotonic() < guard:
        pass
    thread_gone = not os.path.exists(task)
    status, out, err = ended(process)
    assert (status, err) == (0, "")
    assert thread_gone and out.endswith(".!")
