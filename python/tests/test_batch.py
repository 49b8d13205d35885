import os
import signal
import time

import psutil
import pytest

import tintora
from batch_helpers import graded_as, run_batch, start_batch, write_plates

distributed = pytest.importorskip("distributed")


@pytest.fixture
def plates(tmp_path):
    """A few dozen small images, one unreadable file among them, and a look."""
    folder = tmp_path / "plates"
    images = write_plates(folder, 30)
    (folder / "broken.png").write_bytes(b"\x89PNG\r\n\x1a\n this is not an image")
    look = tintora.Texture(hue_offset=90, sat_gain=140)
    look.save(str(tmp_path / "look.tnts"))
    return folder, images, look, tmp_path / "look.tnts"


def wait_for(condition, seconds=60):
    deadline = time.monotonic() + seconds
    while not condition():
        assert time.monotonic() < deadline, "timed out"
        time.sleep(0.05)


def test_batch_survives_a_killed_worker_and_resumes(plates, tmp_path, monkeypatch):
    folder, images, look, scene = plates
    out = tmp_path / "graded"
    # Every band read waits, so the batch is still running when a worker goes.
    monkeypatch.setenv("TINTORA_TEST_SOURCE_DELAY_MS", "150")
    with distributed.LocalCluster(n_workers=2, threads_per_worker=1, processes=True, host="127.0.0.1",
                                  dashboard_address=None) as cluster, distributed.Client(cluster) as client:
        running = start_batch(scene, folder / "plate.####.png", folder / "broken.png", "--out", out,
                              "--scheduler", cluster.scheduler_address, "--frame", 0)
        wait_for(lambda: len(list(out.glob("plate.*.png"))) >= 4)
        victim = next(iter(client.run(os.getpid).values()))
        os.kill(victim, signal.SIGKILL)
        stdout, stderr = running.communicate(timeout=60)
    assert running.returncode == 1, stderr
    assert "done 30, skipped 0, failed 1" in stdout
    assert "broken.png" in stderr and stderr.count("failed:") == 1 and "Traceback" not in stderr

    # Every output is complete and correct; nothing else is left in the folder but the record.
    assert sorted(p.name for p in out.iterdir()) == sorted([*images, ".tintora-batch.jsonl"])
    assert graded_as(out, images, look)

    # Run again, on a local cluster: the outputs are skipped, the broken file fails again.
    monkeypatch.delenv("TINTORA_TEST_SOURCE_DELAY_MS")
    stamps = {p.name: p.stat().st_mtime_ns for p in out.glob("*.png")}
    code, stdout, stderr = run_batch(scene, folder / "*.png", "--out", out, "--workers", "1")
    assert code == 1, stderr
    assert "done 0, skipped 30, failed 1" in stdout
    assert stamps == {p.name: p.stat().st_mtime_ns for p in out.glob("*.png")}


def listening_addresses(pid):
    """The addresses a process and its children listen on."""
    process = psutil.Process(pid)
    found = set()
    for each in [process, *process.children(recursive=True)]:
        try:
            found |= {s.laddr.ip for s in each.connections(kind="inet") if s.status == psutil.CONN_LISTEN}
        except psutil.NoSuchProcess:
            pass
    return found


def test_an_interrupted_batch_listens_locally_stops_quietly_and_resumes(tmp_path, monkeypatch):
    images = write_plates(tmp_path / "plates", 8)
    look = tintora.Texture(hue_offset=-60)
    look.save(str(tmp_path / "look.tnts"))
    out = tmp_path / "graded"
    monkeypatch.setenv("TINTORA_TEST_SOURCE_DELAY_MS", "400")
    # In a session of its own, as a terminal's Ctrl-C reaches the whole process group.
    running = start_batch(tmp_path / "look.tnts", tmp_path / "plates" / "*.png", "--out", out, "--workers", "2",
                          start_new_session=True)
    record = out / ".tintora-batch.jsonl"
    wait_for(lambda: record.exists() and record.read_text().count("\n") >= 1)
    addresses = listening_addresses(running.pid)
    os.killpg(running.pid, signal.SIGINT)
    stdout, stderr = running.communicate(timeout=60)
    assert addresses == {"127.0.0.1"}
    assert running.returncode == 130, stderr
    assert stdout.startswith("interrupted: done ") and "not run" in stdout and stdout.count("\n") == 1
    assert stderr == "", stderr

    monkeypatch.delenv("TINTORA_TEST_SOURCE_DELAY_MS")
    done_before = record.read_text().count("\n")
    assert f"interrupted: done {done_before}," in stdout
    code, stdout, stderr = run_batch(tmp_path / "look.tnts", tmp_path / "plates" / "*.png", "--out", out,
                                     "--workers", "1")
    assert code == 0, stderr
    assert f"skipped {done_before}," in stdout and f"done {8 - done_before}," in stdout
    assert graded_as(out, images, look)


def set_worker_status(client, status):
    from distributed.core import Status

    client.run(lambda dask_worker: setattr(dask_worker, "status", getattr(Status, status)))


def grade_tasks(client):
    """The keys of the grading tasks the scheduler holds."""
    return client.run_on_scheduler(lambda dask_scheduler: [str(k) for k in dask_scheduler.tasks if "grade" in str(k)])


def test_two_batches_on_one_scheduler_each_grade_their_own_look(tmp_path):
    images = write_plates(tmp_path / "plates", 1)
    looks = [tintora.Texture(hue_offset=hue) for hue in (60, -120)]
    for i, look in enumerate(looks):
        look.save(str(tmp_path / f"look{i}.tnts"))
    out = tmp_path / "graded"
    # No memory limit: its monitor would resume the paused worker at once.
    with distributed.LocalCluster(n_workers=1, threads_per_worker=1, processes=True, host="127.0.0.1",
                                  dashboard_address=None, memory_limit=0) as cluster, \
            distributed.Client(cluster) as client:
        # The paused worker holds both batches' tasks until both are submitted;
        # then its one thread runs them in turn, the second batch's last.
        set_worker_status(client, "paused")
        batches = []
        for i in range(2):
            batches.append(start_batch(tmp_path / f"look{i}.tnts", tmp_path / "plates" / "*.png", "--out", out,
                                       "--scheduler", cluster.scheduler_address))
            wait_for(lambda: len(grade_tasks(client)) == i + 1)
        set_worker_status(client, "running")
        results = [b.communicate(timeout=60) + (b.returncode,) for b in batches]
    for stdout, stderr, code in results:
        assert code == 0 and "done 1, skipped 0, failed 0" in stdout, stderr
    assert graded_as(out, images, looks[1])
