"""What a batch tells its user: a progress bar, one line per failed file,
and a summary (a line, or JSON for pipelines)."""

import json
import sys


def one_line(error):
    """An exception as one line: Tintora's own errors by their message,
    others with their type."""
    import tintora

    text = str(error) if isinstance(error, tintora.Error) else f"{type(error).__name__}: {error}"
    return " ".join(text.split()) or type(error).__name__


class Report:
    """Counts a batch's files and draws a one-line bar on a terminal."""

    def __init__(self, total, skipped, stream=sys.stderr):
        self.total, self.skipped, self.stream = total, skipped, stream
        self.done, self.failures = 0, []
        self.shown = stream.isatty()

    def finished(self):
        self.done += 1
        self._draw()

    def failed(self, source, error):
        self.failures.append((source, one_line(error)))
        if self.shown:
            self.stream.write("\r\033[K")
        self.stream.write(f"failed: {source}: {self.failures[-1][1]}\n")
        self._draw()

    def _draw(self):
        if self.shown:
            count = self.done + len(self.failures)
            width = 30
            filled = width * count // max(self.total, 1)
            self.stream.write(f"\r[{'#' * filled}{'.' * (width - filled)}] {count}/{self.total}")
            self.stream.flush()

    def summary(self, seconds, interrupted, as_json):
        """Prints the summary on standard output; answers the exit code."""
        if self.shown:
            self.stream.write("\n")
        not_run = self.total - self.done - len(self.failures)
        code = 130 if interrupted else 1 if self.failures else 0
        if as_json:
            print(json.dumps({"done": self.done, "skipped": self.skipped, "failed": len(self.failures),
                              "not_run": not_run, "interrupted": interrupted, "seconds": round(seconds, 3),
                              "failures": [{"input": s, "reason": r} for s, r in self.failures],
                              "exit_code": code}))
        else:
            line = f"done {self.done}, skipped {self.skipped}, failed {len(self.failures)}"
            if interrupted:
                line = f"interrupted: {line}, not run {not_run}"
            print(f"{line} ({seconds:.1f} s)")
        return code
