"""The build step of `pip install .`: the module is built by the project's
own CMake build (only the target trajectories_python, without the window,
the tests and the benchmarks) into build-pip/ (or $TRAJECTORIES_PIP_BUILD_DIR),
and the package's Python files come from python/trajectories/. The
version is the CMake project's, so that it lives in one place."""

import os
import re
import shutil
import subprocess
import sys
from pathlib import Path

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

ROOT = Path(__file__).resolve().parent
BUILD = Path(os.environ.get("TRAJECTORIES_PIP_BUILD_DIR", ROOT / "build-pip"))


def cmake_version():
    text = (ROOT / "CMakeLists.txt").read_text()
    return re.search(r"project\(Trajectories VERSION ([0-9.]+)", text).group(1)


class CMakeBuild(build_ext):
    """Builds the extension with CMake, for the interpreter that runs pip."""

    def build_extension(self, ext):
        generator = ["-G", "Ninja"] if shutil.which("ninja") else []
        subprocess.run(["cmake", "-S", str(ROOT), "-B", str(BUILD / "cmake"), *generator,
                        "-DCMAKE_BUILD_TYPE=RelWithDebInfo", "-DTRAJECTORIES_GUI=OFF", "-DTRAJECTORIES_TESTS=OFF",
                        "-DTRAJECTORIES_BENCH=OFF", f"-DPython3_EXECUTABLE={sys.executable}"], check=True)
        subprocess.run(["cmake", "--build", str(BUILD / "cmake"), "--target", "trajectories_python", "--parallel",
                        str(os.cpu_count() or 1)], check=True)
        built = next((BUILD / "cmake" / "python" / "trajectories").glob("_trajectories*.so"))
        target = Path(self.get_ext_fullpath(ext.name))
        target.parent.mkdir(parents=True, exist_ok=True)
        shutil.copyfile(built, target)


BUILD.mkdir(parents=True, exist_ok=True)
setup(
    version=cmake_version(),
    packages=["trajectories"],
    package_dir={"trajectories": "python/trajectories"},
    ext_modules=[Extension("trajectories._trajectories", sources=[])],
    cmdclass={"build_ext": CMakeBuild},
    options={"build": {"build_base": str(BUILD / "setuptools")}, "egg_info": {"egg_base": str(BUILD)}},
)
