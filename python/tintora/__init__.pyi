import os
from typing import Literal, Optional, Sequence, Tuple, Union

import numpy as np
import numpy.typing as npt

__version__: str
PathLike = Union[str, os.PathLike]

ParamName = Literal[
    "brightness", "contrast", "hue_offset", "hue_gain", "sat_offset", "sat_gain", "val_offset", "val_gain",
    "r_offset", "r_gain", "g_offset", "g_gain", "b_offset", "b_gain", "r_source", "g_source", "b_source",
    "invert", "mono", "colorize", "source_color",
]
SlotName = Literal[
    "source", "sat_offset", "val_offset", "hue_gain", "sat_gain", "val_gain", "r_offset", "g_offset", "b_offset",
    "r_gain", "g_gain", "b_gain",
]
Channel = Union[Literal["red", "green", "blue"], int]
RGB = Tuple[float, float, float]
Value = Union[float, bool, str, Sequence[float]]
Image = npt.NDArray[Union[np.uint8, np.uint16, np.float32]]

class Error(Exception): ...
class UsageError(Error, ValueError): ...
class WorkError(Error, OSError): ...

class Texture:
    def __init__(
        self,
        *,
        brightness: float = ...,
        contrast: float = ...,
        hue_offset: float = ...,
        hue_gain: float = ...,
        sat_offset: float = ...,
        sat_gain: float = ...,
        val_offset: float = ...,
        val_gain: float = ...,
        r_offset: float = ...,
        r_gain: float = ...,
        g_offset: float = ...,
        g_gain: float = ...,
        b_offset: float = ...,
        b_gain: float = ...,
        r_source: Channel = ...,
        g_source: Channel = ...,
        b_source: Channel = ...,
        invert: bool = ...,
        mono: bool = ...,
        colorize: bool = ...,
        source_color: Sequence[float] = ...,
    ) -> None: ...
    def set(
        self, name: ParamName, value: Value, *, frame: Optional[float] = None, shift_keys: bool = False
    ) -> None: ...
    def get(self, name: ParamName, *, frame: float = 0.0) -> Union[float, bool, Channel, RGB]: ...
    def keys(self) -> list[str]: ...
    def set_map(self, slot: SlotName, spec: Union[str, PathLike, None]) -> None: ...
    def get_map(self, slot: SlotName, *, frame: float = 0.0) -> str: ...
    def eval(
        self, color: Optional[Sequence[float]] = None, *, frame: float = 0.0, uv: Sequence[float] = (0.5, 0.5)
    ) -> Tuple[float, float, float, float]: ...
    def apply(
        self, image: Image, *, frame: float = 0.0, threads: Optional[int] = None, in_space: Optional[str] = None,
        look_space: Optional[str] = None, out_space: Optional[str] = None, ocio_config: Optional[PathLike] = None,
    ) -> Image: ...
    def apply_file(
        self, input: PathLike, output: PathLike, *, frame: float = 0.0, threads: Optional[int] = None,
        allow_missing_maps: bool = False, keep_depth: bool = False, in_space: Optional[str] = None,
        look_space: Optional[str] = None, out_space: Optional[str] = None, ocio_config: Optional[PathLike] = None,
    ) -> None: ...
    def export_lut(
        self, path: PathLike, size: int = 33, *, frame: float = 0.0, threads: Optional[int] = None
    ) -> None: ...
    def save(self, path: PathLike) -> None: ...

def load_scene(path: PathLike) -> Texture: ...
def read_image(path: PathLike) -> Image: ...
def write_image(path: PathLike, image: Image) -> None: ...
def use_plugins(folder: PathLike) -> None: ...
def plugin_folder() -> str: ...
def parameters() -> list[str]: ...
def slots() -> list[str]: ...
def max_threads() -> int: ...
