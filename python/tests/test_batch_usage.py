"""What the batch refuses before it starts a cluster, each in one line."""

import os

import numpy as np
import pytest

import tintora
from batch_helpers import run_batch, write_plates

pytest.importorskip("distributed")


@pytest.fixture(scope="module")
def setup(tmp_path_factory):
    """Plates, a look, a look whose map file has gone, and the originals' bytes."""
    root = tmp_path_factory.mktemp("usage")
    write_plates(root / "plates", 2)
    (root / "elsewhere").mkdir()
    tintora.write_image(str(root / "elsewhere" / "plate.0001.png"), np.zeros((2, 2, 3), np.uint8))
    tintora.Texture(hue_offset=10).save(str(root / "look.tnts"))
    mapped = tintora.Texture()
    tintora.write_image(str(root / "map.png"), np.full((4, 4, 3), 200, np.uint8))
    mapped.set_map("val_offset", str(root / "map.png"))
    mapped.save(str(root / "mapped.tnts"))
    os.remove(root / "map.png")
    return root


CASES = [
    # (arguments after the look and inputs, exit code, what standard error says)
    (["--workers", "0"], 2, "--workers: must be 1 or more, not 0"),
    (["--workers", "-1"], 2, "--workers: must be 1 or more, not -1"),
    (["--threads", "-1"], 2, "--threads: must be 0 or more"),
    (["--threads", "2.5"], 2, "--threads: invalid integer value"),
    (["--frame", "3", "--frame-offset", "1"], 2, "--frame-offset applies to frames taken from names"),
    (["--out", "{root}/plates"], 2, "would replace the original"),
    (["{root}/elsewhere/plate.0001.png"], 2, "would both be written"),
    (["--frames-from-names", "{root}/look.tnts"], 2, "its name carries no frame number"),
    (["--out", "{root}/plates/plate.0000.png/graded"], 1, "cannot write there"),
    (["--scheduler", "tcp://127.0.0.1:9", "--timeout", "1"], 1, "cannot reach the scheduler at tcp://127.0.0.1:9"),
    (["--look", "{root}/nothing.tnts"], 1, "nothing.tnts: no such scene file"),
    (["--look", "{root}/mapped.tnts"], 1, "map.png"),
]


@pytest.mark.parametrize("extra, code, message", CASES)
def test_refused_in_one_line_before_any_work(setup, extra, code, message):
    extra = [e.format(root=setup) for e in extra]
    look = str(setup / "look.tnts")
    if extra[0] == "--look":
        look, extra = extra[1], extra[2:]
    before = {p.name: p.read_bytes() for p in (setup / "plates").iterdir()}
    got, stdout, stderr = run_batch(look, "--out", setup / "graded", setup / "plates" / "*.png", *extra)
    assert got == code and message in stderr, stderr
    assert stderr.count("\n") <= 3 and "Traceback" not in stderr
    assert {p.name: p.read_bytes() for p in (setup / "plates").iterdir()} == before
    assert not list((setup / "graded").glob("*.png")) if (setup / "graded").exists() else True


def test_worker_refuses_a_look_it_cannot_fully_load_or_that_changed(setup, tmp_path):
    from tintora._batch_record import file_digest
    from tintora._batch_task import LookProblem, grade

    source, output = str(setup / "plates" / "plate.0000.png"), str(tmp_path / "out.png")
    mapped = str(setup / "mapped.tnts")
    with pytest.raises(LookProblem, match="map.png"):
        grade(mapped, file_digest(mapped), source, output, 0.0, 1)
    with pytest.raises(LookProblem, match="differs from the look"):
        grade(str(setup / "look.tnts"), file_digest(mapped), source, output, 0.0, 1)
    assert not os.path.exists(output)


def test_inputs_expand_in_order_once():
    from tintora.batch import expand_inputs

    assert expand_inputs(["missing.png", "missing.png"]) == ["missing.png"]


def test_sequence_and_glob_expansion(setup):
    from tintora._batch_inputs import expand_sources

    plates = setup / "plates"
    assert expand_sources([plates / "plate.####.png"]) == [(str(plates / f"plate.{i:04d}.png"), i) for i in (0, 1)]
    assert expand_sources([str(plates / "plate.000[1].png"), plates / "plate.0001.png"]) == [
        (str(plates / "plate.0001.png"), None)]
