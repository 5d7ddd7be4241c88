#!/usr/bin/python3
"""Samples a window's pictures as fast as the X server hands them out, from the moment it is
called, and prints one line per picture: the milliseconds since the start and the picture's mean
brightness (0 black … 1 white).

  frame_brightness.py WINDOW_ID SECONDS
"""
import sys
import time

import gi

gi.require_version("Gdk", "3.0")
gi.require_version("GdkX11", "3.0")
from gi.repository import Gdk, GdkPixbuf, GdkX11  # noqa: E402


def main():
    xid, seconds = int(sys.argv[1], 0), float(sys.argv[2])
    display = GdkX11.X11Display.get_default()
    window = GdkX11.X11Window.foreign_new_for_display(display, xid)
    start = time.monotonic()
    while time.monotonic() - start < seconds:
        width, height = window.get_width(), window.get_height()
        picture = Gdk.pixbuf_get_from_window(window, 0, 0, width, height) if width and height else None
        if picture is not None:
            small = picture.scale_simple(64, 40, GdkPixbuf.InterpType.BILINEAR)
            pixels = small.get_pixels()
            stride, channels = small.get_rowstride(), small.get_n_channels()
            total = 0
            for row in range(40):
                line = pixels[row * stride: row * stride + 64 * channels]
                total += sum(line[0::channels]) + sum(line[1::channels]) + sum(line[2::channels])
            print(f"{int((time.monotonic() - start) * 1000)} {total / (64 * 40 * 3 * 255):.3f}", flush=True)
        time.sleep(0.01)


if __name__ == "__main__":
    main()
