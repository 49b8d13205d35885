"""What the package accepts: paths, grey images, numpy values, pickling."""

import pathlib
import pickle

import numpy as np
import pytest

import tintora
from conftest import sample_image


def test_paths_may_be_path_objects(tmp_path, look):
    texture, _ = look
    image = sample_image(np.uint8, 3)
    tintora.write_image(tmp_path / "in.png", image)
    texture.save(tmp_path / "look.tnts")
    texture.apply_file(tmp_path / "in.png", tmp_path / "out.png")
    again = tintora.load_scene(pathlib.Path(tmp_path / "look.tnts"))
    assert np.array_equal(tintora.read_image(tmp_path / "out.png"), again.apply(tintora.read_image(tmp_path / "in.png")))
    texture.set_map("sat_offset", tmp_path / "in.png")
    assert "in.png" in texture.get_map("sat_offset")
    with pytest.raises(TypeError, match="path must be a path") as refused:
        tintora.write_image(3, image)
    assert len(str(refused.value)) < 200


@pytest.mark.parametrize("shape", [(9, 11), (9, 11, 1)])
@pytest.mark.parametrize("dtype", [np.uint8, np.uint16, np.float32])
def test_grey_images_are_graded_as_the_command_line_grades_grey_files(shape, dtype, look):
    texture, _ = look
    grey = sample_image(dtype, 1, height=9, width=11).reshape(shape)
    as_colour = np.repeat(grey.reshape(9, 11, 1), 3, axis=2)
    graded = texture.apply(grey)
    assert graded.shape == (9, 11, 3) and graded.dtype == dtype
    assert np.array_equal(graded, texture.apply(as_colour))


@pytest.mark.parametrize("value, expected", [
    (np.array([1.0, 0.5, 0.0]), (1.0, 0.5, 0.0)),
    (np.float32(0.25), None),
    ((np.float64(0.0), np.float32(1.0), np.int64(0)), (0.0, 1.0, 0.0)),
])
def test_numpy_values_are_values(value, expected):
    texture = tintora.Texture()
    if expected is None:
        texture.set("hue_offset", value)
        assert texture.get("hue_offset") == pytest.approx(0.25)
    else:
        texture.set("source_color", value)
        assert texture.get("source_color") == pytest.approx(expected)


@pytest.mark.parametrize("threads", [2.5, "2", True])
def test_threads_must_be_a_whole_number(threads):
    with pytest.raises(tintora.UsageError, match="threads must be None .* or a whole number"):
        tintora.Texture().apply(np.zeros((2, 2, 3), np.uint8), threads=threads)


def test_setting_an_animated_parameter_without_a_frame_is_refused_unless_keys_may_shift():
    texture = tintora.Texture()
    texture.set("brightness", 0, frame=0)
    texture.set("brightness", 20, frame=10)
    with pytest.raises(tintora.UsageError, match="brightness is animated .2 keys.; give frame="):
        texture.set("brightness", 5)
    assert texture.get("brightness", frame=10) == 20
    texture.set("brightness", 5, shift_keys=True)
    assert texture.get("brightness", frame=10) != 20
    texture.set("contrast", 120)  # not animated: set as before
    assert texture.get("contrast") == 120


def test_a_texture_pickles_with_its_settings_keys_and_maps(look):
    texture, _ = look
    texture.set("brightness", -20, frame=0)
    texture.set("brightness", 40, frame=8)
    copy = pickle.loads(pickle.dumps(texture))
    image = sample_image(np.uint8, 4)
    for frame in (0, 3.5, 8):
        assert np.array_equal(copy.apply(image, frame=frame), texture.apply(image, frame=frame))
    assert copy.get_map("val_offset") == texture.get_map("val_offset")


def test_version_is_the_projects():
    assert isinstance(tintora.__version__, str) and tintora.__version__[0].isdigit()
