import re

import numpy as np
import pytest

import tintora
from conftest import sample_image

# dtype, channels, the file type that holds such samples (the command line's
# output keeps the input's depth for these extensions)
CASES = [
    (np.uint8, 3, ".png"),
    (np.uint8, 4, ".png"),
    (np.uint16, 3, ".tif"),
    (np.uint16, 4, ".tif"),
    (np.float32, 3, ".exr"),
    (np.float32, 4, ".exr"),
]


def as_dtype(samples, dtype):
    """Samples read back from a file (uint8, or float32 for deeper files) as DTYPE, exactly."""
    if samples.dtype == dtype:
        return samples
    top = np.float32(np.iinfo(dtype).max)
    return np.floor(samples.astype(np.float32) * top + np.float32(0.5)).astype(dtype)


@pytest.mark.parametrize("dtype,channels,ext", CASES)
def test_apply_equals_command_line(tmp_path, cli, look, dtype, channels, ext):
    texture, options = look
    image = sample_image(dtype, channels)
    source, written = str(tmp_path / f"in{ext}"), str(tmp_path / f"out{ext}")
    tintora.write_image(source, image)
    assert np.array_equal(as_dtype(tintora.read_image(source), dtype), image)
    cli("apply", source, written, *options)

    result = texture.apply(image)
    assert result.dtype == image.dtype and result.shape == image.shape
    expected = as_dtype(tintora.read_image(written), dtype)
    assert np.array_equal(result, expected)
    if channels == 4:
        assert np.array_equal(result[..., 3], image[..., 3])  # alpha kept
    assert not np.array_equal(result[..., :3], image[..., :3])


def test_apply_file_writes_what_the_command_line_writes(tmp_path, cli, look):
    texture, options = look
    source = str(tmp_path / "in.png")
    tintora.write_image(source, sample_image(np.uint8, 4))
    cli("apply", source, str(tmp_path / "cli.png"), *options)
    texture.apply_file(source, str(tmp_path / "py.png"))
    assert (tmp_path / "py.png").read_bytes() == (tmp_path / "cli.png").read_bytes()


def test_float_results_are_unclamped():
    image = np.full((2, 3, 3), 0.5, np.float32)
    result = tintora.Texture(brightness=80).apply(image)
    assert (result > 1.0).all()
    clamped = tintora.Texture(brightness=80).apply((image * 255).astype(np.uint8))
    assert (clamped == 255).all()


@pytest.mark.parametrize(
    "view",
    [
        lambda a: a[:, ::2],
        lambda a: a[::-1],
        lambda a: a[3:17, 5:30],
        lambda a: np.asfortranarray(a),
        lambda a: a[..., ::-1],
        lambda a: a.transpose(1, 0, 2),
    ],
    ids=["every-other-column", "upside-down", "window", "fortran-order", "channels-reversed", "transposed"],
)
@pytest.mark.parametrize("dtype", [np.uint8, np.uint16, np.float32])
def test_non_contiguous_arrays_give_what_their_copies_give(look, view, dtype):
    texture, _ = look
    image = view(sample_image(dtype, 4))
    assert np.array_equal(texture.apply(image), texture.apply(np.ascontiguousarray(image)))


@pytest.mark.parametrize(
    "shape,dtype,message",
    [
        ((5,), np.uint8, "not shape (5,)"),
        ((4, 5, 2), np.uint8, "not shape (4, 5, 2)"),
        ((4, 5, 5), np.uint8, "not shape (4, 5, 5)"),
        ((0, 5, 3), np.uint8, "not shape (0, 5, 3)"),
        ((4, 5, 3), np.float64, "not float64"),
        ((4, 5, 3), np.int32, "not int32"),
        ((4, 5, 3), np.dtype(">u2"), "not >u2"),
    ],
)
def test_bad_images_are_refused(shape, dtype, message):
    with pytest.raises(tintora.UsageError, match=re.escape(message)):
        tintora.Texture().apply(np.zeros(shape, dtype))


def test_threads_give_equal_results(look):
    texture, _ = look
    image = sample_image(np.float32, 4, height=301, width=97)
    serial = texture.apply(image, threads=1)
    for threads in (2, 3, 0, None):
        assert np.array_equal(texture.apply(image, threads=threads), serial)
    with pytest.raises(tintora.UsageError, match="threads must be 0"):
        texture.apply(image, threads=-1)


def test_apply_leaves_the_texture_as_it_was(look):
    texture, _ = look
    texture.apply(sample_image(np.uint8, 3))
    assert texture.get_map("source") == "none"
    assert texture.get_map("val_offset") == "checker:0,0,0:0.25,0.25,0.25:3"


def test_frames_follow_keys(tmp_path, cli):
    texture = tintora.Texture()
    texture.set("hue_offset", 0, frame=0)
    texture.set("hue_offset", 180, frame=10)
    image = sample_image(np.uint8, 3)
    scene, source, written = (str(tmp_path / n) for n in ("look.tnts", "in.png", "out.png"))
    texture.save(scene)
    tintora.write_image(source, image)
    cli("apply", source, written, "--scene", scene, "--frame", "4")
    assert np.array_equal(texture.apply(image, frame=4), tintora.read_image(written))
    assert not np.array_equal(texture.apply(image, frame=4), texture.apply(image, frame=0))
