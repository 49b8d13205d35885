"""The batch's task: one file through the look. Runs on the workers."""

import glob
import os
import re
import warnings

_looks = {}


class LookProblem(Exception):
    """A look that cannot be fully loaded, or differs from the client's."""


def load_look(path):
    """The texture of the scene file PATH, refused (LookProblem) when reading
    it reports anything: a map that did not load would grade every pixel
    wrongly, and the file would still look done."""
    import tintora

    with warnings.catch_warnings(record=True) as reported:
        warnings.simplefilter("always")
        texture = tintora.load_scene(path)
    problems = [str(w.message) for w in reported if issubclass(w.category, UserWarning)]
    if problems:
        raise LookProblem(f"{path}: {'; '.join(problems)}")
    return texture


def _look(path, digest):
    """The look, loaded once per worker process for each look contents; its
    file must hold what the client checked."""
    from tintora._batch_record import file_digest

    if file_digest(path) != digest:
        raise LookProblem(f"{path} on this worker differs from the look the batch was started with")
    if digest not in _looks:
        _looks.clear()
        _looks[digest] = load_look(path)
    return _looks[digest]


def grade(look, digest, source, output, frame, threads, spaces=None):
    """SOURCE through the look at FRAME to OUTPUT, converted between the
    colour SPACES (apply_file's keywords); answers the output's (size, time)
    right after it was written, for the batch's record."""
    from tintora._batch_record import file_stamp

    _look(look, digest).apply_file(source, output, frame=frame, threads=threads, keep_depth=True, **(spaces or {}))
    return file_stamp(output)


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
