"""Looks exported as .cube LUTs, read by tools we did not write: ffmpeg's
lut3d filter and OpenColorIO's FileTransform and looks, compared with
`tintora apply` on the bundled photographs."""

import os
import re
import subprocess

import numpy as np
import PyOpenColorIO as ocio
import pytest

import tintora
from conftest import LOOK_SETTINGS, PHOTOGRAPHS, SOURCE_DIR

TOOLS = ["ffmpeg", "ocio"]
SIZES = [33, 65, 129, 256]


def readme_lut_table():
    """{(size, tool): (max, mean)} from the README's table of LUT errors, in
    8-bit code values; None where the tool does not read that size."""
    with open(os.path.join(SOURCE_DIR, "README.md"), encoding="utf-8") as stream:
        section = stream.read().split("## Looks in other tools", 1)[1].split("\n## ", 1)[0]
    figures = {}
    for line in section.splitlines():
        row = re.fullmatch(r"\| (\d+)³ \| (.+) \| (.+) \|", line.strip())
        if not row:
            continue
        for tool, cell in zip(TOOLS, row.group(2, 3)):
            numbers = re.fullmatch(r"max (\d+), mean ([\d.]+)", cell.strip())
            figures[int(row.group(1)), tool] = (int(numbers[1]), float(numbers[2])) if numbers else None
    return figures


@pytest.fixture(scope="module")
def photographs(tmp_path_factory):
    """The photographs stacked into one PNG file, so that every tool decodes
    the same bytes and reads each LUT once; and where each photograph lies
    in it (rows, columns)."""
    images = [tintora.read_image(photo)[..., :3] for photo in PHOTOGRAPHS]
    width = max(image.shape[1] for image in images)
    stack = np.zeros((sum(image.shape[0] for image in images), width, 3), np.uint8)
    places, top = [], 0
    for image in images:
        height, across = image.shape[:2]
        stack[top:top + height, :across] = image
        places.append((slice(top, top + height), slice(0, across)))
        top += height
    folder = tmp_path_factory.mktemp("photographs")
    tintora.write_image(str(folder / "photographs.png"), stack)
    # The same values in 16 bits for ffmpeg, whose own conversion of 8-bit
    # RGB to deeper formats is off by up to a level.
    tintora.write_image(str(folder / "photographs16.png"), stack.astype(np.uint16) * 257)
    return folder / "photographs.png", places


@pytest.fixture(scope="module")
def graded(photographs, tmp_path_factory, cli):
    """`tintora apply` of the look on the photographs: (8-bit, float) results."""
    folder = tmp_path_factory.mktemp("graded")
    look = folder / "warm.tnts"
    tintora.Texture(**LOOK_SETTINGS).save(str(look))
    cli("apply", photographs[0], folder / "graded.png", "--scene", look)
    cli("apply", photographs[0], folder / "graded.exr", "--scene", look)
    return tintora.read_image(str(folder / "graded.png")), tintora.read_image(str(folder / "graded.exr"))


@pytest.fixture(scope="module")
def luts(tmp_path_factory, cli):
    """{size: the look exported as a .cube of that size}."""
    folder = tmp_path_factory.mktemp("luts")
    look = folder / "warm.tnts"
    tintora.Texture(**LOOK_SETTINGS).save(str(look))
    made = {}
    for size in SIZES:
        made[size] = folder / f"warm{size}.cube"
        cli("export-lut", look, made[size], "--size", size)
    return made


def through_ffmpeg(photo, lut, folder):
    """PHOTO through ffmpeg's lut3d filter (its default, tetrahedral), as
    floats. ffmpeg reads the 16-bit copy and writes 16 bits, truncating: each
    result is taken as the middle of its step, so it lies within half a step
    (1/131070) of what the LUT gave."""
    raw = folder / f"{lut.stem}.raw"
    deep = photo.with_name(photo.stem + "16.png")
    subprocess.run(["ffmpeg", "-v", "error", "-y", "-i", str(deep), "-vf", f"lut3d=file={lut}",
                    "-f", "rawvideo", "-pix_fmt", "rgb48le", str(raw)], check=True)
    height, width = tintora.read_image(str(photo)).shape[:2]
    steps = np.fromfile(raw, "<u2").reshape(height, width, 3).astype(np.float64)
    return np.where(steps < 65535, (steps + 0.5) / 65535, 1.0)


def through_ocio(photo, lut):
    """PHOTO through OpenColorIO's FileTransform of the LUT (tetrahedral), as floats."""
    transform = ocio.FileTransform(src=str(lut), interpolation=ocio.INTERP_TETRAHEDRAL)
    processor = ocio.Config.CreateRaw().getProcessor(transform).getDefaultCPUProcessor()
    image = tintora.read_image(str(photo)).astype(np.float32) / np.float32(255)
    processor.applyRGB(image)
    return image


def code_values(image):
    return np.clip(np.floor(image * 255 + 0.5), 0, 255).astype(np.int32)


def through(tool, photo, lut, folder):
    return through_ffmpeg(photo, lut, folder) if tool == "ffmpeg" else through_ocio(photo, lut)


@pytest.mark.parametrize("tool", TOOLS)
@pytest.mark.parametrize("size", SIZES)
def test_peers_grade_the_photographs_within_the_readme_figures(tmp_path, photographs, graded, luts, tool, size):
    stack, places = photographs
    stated = readme_lut_table()[size, tool]
    if stated is None:
        # The README says the tool does not read this size: it must refuse it, not misread it.
        with pytest.raises(Exception, match="129"):
            through(tool, stack, luts[size], tmp_path)
        return
    exact, exact_floats = graded
    result = through(tool, stack, luts[size], tmp_path)
    if size == 256:
        # Nodes on the 8-bit values: the LUT gives the texture's own values,
        # to the half step of ffmpeg's 16 bits (which hold 0..1 only).
        np.testing.assert_allclose(result, np.clip(exact_floats[..., :3], 0, 1), rtol=0, atol=0.5 / 65535 + 1e-7)
    error = np.abs(code_values(result) - exact[..., :3].astype(np.int32))
    errors = np.concatenate([error[rows, columns].ravel() for rows, columns in places])
    worst, mean = int(errors.max()), float(errors.mean())
    print(f"{tool} {size}: max {worst}, mean {mean:.3f}")
    assert worst <= stated[0], f"{tool} {size}³: max {worst} against the README's {stated[0]}"
    assert mean <= stated[1] + 0.005, f"{tool} {size}³: mean {mean:.3f} against the README's {stated[1]}"


def test_python_export_writes_what_the_command_line_writes(tmp_path, cli, luts):
    look = tintora.Texture(**LOOK_SETTINGS)
    look.export_lut(str(tmp_path / "warm33.cube"), 33)
    assert (tmp_path / "warm33.cube").read_bytes().split(b"\n", 1)[1] == luts[33].read_bytes().split(b"\n", 1)[1]


@pytest.mark.parametrize("spec,slot", [("checker", "sat_gain"), ("noise:4", "r_offset"), ("constant:0.5", "b_gain")])
def test_a_look_with_a_map_is_refused_in_one_line(tmp_path, cli, spec, slot):
    look = tmp_path / "mapped.tnts"
    cli("scene", "new", look, "--map", f"{slot}={spec}")
    done = cli("export-lut", look, tmp_path / "out.cube", check=False)
    assert done.returncode == 1
    assert f"slot {slot} holds a map" in done.stderr and "cannot carry a map" in done.stderr
    assert done.stderr.count("\n") == 1, done.stderr
    assert not (tmp_path / "out.cube").exists()
    texture = tintora.load_scene(str(look))
    with pytest.raises(tintora.WorkError, match=f"slot {slot} holds a map"):
        texture.export_lut(str(tmp_path / "py.cube"), 5)


def test_a_source_map_is_what_the_lut_replaces(tmp_path, cli):
    """The input takes the source's place, as apply's image does."""
    plain, mapped = tmp_path / "plain.tnts", tmp_path / "mapped.tnts"
    cli("scene", "new", plain, "--set", "sat_gain=150")
    cli("scene", "new", mapped, "--set", "sat_gain=150", "--map", f"source={PHOTOGRAPHS[0]}")
    cli("export-lut", plain, tmp_path / "plain.cube", "--size", 9)
    cli("export-lut", mapped, tmp_path / "mapped.cube", "--size", 9)
    body = [(tmp_path / name).read_text().split("\n", 1)[1] for name in ("plain.cube", "mapped.cube")]
    assert body[0] == body[1]


@pytest.mark.parametrize("args,message", [
    (["--size", "1"], "--size 1: a LUT has 2 to 256 nodes"),
    (["--size", "257"], "--size 257: a LUT has 2 to 256 nodes"),
    (["--look-space", "srgb"], "give --ocio-look"),
    (["--ocio-look", "warm", "--look-space", "srbg"], 'did you mean "srgb"'),
])
def test_usage_errors_are_refused_before_anything_is_written(tmp_path, cli, look_file, args, message):
    done = cli("export-lut", look_file, tmp_path / "out.cube", *args, check=False)
    assert done.returncode == 2 and message in done.stderr, done.stderr
    assert list(tmp_path.iterdir()) == []


def test_the_look_itself_is_never_the_output(tmp_path, cli, look_file):
    look = tmp_path / "look.tnts"
    look.write_bytes(look_file.read_bytes())
    link = tmp_path / "link.cube"
    link.symlink_to(look)
    fragment_named_like_it = tmp_path / "take.look.yaml"
    fragment_named_like_it.write_bytes(look_file.read_bytes())
    for scene, args in ((look, [look]), (look, [link]), (fragment_named_like_it, [tmp_path / "take.cube",
                                                                                   "--ocio-look", "take"])):
        done = cli("export-lut", scene, *args, check=False)
        assert done.returncode == 2 and "is the look itself" in done.stderr, done.stderr
        assert scene.read_bytes() == look_file.read_bytes()
    assert not (tmp_path / "take.cube").exists()


def test_ocio_look_fragment_makes_a_config_ociocheck_accepts(tmp_path, cli, look_file):
    """The fragment added to a config: ociocheck validates it and lists the
    look, and the look grades as the LUT does."""
    config_text = (SOURCE_DIR + "/studio/colour/built_in.ocio")
    cli("export-lut", look_file, tmp_path / "warm.cube", "--size", 17, "--ocio-look", "warm \"v2\"",
        "--look-space", "sRGB")
    fragment = (tmp_path / "warm.look.yaml").read_text()
    assert "process_space: \"srgb\"" in fragment
    config = tmp_path / "config.ocio"
    with open(config_text, encoding="utf-8") as stream:
        config.write_text(stream.read() + "\n" + fragment)
    check = subprocess.run(["ociocheck", "--iconfig", str(config)], capture_output=True, text=True)
    assert check.returncode == 0, check.stdout + check.stderr
    looks = check.stdout.split("** Looks **", 1)[1]
    assert 'warm "v2"' in looks and "passed" in check.stdout

    loaded = ocio.Config.CreateFromFile(str(config))
    look = ocio.LookTransform(src="srgb", dst="srgb", looks='warm "v2"')
    through_look = loaded.getProcessor(look).getDefaultCPUProcessor()
    through_file = ocio.Config.CreateRaw().getProcessor(
        ocio.FileTransform(src=str(tmp_path / "warm.cube"), interpolation=ocio.INTERP_TETRAHEDRAL)
    ).getDefaultCPUProcessor()
    colours = np.random.default_rng(5).uniform(0, 1, (64, 3)).astype(np.float32)
    expected = colours.copy()
    through_file.applyRGB(expected)
    through_look.applyRGB(colours)
    np.testing.assert_allclose(colours, expected, atol=1e-6)
    assert np.abs(expected - np.random.default_rng(5).uniform(0, 1, (64, 3))).max() > 0.01
