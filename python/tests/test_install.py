"""The package installed as the README says: by cmake --install to a prefix,
and by pip into a virtual environment; each found by a fresh interpreter."""

import os
import re
import subprocess
import sys

import pytest

BUILD = os.environ.get("TINTORA_BUILD_DIR")
SOURCE = os.environ.get("TINTORA_SOURCE_DIR")
pytestmark = pytest.mark.skipif(not (BUILD and SOURCE), reason="needs the build tree (run under CTest)")

# Grades one pixel and prints the version and the plug-in folder used.
CHECK = ("import tintora, numpy; "
         "assert tintora.Texture(hue_offset=120).apply(numpy.full((1, 1, 3), 200, numpy.uint8)).shape == (1, 1, 3); "
         "print(tintora.__version__, tintora.plugin_folder(), tintora.__file__)")


def clean_environment(**extra):
    """This environment without what points Python or Tintora at the build tree."""
    environment = {k: v for k, v in os.environ.items() if k not in ("PYTHONPATH", "TINTORA_PLUGIN_PATH")}
    return {**environment, **extra}


def project_version():
    with open(os.path.join(SOURCE, "CMakeLists.txt"), encoding="utf-8") as stream:
        return re.search(r"project\(\w+ VERSION ([\d.]+)", stream.read()).group(1)


def test_cmake_install_puts_the_package_in_the_interpreters_site_folder(tmp_path):
    prefix = tmp_path / "prefix"
    subprocess.run(["cmake", "--install", BUILD, "--prefix", str(prefix)], check=True, capture_output=True)
    site = subprocess.run([sys.executable, os.path.join(SOURCE, "python", "site_folder.py")], check=True,
                          capture_output=True, text=True).stdout.strip()
    assert site in {"lib/python%d.%d/%s" % (*sys.version_info[:2], d) for d in ("dist-packages", "site-packages")}
    found = subprocess.run([sys.executable, "-c", CHECK], cwd=tmp_path, capture_output=True, text=True,
                           env=clean_environment(PYTHONPATH=str(prefix / site)))
    assert found.returncode == 0, found.stderr
    version, plugins, package = found.stdout.split()
    assert version == project_version()
    assert plugins == str(prefix / "plugins") and package.startswith(str(prefix / site))


def test_pip_installs_into_a_virtual_environment(tmp_path):
    venv = tmp_path / "venv"
    subprocess.run([sys.executable, "-m", "venv", "--system-site-packages", str(venv)], check=True)
    python = str(venv / "bin" / "python")
    installed = subprocess.run([python, "-m", "pip", "install", "--no-build-isolation", "--no-index", SOURCE],
                               capture_output=True, text=True, env=clean_environment(TINTORA_BUILD_DIR=BUILD))
    assert installed.returncode == 0, installed.stdout + installed.stderr
    found = subprocess.run([python, "-c", CHECK], cwd=tmp_path, capture_output=True, text=True,
                           env=clean_environment())
    assert found.returncode == 0, found.stderr
    version, plugins, package = found.stdout.split()
    assert version == project_version()
    assert package.startswith(str(venv)) and plugins.startswith(str(venv))
