"""Builds the package `tintora` with CMake for pip: the extension, the
package's files, its host libraries and plug-ins, self-contained in
tintora/ (CMake's install component "wheel").

TINTORA_BUILD_DIR names a build already made (cmake --build DIR): its files
are taken as they are, without building again."""

import os
import re
import shutil
import subprocess
import sys

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

ROOT = os.path.dirname(os.path.abspath(__file__))


def project_version():
    with open(os.path.join(ROOT, "CMakeLists.txt"), encoding="utf-8") as stream:
        return re.search(r"project\(\w+ VERSION ([\d.]+)", stream.read()).group(1)


class CMakeBuild(build_ext):
    def build_extension(self, ext):
        build = os.environ.get("TINTORA_BUILD_DIR")
        if not build:
            build = os.path.abspath(os.path.join(self.build_temp, "cmake"))
            subprocess.check_call(["cmake", "-S", ROOT, "-B", build, "-G", "Ninja", "-DCMAKE_BUILD_TYPE=Release",
                                   f"-DPython3_EXECUTABLE={sys.executable}"])
            subprocess.check_call(["cmake", "--build", build, "--target", "tintora_python"])
        stage = os.path.abspath(os.path.join(self.build_temp, "stage"))
        shutil.rmtree(stage, ignore_errors=True)
        subprocess.check_call(["cmake", "--install", build, "--component", "wheel", "--prefix", stage])
        shutil.copytree(os.path.join(stage, "tintora"), os.path.join(os.path.abspath(self.build_lib), "tintora"),
                        dirs_exist_ok=True)


# No package discovery: the checkout's folders are not Python packages; the
# package comes whole from CMake's install.
setup(version=project_version(), packages=[], py_modules=[], ext_modules=[Extension("tintora._tintora", sources=[])],
      cmdclass={"build_ext": CMakeBuild}, zip_safe=False,
      # Beside CMake's own files when the checkout's build/ is CMake's build folder.
      options={"build": {"build_base": os.path.join("build", "setuptools")}})
