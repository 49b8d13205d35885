import os
import subprocess

import numpy as np
import pytest

import tintora

SOURCE_DIR = os.environ["TINTORA_SOURCE_DIR"]
PHOTOGRAPHS = [os.path.join(SOURCE_DIR, "examples", name) for name in ("coffee.jpg", "astronaut.jpg", "chelsea.jpg")]
# The look the README's LUT figures are measured with: hue 30, saturation
# 130 %, contrast 110 %, value 105 %.
LOOK_SETTINGS = {"hue_offset": 30, "sat_gain": 130, "contrast": 110, "val_gain": 105}


@pytest.fixture(scope="session")
def cli():
    """Runs the tintora command line; answers the finished process."""
    program = os.environ["TINTORA_CLI"]

    def run(*args, check=True, env=None):
        done = subprocess.run([program, *map(str, args)], capture_output=True, text=True, env=env)
        if check and done.returncode != 0:
            raise AssertionError(f"tintora {' '.join(map(str, args))} failed: {done.stderr}")
        return done

    return run


@pytest.fixture(scope="session")
def look_file(tmp_path_factory):
    """The README's look saved as a scene file."""
    path = tmp_path_factory.mktemp("look") / "warm.tnts"
    tintora.Texture(**LOOK_SETTINGS).save(str(path))
    return path


def linear_plate(height=21, width=34, seed=3):
    """A scene-linear image: shadows, mid-tones and highlights above 1."""
    rng = np.random.default_rng(seed)
    return (rng.uniform(0.0, 1.0, (height, width, 3)) ** 3 * 1.6).astype(np.float32)
