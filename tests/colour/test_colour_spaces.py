"""Grading in a look's colour space: apply, render, Python and the batch
against the same steps done by hand with OpenColorIO's Python bindings."""

import filecmp
import os
import subprocess
import sys

import numpy as np
import PyOpenColorIO as ocio
import pytest

import tintora
from conftest import LOOK_SETTINGS, PHOTOGRAPHS, linear_plate



def same_pixels(first, second):
    """Whether two image files hold the same samples (an .exr also holds the
    time it was written)."""
    return np.array_equal(tintora.read_image(str(first)), tintora.read_image(str(second)))


def ocio_convert(image, source, target, config=None):
    """IMAGE (float32, 3 channels) from SOURCE to TARGET by OpenColorIO itself."""
    config = config or ocio.Config.CreateFromStream(built_in_config())
    processor = config.getProcessor(source, target).getDefaultCPUProcessor()
    converted = np.ascontiguousarray(image, dtype=np.float32).copy()
    processor.applyRGB(converted)
    return converted


def built_in_config():
    path = os.path.join(os.environ["TINTORA_SOURCE_DIR"], "studio", "colour", "built_in.ocio")
    with open(path, encoding="utf-8") as stream:
        return stream.read()


@pytest.mark.parametrize("in_space,look_space,out_space", [
    ("lin_rec709", "srgb", "lin_rec709"),
    ("acescg", "srgb", "lin_rec709"),
    ("lin_rec709", "acescg", "srgb"),
])
def test_linear_plate_graded_in_the_look_space_equals_the_steps_by_hand(tmp_path, cli, look_file, in_space,
                                                                          look_space, out_space):
    plate = linear_plate()
    source, graded = tmp_path / "plate.exr", tmp_path / "graded.exr"
    tintora.write_image(str(source), plate)
    cli("apply", source, graded, "--scene", look_file, "--in-space", in_space, "--look-space", look_space,
        "--out-space", out_space)

    look = tintora.Texture(**LOOK_SETTINGS)
    by_hand = ocio_convert(look.apply(ocio_convert(plate, in_space, look_space)), look_space, out_space)
    written = tintora.read_image(str(graded))
    np.testing.assert_allclose(written, by_hand, rtol=1e-6, atol=1e-7)
    # The same keywords in Python give the same floats.
    in_python = look.apply(plate, in_space=in_space, look_space=look_space, out_space=out_space)
    np.testing.assert_array_equal(in_python, written)
    # And the texture saw the look-space values: grading the linear values
    # directly gives something else.
    assert np.abs(look.apply(plate) - written).max() > 0.01


def test_outputs_default_to_the_input_space_and_alpha_is_kept(tmp_path, cli, look_file):
    plate = np.dstack([linear_plate(), np.linspace(0, 1, 21 * 34, dtype=np.float32).reshape(21, 34)])
    source = tmp_path / "plate.exr"
    tintora.write_image(str(source), plate)
    cli("apply", source, tmp_path / "default.exr", "--scene", look_file, "--in-space", "lin_rec709",
        "--look-space", "srgb")
    cli("apply", source, tmp_path / "named.exr", "--scene", look_file, "--in-space", "lin_rec709",
        "--look-space", "srgb", "--out-space", "lin_rec709")
    default = tintora.read_image(str(tmp_path / "default.exr"))
    np.testing.assert_array_equal(default, tintora.read_image(str(tmp_path / "named.exr")))
    np.testing.assert_array_equal(default[..., 3], plate[..., 3])


@pytest.mark.parametrize("extra", [
    [],
    ["--look-space", "srgb"],
    ["--in-space", "sRGB", "--look-space", "srgb_tx", "--out-space", "SRGB"],
])
def test_no_conversion_leaves_every_byte_as_it_was(tmp_path, cli, look_file, extra):
    """Spaces that convert nothing write exactly what apply writes without them."""
    for photo in PHOTOGRAPHS:
        name = os.path.basename(photo)
        plain, spaced = tmp_path / f"plain-{name}.png", tmp_path / f"spaced-{name}.png"
        cli("apply", photo, plain, "--scene", look_file)
        cli("apply", photo, spaced, "--scene", look_file, *extra)
        assert filecmp.cmp(plain, spaced, shallow=False), name


def test_render_converts_out_of_the_look_space(tmp_path, cli):
    scene = tmp_path / "look.tnts"
    cli("scene", "new", scene, "--set", "hue_offset=40", "--map", f"source={PHOTOGRAPHS[0]}")
    cli("render", scene, tmp_path / "plain.exr", "--size", "40x30")
    cli("render", scene, tmp_path / "linear.exr", "--size", "40x30", "--look-space", "srgb", "--out-space",
        "lin_rec709")
    cli("render", scene, tmp_path / "both.exr", "--size", "40x30", "--in-space", "acescg", "--look-space", "srgb",
        "--out-space", "acescg")
    plain = tintora.read_image(str(tmp_path / "plain.exr"))[..., :3]
    linear = tintora.read_image(str(tmp_path / "linear.exr"))[..., :3]
    np.testing.assert_allclose(linear, ocio_convert(plain, "srgb", "lin_rec709"), rtol=1e-6, atol=1e-7)
    # The source map is converted too: its photograph is taken as ACEScg.
    both = tintora.read_image(str(tmp_path / "both.exr"))[..., :3]
    assert np.abs(ocio_convert(both, "acescg", "srgb") - plain).max() > 0.01


def test_render_says_when_the_input_space_has_nothing_to_convert(tmp_path, cli):
    scene = tmp_path / "colour.tnts"
    cli("scene", "new", scene, "--set", "source_color=0.2,0.4,0.6")
    done = cli("render", scene, tmp_path / "out.exr", "--size", "4x4", "--in-space", "acescg",
               "--look-space", "srgb")
    assert "--in-space changes nothing" in done.stderr


@pytest.mark.parametrize("args,code,message", [
    (["--look-space", "srgbb"], 2,
     'unknown colour space "srgbb" (did you mean "srgb"?)'),
    (["--in-space", "lin_rec_709", "--look-space", "srgb"], 2,
     '--in-space: unknown colour space "lin_rec_709" (did you mean "lin_rec709"?)'),
    (["--in-space", "acescg"], 2, "--in-space needs --look-space, the colour space the look was made in"),
    (["--out-space", "acescg"], 2, "--out-space needs --look-space"),
    (["--look-space", "srgb", "--ocio-config", "/no/such.ocio"], 1,
     "/no/such.ocio: not a usable OpenColorIO config"),
])
def test_wrong_spaces_and_configs_are_refused_in_one_line(tmp_path, cli, args, code, message):
    source = tmp_path / "in.png"
    tintora.write_image(str(source), np.zeros((2, 2, 3), np.uint8))
    done = cli("apply", source, tmp_path / "out.png", *args, check=False)
    assert done.returncode == code
    assert message in done.stderr and done.stderr.count("\n") == 1, done.stderr
    assert not (tmp_path / "out.png").exists()


def test_ocio_names_the_config_and_a_config_file_overrides_it(tmp_path, cli, look_file):
    own = tmp_path / "own.ocio"
    own.write_text(built_in_config().replace("name: srgb\n", "name: display_own\n"))
    source = tmp_path / "in.exr"
    tintora.write_image(str(source), linear_plate())
    env = dict(os.environ, OCIO=str(own))
    cli("apply", source, tmp_path / "env.exr", "--scene", look_file, "--in-space", "lin_rec709",
        "--look-space", "display_own", env=env)
    cli("apply", source, tmp_path / "built-in.exr", "--scene", look_file, "--in-space", "lin_rec709",
        "--look-space", "srgb")
    assert same_pixels(tmp_path / "env.exr", tmp_path / "built-in.exr")
    refused = cli("apply", source, tmp_path / "x.exr", "--in-space", "lin_rec709", "--look-space", "display_own",
                  check=False)
    assert refused.returncode == 2 and "built-in config" in refused.stderr


def test_python_keywords_are_checked_like_the_options():
    look = tintora.Texture()
    image = np.zeros((2, 2, 3), np.float32)
    with pytest.raises(tintora.UsageError, match='in_space: unknown colour space "nope"'):
        look.apply(image, in_space="nope", look_space="srgb")
    with pytest.raises(tintora.UsageError, match="out_space needs look_space"):
        look.apply(image, out_space="srgb")
    with pytest.raises(tintora.WorkError, match="not a usable OpenColorIO config"):
        look.apply(image, look_space="srgb", ocio_config="/no/such.ocio")


def test_apply_file_in_python_writes_what_the_command_line_writes(tmp_path, cli, look_file):
    source = tmp_path / "plate.exr"
    tintora.write_image(str(source), linear_plate())
    spaces = ["--in-space", "lin_rec709", "--look-space", "srgb"]
    cli("apply", source, tmp_path / "cli.exr", "--scene", look_file, *spaces)
    tintora.load_scene(str(look_file)).apply_file(str(source), str(tmp_path / "py.exr"), in_space="lin_rec709",
                                                  look_space="srgb")
    assert same_pixels(tmp_path / "cli.exr", tmp_path / "py.exr")


def run_batch(*args):
    env = dict(os.environ)
    return subprocess.run([sys.executable, "-m", "tintora.batch", *map(str, args), "--workers", "1"],
                          capture_output=True, text=True, env=env)


def test_batch_grades_in_the_look_space_and_a_change_of_space_grades_again(tmp_path, cli, look_file):
    source = tmp_path / "plates" / "plate.exr"
    source.parent.mkdir()
    tintora.write_image(str(source), linear_plate())
    cli("apply", source, tmp_path / "cli.exr", "--scene", look_file, "--in-space", "lin_rec709",
        "--look-space", "srgb")
    out = tmp_path / "graded"
    done = run_batch(look_file, source, "--out", out, "--in-space", "lin_rec709", "--look-space", "srgb")
    assert done.returncode == 0, done.stderr
    assert same_pixels(out / "plate.exr", tmp_path / "cli.exr")
    again = run_batch(look_file, source, "--out", out, "--in-space", "lin_rec709", "--look-space", "srgb")
    assert "skipped 1" in again.stdout
    changed = run_batch(look_file, source, "--out", out, "--in-space", "acescg", "--look-space", "srgb")
    assert "done 1" in changed.stdout, changed.stdout + changed.stderr
    refused = run_batch(look_file, source, "--out", out, "--look-space", "srbg")
    assert refused.returncode == 2 and 'did you mean "srgb"' in refused.stderr
