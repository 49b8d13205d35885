import os
import signal
import subprocess
import sys
import time

import numpy as np
import pytest

import tintora
from conftest import sample_image

distributed = pytest.importorskip("distributed")


@pytest.fixture
def plates(tmp_path):
    """A few dozen small images, one unreadable file among them, and a look."""
    folder = tmp_path / "plates"
    folder.mkdir()
    images = {}
    for i in range(30):
        path = folder / f"plate.{i:04d}.png"
        images[path.name] = sample_image(np.uint8, 3 + i % 2, height=12, width=16, seed=i)
        tintora.write_image(str(path), images[path.name])
    broken = folder / "broken.png"
    broken.write_bytes(b"\x89PNG\r\n\x1a\n this is not an image")
    look = tintora.Texture(hue_offset=90, sat_gain=140)
    look.save(str(tmp_path / "look.tnts"))
    return folder, images, look, tmp_path / "look.tnts"


def batch(*args):
    return subprocess.Popen([sys.executable, "-m", "tintora.batch", *map(str, args)],
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)


def test_batch_survives_a_killed_worker_and_resumes(plates, tmp_path, monkeypatch):
    folder, images, look, scene = plates
    out = tmp_path / "graded"
    # Every band read waits, so the batch is still running when a worker goes.
    monkeypatch.setenv("TINTORA_TEST_SOURCE_DELAY_MS", "150")
    with distributed.LocalCluster(n_workers=2, threads_per_worker=1, processes=True,
                                  dashboard_address=None) as cluster, distributed.Client(cluster) as client:
        running = batch(scene, folder / "plate.####.png", folder / "broken.png", "--out", out,
                        "--scheduler", cluster.scheduler_address)
        deadline = time.monotonic() + 30
        while len(list(out.glob("plate.*.png"))) < 4 and time.monotonic() < deadline:
            time.sleep(0.05)
        victim = next(iter(client.run(os.getpid).values()))
        os.kill(victim, signal.SIGKILL)
        stdout, stderr = running.communicate(timeout=60)
    assert running.returncode == 1, stderr
    assert "done 30, skipped 0, failed 1" in stdout
    assert "broken.png" in stderr and stderr.count("failed:") == 1

    # Every output is complete and correct; nothing else is left in the folder.
    assert sorted(p.name for p in out.iterdir()) == sorted(images)
    for name, image in images.items():
        assert np.array_equal(tintora.read_image(str(out / name)), look.apply(image)), name

    # Run again, on a local cluster: the outputs are skipped, the broken file fails again.
    monkeypatch.delenv("TINTORA_TEST_SOURCE_DELAY_MS")
    stamps = {p.name: p.stat().st_mtime_ns for p in out.iterdir()}
    again = batch(scene, folder / "*.png", "--out", out, "--workers", "1")
    stdout, stderr = again.communicate(timeout=60)
    assert again.returncode == 1, stderr
    assert "done 0, skipped 30, failed 1" in stdout
    assert stamps == {p.name: p.stat().st_mtime_ns for p in out.iterdir()}


def test_batch_inputs_and_usage(tmp_path, plates):
    from tintora.batch import expand_inputs

    folder, images, _, scene = plates
    sequence = expand_inputs([str(folder / "plate.####.png")])
    assert [os.path.basename(p) for p in sequence] == sorted(images)
    assert expand_inputs([str(folder / "plate.000[12].png"), str(folder / "plate.0001.png")]) == [
        str(folder / "plate.0001.png"), str(folder / "plate.0002.png")]
    assert expand_inputs(["missing.png"]) == ["missing.png"]

    clash = batch(scene, folder / "plate.0001.png", tmp_path / "plate.0001.png", "--out", tmp_path / "o")
    (tmp_path / "plate.0001.png").write_bytes(b"")
    _, stderr = clash.communicate(timeout=30)
    assert clash.returncode == 1 and "would both be written" in stderr
    missing = batch(tmp_path / "nothing.tnts", folder / "plate.0001.png", "--out", tmp_path / "o")
    _, stderr = missing.communicate(timeout=30)
    assert missing.returncode == 1 and "no such scene file" in stderr
