"""Menus, HUD, notes, pop-ups and the bitmap-font atlas."""
import math

import numpy as np
from PIL import Image, ImageDraw

from .atlas import Atlas, save_grid
from .common import save_png, stable_seed
from .draw import (INK, PAPER, LANE, LANE_NAME, DIRS, GOLD, Canvas, arrow_points, draw_arrow, dark, light,
                   mix, rgba, font)
from . import pixel as px


def gradient(w, h, top, bottom):
    t = np.linspace(0.0, 1.0, h)[:, None, None]
    a = np.array(top, float)[None, None, :3] * (1 - t) + np.array(bottom, float)[None, None, :3] * t
    a = np.repeat(a, w, axis=1)
    return Image.fromarray(np.round(a).astype(np.uint8), "RGB").convert("RGBA")


def fit_size(txt, size, style, max_w, stroke=0):
    while size > 8 and font(size, style).getlength(txt) + 2 * stroke > max_w:
        size -= 1
    return size


def word(cv, xy, txt, size, fill, stroke=None, style="bold", shadow=True, max_w=None):
    """Big display lettering: a fill, a dark outline and a soft drop shadow, shrunk to max_w."""
    stroke = size * 0.09 if stroke is None else stroke
    if max_w is None:
        max_w = cv.w - 16
    size = fit_size(txt, size, style, max_w - size * 0.05, stroke)
    if shadow:
        cv.text((xy[0] + size * 0.05, xy[1] + size * 0.07), txt, size, (0, 0, 0, 110), style, "mm", stroke,
                (0, 0, 0, 110))
    cv.text(xy, txt, size, rgba(fill), style, "mm", stroke, rgba(INK))


# -- notes and receptors ----------------------------------------------------------------------

def note_frames(rune=False):
    """The twelve note prefixes: heads, hold bodies and tails per lane colour."""
    frames = []
    for lane in range(4):
        col = LANE[lane] if not rune else dark(LANE[lane], 0.38)
        name = LANE_NAME[lane]
        cv = Canvas(157, 157)
        draw_arrow(cv, 78.5, 78.5, 146, lane, col, INK, 8)
        if rune:
            # A rune: a gold eye in a diamond, so the opponent's notes read as theirs.
            cv.poly([(78.5, 52), (104, 78.5), (78.5, 105), (53, 78.5)], rgba(GOLD), rgba(INK), 3)
            cv.ellipse((64, 70, 93, 87), rgba(INK))
            cv.circle(78.5, 78.5, 5, rgba(GOLD))
        frames.append((f"{name} alone", [cv.finish()]))
    for lane in range(4):
        col = LANE[lane] if not rune else dark(LANE[lane], 0.38)
        name = LANE_NAME[lane]
        cv = Canvas(50, 44)
        cv.rect((8, 0, 42, 44), rgba(INK))
        cv.rect((12, 0, 38, 44), rgba(col))
        cv.rect((16, 0, 22, 44), rgba(light(col, 0.35)))
        if rune:
            cv.rect((12, 18, 38, 26), rgba(GOLD))
        frames.append((f"{name} hold", [cv.finish()]))
    for lane in range(4):
        col = LANE[lane] if not rune else dark(LANE[lane], 0.38)
        name = LANE_NAME[lane]
        cv = Canvas(50, 64)
        cv.rect((8, 0, 42, 40), rgba(INK))
        cv.circle(25, 40, 17, rgba(INK))
        cv.rect((12, 0, 38, 40), rgba(col))
        cv.circle(25, 40, 13, rgba(col))
        cv.rect((16, 0, 22, 40), rgba(light(col, 0.35)))
        frames.append((f"{name} tail", [cv.finish()]))
    return frames


def receptor_frames():
    out = []
    for lane in range(4):
        cv = Canvas(157, 157)
        draw_arrow(cv, 78.5, 78.5, 146, lane, (150, 156, 176), (60, 64, 84), 8, shine=False)
        cv.poly(arrow_points(78.5, 78.5, 146, lane, inset=0.3), rgba((110, 116, 140)))
        out.append((f"arrow{DIRS[lane]}", [cv.finish()], 1, 24, False))
    for lane in range(4):
        d = DIRS[lane].lower()
        imgs = []
        for k, s in enumerate((0.86, 0.9, 0.93, 0.95)):
            cv = Canvas(157, 157)
            draw_arrow(cv, 78.5, 78.5, 146 * s, lane, mix(LANE[lane], (70, 70, 90), 0.45), INK, 8, shine=False)
            imgs.append(cv.finish())
        out.append((f"{d} press", imgs, 2, 24, False))
    for lane in range(4):
        d = DIRS[lane].lower()
        imgs = []
        for k in range(4):
            cv = Canvas(225, 225)
            g = 1.0 - k / 4.0
            ring = 84 + k * 7

            def glow(sub, ring=ring):
                sub.circle(112.5, 112.5, ring, rgba(light(LANE[lane], 0.6)))
            cv.layer(0.55 * g + 0.15, glow)
            draw_arrow(cv, 112.5, 112.5, 156 - k * 3, lane, light(LANE[lane], 0.5 * g), (255, 255, 255), 8)
            imgs.append(cv.finish())
        out.append((f"{d} confirm", imgs, 2, 24, False))
    return out


def note_atlases(out):
    at = Atlas("shared/images/NOTE_assets")
    for prefix, imgs in note_frames():
        at.add_anim(prefix, imgs, 1, fps=30, looped=True)
    for prefix, imgs, mn, fps, loop in receptor_frames():
        at.add_anim(prefix, imgs, mn, fps=fps, looped=loop)
    at.save_sparrow(out, "main")
    # The default-tree copy, for the chart preview opened before any song.
    for ext in (".png", ".xml"):
        with open(out.path("shared/images/NOTE_assets" + ext), "rb") as fh:
            data = fh.read()
        with open(out.claim("images/NOTE_assets" + ext), "wb") as fh:
            fh.write(data)
    entry = dict(out.entries["shared/images/NOTE_assets.png"])
    entry.pop("path"), entry.pop("kind"), entry.pop("road")
    entry["xml"] = "assets/images/NOTE_assets.xml"
    out.add("images/NOTE_assets.png", "sparrow", "periphery", sameAs="assets/shared/images/NOTE_assets.png", **entry)
    at = Atlas("shared/images/Quenlor_arrows")
    for prefix, imgs in note_frames(rune=True):
        at.add_anim(prefix, imgs, 1, fps=30, looped=True)
    at.save_sparrow(out, "main")


def pixel_arrow(lane, fill, outline=INK, size=17, scale=1.0):
    s = 15 * scale
    pts = arrow_points(size / 2, size / 2, s, lane)
    m = px.mask_from_poly(size, size, pts)
    return px.paint(m, fill, outline, light(fill, 0.4))


def pixel_notes(out):
    sheet = np.zeros((85, 68, 4), np.uint8)
    for lane in range(4):
        px.place(sheet, pixel_arrow(lane, (150, 156, 176), (60, 64, 84)), lane * 17, 0)
        px.place(sheet, pixel_arrow(lane, LANE[lane]), lane * 17, 17)
        px.place(sheet, pixel_arrow(lane, mix(LANE[lane], (70, 70, 90), 0.45), INK, scale=0.85), lane * 17, 34)
        px.place(sheet, pixel_arrow(lane, light(LANE[lane], 0.6), (255, 255, 255)), lane * 17, 51)
        px.place(sheet, pixel_arrow(lane, light(LANE[lane], 0.3), (255, 255, 255), scale=1.05), lane * 17, 68)
    save_grid(out, "week6/images/weeb/pixelUI/arrows-pixels.png", px.to_image(sheet), 17, 17, "periphery", 20)
    ends = np.zeros((12, 28, 4), np.uint8)
    for lane in range(4):
        c = rgba(LANE[lane])
        ends[0:6, lane * 7 + 1:lane * 7 + 6] = rgba(INK)
        ends[0:6, lane * 7 + 2:lane * 7 + 5] = c
        ends[6:10, lane * 7 + 1:lane * 7 + 6] = rgba(INK)
        ends[6:9, lane * 7 + 2:lane * 7 + 5] = c
        ends[10, lane * 7 + 2:lane * 7 + 5] = rgba(INK)
    save_grid(out, "week6/images/weeb/pixelUI/arrowEnds.png", px.to_image(ends), 7, 6, "periphery", 8)


# -- HUD, countdown and pop-ups -----------------------------------------------------------------

def hud(out):
    cv = Canvas(601, 19, ss=1)
    cv.rect((0, 0, 601, 19), (214, 214, 224, 255))
    cv.rect((2, 2, 599, 17), (44, 42, 54, 255))
    save_png(out, "shared/images/healthBar.png", cv.finish())
    out.add("shared/images/healthBar.png", "png", "main", width=601, height=19, opaque=True)

    rng = np.random.default_rng(stable_seed("crumbling"))
    cracks = []
    for k in range(7):
        x, y = 150 + rng.uniform(-20, 20), 60 + rng.uniform(-10, 10)
        a = k / 7 * 2 * math.pi + rng.uniform(-0.3, 0.3)
        path = [(x, y)]
        for step in range(7):
            a += rng.uniform(-0.6, 0.6)
            x += math.cos(a) * rng.uniform(14, 24)
            y += math.sin(a) * rng.uniform(6, 12)
            path.append((x, y))
        cracks.append(path)
    at = Atlas("shared/images/crumbling")
    imgs = []
    for f in range(6):
        cv = Canvas(300, 120)
        n = 2 + f
        for path in cracks:
            seg = path[:n]
            cv.line(seg, (250, 246, 236, 235), 3.5 - f * 0.2, (30, 24, 30, 210), 1.5)
        imgs.append(cv.finish())
    at.add_anim("crumbling", imgs, 2, looped=True)
    at.save_sparrow(out, "main")

    words = {"ready": ("READY?", LANE[0]), "set": ("SET...", LANE[1]), "go": ("GO!", GOLD)}
    for key, (txt, col) in words.items():
        cv = Canvas(560, 270)
        word(cv, (280, 135), txt, 150 if key != "go" else 190, col, 12)
        save_png(out, f"shared/images/{key}.png", cv.finish())
        out.add(f"shared/images/{key}.png", "png", "main", width=560, height=270)
    for key, txt, col in (("ready", "READY", LANE[0]), ("set", "SET", LANE[1]), ("date", "GO!", GOLD)):
        arr = px.pixel_text(txt, 26, col, max_w=86)
        sheet = np.zeros((45, 90, 4), np.uint8)
        h, w = arr.shape[:2]
        px.place(sheet, arr, (90 - w) // 2, (45 - h) // 2)
        rel = f"week6/images/weeb/pixelUI/{key}-pixel.png"
        save_png(out, rel, px.to_image(sheet))
        out.add(rel, "png", "periphery", width=90, height=45)

    ratings = {"sick": ("SICK!!", (90, 230, 255)), "good": ("GOOD!", (110, 230, 120)),
               "bad": ("BAD", (250, 170, 70)), "shit": ("SHIT", (170, 110, 80))}
    for key, (txt, col) in ratings.items():
        cv = Canvas(400, 150)
        word(cv, (200, 75), txt, 96, col, 9, "cond")
        save_png(out, f"shared/images/{key}.png", cv.finish())
        out.add(f"shared/images/{key}.png", "png", "main", width=400, height=150)
    cv = Canvas(300, 120)
    word(cv, (150, 60), "COMBO", 78, PAPER, 8, "cond")
    save_png(out, "shared/images/combo.png", cv.finish())
    out.add("shared/images/combo.png", "png", "main", width=300, height=120)
    for d in range(10):
        cv = Canvas(90, 120)
        word(cv, (45, 60), str(d), 112, PAPER, 9, "cond")
        save_png(out, f"shared/images/num{d}.png", cv.finish())
        out.add(f"shared/images/num{d}.png", "png", "main", width=90, height=120)
    for key, (txt, col) in list(ratings.items()) + [("combo", ("COMBO", PAPER))]:
        arr = px.pixel_text(txt.rstrip("!"), 15, col, max_w=58)
        sheet = np.zeros((24, 60, 4), np.uint8)
        h, w = arr.shape[:2]
        px.place(sheet, arr[:24, :60], max(0, (60 - w) // 2), max(0, (24 - h) // 2))
        rel = f"week6/images/weeb/pixelUI/{key}-pixel.png"
        save_png(out, rel, px.to_image(sheet))
        out.add(rel, "png", "periphery", width=60, height=24)
    for d in range(10):
        arr = px.pixel_text(str(d), 10, PAPER, max_w=12)
        sheet = np.zeros((12, 12, 4), np.uint8)
        h, w = arr.shape[:2]
        px.place(sheet, arr[:12, :12], max(0, (12 - w) // 2), max(0, (12 - h) // 2))
        rel = f"week6/images/weeb/pixelUI/num{d}-pixel.png"
        save_png(out, rel, px.to_image(sheet))
        out.add(rel, "png", "periphery", width=12, height=12)


# -- bitmap font ------------------------------------------------------------------------------------

def glyph(ch, size, fill, outline, stroke, height=None, top=None):
    """One character, cropped tight horizontally; height fixed (top-aligned) or tight."""
    f = font(size * 2, "bold")
    big = Image.new("RGBA", (size * 4, size * 4), (0, 0, 0, 0))
    d = ImageDraw.Draw(big)
    d.text((size, size), ch, font=f, fill=rgba(fill), stroke_width=int(stroke * 2), stroke_fill=rgba(outline))
    img = big.convert("RGBa").reduce(2).convert("RGBA")
    bbox = img.getbbox()
    if bbox is None:
        return None
    x0, y0, x1, y1 = bbox
    if height is not None:
        y0 = size // 2 + (top if top is not None else 0)
        crop = img.crop((x0 - 1, y0, x1 + 1, y0 + height))
    else:
        crop = img.crop((x0 - 1, y0 - 1, x1 + 1, y1 + 1))
    return crop


# Plain (non-bold) text: letters are bottom-aligned at 110 in their line, digits and symbols hang from
# 55 (55 + 50 for "." and "_"). Every plain glyph is cut around one baseline so that all of them share it.
PLAIN_SIZE = 52
PLAIN_STROKE = 2
LINE_BOTTOM, HANG_TOP = 110, 55
HANG_CELL = 66


def plain_glyph(ch, above, below):
    """One plain glyph, cropped tight horizontally, with exactly `above` rows over its baseline and
    `below` rows under it."""
    size, stroke = PLAIN_SIZE, PLAIN_STROKE
    f = font(size * 2, "bold")
    base = size * 2
    big = Image.new("RGBA", (size * 4, size * 4), (0, 0, 0, 0))
    d = ImageDraw.Draw(big)
    d.text((size, base), ch, font=f, fill=rgba(INK), anchor="ls", stroke_width=stroke * 2,
           stroke_fill=rgba((255, 255, 255)))
    img = big.convert("RGBa").reduce(2).convert("RGBA")
    x0, y0, x1, y1 = img.getbbox()
    line = base // 2
    if y0 < line - above or y1 > line + below:
        raise ValueError(f"plain glyph {ch!r} does not fit {above} rows above and {below} below its baseline")
    return img.crop((x0 - 1, line - above, x1 + 1, line + below))


def plain_descent():
    f = font(PLAIN_SIZE * 2, "bold")
    return int(math.ceil(max(f.getbbox(c, anchor="ls")[3] for c in "gjpqy") / 2)) + PLAIN_STROKE


def alphabet(out):
    at = Atlas("images/alphabet")
    # Bold capitals: every menu uses them. White with a dark outline, hung from the top.
    cap_top = None
    for ch in "ABCDEFGHIJKLMNOPQRSTUVWXYZ":
        f = font(120, "bold")
        if cap_top is None:
            cap_top = f.getbbox("H")[1] // 2
        g = glyph(ch, 60, (255, 255, 255), INK, 4, height=66, top=cap_top - 6)
        at.add_anim(f"{ch} bold", [g], 1, looped=True)
    # Letters stand on their cell's bottom, so each cell ends the same depth under the baseline.
    depth = plain_descent()
    baseline = LINE_BOTTOM - depth

    def letter(ch):
        f = font(PLAIN_SIZE * 2, "bold")
        top = int(math.ceil(-f.getbbox(ch, anchor="ls")[1] / 2)) + PLAIN_STROKE + 1
        return plain_glyph(ch, top, depth)

    for ch in "abcdefghijklmnopqrstuvwxyz":
        at.add_anim(f"{ch} lowercase", [letter(ch)], 1, looped=True)
    for ch in "ABCDEFGHIJKLMNOPQRSTUVWXYZ":
        at.add_anim(f"{ch} capital", [letter(ch)], 1, looped=True)
    hang = baseline - HANG_TOP
    for ch in "0123456789":
        at.add_anim(ch, [plain_glyph(ch, hang, HANG_CELL - hang)], 1, looped=True)
    at.add_anim("space", [Image.new("RGBA", (30, HANG_CELL), (0, 0, 0, 0))], 1, looped=True)
    for name, ch in (("exclamation point", "!"), ("apostraphie", "'"), ("question mark", "?"),
                     ("#", "#"), ("$", "$"), ("%", "%"), ("&", "&"), ("(", "("), (")", ")"), ("+", "+"),
                     ("-", "-"), ("@", "@"), ("^", "^"), ('"', '"')):
        at.add_anim(name, [plain_glyph(ch, hang, HANG_CELL - hang)], 1, looped=True)
    # "." and "_" hang from 105, under the baseline: the layout leaves them no room above it.
    for name, ch in (("period", "."), ("_", "_")):
        img = glyph(ch, PLAIN_SIZE, INK, (255, 255, 255), PLAIN_STROKE)
        at.add_anim(name, [img], 1, looped=True)
    at.save_sparrow(out, "main")


# -- start-up, title and menus ------------------------------------------------------------------------

def loading(out):
    at = Atlas("images/yourmom")
    imgs = []
    for k in range(8):
        cv = Canvas(300, 300)
        cv.circle(150, 128, 96, (30, 24, 48, 220), rgba(INK), 3)
        for i in range(8):
            a = i / 8 * 2 * math.pi - math.pi / 2
            lit = (i - k) % 8
            col = mix(GOLD, (70, 64, 90), min(1.0, lit / 4.0))
            cv.circle(150 + math.cos(a) * 64, 128 + math.sin(a) * 64, 15 - min(lit, 4), rgba(col), rgba(INK), 2)
        word(cv, (150, 255), "LOADING", 40, PAPER, 4)
        imgs.append(cv.finish())
    at.add_anim("loading", imgs, 2, looped=True)
    at.save_sparrow(out, "main")


def title(out):
    at = Atlas("images/Quenlor start screen text")
    imgs = []
    for k, s in enumerate((1.08, 1.05, 1.03, 1.015, 1.005, 1.0)):
        cv = Canvas(700, 350)
        word(cv, (350, 80), "VS.", 70 * s, PAPER, 6, "cond")
        word(cv, (350, 190), "MIREFANG", 150 * s, GOLD, 11, "cond")
        cv.rect((350 - 250 * s, 262, 350 + 250 * s, 270), rgba(LANE[2]), rgba(INK), 3, radius=3)
        imgs.append(cv.finish())
    at.add_anim("Full text instance", imgs, 2)
    at.save_sparrow(out, "main")
    cv = Canvas(600, 400)
    cv.rect((20, 20, 580, 380), rgba((52, 48, 70)), rgba(INK), 5, radius=30)
    cv.rect((40, 40, 560, 360), rgba((72, 66, 96)), None, 0, radius=20)
    word(cv, (300, 170), "PARTNER", 96, PAPER, 8, "cond")
    save_png(out, "images/newgrounds_logo.png", cv.finish())
    out.add("images/newgrounds_logo.png", "png", "main", width=600, height=400)


def menu_backdrop(w, h, top, bottom, accent, seed):
    """Warm crypt arches over a gradient, with rays: the menus' backdrop."""
    img = gradient(w, h, top, bottom)
    cv = Canvas(w, h, ss=1)
    cv.img = img
    cv.d = ImageDraw.Draw(img)
    cx, cy = w / 2, h * 0.62
    for i in range(16):
        a0 = i / 16 * 2 * math.pi
        a1 = a0 + math.pi / 16
        r = w * 1.2
        cv.poly([(cx, cy), (cx + math.cos(a0) * r, cy + math.sin(a0) * r), (cx + math.cos(a1) * r, cy + math.sin(a1) * r)],
                rgba(mix(accent, top, 0.55)))
    for i, (x, aw, ah) in enumerate(((0.12, 0.18, 0.55), (0.35, 0.16, 0.45), (0.65, 0.16, 0.45), (0.88, 0.18, 0.55))):
        x0, x1 = (x - aw / 2) * w, (x + aw / 2) * w
        y1 = h
        y0 = h * (1 - ah)
        col = rgba(mix(bottom, (0, 0, 0), 0.35))
        cv.rect((x0, y0 + (x1 - x0) / 2, x1, y1), col)
        cv.ellipse((x0, y0, x1, y0 + (x1 - x0)), col)
    cv.rect((0, h * 0.9, w, h), rgba(mix(bottom, (0, 0, 0), 0.5)))
    return cv.img


def menus(out):
    bg = menu_backdrop(1286, 730, (250, 214, 110), (214, 120, 60), (255, 240, 170), 1)
    save_png(out, "images/menuBG.png", bg.convert("RGB"))
    out.add("images/menuBG.png", "png", "main", width=1286, height=730, opaque=True)
    blue = menu_backdrop(1286, 730, (110, 170, 250), (60, 70, 180), (190, 220, 255), 2)
    save_png(out, "images/menuBGBlue.png", blue.convert("RGB"))
    out.add("images/menuBGBlue.png", "png", "main", width=1286, height=730, opaque=True)
    desat = menu_backdrop(1286, 730, (236, 236, 236), (190, 190, 190), (250, 250, 250), 3)
    save_png(out, "images/menuDesat.png", desat.convert("L").convert("RGB"))
    out.add("images/menuDesat.png", "png", "main", width=1286, height=730, opaque=True)

    at = Atlas("images/GRB_main_menu_assets")
    for key, txt in (("story mode", "STORY MODE"), ("freeplay", "FREEPLAY"), ("options", "OPTIONS")):
        for state in ("basic", "white"):
            imgs = []
            for k in range(3):
                cv = Canvas(600, 150)
                wob = (0, 3, -3)[k]
                if state == "white":
                    def glow(sub):
                        sub.rect((20, 18, 580, 132), rgba((255, 255, 255)), None, 0, radius=50)
                    cv.layer(0.25 + 0.1 * k, glow)
                    size = fit_size(txt, 92, "cond", 540, 9)
                    cv.text((300 + wob, 75), txt, size, rgba((255, 255, 255)), "cond", "mm", 9, rgba(LANE[2 - k % 2]))
                else:
                    word(cv, (300 + wob * 0.5, 75), txt, 86, GOLD, 8, "cond")
                imgs.append(cv.finish())
            at.add_anim(f"{key} {state}", imgs, 1, looped=True)
    at.save_sparrow(out, "main")

    cv = Canvas(850, 480)
    cv.rect((0, 0, 850, 480), rgba((40, 34, 60)), None, 0, radius=24)
    word(cv, (425, 170), "UPDATE NOTICE", 80, GOLD, 7, "cond")
    cv.text((425, 300), "a newer build is out", 34, rgba(PAPER), "bold")
    save_png(out, "shared/images/week54prototype.png", cv.finish())
    out.add("shared/images/week54prototype.png", "png", "periphery", width=850, height=480)
    cv = Canvas(1000, 1000)
    cv.circle(500, 500, 470, rgba((52, 48, 70)), rgba(INK), 20)
    cv.circle(500, 500, 400, rgba(GOLD), rgba(INK), 12)
    word(cv, (500, 460), "BE", 400, PAPER, 24, "cond")
    cv.text((500, 760), "ENGINE", 110, rgba(INK), "cond")
    save_png(out, "images/BrylEngineLogo.png", cv.finish())
    out.add("images/BrylEngineLogo.png", "png", "periphery", width=1000, height=1000)

    at = Atlas("images/campaign_menu_UI_assets")
    cv = Canvas(60, 80)
    cv.rect((14, 6, 46, 44), (0, 0, 0, 0))
    cv.line([(17, 40), (17, 22), (30, 10), (43, 22), (43, 40)], rgba((190, 190, 200)), 7, rgba(INK), 2)
    cv.rect((8, 36, 52, 72), rgba(GOLD), rgba(INK), 3, radius=6)
    cv.circle(30, 52, 5, rgba(INK))
    cv.rect((28, 52, 32, 64), rgba(INK))
    at.add_anim("lock", [cv.finish()], 1, fps=30, looped=True)
    for side, lane in (("left", 0), ("right", 3)):
        for push in (False, True):
            cv = Canvas(50, 80)
            pts = [(44, 6), (44, 74), (6, 40)] if side == "left" else [(6, 6), (6, 74), (44, 40)]
            if push:
                pts = [(25 + (x - 25) * 0.85, 40 + (y - 40) * 0.85) for x, y in pts]
            cv.poly(pts, rgba(light(LANE[lane], 0.5) if push else LANE[lane]), rgba(INK), 3)
            name = f"arrow push {side}" if push else f"arrow {side}"
            fps = 24 if name == "arrow push right" else 30
            at.add_anim(name, [cv.finish()], 1, fps=fps, looped=name != "arrow push right")
    # Each word's picture is as wide as its lettering: the menu puts the right arrow past the picture.
    for txt, col, w in (("EASY", LANE[2], 190), ("NORMAL", GOLD, 290), ("HARD", LANE[3], 200)):
        cv = Canvas(w, 80)
        word(cv, (w / 2, 40), txt, 64, col, 6, "cond")
        at.add_anim(txt, [cv.finish()], 1, fps=30, looped=True)
    at.save_sparrow(out, "main")

    # Narrow enough that the difficulty arrows and words beside it stay on screen.
    cv = Canvas(420, 100)
    word(cv, (210, 50), "THE CRYPT", 78, GOLD, 7, "cond")
    save_png(out, "images/storymenu/week0.png", cv.finish())
    out.add("images/storymenu/week0.png", "png", "main", width=420, height=100)
