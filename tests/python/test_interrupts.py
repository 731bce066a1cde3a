"""Ctrl+C while the module waits: for a run's Newtonian twin, which comes
before the first pass, and on a full FIFO that a set-up file goes to."""

import _thread
import os
import select
import signal
import subprocess
import sys
import threading

import trajectories

from conftest import after_set_up, bits, run_runner, table_of


def interrupt_when(started):
    def interrupt():
        started.wait()
        _thread.interrupt_main()

    threading.Thread(target=interrupt, daemon=True).start()


def test_ctrl_c_during_the_companion_runs_of_meter_error_ends_the_run():
    # The companion runs (the doubled step, then the Newtonian twin) would go
    # on for all the passes asked for before the first pass of the run itself.
    interrupted = None
    while interrupted is None:
        started = threading.Event()
        interrupt_when(started)
        try:
            started.set()
            trajectories.run(preset="mercury", passes=10**12, precession=True, meter_error=True)
        except KeyboardInterrupt as interrupt:
            interrupted = getattr(interrupt, "run", None)
    assert interrupted.ended == "interrupted"
    stopped = int(interrupted.states["pass"][-1])
    out, _, _ = run_runner("--preset", "mercury", "--passes", str(stopped), "--every", str(stopped))
    _, columns = table_of(out)
    for name in ("x", "vy"):
        assert bits(after_set_up(interrupted.states)[name]) == bits(columns[name]), name


# A set-up file written by a Python program of its own, so that the test can
# watch it and signal it as a terminal would.
WRITER = """
import signal
import sys
import trajectories
signal.signal(signal.SIGINT, signal.default_int_handler)
try:
    trajectories.write_setup(sys.argv[1], {"count": "3", "x1": "0.25", "m3": "0.001"}, name="a set-up")
    print("written")
except KeyboardInterrupt:
    print("interrupted")
"""


def proc_line(path):
    try:
        with open(path) as f:
            return f.read()
    except OSError:
        return ""


def waits_writing_to(pid, path):
    """The process asleep in a call on a descriptor of `path`: its write, as
    the FIFO's reader is open and its open does not wait."""
    call = proc_line(f"/proc/{pid}/syscall").split()
    if len(call) < 2 or not call[1].startswith("0x"):
        return False
    try:
        target = os.readlink(f"/proc/{pid}/fd/{int(call[1], 16)}")
    except OSError:
        return False
    state = proc_line(f"/proc/{pid}/stat").rsplit(")", 1)[-1].split()[:1]
    return target == os.fspath(path) and state == ["S"]


def pending(pid, number):
    """Whether a signal sent to the process waits to be taken."""
    for line in proc_line(f"/proc/{pid}/status").splitlines():
        name, _, mask = line.partition(":")
        if name in ("SigPnd", "ShdPnd") and (int(mask, 16) >> (number - 1)) & 1:
            return True
    return False


def poll_until(condition):
    # Polled, not timed: the loop ends only on what /proc says.
    while not condition():
        select.select([], [], [], 0.001)


def fill(fd):
    """Writes to a non-blocking pipe until not one more byte fits."""
    written = 0
    for chunk in (65536, 1):
        while True:
            try:
                written += os.write(fd, b"-" * chunk)
            except BlockingIOError:
                break
    return written


def read_available(fd, at_most):
    data = b""
    while len(data) < at_most:
        try:
            got = os.read(fd, at_most - len(data))
        except BlockingIOError:
            break
        data += got
    return data


def test_ctrl_c_while_a_set_up_waits_on_a_full_fifo_leaves_it_whole(tmp_path):
    whole = tmp_path / "whole.json"
    subprocess.run([sys.executable, "-c", WRITER, whole], check=True, capture_output=True)
    fifo = tmp_path / "setup.fifo"
    os.mkfifo(fifo)
    fd = os.open(fifo, os.O_RDWR | os.O_NONBLOCK)
    try:
        filler = fill(fd)
        writer = subprocess.Popen([sys.executable, "-c", WRITER, fifo], stdout=subprocess.PIPE,
                                  stderr=subprocess.PIPE, text=True)
        poll_until(lambda: waits_writing_to(writer.pid, fifo) or writer.poll() is not None)
        writer.send_signal(signal.SIGINT)
        # The write has returned or been made again before the FIFO is read.
        poll_until(lambda: not pending(writer.pid, signal.SIGINT))
        drained = b""
        while len(drained) < filler:
            select.select([fd], [], [])
            drained += read_available(fd, filler - len(drained))
        out, err = writer.communicate()
        written = read_available(fd, 1 << 20)
    finally:
        os.close(fd)
    assert (out, err) == ("interrupted\n", "")
    assert written == whole.read_bytes()
