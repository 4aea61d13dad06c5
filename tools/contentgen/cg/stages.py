"""Stage layers: flat blocks with depth."""
import math

import numpy as np
from PIL import Image, ImageDraw

from .atlas import Atlas
from .common import save_png, stable_seed
from .draw import INK, LANE, GOLD, Canvas, dark, light, mix, rgba
from .figures import make_figure, Pose
from .chars import anim, effects, dance_pose
from . import pixel as px
from .ui import gradient


def vignette(img, strength=0.45):
    a = np.asarray(img).astype(np.float32)
    h, w = a.shape[:2]
    y = np.linspace(-1, 1, h)[:, None]
    x = np.linspace(-1, 1, w)[None, :]
    v = 1 - strength * np.clip((x * x * 0.6 + y * y) - 0.25, 0, 1)
    a[..., :3] *= v[..., None]
    return Image.fromarray(np.clip(a, 0, 255).astype(np.uint8), img.mode)


def canvas_on(img):
    cv = Canvas(img.size[0], img.size[1], ss=1)
    cv.img = img
    cv.d = ImageDraw.Draw(img)
    return cv


def save_layer(out, rel, img, road, opaque=False, **kw):
    if opaque:
        img = img.convert("RGB")
    save_png(out, rel, img)
    out.add(rel, "png", road, width=img.size[0], height=img.size[1], opaque=opaque, **kw)


def save_frames(out, key, prefix, imgs, min_frames, road, fps=24, looped=False, stem=None, **kw):
    at = Atlas(key)
    at.add_anim(prefix, imgs, min_frames, fps=fps, looped=looped, stem=stem, **kw)
    at.save_sparrow(out, road)


def held(n, make):
    """n frames on twos: make(k, label) is called once per pair."""
    imgs, cache = [], {}
    for k in range(n):
        k2 = k // 2 * 2
        if k2 not in cache:
            cache[k2] = make(k2, f"{k2:04d}" if k2 + 1 >= n else f"{k2:04d}-{k2 + 1:04d}")
        imgs.append(cache[k2])
    return imgs


# -- crypt (week 0) ----------------------------------------------------------------------------------

def crypt(out):
    rng = np.random.default_rng(stable_seed("crypt_wall"))
    W, H = 2600, 1400
    floor_y = 980
    img = Image.new("RGBA", (W, H), rgba((46, 40, 58)))
    cv = canvas_on(img)
    stones = [(70, 62, 84), (64, 56, 78), (76, 68, 90), (58, 52, 72)]
    y = 0
    row = 0
    while y < floor_y:
        bh = 64
        x = -int(rng.integers(0, 120)) if row % 2 else 0
        while x < W:
            bw = int(rng.integers(130, 210))
            col = stones[int(rng.integers(0, len(stones)))]
            cv.rect((x + 3, y + 3, x + bw - 3, y + bh - 3), rgba(col))
            cv.rect((x + 3, y + 3, x + bw - 3, y + 9), rgba(light(col, 0.12)))
            x += bw
        y += bh
        row += 1
    # A frieze of our own simple glyphs under the ceiling.
    cv.rect((0, 110, W, 200), rgba((32, 70, 78)))
    cv.rect((0, 104, W, 112), rgba(GOLD))
    cv.rect((0, 198, W, 206), rgba(GOLD))
    for i, x in enumerate(range(40, W, 110)):
        g = i % 4
        c = rgba(GOLD)
        if g == 0:
            cv.ellipse((x, 130, x + 60, 180), c)
            cv.circle(x + 30, 155, 10, rgba((32, 70, 78)))
        elif g == 1:
            cv.poly([(x, 180), (x + 30, 128), (x + 60, 180)], c)
        elif g == 2:
            cv.line([(x, 170), (x + 15, 140), (x + 30, 170), (x + 45, 140), (x + 60, 170)], c, 8)
        else:
            cv.rect((x + 22, 128, x + 38, 182), c)
            cv.rect((x + 8, 140, x + 52, 150), c)
    # Alcoves left and right, a sealed door in the middle behind the speaker.
    for ax in (330, 2270):
        cv.rect((ax - 150, 420, ax + 150, floor_y), rgba((24, 20, 34)))
        cv.ellipse((ax - 150, 270, ax + 150, 570), rgba((24, 20, 34)))
        cv.rect((ax - 150, 420, ax + 150, floor_y), rgba((24, 20, 34)))
        cv.rect((ax - 60, 700, ax + 60, floor_y), rgba((44, 36, 54)))
        cv.ellipse((ax - 60, 640, ax + 60, 760), rgba((44, 36, 54)))
    dx0, dx1 = 1230, 1690
    cv.rect((dx0 - 40, 300, dx1 + 40, floor_y), rgba(GOLD))
    cv.rect((dx0, 340, dx1, floor_y), rgba((40, 86, 92)))
    cv.rect((dx0 + 30, 370, dx1 - 30, floor_y), rgba((52, 104, 110)))
    cv.line([((dx0 + dx1) / 2, 370), ((dx0 + dx1) / 2, floor_y)], rgba((32, 70, 78)), 8)
    cv.circle((dx0 + dx1) / 2, 560, 70, rgba(GOLD))
    cv.ellipse(((dx0 + dx1) / 2 - 50, 535, (dx0 + dx1) / 2 + 50, 585), rgba((32, 70, 78)))
    cv.circle((dx0 + dx1) / 2, 560, 16, rgba(GOLD))
    # Floor: flagstones in perspective, lighter towards the front.
    fl = gradient(W, H - floor_y, (54, 46, 62), (96, 84, 100))
    img.alpha_composite(fl, (0, floor_y))
    cv.rect((0, floor_y - 6, W, floor_y + 10), rgba((30, 26, 40)))
    vx = W / 2
    for i in range(-14, 15):
        x_far = vx + i * 110
        x_near = vx + i * 320
        cv.line([(x_far, floor_y), (x_near, H)], rgba((44, 38, 52)), 5)
    yy = floor_y
    step = 36
    while yy < H:
        cv.line([(0, yy), (W, yy)], rgba((44, 38, 52)), 4)
        yy += step
        step *= 1.35
    # A soft shadow where the wall meets the floor.
    sa = np.zeros((120, W, 4), np.uint8)
    sa[..., 3] = np.linspace(120, 0, 120)[:, None].astype(np.uint8)
    img.alpha_composite(Image.fromarray(sa, "RGBA"), (0, floor_y + 10))
    img = vignette(img, 0.55)
    cv = canvas_on(img)
    save_layer(out, "shared/images/bg/crypt_wall.png", img, "main", opaque=True)

    def torch_frame(k, label):
        cv = Canvas(120, 300)
        flare = [1.35, 1.2, 1.08, 1.0, 0.96, 1.0, 0.97, 0.94][k]
        sway = [0, 4, -3, 2, -2, 1, -1, 0][k]

        def glow(sub):
            sub.circle(60, 130, 52 * flare, rgba((255, 190, 80)))
        cv.layer(0.28, glow)
        cv.poly([(38, 170), (82, 170), (70, 196), (50, 196)], rgba((70, 60, 70)), rgba(INK), 3)
        cv.rect((54, 196, 66, 290), rgba((60, 52, 62)), rgba(INK), 3)
        cv.rect((40, 250, 80, 262), rgba((60, 52, 62)), rgba(INK), 3)
        top = 170 - 110 * flare
        cv.poly([(40, 170), (80, 170), (76, 140), (60 + sway, top), (44, 140)], rgba((240, 120, 50)), rgba(INK), 2)
        cv.poly([(50, 170), (70, 170), (68, 150), (60 + sway * 0.6, 170 - 70 * flare), (52, 150)],
                rgba((255, 220, 110)))
        return cv.finish()
    save_frames(out, "shared/images/bg/torch", "torch", [torch_frame(k, f"{k:04d}") for k in range(8)], 4, "main")


# -- the default stage -------------------------------------------------------------------------------------

def default_stage(out):
    # The back reaches past the view's right edge when the camera is on the player's side.
    W = 2200
    img = gradient(W, 1100, (28, 24, 40), (52, 44, 66))
    cv = canvas_on(img)
    for x in range(0, W, 160):
        cv.rect((x + 8, 120, x + 152, 1100), rgba((40, 34, 54)))
        cv.rect((x + 8, 120, x + 152, 130), rgba((60, 52, 78)))
    cv.rect((0, 0, W, 90), rgba((20, 18, 28)))
    for x in range(80, W, 220):
        cv.poly([(x - 30, 90), (x + 30, 90), (x + 160, 1100), (x - 160, 1100)], rgba((70, 62, 90)))
        cv.circle(x, 70, 26, rgba((255, 236, 170)), rgba(INK), 4)
    save_layer(out, "shared/images/stageback.png", img, "main", opaque=True)
    img = gradient(2000, 300, (120, 80, 56), (170, 118, 80))
    cv = canvas_on(img)
    for i in range(-10, 11):
        cv.line([(1000 + i * 90, 0), (1000 + i * 130, 300)], rgba((96, 62, 44)), 4)
    for y in (40, 110, 200):
        cv.line([(0, y), (2000, y)], rgba((96, 62, 44)), 3)
    cv.rect((0, 0, 2000, 14), rgba((70, 44, 32)))
    save_layer(out, "shared/images/stagefront.png", img, "main", opaque=True)
    cv = Canvas(2000, 1000, ss=1)
    red, deep = (176, 36, 56), (120, 20, 40)
    for side in (0, 1):
        x0 = 0 if side == 0 else 1640
        for k in range(6):
            fx = x0 + k * 60
            col = red if k % 2 == 0 else deep
            sway = (k - 3) * (6 if side == 0 else -6)
            cv.poly([(fx, 0), (fx + 60, 0), (fx + 60 + sway, 1000), (fx + sway, 1000)], rgba(col))
        edge = 360 if side == 0 else 1640
        cv.line([(edge, 0), (edge + (-20 if side == 0 else 20), 1000)], rgba(INK), 8)
    cv.rect((0, 0, 2000, 130), rgba(deep))
    for x in range(0, 2000, 100):
        cv.ellipse((x, 90, x + 100, 170), rgba(deep))
    cv.rect((0, 0, 2000, 24), rgba(GOLD))
    save_layer(out, "shared/images/stagecurtains.png", cv.finish(), "main", transparentMiddle=True)


# -- periphery stages ---------------------------------------------------------------------------------------

def halloween(out):
    # Wider and taller than the house needs: the camera on the player's side sees past 1600x900.
    W, H = 1680, 960

    def scene(flash):
        sky = gradient(W, H, mix((40, 30, 80), (255, 255, 255), flash)[:3],
                       mix((90, 60, 120), (255, 255, 255), flash * 0.6)[:3])
        cv = canvas_on(sky)
        house = rgba(mix((30, 20, 40), (120, 110, 150), flash))
        cv.poly([(400, H), (400, 380), (800, 150), (1200, 380), (1200, H)], house)
        cv.rect((700, 120, 760, 260), house)
        for wx, wy in ((520, 460), (980, 460), (520, 660), (980, 660), (750, 330)):
            cv.rect((wx, wy, wx + 100, wy + 120), rgba((250, 220, 110)))
            cv.line([(wx + 50, wy), (wx + 50, wy + 120)], house, 8)
        cv.poly([(1350, H), (1380, 500), (1300, 380), (1390, 440), (1420, 300), (1440, 460), (1520, 400),
                 (1450, 520), (1470, H)], house)
        cv.rect((0, 840, W, H), rgba(mix((20, 16, 28), (200, 200, 210), flash)))
        return cv

    imgs = []
    cv = scene(0.0)
    idle = cv.finish()
    imgs = [idle, idle]
    light_imgs = []
    for k, f in enumerate((0.9, 0.6, 0.3, 0.1)):
        cv = scene(f)
        cv.line([(1000 - k * 4, 0), (940, 200), (1010, 260), (930, 520)], rgba((255, 255, 255)), 10 - k * 2)
        light_imgs.append(cv.finish())
    at = Atlas("week2/images/halloween_bg")
    at.add_anim("halloweem bg0", imgs, 2, fps=30, looped=True, stem="halloweem bg")
    at.add_anim("halloweem bg lightning strike", light_imgs, 4)
    at.save_sparrow(out, "periphery")


WINDOW_COLOURS = [(49, 162, 253), (49, 253, 140), (251, 51, 245), (253, 69, 49), (251, 166, 51)]


def philly(out):
    rng = np.random.default_rng(stable_seed("philly"))
    sky = gradient(1400, 700, (24, 20, 70), (110, 70, 140))
    cv = canvas_on(sky)
    for _ in range(80):
        x, y = rng.uniform(0, 1400), rng.uniform(0, 400)
        cv.circle(x, y, rng.uniform(1, 3), rgba((255, 255, 240)))
    save_layer(out, "week3/images/philly/sky.png", sky, "periphery", opaque=True)
    city = Canvas(1400, 700, ss=1)
    windows = []
    x = 0
    while x < 1400:
        bw = int(rng.integers(110, 190))
        top = int(rng.integers(180, 420))
        city.rect((x, top, x + bw - 6, 700), rgba((34, 30, 58)))
        for wy in range(top + 20, 660, 44):
            for wx in range(x + 14, x + bw - 30, 34):
                if rng.random() < 0.55:
                    windows.append((wx, wy, int(rng.integers(0, 5))))
                city.rect((wx, wy, wx + 18, wy + 26), rgba((50, 46, 80)))
        x += bw
    save_layer(out, "week3/images/philly/city.png", city.finish(), "periphery")
    for i in range(5):
        cv = Canvas(1400, 700, ss=1)
        for wx, wy, c in windows:
            if c == i:
                cv.rect((wx, wy, wx + 18, wy + 26), rgba(WINDOW_COLOURS[i]))
        save_layer(out, f"week3/images/philly/win{i}.png", cv.finish(), "periphery")
    img = gradient(2000, 800, (70, 60, 70), (110, 96, 100))
    cv = canvas_on(img)
    for x in range(0, 2000, 200):
        cv.rect((x, 0, x + 20, 560), rgba((60, 50, 60)))
    cv.rect((0, 560, 2000, 620), rgba((50, 44, 50)))
    save_layer(out, "week3/images/philly/behindTrain.png", img, "periphery", opaque=True)
    cv = Canvas(2000, 300, ss=1)
    for car in range(3):
        x0 = car * 670
        cv.rect((x0 + 10, 30, x0 + 650, 270), rgba((120, 140, 160)), rgba(INK), 6, radius=20)
        for wx in range(x0 + 50, x0 + 620, 110):
            cv.rect((wx, 70, wx + 70, 150), rgba((230, 240, 250)), rgba(INK), 3)
        cv.rect((x0 + 10, 190, x0 + 650, 210), rgba(LANE[3]))
    save_layer(out, "week3/images/philly/train.png", cv.finish(), "periphery")
    cv = Canvas(2000, 800, ss=1)
    cv.rect((0, 600, 2000, 800), rgba((60, 56, 66)))
    cv.rect((0, 600, 2000, 616), rgba((150, 146, 150)))
    for x in range(40, 2000, 260):
        cv.rect((x, 700, x + 140, 712), rgba((230, 220, 120)))
    save_layer(out, "week3/images/philly/street.png", cv.finish(), "periphery")


def limo(out):
    img = gradient(2000, 1000, (250, 150, 90), (140, 60, 120))
    cv = canvas_on(img)
    cv.circle(1000, 640, 220, rgba((255, 220, 120)))
    cv.poly([(0, 1000), (0, 760), (400, 700), (900, 780), (1400, 690), (2000, 760), (2000, 1000)],
            rgba((90, 40, 90)))
    save_layer(out, "week4/images/limo/limoSunset.png", img, "periphery", opaque=True)
    cv = Canvas(400, 150)
    cv.poly([(20, 110), (40, 60), (130, 50), (170, 20), (290, 20), (340, 60), (385, 70), (385, 110)],
            rgba(LANE[3]), rgba(INK), 4)
    for wx in (110, 300):
        cv.circle(wx, 115, 26, rgba((40, 36, 44)), rgba(INK), 4)
    cv.poly([(185, 30), (280, 30), (310, 60), (180, 60)], rgba((200, 230, 250)), rgba(INK), 3)
    save_layer(out, "week4/images/limo/fastCarLol.png", cv.finish(), "periphery")

    def limo_frame(prefix, k, col, key):
        cv = Canvas(2000, 350, ss=1)
        y = 120 + (k % 2) * 4
        cv.rect((60, y, 1940, y + 150), rgba(col), rgba(INK), 6, radius=40)
        for wx in range(200, 1800, 220):
            cv.rect((wx, y + 25, wx + 150, y + 75), rgba((60, 40, 70)), rgba(INK), 3, radius=8)
        for wx in (300, 1700):
            cv.circle(wx, y + 160, 50, rgba((40, 36, 44)), rgba(INK), 5)
        for i in range(5):
            lx = (k * 90 + i * 410) % 2000
            cv.line([(lx, 320), (lx + 200, 320)], rgba((255, 255, 255, 180)), 6)
        return cv.finish()
    save_frames(out, "week4/images/limo/bgLimo", "background limo pink",
                [limo_frame("background limo pink", k, (236, 120, 190), "bgLimo") for k in range(2)], 2,
                "periphery", looped=True)
    save_frames(out, "week4/images/limo/limoDrive", "Limo stage",
                [limo_frame("Limo stage", k, (250, 160, 210), "limoDrive") for k in range(2)], 2, "periphery",
                looped=True)
    fig = make_figure("mom", 300, 400, label="DANCER", face=-1)
    fig.base = (236, 120, 190)
    specs = []
    for i in range(30):
        side = -1 if i < 15 else 1
        specs.append((dance_pose(fig, side, (i % 15) // 2 * 2 / 14), None))
    fig.autofit([p for p, _ in specs])
    save_frames(out, "week4/images/limo/limoDancer", "bg dancer sketch PINK",
                anim(fig, "bg dancer sketch PINK", specs, effects), 30, "periphery",
                indices={"danceLeft": list(range(15)), "danceRight": list(range(15, 30))})


def mall(out):
    # Drawn at 0.8 from far left and high up with little scroll, so it must be this big to fill the view.
    W, H = 3200, 1700
    img = gradient(W, H, (200, 200, 220), (150, 140, 170))
    cv = canvas_on(img)
    for x in range(80, W, 380):
        cv.rect((x, 200, x + 300, 560), rgba((120, 110, 140)), rgba(INK), 6)
        cv.rect((x + 20, 220, x + 280, 540), rgba((240, 230, 200)))
    cv.rect((0, 600, W, 640), rgba((230, 60, 70)))
    save_layer(out, "week5/images/christmas/bgWalls.png", img, "periphery", opaque=True)
    cv = Canvas(2000, 1200, ss=1)
    for x0 in (300, 1300):
        cv.poly([(x0, 1200), (x0 + 160, 1200), (x0 + 560, 500), (x0 + 400, 500)], rgba((160, 160, 180)),
                rgba(INK), 6)
        for k in range(10):
            t = k / 10
            cv.line([(x0 + 30 + 400 * t, 1150 - 650 * t), (x0 + 150 + 400 * t, 1150 - 650 * t)], rgba((90, 90, 110)), 4)
    save_layer(out, "week5/images/christmas/bgEscalator.png", cv.finish(), "periphery")

    def tree(evil):
        cv = Canvas(700, 1100, ss=1)
        col = (40, 130, 70) if not evil else (40, 30, 40)
        cv.rect((310, 900, 390, 1100), rgba((110, 70, 40)), rgba(INK), 5)
        for k in range(4):
            top = 120 + k * 190
            half = 140 + k * 70
            cv.poly([(350, top), (350 + half, top + 300), (350 - half, top + 300)], rgba(col), rgba(INK), 6)
        rng = np.random.default_rng(stable_seed("tree" + str(evil)))
        for _ in range(30):
            x, y = rng.uniform(200, 500), rng.uniform(300, 950)
            if abs(x - 350) < (y - 100) * 0.42:
                c = LANE[int(rng.integers(0, 4))] if not evil else (230, 30, 40)
                cv.circle(x, y, 14, rgba(c), rgba(INK), 3)
        if not evil:
            cv.poly([(350, 50), (372, 110), (430, 110), (384, 145), (402, 205), (350, 170), (298, 205), (316, 145),
                     (270, 110), (328, 110)], rgba(GOLD), rgba(INK), 4)
        else:
            for s in (-1, 1):
                cv.circle(350 + s * 60, 520, 26, rgba((255, 230, 90)), rgba(INK), 4)
        return cv.finish()
    save_layer(out, "week5/images/christmas/christmasTree.png", tree(False), "periphery")
    save_layer(out, "week5/images/christmas/evilTree.png", tree(True), "periphery")

    def snow(col, key):
        cv = Canvas(2600, 600, ss=1)
        pts = [(0, 600), (0, 260)]
        for x in range(0, 2601, 200):
            pts.append((x, 230 + 40 * math.sin(x / 300)))
        pts.append((2600, 600))
        cv.poly(pts, rgba(col))
        return cv.finish()
    save_layer(out, "week5/images/christmas/fgSnow.png", snow((244, 248, 255), "christmas/fgSnow"), "periphery")
    save_layer(out, "week5/images/christmas/evilSnow.png", snow((150, 130, 140), "christmas/evilSnow"),
               "periphery")
    W, H = 2240, 1560
    img = gradient(W, H, (40, 10, 20), (90, 20, 40))
    cv = canvas_on(img)
    for x in range(100, W, 300):
        cv.rect((x, 300, x + 180, H), rgba((30, 8, 16)))
    save_layer(out, "week5/images/christmas/evilBG.png", img, "periphery", opaque=True)

    def crowd(prefix, key, rows, col):
        imgs = []
        for k in range(2):
            cv = Canvas(1800, 600, ss=1)
            for r in range(rows):
                for i in range(9):
                    x = 100 + i * 190 + r * 60
                    y = 260 + r * 160 + (12 if (i + k) % 2 else 0)
                    cv.rect((x - 50, y, x + 50, y + 200), rgba(dark(col, 0.1 * r)), rgba(INK), 4, radius=20)
                    cv.circle(x, y - 30, 40, rgba(light(col, 0.5)), rgba(INK), 4)
            imgs.append(cv.finish())
        save_frames(out, key, prefix, imgs, 2, "periphery")
    crowd("Upper Crowd Bob", "week5/images/christmas/upperBop", 1, (120, 150, 220))
    crowd("Bottom Level Boppers", "week5/images/christmas/bottomBop", 2, (220, 120, 140))
    fig = make_figure("santa", 600, 800, label="SANTA", color=(220, 40, 50))
    specs = [(Pose(eyes="wide", mouth="o", dx=[3, -3, 2, -2][k], arm_l=(-150, 160), arm_r=(150, -160)), None)
             for k in range(4)]
    fig.autofit([p for p, _ in specs])
    save_frames(out, "week5/images/christmas/santa", "santa idle in fear",
                anim(fig, "santa idle in fear", specs, effects), 2, "periphery")


def pixel_scene(w, h, draw, key):
    arr = np.zeros((h, w, 4), np.uint8)
    img = Image.fromarray(arr, "RGBA")
    cv = canvas_on(img)
    draw(cv)
    return px.to_image(np.asarray(cv.img).copy())


def school(out):
    # The play screen stretches every layer to six times the sky's width, so they all share one size; it
    # is wide and tall enough that the street reaches the view's right and bottom edges on the player's side.
    W, H = 296, 164

    def sky(cv):
        cv.img.paste(gradient(W, H, (120, 190, 250), (250, 220, 240)), (0, 0))
        cv.d = ImageDraw.Draw(cv.img)
        for x, y in ((30, 20), (150, 35), (210, 15), (266, 30)):
            cv.rect((x, y, x + 36, y + 8), rgba((255, 255, 255)))
    save_layer(out, "week6/images/weeb/weebSky.png", pixel_scene(W, H, sky, "weebSky"), "periphery",
               pixelArt=True)

    def school_b(cv):
        cv.rect((40, 40, 216, 110), rgba((240, 200, 170)))
        cv.rect((40, 40, 216, 46), rgba((200, 90, 90)))
        cv.rect((112, 20, 144, 40), rgba((240, 200, 170)))
        cv.circle(128, 30, 6, rgba((255, 255, 255)))
        for x in range(50, 210, 20):
            cv.rect((x, 56, x + 10, 68), rgba((110, 170, 230)))
            cv.rect((x, 80, x + 10, 92), rgba((110, 170, 230)))
    save_layer(out, "week6/images/weeb/weebSchool.png", pixel_scene(W, H, school_b, "weebSchool"),
               "periphery", pixelArt=True)

    def street(cv):
        cv.rect((0, 110, W, H), rgba((150, 140, 150)))
        cv.rect((0, 110, W, 113), rgba((210, 200, 200)))
        for x in range(0, W, 32):
            cv.rect((x + 4, 126, x + 20, 128), rgba((250, 250, 250)))
    save_layer(out, "week6/images/weeb/weebStreet.png", pixel_scene(W, H, street, "weebStreet"), "periphery",
               pixelArt=True)

    def trees_back(cv):
        for x in range(10, W, 40):
            cv.rect((x + 14, 80, x + 20, 110), rgba((120, 80, 60)))
            cv.circle(x + 17, 72, 16, rgba((250, 170, 200)))
    save_layer(out, "week6/images/weeb/weebTreesBack.png", pixel_scene(W, H, trees_back, "weebTreesBack"),
               "periphery", pixelArt=True)

    at = Atlas("week6/images/weeb/weebTrees")
    for k in range(19):
        sway = int(round(3 * math.sin(2 * math.pi * k / 19)))

        def tree(cv, sway=sway):
            cv.rect((122, 150, 134, 256), rgba((120, 80, 60)))
            cv.circle(128 + sway, 110, 60, rgba((250, 160, 196)))
            cv.circle(96 + sway, 130, 34, rgba((240, 140, 180)))
            cv.circle(160 + sway, 130, 34, rgba((240, 140, 180)))
        a = np.asarray(pixel_scene(W, 256, tree, "weebTrees")).copy()
        at.add_frame(f"trees_{k}", px.to_image(a))
    at.save_packer(out, "periphery", 19)

    rng = np.random.default_rng(stable_seed("petals"))
    pts = rng.random((52, 2))
    imgs = []
    for k in range(4):
        a = np.zeros((H, W, 4), np.uint8)
        for x, y in pts:
            xx = int(x * (W - 6) + k * 3) % (W - 4)
            yy = int(y * (H - 4) + k * 6) % (H - 4)
            a[yy:yy + 2, xx:xx + 3] = rgba((255, 180, 210))
        imgs.append(px.to_image(a))
    save_frames(out, "week6/images/weeb/petals", "PETALS ALL", imgs, 2, "periphery", looped=True)

    def girls(scared):
        frames = []
        for k in range(30):
            side = -1 if k < 15 else 1
            t = (k % 15) / 14
            bob = int(round(2 * (1 - t) ** 2))
            a = np.zeros((40, 100, 4), np.uint8)
            for i, col in enumerate(((250, 180, 120), (180, 220, 120), (150, 180, 250))):
                x = 14 + i * 30 + (side * int(round(2 * math.sin(math.pi * t))) if not scared else 0)
                y = 10 + bob + (i % 2)
                a[y:y + 8, x:x + 8] = rgba((250, 226, 200))
                a[y - 2:y + 2, x - 1:x + 9] = rgba((120, 70, 40) if i != 1 else (40, 30, 40))
                a[y + 8:y + 24, x - 2:x + 10] = rgba(col)
                if scared:
                    a[y + 3, x + 2] = rgba(INK)
                    a[y + 3, x + 5] = rgba(INK)
                    a[y + 6, x + 3:x + 5] = rgba(INK)
            frames.append(px.to_image(a))
        return frames
    at = Atlas("week6/images/weeb/bgFreaks")
    halves = {"danceLeft": list(range(14)), "danceRight": list(range(15, 30))}
    at.add_anim("BG girls group", girls(False), 30, indices=halves)
    at.add_anim("BG fangirls dissuaded", girls(True), 30, indices=halves)
    at.save_sparrow(out, "periphery")

    # Scaled 6x about its middle without a new hitbox, so growing it grows every side: the school is drawn
    # (dx, dy) further in to stay where it was, and the larger frame covers the player's side of the view.
    ew, eh, dx, dy = 312, 218, 5, 20
    imgs = []
    for k in range(4):
        def evil(cv, k=k):
            cv.img.paste(gradient(ew, eh, (20, 0, 10), (90, 10, 30)), (0, 0))
            cv.d = ImageDraw.Draw(cv.img)
            cv.rect((60 + dx, 50 + dy, 240 + dx, 140 + dy), rgba((60, 20, 30)))
            for x in range(70, 230, 24):
                cv.rect((x + dx, 66 + dy, x + dx + 12, 80 + dy),
                        rgba((250, 40, 60) if (x // 24 + k) % 3 else (120, 10, 20)))
            cv.rect((0, 140 + dy, ew, eh), rgba((30, 10, 16)))
        a = np.asarray(pixel_scene(ew, eh, evil, "animatedEvilSchool")).copy()
        imgs.append(px.to_image(a))
    save_frames(out, "week6/images/weeb/animatedEvilSchool", "background 2", imgs, 2, "periphery", looped=True)


def stages(out):
    crypt(out)
    default_stage(out)
    halloween(out)
    philly(out)
    limo(out)
    mall(out)
    school(out)
