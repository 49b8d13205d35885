import os
import subprocess

import numpy as np
import pytest

import tintora


@pytest.fixture(scope="session")
def cli():
    """Runs the tintora command line; answers the finished process."""
    program = os.environ["TINTORA_CLI"]

    def run(*args, check=True):
        done = subprocess.run([program, *args], capture_output=True, text=True)
        if check and done.returncode != 0:
            raise AssertionError(f"tintora {' '.join(args)} failed: {done.stderr}")
        return done

    return run


def sample_image(dtype, channels, height=23, width=37, seed=7):
    """A small image with every kind of sample: for floats also values beyond 0..1."""
    rng = np.random.default_rng(seed)
    if dtype == np.float32:
        return rng.uniform(-0.25, 1.5, (height, width, channels)).astype(np.float32)
    top = np.iinfo(dtype).max
    return rng.integers(0, top + 1, (height, width, channels), endpoint=False).astype(dtype)


@pytest.fixture
def look():
    """A texture with a few settings and a map, and the same as command line options."""
    texture = tintora.Texture(hue_offset=40, sat_gain=130, contrast=140, brightness=-5)
    texture.set_map("val_offset", "checker:0,0,0:0.25,0.25,0.25:3")
    options = ["--set", "hue_offset=40", "--set", "sat_gain=130", "--set", "contrast=140",
               "--set", "brightness=-5", "--map", "val_offset=checker:0,0,0:0.25,0.25,0.25:3"]
    return texture, options
