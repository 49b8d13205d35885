"""Running `python3 -m tintora.batch` as users do, and the plates it grades."""

import subprocess
import sys

import numpy as np

import tintora
from conftest import sample_image


def start_batch(*args, **popen):
    return subprocess.Popen([sys.executable, "-m", "tintora.batch", *map(str, args)],
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, **popen)


def run_batch(*args, timeout=120):
    """(exit code, standard output, standard error) of a finished batch."""
    running = start_batch(*args)
    stdout, stderr = running.communicate(timeout=timeout)
    return running.returncode, stdout, stderr


def write_plates(folder, count, name="plate.{:04d}.png", first=0, height=12, width=16):
    """COUNT small images named after their frame number; {file name: array}."""
    folder.mkdir(exist_ok=True)
    images = {}
    for i in range(first, first + count):
        path = folder / name.format(i)
        images[path.name] = sample_image(np.uint8, 3 + i % 2, height=height, width=width, seed=i)
        tintora.write_image(str(path), images[path.name])
    return images


def graded_as(folder, images, look, frame=0.0):
    """Whether every output in FOLDER is IMAGES through LOOK at FRAME (a
    number, or a function of the file name)."""
    at = frame if callable(frame) else (lambda name: frame)
    return all(np.array_equal(tintora.read_image(str(folder / name)), look.apply(image, frame=at(name)))
               for name, image in images.items())
