"""Tintora, the colour-correction texture, from Python.

    import tintora
    look = tintora.Texture(hue_offset=30, sat_gain=120)
    graded = look.apply(image)          # H x W x 3 or 4 numpy array

The texture is made by the Tintora plug-in module, loaded through the
studio's module loader from the first of: the folder given to
use_plugins(), TINTORA_PLUGIN_PATH, the plug-in folder the package was
built or installed with (build/plugins, or PREFIX/plugins).
Names, units and messages are the `tintora` command line's.
"""

import os as _os

from . import _location
from ._tintora import (  # noqa: F401
    Error,
    Texture,
    UsageError,
    WorkError,
    load_scene,
    max_threads,
    parameters,
    plugin_folder,
    read_image,
    slots,
    use_plugins,
    write_image,
)
from ._tintora import _check_colour_spaces, _set_default_plugins  # noqa: F401

__version__ = _location.VERSION


def _texture_from_scene(data):
    """A texture from the bytes of a scene file, as pickled."""
    import tempfile

    with tempfile.TemporaryDirectory(prefix="tintora-") as folder:
        path = _os.path.join(folder, "texture.tnts")
        with open(path, "wb") as stream:
            stream.write(data)
        return load_scene(path)


def _reduce_texture(texture):
    """Pickles a texture as its scene file's bytes: settings, keys and maps
    (image maps by their path, read again where it is unpickled)."""
    import tempfile

    with tempfile.TemporaryDirectory(prefix="tintora-") as folder:
        path = _os.path.join(folder, "texture.tnts")
        texture.save(path)
        with open(path, "rb") as stream:
            return _texture_from_scene, (stream.read(),)


Texture.__reduce__ = _reduce_texture

_set_default_plugins(_os.path.normpath(_os.path.join(_os.path.dirname(__file__), _location.PLUGINS)))

__all__ = [
    "__version__",
    "Error",
    "Texture",
    "UsageError",
    "WorkError",
    "load_scene",
    "max_threads",
    "parameters",
    "plugin_folder",
    "read_image",
    "slots",
    "use_plugins",
    "write_image",
]
