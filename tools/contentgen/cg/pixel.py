"""Pixel-art helpers: hard-edged shapes, outlines and a tiny digit font."""
import numpy as np
from PIL import Image, ImageDraw

from .draw import INK, font, rgba

DIGITS_3x5 = {
    "0": "111101101101111", "1": "010110010010111", "2": "111001111100111", "3": "111001111001111",
    "4": "101101111001001", "5": "111100111001111", "6": "111100111101111", "7": "111001010010010",
    "8": "111101111101111", "9": "111101111001111", "-": "000000111000000",
}


def mask_from_poly(w, h, pts, ss=8):
    """A hard-edged mask of a polygon: drawn large, box-filtered, cut at half coverage."""
    img = Image.new("L", (w * ss, h * ss), 0)
    ImageDraw.Draw(img).polygon([(x * ss, y * ss) for x, y in pts], fill=255)
    a = np.asarray(img.reduce(ss)) >= 128
    return a


def dilate(mask):
    m = mask.copy()
    m[1:, :] |= mask[:-1, :]
    m[:-1, :] |= mask[1:, :]
    m[:, 1:] |= mask[:, :-1]
    m[:, :-1] |= mask[:, 1:]
    return m


def paint(mask, fill, outline=INK, shine=None):
    """RGBA array: the mask filled, a one-pixel dark ring around it, lighter top-left pixels."""
    h, w = mask.shape
    out = np.zeros((h, w, 4), np.uint8)
    if outline is not None:
        ring = dilate(mask) & ~mask
        out[ring] = rgba(outline)
    out[mask] = rgba(fill)
    if shine is not None:
        inner = mask & ~dilate(~mask)
        ys, xs = np.nonzero(inner)
        if len(ys):
            cy, cx = ys.mean(), xs.mean()
            pick = inner & (np.add.outer(np.arange(h) - cy, np.arange(w) - cx) < -1.5)
            out[pick] = rgba(shine)
    return out


def pixel_text(txt, size, fill, outline=INK, pad=1, max_w=None):
    """Text rendered without smoothing, with a one-pixel outline, cropped to its box and made
    smaller until it fits max_w."""
    arr = _pixel_text(txt, size, fill, outline, pad)
    while max_w is not None and arr.shape[1] > max_w and size > 6:
        size -= 1
        arr = _pixel_text(txt, size, fill, outline, pad)
    return arr


def _pixel_text(txt, size, fill, outline, pad):
    f = font(size, "bold")
    img = Image.new("L", (size * len(txt) + 8, size * 2), 0)
    d = ImageDraw.Draw(img)
    d.fontmode = "1"
    d.text((4, size // 3), txt, font=f, fill=255)
    a = np.asarray(img) > 0
    ys, xs = np.nonzero(a)
    a = a[ys.min():ys.max() + 1, xs.min():xs.max() + 1]
    a = np.pad(a, pad + 1)
    return paint(a, fill, outline)


def place(canvas, arr, x, y):
    """Pastes an RGBA array onto an RGBA array, keeping what is under transparent pixels."""
    h, w = arr.shape[:2]
    H, W = canvas.shape[:2]
    x0, y0 = max(0, x), max(0, y)
    x1, y1 = min(W, x + w), min(H, y + h)
    if x1 <= x0 or y1 <= y0:
        return
    src = arr[y0 - y:y1 - y, x0 - x:x1 - x]
    sel = src[..., 3] > 0
    canvas[y0:y1, x0:x1][sel] = src[sel]


def to_image(arr):
    return Image.fromarray(arr, "RGBA")
