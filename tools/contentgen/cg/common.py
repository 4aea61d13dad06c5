"""Output tree, manifest and file writers shared by every generator module."""
import os
import zlib

from PIL import Image

SAMPLE_RATE = 44100
DEJAVU = "/usr/share/fonts/truetype/dejavu"


class Output:
    """Collects the files of one run under a staging root, with their manifest entries."""

    def __init__(self, root, sheets=False):
        self.root = root
        self.entries = {}
        self.files = set()
        # With contact sheets asked for: (atlas key, [(frame label, image)]) per atlas or grid.
        self.sheets = [] if sheets else None

    def sheet(self, key, frames):
        if self.sheets is not None:
            self.sheets.append((key, frames))

    def path(self, rel):
        """Absolute staging path of an assets-relative path such as 'images/menuBG.png'."""
        full = os.path.join(self.root, rel)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        return full

    def claim(self, rel):
        if rel in self.files:
            raise ValueError(f"{rel} is written twice")
        self.files.add(rel)
        return self.path(rel)

    def add(self, rel, kind, road="periphery", **fields):
        """Adds one manifest entry. rel is relative to assets/."""
        if rel in self.entries:
            raise ValueError(f"{rel} has two manifest entries")
        entry = {"path": "assets/" + rel, "kind": kind, "road": road}
        entry.update(fields)
        self.entries[rel] = entry
        return entry

    def manifest(self):
        return {
            "format": 1,
            "generator": "tools/contentgen/generate.py",
            "entries": [self.entries[k] for k in sorted(self.entries)],
        }


def stable_seed(text):
    """A seed that depends only on the text, so every run draws the same numbers."""
    return zlib.crc32(text.encode("utf-8")) & 0x7FFFFFFF


def save_png(out, rel, img, palette=True):
    """Writes a PNG without metadata; 8-bit palette (with alpha) unless asked otherwise."""
    path = out.claim(rel)
    if img.mode not in ("RGBA", "RGB", "P", "L"):
        img = img.convert("RGBA")
    if palette and img.mode in ("RGBA", "RGB"):
        if img.mode == "RGBA" and img.getextrema()[3][0] == 255:
            img = img.convert("RGB")
        img = img.quantize(colors=256, method=Image.Quantize.FASTOCTREE, dither=Image.Dither.NONE)
    img.save(path, format="PNG", optimize=True)
    return path


def write_text(out, rel, text):
    """UTF-8 with LF line ends, exactly the given characters."""
    if "\r" in text:
        raise ValueError(f"{rel}: CR in text")
    path = out.claim(rel)
    with open(path, "wb") as fh:
        fh.write(text.encode("utf-8"))
    return path


def write_bytes(out, rel, data):
    path = out.claim(rel)
    with open(path, "wb") as fh:
        fh.write(data)
    return path


def num(x, places=3):
    """A JSON number: whole values as integers, others rounded to the given places."""
    r = round(float(x), places)
    if r == int(r):
        return int(r)
    return r
