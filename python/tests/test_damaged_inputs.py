"""Inputs that cannot be graded right are refused: damaged images, looks
whose maps cannot be read, graphs that would take too long to evaluate."""

import os
import struct

import numpy as np
import pytest

import tintora
from conftest import sample_image
from tintora._batch_record import file_digest
from tintora._batch_task import LookProblem, grade


def damaged_tiff(path):
    """A deflate TIFF whose strips no longer inflate: a quarter of it, from
    the middle, overwritten (the directory comes first)."""
    tintora.write_image(str(path), sample_image(np.uint8, 3, height=64, width=64))
    data = bytearray(path.read_bytes())
    data[len(data) // 2:len(data) // 2 + len(data) // 4] = b"\xff" * (len(data) // 4)
    path.write_bytes(bytes(data))
    return path


def test_a_damaged_tiff_is_refused_everywhere_it_is_read(tmp_path):
    tiff = damaged_tiff(tmp_path / "damaged.tif")
    with pytest.raises(tintora.WorkError, match="damaged.tif"):
        tintora.read_image(str(tiff))
    with pytest.raises(tintora.WorkError, match="damaged.tif"):
        tintora.Texture().apply_file(str(tiff), str(tmp_path / "out.png"))
    with pytest.raises(tintora.WorkError, match="damaged.tif"):
        tintora.Texture().set_map("r_gain", str(tiff))
    assert not (tmp_path / "out.png").exists()


def test_damage_the_jpeg_decoder_mends_is_read_with_a_warning(tmp_path):
    photo = tmp_path / "photo.jpg"
    tintora.write_image(str(photo), sample_image(np.uint8, 3, height=64, width=96))
    data = bytearray(photo.read_bytes())
    middle = (data.find(b"\xff\xda") + len(data)) // 2
    data[middle:middle + 8] = b"\xff\x00" * 4  # a run of set bits: no Huffman code
    photo.write_bytes(bytes(data))
    with pytest.warns(UserWarning, match="photo.jpg: damaged image data.*Corrupt JPEG data"):
        image = tintora.read_image(str(photo))
    assert image.shape == (64, 96, 3)


def test_a_look_whose_map_cannot_be_read_fails_the_file(tmp_path, cli):
    mask = tmp_path / "mask.png"
    tintora.write_image(str(mask), sample_image(np.uint8, 3, height=8, width=8))
    # Made by another process: this one never held the map's image.
    cli("scene", "new", str(tmp_path / "look.tnts"), "--set", "hue_offset=30", "--map", f"r_gain={mask}")
    plate = tmp_path / "plate.png"
    tintora.write_image(str(plate), sample_image(np.uint8, 3, height=8, width=8))
    os.remove(mask)

    with pytest.warns(UserWarning, match="mask.png"):
        loaded = tintora.load_scene(str(tmp_path / "look.tnts"))
    with pytest.raises(tintora.WorkError, match=r"slot r_gain: .*mask.png.*allow_missing_maps"):
        loaded.apply_file(str(plate), str(tmp_path / "out.png"))
    assert not (tmp_path / "out.png").exists()
    loaded.apply_file(str(plate), str(tmp_path / "out.png"), allow_missing_maps=True)
    assert (tmp_path / "out.png").exists()

    # A batch refuses such a look before it grades anything.
    look = str(tmp_path / "look.tnts")
    with pytest.raises(LookProblem, match="mask.png"):
        grade(look, file_digest(look), str(plate), str(tmp_path / "batch.png"), 0.0, 1)
    assert not (tmp_path / "batch.png").exists()


def chunk(identifier, payload):
    return struct.pack("<HI", identifier, len(payload)) + payload


def shared_slot_chain(length):
    """A scene of mixes, each putting the next in all three of its map slots."""
    mix_class = struct.pack("<III", 3088, 0x6B1E0A06, 0x3C52D7E6) + struct.pack("<I", 3) + b"Mix"
    objects = b""
    for i in range(length):
        refs = [-1, i + 1, i + 1, i + 1] if i + 1 < length else []
        body = chunk(0x0110, mix_class) + chunk(0x0120, struct.pack(f"<I{len(refs)}i", len(refs), *refs))
        objects += chunk(0x0100, body + chunk(0x0130, b""))
    roots = chunk(0x0200, struct.pack("<Ii", 1, 0))
    return b"TNTSCENE" + struct.pack("<I", 1) + objects + roots + chunk(0x0300, struct.pack("<I", length))


def test_a_graph_too_costly_to_evaluate_is_refused_at_load(tmp_path):
    scene = tmp_path / "chain.tnts"
    scene.write_bytes(shared_slot_chain(40))
    assert scene.stat().st_size < 3000
    with pytest.raises(tintora.WorkError, match="paths of references: one sample would evaluate textures more than"):
        tintora.load_scene(str(scene))


def test_paths_with_a_nul_byte_are_refused_and_path_likes_taken(tmp_path):
    image = sample_image(np.uint8, 3, height=4, width=4)
    cut = str(tmp_path / "a\0b.png")
    texture = tintora.Texture()
    calls = [
        lambda: tintora.write_image(cut, image),
        lambda: tintora.write_image(os.fsencode(cut), image),
        lambda: tintora.read_image(cut),
        lambda: tintora.load_scene(cut),
        lambda: texture.save(cut),
        lambda: texture.apply_file(cut, str(tmp_path / "out.png")),
        lambda: texture.apply_file(str(tmp_path / "in.png"), cut),
        lambda: texture.set_map("r_gain", cut),
        lambda: tintora.use_plugins(cut),
    ]
    for call in calls:
        with pytest.raises(ValueError, match="embedded null byte"):
            call()
    assert list(tmp_path.iterdir()) == [], "nothing written under the cut name"

    tintora.write_image(tmp_path / "path.png", image)
    tintora.write_image(os.fsencode(tmp_path / "bytes.png"), image)
    assert np.array_equal(tintora.read_image(tmp_path / "path.png"), image)
    assert np.array_equal(tintora.read_image(os.fsencode(tmp_path / "bytes.png")), image)
    with pytest.raises(TypeError):
        tintora.read_image(42)
