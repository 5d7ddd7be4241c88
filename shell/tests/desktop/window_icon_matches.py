#!/usr/bin/python3
"""Whether a window's _NET_WM_ICON holds exactly the pixels of a PNG image.

  window_icon_matches.py <window id> <image.png>

Exit 0 when the property's first icon has the image's size and every pixel equals the image's
(as the property stores them: one 32-bit value per pixel, alpha in the high byte, then red, green,
blue); 1 with the first difference otherwise.
"""
import re
import subprocess
import sys


def property_values(window):
    text = subprocess.run(["xprop", "-id", window, "-notype", "32c", "_NET_WM_ICON"],
                          check=True, capture_output=True, text=True).stdout
    if "=" not in text:
        sys.exit("the window has no _NET_WM_ICON: " + text.strip())
    return [int(v) for v in re.findall(r"\d+", text.split("=", 1)[1])]


def image_pixels(path):
    size = subprocess.run(["identify", "-format", "%w %h", path], check=True, capture_output=True,
                          text=True).stdout.split()
    raw = subprocess.run(["convert", path, "-depth", "8", "rgba:-"], check=True,
                         capture_output=True).stdout
    pixels = [(raw[i + 3] << 24) | (raw[i] << 16) | (raw[i + 1] << 8) | raw[i + 2]
              for i in range(0, len(raw), 4)]
    return int(size[0]), int(size[1]), pixels


def main(window, path):
    values = property_values(window)
    width, height, pixels = image_pixels(path)
    if values[:2] != [width, height]:
        print(f"icon is {values[:2]}, the image {width}x{height}")
        return 1
    icon = values[2:2 + width * height]
    for index, (got, want) in enumerate(zip(icon, pixels)):
        if got != want:
            print(f"pixel {index}: {got:#010x}, the image has {want:#010x}")
            return 1
    if len(icon) != len(pixels):
        print(f"icon has {len(icon)} pixels, the image {len(pixels)}")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
