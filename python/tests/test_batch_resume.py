import json
import os

import numpy as np
import pytest

import tintora
from batch_helpers import graded_as, run_batch, write_plates
from conftest import sample_image

distributed = pytest.importorskip("distributed")


@pytest.fixture(scope="module")
def scheduler():
    """One small local cluster for the batches of this file."""
    with distributed.LocalCluster(n_workers=1, threads_per_worker=1, processes=True, host="127.0.0.1",
                                  dashboard_address=None) as cluster:
        yield cluster.scheduler_address


def counts(stdout):
    summary = json.loads(stdout)
    return summary["done"], summary["skipped"], summary["failed"]


def test_a_rerun_skips_exactly_the_outputs_that_would_come_out_the_same(tmp_path, scheduler):
    images = write_plates(tmp_path / "plates", 4)
    scene, out = tmp_path / "look.tnts", tmp_path / "graded"
    first, second = tintora.Texture(hue_offset=30), tintora.Texture(hue_offset=30, sat_gain=150)
    first.set("brightness", 0, frame=0)
    first.set("brightness", 30, frame=10)
    first.save(str(scene))

    def batch(*extra):
        code, stdout, stderr = run_batch(scene, tmp_path / "plates" / "*.png", "--out", out,
                                         "--scheduler", scheduler, "--json", *extra)
        assert code == 0, stderr
        return counts(stdout)

    assert batch() == (4, 0, 0)
    assert batch() == (0, 4, 0)
    # Another frame of the same look is another grade.
    assert batch("--frame", 5) == (4, 0, 0) and graded_as(out, images, first, frame=5)
    assert batch("--frame", 5) == (0, 4, 0)
    # A look with other contents, even one older than the outputs.
    second.save(str(scene))
    os.utime(scene, ns=(1, 1))
    assert batch("--frame", 5) == (4, 0, 0) and graded_as(out, images, second, frame=5)
    # An output replaced by something else, and an input changed.
    tintora.write_image(str(out / "plate.0001.png"), np.zeros((2, 2, 3), np.uint8))
    tintora.write_image(str(tmp_path / "plates" / "plate.0002.png"), images["plate.0002.png"][::-1].copy())
    images["plate.0002.png"] = images["plate.0002.png"][::-1]
    assert batch("--frame", 5) == (2, 2, 0) and graded_as(out, images, second, frame=5)
    assert batch("--frame", 5, "--force") == (4, 0, 0)


def test_sequences_grade_each_frame_at_its_own_frame_of_the_look(tmp_path, scheduler, cli):
    images = write_plates(tmp_path / "plates", 5, name="shot.{:04d}.png", first=1)
    look = tintora.Texture(sat_gain=120)
    look.set("hue_offset", 0, frame=1)
    look.set("hue_offset", 160, frame=5)
    look.save(str(tmp_path / "look.tnts"))
    sequence = tmp_path / "plates" / "shot.####.png"

    code, _, stderr = run_batch(tmp_path / "look.tnts", sequence, "--out", tmp_path / "graded",
                                "--scheduler", scheduler)
    assert code == 0, stderr
    # The command line over the same sequence does the same.
    cli("apply", str(sequence), str(tmp_path / "cli.####.png"), "--scene", str(tmp_path / "look.tnts"),
        "--frames", "1-5")
    for n in range(1, 6):
        name = f"shot.{n:04d}.png"
        reference = tmp_path / f"reference.{n}.png"
        cli("apply", str(tmp_path / "plates" / name), str(reference), "--scene", str(tmp_path / "look.tnts"),
            "--frame", str(n))
        expected = tintora.read_image(str(reference))
        assert np.array_equal(tintora.read_image(str(tmp_path / "graded" / name)), expected), name
        assert np.array_equal(tintora.read_image(str(tmp_path / f"cli.{n:04d}.png")), expected), name
    assert not np.array_equal(tintora.read_image(str(tmp_path / "reference.1.png")),
                              tintora.read_image(str(tmp_path / "reference.5.png")))

    # An offset, and the frames taken from the names of files given one by one.
    code, _, stderr = run_batch(tmp_path / "look.tnts", *sorted((tmp_path / "plates").iterdir()),
                                "--frames-from-names", "--frame-offset", "-2", "--out", tmp_path / "offset",
                                "--scheduler", scheduler)
    assert code == 0, stderr
    assert graded_as(tmp_path / "offset", images, look, frame=lambda name: int(name.split(".")[1]) - 2)
    # The command line's offset likewise: frame N at the look's frame N-2, written as frame N.
    cli("apply", str(sequence), str(tmp_path / "cli-offset.####.png"), "--scene", str(tmp_path / "look.tnts"),
        "--frames", "1-5", "--frame-offset", "-2")
    assert graded_as(tmp_path, {f"cli-offset.{n:04d}.png": images[f"shot.{n:04d}.png"] for n in range(1, 6)}, look,
                     frame=lambda name: int(name.split(".")[1]) - 2)


def test_png_and_tiff_outputs_keep_the_inputs_depth(tmp_path, scheduler):
    look = tintora.Texture(hue_offset=70, contrast=120)
    look.save(str(tmp_path / "look.tnts"))
    plates = tmp_path / "plates"
    plates.mkdir()
    deep, shallow = sample_image(np.uint16, 3), sample_image(np.uint8, 4)
    tintora.write_image(str(plates / "deep.png"), deep)
    tintora.write_image(str(plates / "shallow.tif"), shallow)
    code, _, stderr = run_batch(tmp_path / "look.tnts", plates / "*", "--out", tmp_path / "graded",
                                "--scheduler", scheduler)
    assert code == 0, stderr
    # 16-bit files read as float32, 8-bit ones as uint8.
    graded = tintora.read_image(str(tmp_path / "graded" / "deep.png"))
    assert graded.dtype == np.float32
    assert np.array_equal(np.rint(graded * 65535).astype(np.uint16), look.apply(deep))
    assert np.array_equal(tintora.read_image(str(tmp_path / "graded" / "shallow.tif")), look.apply(shallow))
