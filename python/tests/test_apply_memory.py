"""apply grades an array a band at a time: its extra memory stays within
twice the array's size, not the float image of the whole."""

import subprocess
import sys
import textwrap

PROGRAM = textwrap.dedent("""
    import resource
    import numpy as np
    import tintora

    look = tintora.Texture(hue_offset=40, sat_gain=130)
    image = np.random.default_rng(1).integers(0, 256, (2048, 2048, 3), dtype=np.uint8)
    look.apply(image[:16, :16], threads=2)  # libraries and threads in place first
    before = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss
    graded = look.apply(image, threads=2)
    after = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss
    print((after - before) * 1024, image.nbytes)
""")


def test_apply_needs_at_most_twice_the_array_in_extra_memory():
    done = subprocess.run([sys.executable, "-c", PROGRAM], capture_output=True, text=True, check=True)
    extra, size = map(int, done.stdout.split())
    # The result itself is one array's size; the bands and the rest stay
    # within the other. The whole float image would be over five times it.
    assert extra <= 2 * size, f"{extra / size:.2f} times the array's size"
