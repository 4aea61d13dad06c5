"""Drawing helpers: a supersampled canvas, the palette and arrows."""
import math
from functools import lru_cache

from PIL import Image, ImageDraw, ImageFont

from .common import DEJAVU

# One palette for the whole game.
INK = (26, 20, 40)
PAPER = (246, 240, 226)
LANE = [(176, 92, 236), (64, 168, 248), (72, 214, 120), (242, 84, 96)]   # purple, blue, green, red
LANE_NAME = ["purple", "blue", "green", "red"]
DIRS = ["LEFT", "DOWN", "UP", "RIGHT"]
GOLD = (236, 192, 84)
CHAR = {
    "bf": (70, 190, 232),
    "gf": (236, 74, 122),
    "drevmaw": (92, 158, 96),
    "dad": (146, 96, 214),
    "spooky": (236, 150, 60),
    "pico": (120, 200, 90),
    "mom": (226, 80, 180),
    "parents": (200, 60, 70),
    "senpai": (250, 190, 100),
    "sm": (200, 200, 210),
}


def mix(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3)) + tuple(a[3:4])


def dark(c, t=0.45):
    return mix(c, (0, 0, 0), t)


def light(c, t=0.45):
    return mix(c, (255, 255, 255), t)


def grey(c, t=0.7):
    g = int(0.3 * c[0] + 0.59 * c[1] + 0.11 * c[2])
    return mix(c, (g, g, g), t)


def rgba(c, a=255):
    return (c[0], c[1], c[2], a)


@lru_cache(maxsize=None)
def font(size, style="bold"):
    files = {"bold": "DejaVuSans-Bold.ttf", "mono": "DejaVuSansMono.ttf", "monobold": "DejaVuSansMono-Bold.ttf",
             "cond": "DejaVuSansCondensed-Bold.ttf", "sans": "DejaVuSans.ttf"}
    return ImageFont.truetype(f"{DEJAVU}/{files[style]}", max(1, int(round(size))),
                              layout_engine=ImageFont.Layout.BASIC)


class Canvas:
    """RGBA drawing surface in logical pixels, drawn at ss times the size and box-filtered down."""

    def __init__(self, w, h, ss=2, bg=(0, 0, 0, 0)):
        self.w, self.h, self.ss = w, h, ss
        self.img = Image.new("RGBA", (w * ss, h * ss), bg)
        self.d = ImageDraw.Draw(self.img)

    def s(self, v):
        return v * self.ss

    def pts(self, points):
        return [(x * self.ss, y * self.ss) for x, y in points]

    def poly(self, points, fill, outline=None, width=0):
        p = self.pts(points)
        if outline is not None and width > 0:
            # A thick outline: the polygon's edges drawn as round-jointed lines under the fill.
            self.d.line(p + [p[0], p[1]], fill=outline, width=int(self.s(width * 2)), joint="curve")
            for x, y in p:
                r = self.s(width)
                self.d.ellipse((x - r, y - r, x + r, y + r), fill=outline)
        self.d.polygon(p, fill=fill)

    def ellipse(self, box, fill, outline=None, width=0):
        x0, y0, x1, y1 = box
        if outline is not None and width > 0:
            self.d.ellipse(tuple(self.s(v) for v in (x0 - width, y0 - width, x1 + width, y1 + width)), fill=outline)
        self.d.ellipse(tuple(self.s(v) for v in (x0, y0, x1, y1)), fill=fill)

    def circle(self, cx, cy, r, fill, outline=None, width=0):
        self.ellipse((cx - r, cy - r, cx + r, cy + r), fill, outline, width)

    def rect(self, box, fill, outline=None, width=0, radius=0):
        x0, y0, x1, y1 = box
        if outline is not None and width > 0:
            self.d.rounded_rectangle(tuple(self.s(v) for v in (x0 - width, y0 - width, x1 + width, y1 + width)),
                                     radius=self.s(radius + width), fill=outline)
        if radius > 0:
            self.d.rounded_rectangle(tuple(self.s(v) for v in box), radius=self.s(radius), fill=fill)
        else:
            self.d.rectangle(tuple(self.s(v) for v in (x0, y0, x1 - 1.0 / self.ss, y1 - 1.0 / self.ss)), fill=fill)

    def line(self, points, fill, width, outline=None, owidth=0):
        """A thick polyline with round caps and joints, optionally outlined."""
        for col, wd in ((outline, width + 2 * owidth), (fill, width)):
            if col is None or wd <= 0:
                continue
            p = self.pts(points)
            if len(p) > 1:
                self.d.line(p, fill=col, width=int(round(self.s(wd))), joint="curve")
            r = self.s(wd) / 2.0
            for x, y in p:
                self.d.ellipse((x - r, y - r, x + r, y + r), fill=col)

    def text(self, xy, txt, size, fill, style="bold", anchor="mm", stroke=0, stroke_fill=INK):
        f = font(size * self.ss, style)
        self.d.text((xy[0] * self.ss, xy[1] * self.ss), txt, font=f, fill=fill, anchor=anchor,
                    stroke_width=int(round(stroke * self.ss)), stroke_fill=stroke_fill)

    def text_fit(self, xy, txt, max_w, size, fill, style="bold", anchor="mm", stroke=0, stroke_fill=INK):
        """Text at the given size, shrunk until it fits max_w logical pixels."""
        while size > 6:
            f = font(size * self.ss, style)
            w = self.d.textlength(txt, font=f) / self.ss + 2 * stroke
            if w <= max_w:
                break
            size -= 1
        self.text(xy, txt, size, fill, style, anchor, stroke, stroke_fill)

    def paste(self, img, xy):
        """Pastes a finished (logical-size) RGBA image, scaled up to the canvas resolution."""
        big = img.resize((img.size[0] * self.ss, img.size[1] * self.ss), Image.Resampling.NEAREST)
        self.img.alpha_composite(big, (int(xy[0] * self.ss), int(xy[1] * self.ss)))

    def layer(self, alpha, fn):
        """Draws fn(canvas) on a separate layer and blends it in at the given opacity."""
        sub = Canvas(self.w, self.h, self.ss)
        fn(sub)
        a = sub.img.getchannel("A").point(lambda v: int(v * alpha + 0.5))
        sub.img.putalpha(a)
        self.img.alpha_composite(sub.img)

    def finish(self):
        if self.ss == 1:
            return self.img
        return self.img.convert("RGBa").reduce(self.ss).convert("RGBA")


def arrow_points(cx, cy, size, lane, inset=0.0):
    """A fat arrow pointing along its lane's direction (0 left, 1 down, 2 up, 3 right)."""
    base = [(-0.92, 0.0), (-0.04, -0.86), (-0.04, -0.36), (0.86, -0.36), (0.86, 0.36), (-0.04, 0.36),
            (-0.04, 0.86)]
    dx, dy = [(-1, 0), (0, 1), (0, -1), (1, 0)][lane]
    c, s = -dx, -dy
    k = size / 2.0 * (1.0 - inset)
    return [(cx + (c * x - s * y) * k, cy + (s * x + c * y) * k) for x, y in base]


def draw_arrow(cv, cx, cy, size, lane, fill, outline=INK, width=None, shine=True):
    width = size * 0.055 if width is None else width
    cv.poly(arrow_points(cx, cy, size, lane), rgba(fill), rgba(outline), width)
    if shine:
        cv.poly(arrow_points(cx, cy, size, lane, inset=0.42), rgba(light(fill, 0.35)))


def rotate_about(points, cx, cy, deg):
    a = math.radians(deg)
    c, s = math.cos(a), math.sin(a)
    return [(cx + (x - cx) * c - (y - cy) * s, cy + (x - cx) * s + (y - cy) * c) for x, y in points]

