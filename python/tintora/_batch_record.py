"""The record of what each output in a batch's folder was made from, so a
re-run skips exactly the outputs that would come out the same.

One JSON line per output written, appended to DIR/.tintora-batch.jsonl (the
last line for an output wins); appends of one short line do not interleave,
so batches writing to one folder share it safely."""

import hashlib
import json
import os

RECORD_NAME = ".tintora-batch.jsonl"


def file_digest(path):
    """SHA-256 of a file's contents, as hex."""
    digest = hashlib.sha256()
    with open(path, "rb") as stream:
        for block in iter(lambda: stream.read(1 << 20), b""):
            digest.update(block)
    return digest.hexdigest()


def file_stamp(path):
    """(size, modification time in ns) of a file; None when it is missing."""
    try:
        status = os.stat(path)
    except OSError:
        return None
    return [status.st_size, status.st_mtime_ns]


def colour_origin(spaces):
    """What the colour SPACES (apply_file's keywords) add to an output's
    origin: their names and the contents of their config file; None when
    none is named. One batch reads the config once, as it reads the look."""
    if not spaces:
        return None
    colour = dict(spaces)
    if spaces.get("ocio_config"):
        colour["config_digest"] = file_digest(spaces["ocio_config"])
    return colour


def made_from(look_digest, source, frame, colour=None):
    """What an output is made of: the look's contents, its input (path,
    size and time), the look's frame and, when any is named, the colour
    spaces as colour_origin gives them."""
    origin = {"look": look_digest, "input": source, "input_stamp": file_stamp(source), "frame": frame}
    if colour:
        origin["colour"] = colour
    return origin


def read_record(folder):
    """{output name: entry} from the folder's record; unreadable lines (a
    writer killed mid-line) are ignored."""
    entries = {}
    try:
        with open(os.path.join(folder, RECORD_NAME), encoding="utf-8") as stream:
            for line in stream:
                try:
                    entry = json.loads(line)
                    entries[entry["output"]] = entry
                except (ValueError, KeyError, TypeError):
                    continue
    except OSError:
        pass
    return entries


def is_current(entries, output, origin):
    """Whether OUTPUT exists as it was written from ORIGIN."""
    entry = entries.get(os.path.basename(output))
    if entry is None or file_stamp(output) is None:
        return False
    return entry.get("made_from") == origin and entry.get("output_stamp") == file_stamp(output)


def append_record(folder, output, origin, output_stamp):
    """Records that OUTPUT, now as OUTPUT_STAMP says, was made from ORIGIN."""
    line = json.dumps({"output": os.path.basename(output), "made_from": origin, "output_stamp": output_stamp})
    with open(os.path.join(folder, RECORD_NAME), "a", encoding="utf-8") as stream:
        stream.write(line + "\n")
