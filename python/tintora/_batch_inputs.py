"""What a batch grades: its input files, their outputs and the frame of each."""

import glob
import os
import re


class UsageProblem(Exception):
    """Arguments the batch refuses before it starts (exit code 2)."""


def _sequence_files(pattern):
    """(file, frame number) for each file of a frame sequence: each run of '#'
    in the file name stands for digits; the last run is the frame number."""
    folder, name = os.path.split(pattern)
    parts = re.split(r"(#+)", name)
    regex = "".join(r"(-?\d{%d,})" % len(p) if p.startswith("#") else re.escape(p) for p in parts)
    found = []
    for entry in sorted(os.listdir(folder or ".")):
        match = re.fullmatch(regex, entry)
        if match:
            found.append((os.path.join(folder, entry), int(match.groups()[-1])))
    return found


def frame_in_name(path):
    """The frame number a file name carries: its last run of digits, before
    the extension; None when it has none."""
    stem = os.path.splitext(os.path.basename(path))[0]
    runs = re.findall(r"-?\d+", stem)
    return int(runs[-1]) if runs else None


def expand_sources(inputs):
    """(file, frame number or None) for every file INPUTS name, in order, once:
    files, globs, frame sequences (whose files carry their frame number).
    A name that matches nothing is kept, to be reported as a failure."""
    found = []
    for item in inputs:
        item = os.fspath(item)
        if "#" in os.path.basename(item):
            matched = _sequence_files(item)
        elif glob.has_magic(item):
            matched = [(path, None) for path in sorted(glob.glob(item))]
        else:
            matched = [(item, None)]
        found.extend(matched or [(item, None)])
    seen = set()
    return [(f, n) for f, n in found if not (f in seen or seen.add(f))]


def expand_inputs(inputs):
    """Every file INPUTS name, in order, once: files, globs, frame sequences."""
    return [path for path, _ in expand_sources(inputs)]


def look_frame(path, number, frame, from_names, offset):
    """The look's frame for one input: FRAME when given; else the frame
    number its name carries (plus OFFSET) for sequence files, or for every
    file with FROM_NAMES; else 0."""
    if frame is not None:
        return frame
    if from_names and number is None:
        number = frame_in_name(path)
        if number is None:
            raise UsageProblem(f"{path}: its name carries no frame number (--frames-from-names)")
    return float(number + offset) if number is not None else 0.0


def plan(inputs, out, frame=None, from_names=False, offset=0):
    """(source, output, frame) for every input, absolute paths. Refuses two
    inputs with one output and an output that would replace an input."""
    jobs, outputs = [], {}
    for source, number in expand_sources(inputs):
        source = os.path.abspath(source)
        output = os.path.join(out, os.path.basename(source))
        if output in outputs:
            raise UsageProblem(f"{outputs[output]} and {source} would both be written to {output}")
        outputs[output] = source
        jobs.append((source, output, look_frame(source, number, frame, from_names, offset)))
    sources = {os.path.realpath(source) for source, _, _ in jobs}
    for source, output, _ in jobs:
        if os.path.realpath(output) in sources:
            raise UsageProblem(f"{output} is an input of this batch; writing it would replace the original "
                               "(choose another --out)")
    return jobs
