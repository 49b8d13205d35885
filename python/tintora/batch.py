"""Re-grade many images with one look, on a Dask distributed cluster.

    python3 -m tintora.batch LOOK.tnts INPUTS... --out DIR [--scheduler ADDRESS]

INPUTS are files, globs ('plates/*.png') and frame sequences ('shot.####.exr',
each run of '#' standing for a frame number's digits). Each file is one task:
its output, DIR/<its name>, is written as `tintora apply INPUT OUTPUT --scene
LOOK` writes it, through a temporary file renamed into place, so an output
that exists is complete. An output newer than its input and the look is
skipped, so running the same command again resumes an interrupted batch.

Without --scheduler the tasks run on a local cluster of worker processes
(--workers, default one per core); with it, on the cluster whose scheduler
is at ADDRESS (tcp://host:8786), whose workers must be able to import
tintora and read the look, the inputs and DIR at the same paths.

Prints a progress bar on a terminal and a summary; exits 1 if any file
failed (each failure is listed with its reason), 2 on a usage error.
"""

import argparse
import glob
import os
import re
import sys
import time


def _sequence_files(pattern):
    """The files of a frame sequence: each run of '#' in the file name is digits."""
    folder, name = os.path.split(pattern)
    parts = re.split(r"(#+)", name)
    regex = "".join(r"-?\d{%d,}" % len(p) if p.startswith("#") else re.escape(p) for p in parts)
    found = []
    for entry in sorted(os.listdir(folder or ".")):
        if re.fullmatch(regex, entry):
            found.append(os.path.join(folder, entry))
    return found


def expand_inputs(inputs):
    """Every file INPUTS name, in order, once: files, globs, frame sequences.
    A name that matches nothing is kept, to be reported as a failure."""
    files = []
    for item in inputs:
        if "#" in os.path.basename(item):
            matched = _sequence_files(item)
        elif glob.has_magic(item):
            matched = sorted(glob.glob(item))
        else:
            matched = [item]
        files.extend(matched or [item])
    seen = set()
    return [f for f in files if not (f in seen or seen.add(f))]


def is_complete(output, source, look):
    """Whether OUTPUT was written after SOURCE and LOOK last changed.
    Outputs appear only once complete, so one that exists is whole."""
    try:
        written = os.stat(output).st_mtime_ns
        return written >= os.stat(source).st_mtime_ns and written >= os.stat(look).st_mtime_ns
    except OSError:
        return False


_looks = {}


def grade(look, source, output, frame, threads, allow_missing_maps=False):
    """One task: SOURCE through the look to OUTPUT. Runs on a worker; the look
    is read once per worker process (again when the file changes)."""
    import tintora

    stamp = (look, os.stat(look).st_mtime_ns)
    if stamp not in _looks:
        _looks.clear()
        _looks[stamp] = tintora.load_scene(look)
    _looks[stamp].apply_file(source, output, frame=frame, threads=threads, allow_missing_maps=allow_missing_maps)
    return source


def remove_leftovers(outputs):
    """Removes the temporaries of OUTPUTS left by writers that were killed
    (a signal that cannot be caught leaves the writer no time to): those
    whose writing process no longer runs on this machine."""
    for output in outputs:
        folder, name = os.path.split(output)
        stem, ext = os.path.splitext(name)
        for entry in glob.glob(os.path.join(glob.escape(folder), f".{glob.escape(stem)}.tmp-*{glob.escape(ext)}")):
            match = re.fullmatch(r"\.%s\.tmp-(\d+)-.*" % re.escape(stem) + re.escape(ext), os.path.basename(entry))
            if not match:
                continue
            try:
                os.kill(int(match.group(1)), 0)
            except ProcessLookupError:
                os.remove(entry)
            except OSError:
                pass


class Progress:
    """A one-line bar on standard error, drawn only on a terminal."""

    def __init__(self, total, stream=sys.stderr):
        self.total, self.done, self.stream = total, 0, stream
        self.shown = stream.isatty()

    def step(self):
        self.done += 1
        if self.shown:
            width = 30
            filled = width * self.done // max(self.total, 1)
            self.stream.write(f"\r[{'#' * filled}{'.' * (width - filled)}] {self.done}/{self.total}")
            self.stream.flush()

    def close(self):
        if self.shown:
            self.stream.write("\n")


def _arguments(argv):
    parser = argparse.ArgumentParser(
        prog="python3 -m tintora.batch",
        description="Re-grade images with a Tintora look on a Dask cluster (a local one by default).",
        epilog="Example: python3 -m tintora.batch look.tnts 'plates/*.png' shot.####.exr --out graded",
    )
    parser.add_argument("look", metavar="LOOK.tnts", help="scene file holding the Tintora look")
    parser.add_argument("inputs", metavar="INPUTS", nargs="+", help="image files, globs or frame sequences (#)")
    parser.add_argument("--out", required=True, metavar="DIR", help="folder for the outputs (made if missing)")
    parser.add_argument("--scheduler", metavar="ADDRESS", help="run on the cluster whose scheduler is at ADDRESS")
    parser.add_argument("--workers", type=int, metavar="N", help="local worker processes (default: one per core)")
    parser.add_argument("--threads", type=int, default=1, metavar="N", help="render threads per task (default 1)")
    parser.add_argument("--frame", type=float, default=0.0, metavar="F", help="frame of the look's animation")
    parser.add_argument("--allow-missing-maps", action="store_true",
                        help="grade even when an image map of the look cannot be read (else each file fails)")
    return parser.parse_args(argv)


def _plan(options):
    """(source, output) for every input; a usage error when two share an output."""
    look = os.path.abspath(options.look)
    out = os.path.abspath(options.out)
    jobs, outputs = [], {}
    for source in expand_inputs(options.inputs):
        source = os.path.abspath(source)
        output = os.path.join(out, os.path.basename(source))
        if output in outputs:
            raise SystemExit(f"tintora.batch: {outputs[output]} and {source} would both be written to {output}")
        outputs[output] = source
        jobs.append((source, output))
    return look, out, jobs


def _client(options):
    from distributed import Client, LocalCluster

    if options.scheduler:
        return Client(options.scheduler), None
    cluster = LocalCluster(n_workers=options.workers, threads_per_worker=1, processes=True,
                           dashboard_address=None)
    return Client(cluster), cluster


def run(argv=None):
    options = _arguments(argv)
    if not os.path.isfile(options.look):
        print(f"tintora.batch: {options.look}: no such scene file", file=sys.stderr)
        return 1
    look, out, jobs = _plan(options)
    os.makedirs(out, exist_ok=True)
    todo = [(s, o) for s, o in jobs if not is_complete(o, s, look)]
    skipped = len(jobs) - len(todo)
    failures = []
    started = time.monotonic()
    if todo:
        from distributed import as_completed

        client, cluster = _client(options)
        try:
            futures = {
                client.submit(grade, look, source, output, options.frame, options.threads, options.allow_missing_maps,
                              key=f"grade-{output}", pure=False): source
                for source, output in todo
            }
            progress = Progress(len(futures))
            for future in as_completed(futures):
                if future.status != "finished":
                    failures.append((futures[future], future.exception()))
                progress.step()
            progress.close()
        finally:
            client.close()
            if cluster:
                cluster.close()
    remove_leftovers(o for _, o in todo)
    elapsed = time.monotonic() - started
    done = len(todo) - len(failures)
    print(f"done {done}, skipped {skipped}, failed {len(failures)} ({elapsed:.1f} s)")
    for source, error in failures:
        print(f"failed: {source}: {error}", file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    # Tasks must name this module, not __main__, for workers to import them.
    from tintora.batch import run as run_batch

    sys.exit(run_batch())
