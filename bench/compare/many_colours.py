#!/usr/bin/python3
"""Writes a square 8-bit RGB PNG in which neighbouring pixels always differ:
red is x mod 256, green y mod 256 and blue (x + y) mod 256, 65,536 distinct
colours and no flat runs, so that every pixel costs a full conversion.

usage: many_colours.py OUTPUT SIDE [PNG_COMPRESSION]
"""
import sys

import gi

gi.require_version("Vips", "8.0")
from gi.repository import Vips  # noqa: E402

from vips_pipeline import output, call  # noqa: E402


def low_byte(image):
    return output("boolean_const", in_=image, boolean=Vips.OperationBoolean.AND, c=[255.0])


def main():
    target, side = sys.argv[1], int(sys.argv[2])
    compression = int(sys.argv[3]) if len(sys.argv) > 3 else 6
    Vips.init(sys.argv[0])
    xy = output("xyz", width=side, height=side)
    x = output("extract_band", in_=xy, band=0)
    y = output("extract_band", in_=xy, band=1)
    bands = [low_byte(x), low_byte(y), low_byte(output("add", left=x, right=y))]
    rgb = output("cast", in_=output("bandjoin", in_=Vips.ArrayImage.new(bands)), format=Vips.BandFormat.UCHAR)
    rgb = output("copy", in_=rgb, interpretation=Vips.Interpretation.SRGB)
    call("pngsave", in_=rgb, filename=target, compression=compression)


if __name__ == "__main__":
    main()
