"""Dialogue pieces, the easter-egg pause screen and the modchart fixture pictures."""
import math

import numpy as np
from PIL import ImageDraw

from .atlas import Atlas
from .common import save_png
from .draw import INK, PAPER, LANE, GOLD, CHAR, Canvas, dark, draw_arrow, mix, rgba, rotate_about
from .figures import make_figure, Pose
from .chars import anim, effects
from .ui import word, gradient
from . import pixel as px
from .stages import save_frames, save_layer


def pixel_box(w, h, fill, border, jag=False):
    a = np.zeros((h, w, 4), np.uint8)
    if w < 4 or h < 4:
        return a
    a[:, :] = rgba(border)
    a[2:-2, 2:-2] = rgba(fill)
    if jag:
        for x in range(0, w, 6):
            a[0:3, x:x + 3] = 0
            a[-3:, x + 3:x + 6] = 0
    return a


def dialogue_box(out, key, prefix, frames, fill, border, jag=False):
    """A box that grows open over the frames; the last frame is the open box. The box sits in the
    lower part of each frame so that, drawn 5.4 times from y 45, the typed text at y 500 lands in it."""
    W, H = 230, 110
    imgs = []
    for k in range(frames):
        t = min(1.0, (k + 1) / (frames - 1)) if frames > 1 else 1.0
        w = max(6, int(round(220 * t)))
        h = max(6, int(round(38 * min(1.0, 0.4 + t))))
        a = np.zeros((H, W, 4), np.uint8)
        box = pixel_box(w, h, fill, border, jag)
        px.place(a, box, (W - w) // 2, 70 + (38 - h) // 2)
        if t >= 1.0:
            tail = np.zeros((8, 10, 4), np.uint8)
            for r in range(8):
                tail[r, r // 2:10 - r // 2] = rgba(border)
            px.place(a, tail, 40, 64)
        imgs.append(px.to_image(a))
    save_frames(out, key, prefix, imgs, frames, "periphery")


def portrait(out, key, prefix, col, label, hair):
    imgs = []
    for k in range(4):
        slide = int(round((1 - k / 3) * 12))
        face = Canvas(130, 130, ss=1)
        cx = 65 + slide
        face.rect((cx - 34, 30, cx + 34, 100), rgba((250, 226, 200)), rgba(INK), 2)
        face.rect((cx - 38, 20, cx + 38, 44), rgba(hair), rgba(INK), 2)
        face.rect((cx - 20, 58, cx - 10, 70), rgba(INK))
        face.rect((cx + 10, 58, cx + 20, 70), rgba(INK))
        face.rect((cx - 10, 84, cx + 10, 88), rgba(INK))
        face.rect((cx - 46, 100, cx + 46, 130), rgba(col), rgba(INK), 2)
        b = np.asarray(face.finish()).copy()
        tag = px.pixel_text(label, 8, (255, 255, 255), INK, pad=0)
        px.place(b, tag, 65 - tag.shape[1] // 2, 112)
        imgs.append(px.to_image(b))
    save_frames(out, key, prefix, imgs, 2, "periphery")


def dialogue(out):
    dialogue_box(out, "shared/images/weeb/pixelUI/dialogueBox-pixel", "Text Box Appear", 5, PAPER, (60, 40, 50))
    dialogue_box(out, "shared/images/weeb/pixelUI/dialogueBox-senpaiMad", "SENPAI ANGRY IMPACT SPEECH", 5, PAPER,
                 (200, 30, 40), jag=True)
    dialogue_box(out, "shared/images/weeb/pixelUI/dialogueBox-evil", "Spirit Textbox spawn", 12, (10, 0, 6),
                 (200, 20, 40))
    portrait(out, "shared/images/weeb/senpaiPortrait", "Senpai Portrait Enter", CHAR["senpai"], "SENPAI", (250, 200, 90))
    portrait(out, "shared/images/weeb/bfPortrait", "Boyfriend portrait enter", CHAR["bf"], "BF", (40, 80, 200))
    imgs = []
    cache = {}
    for k in range(24):
        k2 = k // 2 * 2
        if k2 not in cache:
            t = k2 / 22
            cv = Canvas(200, 200, ss=1)
            cv.circle(100, 100, 40 + 55 * t, rgba(mix((250, 60, 70), (255, 255, 255), t)))
            cv.rect((76, 70, 124, 130), rgba((250, 226, 200)), rgba(INK), 2)
            cv.rect((72, 60, 128, 80), rgba((250, 200, 90)), rgba(INK), 2)
            cv.rect((84, 92, 92, 100), rgba(INK))
            cv.rect((108, 92, 116, 100), rgba(INK))
            cv.rect((94, 114, 106, 118 + int(8 * t)), rgba(INK))
            a = np.asarray(cv.finish()).copy()
            cache[k2] = px.to_image(a)
        imgs.append(cache[k2])
    save_frames(out, "shared/images/weeb/senpaiCrazy", "Senpai Pre Explosion", imgs, 2, "periphery")
    cv = Canvas(110, 110, ss=1)
    cv.rect((20, 14, 90, 100), rgba((40, 20, 30)), rgba((200, 20, 40)), 2)
    cv.rect((34, 44, 50, 56), rgba((250, 40, 60)))
    cv.rect((60, 44, 76, 56), rgba((250, 40, 60)))
    cv.rect((40, 74, 70, 80), rgba((250, 40, 60)))
    save_layer(out, "shared/images/weeb/spiritFaceForward.png", cv.finish(), "periphery", pixelArt=True)
    cv = Canvas(40, 40, ss=1)
    cv.rect((4, 14, 26, 30), rgba((255, 255, 255)), rgba(INK), 2)
    cv.rect((20, 16, 38, 22), rgba((255, 255, 255)), rgba(INK), 2)
    save_layer(out, "shared/images/weeb/pixelUI/hand_textbox.png", cv.finish(), "periphery", pixelArt=True)


def pause_alt(out):
    img = gradient(1280, 720, (30, 40, 90), (90, 40, 120))
    cv = Canvas(1280, 720, ss=1)
    cv.img = img
    cv.d = ImageDraw.Draw(img)
    for i in range(12):
        cv.rect((i * 120, 0, i * 120 + 60, 720), rgba((44, 50, 104)))
    word(cv, (640, 120), "PAUSED", 110, PAPER, 9, "cond")
    save_layer(out, "shared/images/pauseAlt/pauseBG.png", img, "periphery", opaque=True)
    fig = make_figure("bf", 500, 500)
    specs = [(Pose(tilt=8 * math.sin(k * math.pi / 2), dy=-6 * abs(math.sin(k * math.pi / 4)), mouth="grin",
                   arm_l=(-140, -170), arm_r=(40 + 20 * (k % 2), 20)), None) for k in range(4)]
    fig.autofit([p for p, _ in specs])
    save_frames(out, "shared/images/pauseAlt/bfLol", "funnyThing", anim(fig, "funnyThing", specs, effects), 2,
                "periphery", fps=13, looped=True)
    at = Atlas("shared/images/pauseAlt/pauseUI")
    for name, txt, col in (("bluereplay", "REPLAY", (60, 150, 250)), ("yellowreplay", "REPLAY", GOLD),
                           ("bluecancel", "CANCEL", (60, 150, 250)), ("cancelyellow", "CANCEL", GOLD)):
        cv = Canvas(300, 150)
        cv.rect((10, 20, 290, 130), rgba(col), rgba(INK), 5, radius=30)
        word(cv, (150, 75), txt, 60, PAPER, 6, "cond", max_w=260)
        at.add_anim(name, [cv.finish()], 1, looped=True)
    at.save_sparrow(out, "periphery")


def modchart_pictures(out):
    for name, (w, h) in (("bigSprite", (2560, 1440)), ("smallSprite", (640, 360))):
        img = gradient(w, h, (60, 40, 110), (30, 110, 120))
        cv = Canvas(w, h, ss=1)
        cv.img = img
        cv.d = ImageDraw.Draw(img)
        k = w / 640
        for i in range(8):
            cv.rect((i * 80 * k, 0, i * 80 * k + 40 * k, 20 * k), rgba(LANE[i % 4]))
        cv.rect((20 * k, 40 * k, w - 20 * k, h - 20 * k), rgba((0, 0, 0, 0)), rgba(PAPER), 4 * k)
        img2 = cv.img
        cv2 = Canvas(w, h, ss=1)
        cv2.img = img2
        cv2.d = ImageDraw.Draw(img2)
        for lane in range(4):
            draw_arrow(cv2, w / 2 + (lane - 1.5) * 130 * k, h / 2 + 10 * k, 110 * k, lane, LANE[lane], INK, 6 * k)
        rel = f"data/modchart-test/{name}.png"
        save_png(out, rel, img2.convert("RGB"))
        out.add(rel, "png", "periphery", width=w, height=h, exact=True, opaque=True)
    at = Atlas("data/modchart-test/animSprite")
    spin = []
    for k in range(8):
        cv = Canvas(200, 200)
        a = k / 8 * 360
        pts = rotate_about([(100, 30), (170, 100), (100, 170), (30, 100)], 100, 100, a)
        cv.poly(pts, rgba(LANE[k % 4]), rgba(INK), 5)
        spin.append(cv.finish())
    at.add_anim("spin", spin, 4)
    blink = []
    for k in range(2):
        cv = Canvas(200, 200)
        cv.circle(100, 100, 70, rgba(GOLD if k == 0 else dark(GOLD, 0.5)), rgba(INK), 5)
        blink.append(cv.finish())
    at.add_anim("blink", blink, 2)
    at.save_sparrow(out, "periphery")
