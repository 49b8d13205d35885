import json
import warnings

import pytest

import tintora


def test_names_are_the_command_lines(cli):
    info = json.loads(cli("info", "--json").stdout)
    text = json.dumps(info)
    for name in tintora.Texture().keys():
        assert f'"{name}"' in text
    assert tintora.parameters() == tintora.Texture().keys()
    assert "source" in tintora.slots() and "b_gain" in tintora.slots()


@pytest.mark.parametrize(
    "name,value,expected",
    [
        ("hue_offset", 120, 120.0),
        ("sat_gain", 80.5, 80.5),
        ("invert", True, True),
        ("mono", "on", True),
        ("colorize", 0, False),
        ("r_source", "blue", "blue"),
        ("g_source", 0, "red"),
        ("source_color", (1, 0.5, 0.25), (1.0, 0.5, 0.25)),
        ("source_color", "0,1,0", (0.0, 1.0, 0.0)),
    ],
)
def test_set_and_get(name, value, expected):
    texture = tintora.Texture()
    texture.set(name, value)
    assert texture.get(name) == expected
    assert tintora.Texture(**{name: value}).get(name) == expected


@pytest.mark.parametrize(
    "color,options",
    [
        ((0.5, 0.25, 1), ["--set", "hue_offset=120", "--set", "r_source=blue"]),
        ((0.2, 0.4, 0.6), ["--set", "invert=on", "--set", "contrast=150"]),
        ((0.9, 0.1, 0.5), ["--set", "mono=on", "--set", "b_gain=50"]),
    ],
)
def test_eval_equals_command_line(cli, color, options):
    settings = dict(option.split("=") for option in options[1::2])
    texture = tintora.Texture(**settings)
    before = texture.get("source_color")
    printed = cli("eval", "--color", ",".join(map(str, color)), *options).stdout.split()
    assert texture.eval(color) == tuple(float(number) for number in printed)
    assert texture.get("source_color") == before != color  # eval leaves the texture as it was


@pytest.mark.parametrize(
    "call,cli_args",
    [
        (lambda: tintora.Texture(hue_ofset=3), ["eval", "--set", "hue_ofset=3"]),
        (lambda: tintora.Texture().set("satgain", 3), ["eval", "--set", "satgain=3"]),
        (lambda: tintora.Texture(hue_offset="abc"), ["eval", "--set", "hue_offset=abc"]),
        (lambda: tintora.Texture(r_source="purple"), ["eval", "--set", "r_source=purple"]),
        (lambda: tintora.Texture(r_source=-1), ["eval", "--set", "r_source=-1"]),
        (lambda: tintora.Texture().set("g_source", 2**31 - 1), ["eval", "--set", "g_source=2147483647"]),
        (lambda: tintora.Texture(invert="maybe"), ["eval", "--set", "invert=maybe"]),
        (lambda: tintora.Texture(source_color=(1, 2)), ["eval", "--set", "source_color=1,2"]),
        (lambda: tintora.Texture().set_map("val_ofset", "noise"), ["eval", "--map", "val_ofset=noise"]),
        (lambda: tintora.Texture().set_map("val_offset", "constant:abc"), ["eval", "--map", "val_offset=constant:abc"]),
        (lambda: tintora.Texture().eval((1, 0)), ["eval", "--color", "1,0"]),
    ],
    ids=["param", "param-set", "number", "channel", "channel-low", "channel-high", "flag", "colour", "slot", "spec",
         "eval-colour"],
)
def test_usage_errors_carry_the_command_lines_messages(cli, call, cli_args):
    refused = cli(*cli_args, check=False)
    assert refused.returncode == 2
    with pytest.raises(tintora.UsageError) as raised:
        call()
    assert isinstance(raised.value, ValueError)
    assert str(raised.value) in refused.stderr


def test_unknown_names_suggest_the_near_one():
    with pytest.raises(tintora.UsageError, match='did you mean "hue_offset"'):
        tintora.Texture(hue_ofset=3)


def test_keys_interpolate_between_frames():
    texture = tintora.Texture()
    texture.set("hue_offset", 0, frame=0)
    texture.set("hue_offset", 100, frame=10)
    assert texture.get("hue_offset", frame=2.5) == pytest.approx(25.0)
    with pytest.raises(tintora.UsageError, match="invert cannot be animated"):
        texture.set("invert", True, frame=3)


def test_save_and_load_scene(tmp_path, cli):
    texture = tintora.Texture(hue_offset=33, b_source="red")
    texture.set_map("sat_gain", "noise:4")
    scene = str(tmp_path / "look.tnts")
    texture.save(scene)
    loaded = tintora.load_scene(scene)
    assert loaded.get("hue_offset") == 33.0 and loaded.get("b_source") == "red"
    assert loaded.get_map("sat_gain") == texture.get_map("sat_gain")
    shown = json.loads(cli("scene", "show", scene, "--json").stdout)
    assert "33" in json.dumps(shown)


def test_missing_and_damaged_scenes_raise_work_errors(tmp_path, cli):
    damaged = tmp_path / "damaged.tnts"
    damaged.write_bytes(b"not a scene at all")
    for path in (str(tmp_path / "missing.tnts"), str(damaged)):
        refused = cli("scene", "show", path, check=False)
        assert refused.returncode == 1
        with pytest.raises(tintora.WorkError) as raised:
            tintora.load_scene(path)
        assert isinstance(raised.value, OSError)
        assert str(raised.value) in refused.stderr


def test_unreadable_map_image_is_a_work_error(tmp_path):
    with pytest.raises(tintora.WorkError, match="missing.png"):
        tintora.Texture().set_map("val_gain", str(tmp_path / "missing.png"))


def test_plugin_folder_is_the_one_in_use():
    tintora.Texture()
    with pytest.raises(tintora.UsageError, match="already loaded"):
        tintora.use_plugins("/nowhere")
    tintora.use_plugins(tintora.plugin_folder())  # the same folder is fine


def test_no_warnings_for_a_clean_scene(tmp_path):
    scene = str(tmp_path / "clean.tnts")
    tintora.Texture().save(scene)
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        tintora.load_scene(scene)
