"""What a notebook shows: repr and pictures inline, and a module that loads
no toolkit, so that it imports without a display."""

import os
import re
import subprocess
import sys

import trajectories

from conftest import run_runner


def runner_png(tmp_path, *options):
    path = tmp_path / "runner.png"
    run_runner(*options, "--png", str(path))
    return path.read_bytes()


def test_the_pictures_inline_are_the_runners_png(tmp_path):
    options = ("--preset", "figure-eight", "--passes", "3000", "--every", "3000")
    expected = runner_png(tmp_path, *options)
    simulation = trajectories.Simulation(preset="figure-eight")
    simulation.advance(3000)
    assert simulation._repr_png_() == expected
    assert trajectories.run(preset="figure-eight", passes=3000)._repr_png_() == expected
    viewed = trajectories.Simulation(preset="kozai-lidov", view="body:2")
    viewed.advance(2000)
    assert viewed._repr_png_() == runner_png(tmp_path, "--preset", "kozai-lidov", "--passes", "2000", "--view",
                                             "body:2")


def test_repr_says_what_a_simulation_holds():
    simulation = trajectories.Simulation(preset="figure-eight", fields={"step": "2"})
    simulation.advance(10)
    text = repr(simulation)
    assert re.fullmatch(r"<trajectories\.Simulation of preset 'figure-eight' with fields step: 3 bodies, pass 10, "
                        r"t = [0-9.e-]+, open>", text), text
    simulation.close()
    assert repr(simulation).endswith(", closed>")
    failed = trajectories.Simulation(fields={"count": "2", "x1": "4.611e16", "vx1": "1"})
    try:
        failed.advance(100)
    except trajectories.RunError:
        pass
    assert repr(failed).endswith(", failed: Invalid floating point operation>")
    assert repr(trajectories.Simulation(preset="trojan")).startswith("<trajectories.Simulation of preset 'trojan': ")


def test_repr_says_what_a_run_holds():
    run = trajectories.run(passes=200, every=100, pairs=True, events=True)
    assert re.fullmatch(r"<trajectories\.Run of the window's fields: 200 passes to t = [0-9.e-]+, ended normally; "
                        r"states 9 rows, pairs 9 rows, events 0>", repr(run)), repr(run)


def test_the_module_loads_no_toolkit_and_needs_no_display():
    environment = {name: value for name, value in os.environ.items()
                   if name not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
    script = ("import trajectories\n"
              "s = trajectories.Simulation(preset='figure-eight'); s.advance(100); s.picture(); s._repr_png_()\n"
              "print('\\n'.join(sorted({line.split()[-1] for line in open('/proc/self/maps') if '.so' in line})))\n")
    done = subprocess.run([sys.executable, "-c", script], capture_output=True, text=True, env=environment)
    assert done.returncode == 0, done.stderr
    libraries = done.stdout.split()
    assert any("_trajectories" in name for name in libraries)
    assert [name for name in libraries if "Qt" in os.path.basename(name)] == []
