"""Re-grade many images with one look, on a Dask distributed cluster.

    python3 -m tintora.batch LOOK.tnts INPUTS... --out DIR [--scheduler ADDRESS]

INPUTS are files, globs ('plates/*.png') and frame sequences ('shot.####.exr',
each run of '#' standing for a frame number's digits). Each file is one task:
its output, DIR/<its name>, is written as `tintora apply INPUT OUTPUT --scene
LOOK --frame F` writes it, through a temporary file renamed into place, so an
output that exists is complete (a PNG or TIFF output keeps the input's depth,
8 or 16 bits). F is --frame when given; else a sequence's
file N is graded at the look's frame N (plus --frame-offset), and with
--frames-from-names so is every file whose name ends in a number; else 0.

With --look-space (and --in-space, --out-space, --ocio-config, as for
`tintora apply`) each file is converted into the look's colour space before
the look and out of it after; $OCIO is read here, on the client, and its
config handed to the workers.

DIR/.tintora-batch.jsonl records what each output was made from (the look's
contents, the input, the frame, the colour spaces); an output is skipped only when all three
are unchanged, so running the same command again resumes an interrupted
batch. --force grades everything again. An output that would replace one of
the inputs is refused.

The look is loaded on the client first: one whose maps or values do not all
load is refused before any task starts, and a worker that cannot load it
fully (or reads another file at its path) fails the file with the reason.

Without --scheduler the tasks run on a local cluster of worker processes
(--workers, default one per core), listening on 127.0.0.1 only; with it, on
the cluster whose scheduler is at ADDRESS (tcp://host:8786), whose workers
must be able to import tintora and read the look, the inputs and DIR at the
same paths.

Prints a progress bar on a terminal, one line per failed file and a summary
(--json: one JSON object). Exit codes: 0 all done, 1 some file failed (or the
look, DIR or the scheduler is unusable), 2 usage error, 130 interrupted.
"""

import argparse
import os
import sys
import time
import uuid

from tintora._batch_inputs import UsageProblem, expand_inputs, plan  # noqa: F401 (expand_inputs: public)
from tintora._batch_record import append_record, colour_origin, file_digest, is_current, made_from, read_record
from tintora._batch_report import Report
from tintora._batch_task import LookProblem, grade, load_look, remove_leftovers


def _count(least):
    """An argparse type: an integer of at least LEAST."""

    def parse(text):
        value = int(text)
        if value < least:
            raise argparse.ArgumentTypeError(f"must be {least} or more, not {value}")
        return value

    parse.__name__ = "integer"
    return parse


class _Parser(argparse.ArgumentParser):
    """Usage errors in one line, exit code 2."""

    def error(self, message):
        self.exit(2, f"{self.prog}: {message} (see --help)\n")


def _arguments(argv):
    parser = _Parser(
        prog="python3 -m tintora.batch",
        description="Re-grade images with a Tintora look on a Dask cluster (a local one by default).",
        epilog="Example: python3 -m tintora.batch look.tnts 'plates/*.png' shot.####.exr --out graded")
    parser.add_argument("look", metavar="LOOK.tnts", help="scene file holding the Tintora look")
    parser.add_argument("inputs", metavar="INPUTS", nargs="+", help="image files, globs or frame sequences (#)")
    parser.add_argument("--out", required=True, metavar="DIR", help="folder for the outputs (made if missing)")
    parser.add_argument("--scheduler", metavar="ADDRESS", help="run on the cluster whose scheduler is at ADDRESS")
    parser.add_argument("--timeout", type=float, default=10.0, metavar="S",
                        help="seconds to wait for the scheduler (default 10)")
    parser.add_argument("--workers", type=_count(1), metavar="N", help="local worker processes (default: one per core)")
    parser.add_argument("--threads", type=_count(0), default=1, metavar="N",
                        help="render threads per task (default 1; 0: every core)")
    frames = parser.add_mutually_exclusive_group()
    frames.add_argument("--frame", type=float, metavar="F", help="one frame of the look's animation for every file")
    frames.add_argument("--frames-from-names", action="store_true",
                        help="grade every file at the frame number ending its name (the default for sequences)")
    parser.add_argument("--frame-offset", type=int, default=0, metavar="K",
                        help="grade file N at the look's frame N+K (default 0)")
    parser.add_argument("--in-space", metavar="NAME", help="colour space of the inputs (default: the look's)")
    parser.add_argument("--look-space", metavar="NAME",
                        help="colour space the look was made in: inputs are converted into it and out of it after")
    parser.add_argument("--out-space", metavar="NAME", help="colour space of the outputs (default: the inputs')")
    parser.add_argument("--ocio-config", metavar="FILE",
                        help="OpenColorIO config of the names (default: $OCIO, else the built-in one)")
    parser.add_argument("--force", action="store_true", help="grade every file again, even when its output is current")
    parser.add_argument("--json", action="store_true", help="print the summary as one JSON object")
    options = parser.parse_intermixed_args(argv)
    if options.frame is not None and options.frame_offset:
        parser.error("--frame-offset applies to frames taken from names, not to --frame")
    return options


def _writable_folder(out):
    """Makes OUT if missing and checks a file can be created in it; the
    reason as one line when not, else None."""
    try:
        os.makedirs(out, exist_ok=True)
        probe = os.path.join(out, f".tintora-batch-probe-{os.getpid()}")
        with open(probe, "wb"):
            pass
        os.remove(probe)
    except OSError as error:
        return f"{out}: cannot write there: {error.strerror or error}"
    return None


def _colour_spaces(options):
    """The colour space keywords of apply_file, checked; {} when none is
    named. The config is the client's: --ocio-config, else $OCIO, as an
    absolute path the workers read too."""
    import tintora

    names = {"in_space": options.in_space, "look_space": options.look_space, "out_space": options.out_space}
    config = options.ocio_config or (os.environ.get("OCIO") if options.look_space else None)
    if config:
        names["ocio_config"] = os.path.abspath(config)
    names = {key: value for key, value in names.items() if value}
    try:
        tintora._check_colour_spaces(**names)
    except tintora.UsageError as error:
        raise UsageProblem(str(error))
    except tintora.WorkError as error:
        raise LookProblem(str(error))
    return names


def _prepare(options):
    """(look path, look digest, output folder, jobs, colour spaces), every
    argument checked; raises UsageProblem or LookProblem, or answers a
    one-line reason."""
    look, out = os.path.abspath(options.look), os.path.abspath(options.out)
    if not os.path.isfile(look):
        raise LookProblem(f"{options.look}: no such scene file")
    jobs = plan(options.inputs, out, options.frame, options.frames_from_names, options.frame_offset)
    spaces = _colour_spaces(options)
    load_look(look)
    problem = _writable_folder(out)
    if problem:
        raise LookProblem(problem)
    return look, file_digest(look), out, jobs, spaces


def _grade_all(options, look, digest, spaces, colour, out, todo, report):
    """Runs TODO on the cluster, recording each output as it completes
    (COLOUR: colour_origin of SPACES)."""
    from distributed import as_completed
    from tintora import _batch_cluster as clusters

    if options.scheduler:
        client, cluster = clusters.remote_client(options.scheduler, options.timeout)
    else:
        client, cluster = clusters.local_client(options.workers)
    try:
        run = uuid.uuid4().hex
        futures = {client.submit(grade, look, digest, source, output, frame, options.threads, spaces,
                                 key=f"tintora-grade-{run}-{index}", pure=False): (source, output, frame)
                   for index, (source, output, frame) in enumerate(todo)}
        for future in as_completed(futures):
            source, output, frame = futures[future]
            if future.status == "finished":
                append_record(out, output, made_from(digest, source, frame, colour), future.result())
                report.finished()
            else:
                report.failed(source, future.exception())
            # Released at once: a result the cluster holds no longer would
            # otherwise be computed again when its worker dies, rewriting
            # an output already recorded.
            future.release()
    finally:
        clusters.close(client, cluster)
        remove_leftovers(output for _, output, _ in todo)


def run(argv=None):
    from tintora._batch_cluster import ClusterProblem

    options = _arguments(argv)
    try:
        look, digest, out, jobs, spaces = _prepare(options)
    except KeyboardInterrupt:
        print("interrupted: nothing graded", file=sys.stderr)
        return 130
    except UsageProblem as problem:
        print(f"tintora.batch: {problem}", file=sys.stderr)
        return 2
    except LookProblem as problem:
        print(f"tintora.batch: {problem}; nothing graded", file=sys.stderr)
        return 1
    started = time.monotonic()
    colour = colour_origin(spaces)
    entries = {} if options.force else read_record(out)
    todo = [job for job in jobs if not is_current(entries, job[1], made_from(digest, job[0], job[2], colour))]
    report = Report(len(todo), len(jobs) - len(todo))
    interrupted = False
    try:
        if todo:
            _grade_all(options, look, digest, spaces, colour, out, todo, report)
    except ClusterProblem as problem:
        print(f"tintora.batch: {problem}; nothing graded", file=sys.stderr)
        return 1
    except KeyboardInterrupt:
        interrupted = True
    return report.summary(time.monotonic() - started, interrupted, options.json)


if __name__ == "__main__":
    # Tasks must name this package's modules, not __main__, for workers to import them.
    from tintora.batch import run as run_batch

    sys.exit(run_batch())
