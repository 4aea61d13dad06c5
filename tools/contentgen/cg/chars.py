"""Character atlases, offset files, health icons, menu characters and the title dancer."""
import math

import numpy as np
from PIL import Image

from .atlas import Atlas
from .common import save_png, write_text, stable_seed
from .draw import INK, DIRS, CHAR, Canvas, light, rgba
from .figures import (Pose, make_figure, idle_pose, sing_pose, miss_pose, sing_marker, render)

EDGE = 2


def inside_cell(where, img):
    """A figure frame must leave its cell's outer pixels clear, or the drawing shows a hard cut there."""
    a = np.asarray(img.getchannel("A"))
    sides = {"top": a[:EDGE], "bottom": a[-EDGE:], "left": a[:, :EDGE], "right": a[:, -EDGE:]}
    touched = [name for name, ring in sides.items() if ring.max() > 0]
    if touched:
        raise ValueError(f"{where}: the drawing reaches the cell's {', '.join(touched)} edge")


def anim(fig, prefix, specs, fx=None, key=""):
    """Frames for one animation. specs is a list of (pose, effect) per frame; runs of equal
    entries are drawn once, so held poses share a rectangle."""
    out = []
    i = 0
    while i < len(specs):
        j = i
        k0 = specs[i][0].key() + repr(specs[i][1])
        while j + 1 < len(specs) and specs[j + 1][0].key() + repr(specs[j + 1][1]) == k0:
            j += 1
        pose, effect = specs[i]
        img = render(fig, pose, (lambda cv, e=effect, p=pose: fx(cv, fig, p, e)) if fx and effect else None)
        inside_cell(f"{key or prefix} {i:04d}", img)
        out.extend([img] * (j - i + 1))
        i = j + 1
    return out


def twos(n):
    """Frame k shows pose k rounded down to even: animation on twos."""
    return [k // 2 * 2 for k in range(n)]


def effects(cv, fig, pose, e):
    kind = e[0]
    sk = fig.skeleton(pose)
    hx, hy = sk["head"]
    r = fig.head_r * fig.U
    if kind == "arrow":
        sing_marker(cv, fig, e[1], e[2], pose=pose)
    elif kind == "miss":
        sing_marker(cv, fig, e[1], 0.6, greyed=True, pose=pose)
        x, y = hx + (fig.face or 1) * -r * 1.4, hy - r * 0.9
        cv.line([(x - r * 0.28, y - r * 0.28), (x + r * 0.28, y + r * 0.28)], (235, 60, 70, 255), r * 0.14,
                INK, 2)
        cv.line([(x - r * 0.28, y + r * 0.28), (x + r * 0.28, y - r * 0.28)], (235, 60, 70, 255), r * 0.14,
                INK, 2)
        d = (hx + (fig.face or 1) * r * 1.1, hy - r * 0.2 + e[2] * r * 0.3)
        cv.poly([(d[0], d[1] - r * 0.3), (d[0] + r * 0.15, d[1]), (d[0] - r * 0.15, d[1])], (120, 200, 255, 255))
        cv.circle(d[0], d[1] + r * 0.02, r * 0.15, (120, 200, 255, 255))
    elif kind == "text":
        size = e[2]
        y = max(size * 0.7, hy - r * 1.9)
        cv.text((min(max(hx, size * 1.5), fig.w - size * 1.5), y), e[1], size, rgba(e[3]), "bold", "mm", size * 0.1)
    elif kind == "ghost":
        gx, gy, ga = fig.cx + e[1] * fig.U, fig.ground - e[2] * fig.U, e[3]
        gr = fig.U * 0.09

        def ghost(sub):
            sub.circle(gx, gy, gr, (240, 244, 255, 255), INK, 2)
            sub.poly([(gx - gr, gy), (gx + gr, gy), (gx + gr * 0.9, gy + gr * 1.5), (gx + gr * 0.3, gy + gr * 1.1),
                      (gx - gr * 0.3, gy + gr * 1.5), (gx - gr * 0.9, gy + gr * 1.1)], (240, 244, 255, 255))
            for s in (-1, 1):
                sub.circle(gx + s * gr * 0.38, gy - gr * 0.1, gr * 0.16, rgba(INK))
        cv.layer(ga, ghost)
        if len(e) > 4:
            cv.text((fig.w / 2, fig.h * 0.12), e[4], e[5], (255, 255, 255, 255), "bold", "mm", e[5] * 0.1)
    elif kind == "tear":
        x, y = hx + r * 0.45, hy + r * (0.1 + e[1] * 0.9)
        cv.circle(x, y, r * 0.1, (120, 200, 255, 255), INK, 1.5)
    elif kind == "wind":
        for k in range(4):
            y = hy - r + k * r * 0.8
            x0 = (e[1] * 37 + k * 53) % (fig.w * 0.6) + fig.w * 0.2
            cv.line([(x0, y), (x0 + fig.w * 0.18, y)], (220, 230, 255, 200), 3, None, 0)
    elif kind == "shake":
        for s in (-1, 1):
            x = hx + s * r * 1.6
            cv.line([(x, hy - r * 0.5), (x + s * r * 0.3, hy), (x, hy + r * 0.5)], (255, 255, 255, 230), 3, INK, 1.5)


# A sing hits its pose on the first frame and settles back a step on each of the next.
SETTLE = [1.0, 0.93, 0.89, 0.87]


def sing_specs(fig, lane, n=4):
    return [(sing_pose(fig, lane, SETTLE[min(k, 3)]), ("arrow", lane, SETTLE[min(k, 3)])) for k in range(n)]


def miss_specs(fig, lane, n=4):
    """A miss slumps a little further on each frame while the sweat drop slides down."""
    return [(miss_pose(fig, lane, 1.0 - 0.07 * min(k, 3)), ("miss", lane, min(k, 3) / 3)) for k in range(n)]


def idle_specs(fig, n, amp=1.0):
    return [(idle_pose(fig, k2 / (n - 1), amp), None) for k2 in twos(n)]


def scared_pose(fig, k):
    f = fig.face or 1
    j = [3, -3, 2, -2][k % 4]
    return Pose(dx=j, lean=-f * 4, eyes="wide", mouth="o", arm_l=(-150, 160), arm_r=(150, -160), bob=0.02,
                hair=0.1 * j / 3)


# -- the four stage characters ----------------------------------------------------------------

def bf_atlas():
    fig = make_figure("bf", 300, 300)
    at = Atlas("shared/images/characters/BOYFRIEND", trim=EDGE)
    at.add_anim("BF idle dance", anim(fig, "BF idle dance", idle_specs(fig, 14), effects), 11)
    for lane in (2, 0, 3, 1):
        d = DIRS[lane]
        at.add_anim(f"BF NOTE {d}0", anim(fig, f"BF NOTE {d}", sing_specs(fig, lane), effects), 2,
                    stem=f"BF NOTE {d}", distinct=True)
    for lane in (2, 0, 3, 1):
        d = DIRS[lane]
        at.add_anim(f"BF NOTE {d} MISS", anim(fig, f"BF NOTE {d} MISS", miss_specs(fig, lane), effects), 2,
                    distinct=True)
    f = fig.face
    hey = [(Pose(arm_l=(-150, -170), arm_r=(150, 170), mouth="grin", stretch=1.05 - 0.03 * (k >= 2), bob=-0.01),
            ("text", "HEY!", 40 if k < 2 else 34, (255, 220, 90))) for k in range(4)]
    at.add_anim("BF HEY", anim(fig, "BF HEY", hey, effects), 2)
    at.add_anim("BF dies", anim(fig, "BF dies", death_specs(fig), effects), 13)
    loop = []
    for k2 in twos(12):
        ph = math.sin(2 * math.pi * k2 / 12)
        loop.append((lying_pose(fig), ("ghost", -f * 0.18, 0.55 + 0.04 * ph, 0.75)))
    at.add_anim("BF Dead Loop", anim(fig, "BF Dead Loop", loop, effects), 2, looped=True, max_frames=14)
    conf = []
    for k2 in twos(12):
        t = k2 / 11
        p = lying_pose(fig)
        p.glow = 0.2 + 0.6 * t
        conf.append((p, ("ghost", -f * 0.18, 0.55 + 0.3 * t, max(0.0, 0.8 - 0.8 * t), "RETRY", 26 + 14 * t)))
    at.add_anim("BF Dead confirm", anim(fig, "BF Dead confirm", conf, effects), 2)
    at.add_anim("BF idle shaking", anim(fig, "BF idle shaking", [(scared_pose(fig, k), ("shake",)) for k in range(4)],
                                        effects), 2, looped=True)
    return at, ["idle", "singUP", "singLEFT", "singRIGHT", "singDOWN", "singUPmiss", "singLEFTmiss",
                "singRIGHTmiss", "singDOWNmiss", "hey", "firstDeath", "deathLoop", "deathConfirm", "scared"]


def lying_pose(fig):
    f = fig.face or 1
    return Pose(rot=-f * 84, dx=f * 0.36 * fig.U, eyes="x", mouth="flat", arm_l=(-20, -10), arm_r=(20, 10))


def death_specs(fig):
    f = fig.face or 1
    specs = []
    for k2 in twos(24):
        t = k2 / 23
        if t < 0.25:            # flinch
            u = t / 0.25
            p = Pose(eyes="x", mouth="o", arm_l=(-150 + 40 * u, -170), arm_r=(150 - 40 * u, 170),
                     dy=-0.05 * fig.U * math.sin(math.pi * u), lean=-f * 6 * u)
            e = None
        elif t < 0.55:          # topple backwards
            u = (t - 0.25) / 0.3
            ease = u * u
            p = Pose(eyes="x", mouth="o", rot=-f * 84 * ease, dx=f * 0.36 * fig.U * ease,
                     arm_l=(-110 + 90 * u, -120 + 110 * u), arm_r=(110 - 90 * u, 120 - 110 * u))
            e = None
        else:                   # down; the soul starts to rise
            u = (t - 0.55) / 0.45
            p = lying_pose(fig)
            e = ("ghost", -f * 0.18, 0.25 + 0.3 * u, 0.25 + 0.5 * u)
        specs.append((p, e))
    return specs


def gf_atlas():
    fig = make_figure("gf", 500, 450)
    at = Atlas("shared/images/characters/GF_assets", trim=EDGE)
    at.add_anim("GF Cheer", anim(fig, "GF Cheer", [
        (Pose(arm_l=(-150, -175), arm_r=(150, 175), mouth="grin", bob=-0.01 * (k < 2), thump=1.0 * (k < 2)),
         ("text", "YAY!", 44 if k < 2 else 38, (255, 220, 90))) for k in range(4)], effects), 2)
    names = {0: "GF left note", 3: "GF Right Note", 2: "GF Up Note", 1: "GF Down Note"}
    for lane in (0, 3, 2, 1):
        at.add_anim(names[lane], anim(fig, names[lane], sing_specs(fig, lane), effects), 2, distinct=True)
    sad = []
    for k2 in twos(13):
        t = k2 / 12
        sad.append((Pose(tilt=14, bob=0.02, eyes="sad", mouth="frown", arm_l=(-5, 20), arm_r=(5, -20), hair=0.05),
                    ("tear", t)))
    at.add_anim("gf sad", anim(fig, "gf sad", sad, effects), 13, indices={"sad": list(range(13))})
    dance = []
    for i in range(31):
        if i == 30:
            dance.append((dance_pose(fig, 1, 1.0), None))
            continue
        side = -1 if i < 15 else 1
        k2 = (i % 15) // 2 * 2
        dance.append((dance_pose(fig, side, k2 / 14), None))
    at.add_anim("GF Dancing Beat", anim(fig, "GF Dancing Beat", dance, effects), 31,
                indices=dance_halves("danceLeft", "danceRight"), exact=31)
    blow = [(Pose(hair=-1.3 + 0.15 * math.sin(k * math.pi / 2), eyes="closed", mouth="o", arm_l=(-40, -150),
                  arm_r=(30, 10), lean=3), ("wind", k)) for k in range(4)]
    at.add_anim("GF Dancing Beat Hair blowing", anim(fig, "GF Dancing Beat Hair blowing", blow, effects), 4,
                looped=True, indices={"hairBlow": list(range(4))})
    land = []
    for k2 in twos(12):
        t = k2 / 11
        h = -1.3 * (1 - t) + 0.25 * math.sin(math.pi * t) * (1 - t)
        land.append((Pose(hair=h, eyes="open" if t > 0.4 else "closed", arm_l=(-40 + 25 * t, -150 + 144 * t),
                          arm_r=(30 - 18 * t, 10 - 5 * t), lean=3 * (1 - t)), None))
    at.add_anim("GF Dancing Beat Hair Landing", anim(fig, "GF Dancing Beat Hair Landing", land, effects), 12,
                indices={"hairFall": list(range(12))})
    at.add_anim("GF FEAR", anim(fig, "GF FEAR", [(scared_pose(fig, k), ("shake",)) for k in range(4)], effects), 2,
                looped=True)
    return at, ["cheer", "singLEFT", "singRIGHT", "singUP", "singDOWN", "sad", "danceLeft", "danceRight",
                "hairBlow", "hairFall", "scared"]


def dance_halves(left, right):
    """The girlfriend's two dance halves: frame 30 then 0-14, and 15-29."""
    return {left: [30] + list(range(15)), right: list(range(15, 30))}


def dance_pose(fig, side, t):
    """Half a dance: sway to one side and back, head-bob on the beat."""
    s = math.sin(math.pi * t)
    e = (1 - t) ** 2
    up = side * (70 + 60 * s)
    arm_l = (up, up + side * 20) if side < 0 else (-20 - 10 * s, -10)
    arm_r = (up, up + side * 20) if side > 0 else (20 + 10 * s, 10)
    return Pose(lean=side * 6 * s, tilt=side * 9 * s, bob=0.03 * e, hair=-side * 0.55 * s, thump=e,
                arm_l=arm_l, arm_r=arm_r, mouth="smile" if s < 0.5 else "open")


def drevmaw_atlas():
    fig = make_figure("drevmaw", 450, 550)
    at = Atlas("shared/images/characters/drevmaw", trim=EDGE)
    at.add_anim("Quenlor Idle", anim(fig, "Quenlor Idle", idle_specs(fig, 12, 1.2), effects), 2)
    for lane, name in ((2, "Up"), (3, "Right"), (1, "Down"), (0, "Left")):
        at.add_anim(f"Quenlor {name}", anim(fig, f"Quenlor {name}", sing_specs(fig, lane), effects), 2,
                    distinct=True)
    return at, ["idle", "singUP", "singRIGHT", "singDOWN", "singLEFT"]


def dad_atlas():
    fig = make_figure("dad", 350, 650)
    at = Atlas("shared/images/characters/DADDY_DEAREST", trim=EDGE)
    at.add_anim("Dad idle dance", anim(fig, "Dad idle dance", idle_specs(fig, 12), effects), 2)
    for lane in (2, 3, 1, 0):
        d = DIRS[lane]
        at.add_anim(f"Dad Sing Note {d}", anim(fig, f"Dad Sing Note {d}", sing_specs(fig, lane), effects), 2,
                    distinct=True)
    return at, ["idle", "singUP", "singRIGHT", "singDOWN", "singLEFT"]


def characters(out):
    road = {"bf": "main", "gf": "main", "drevmaw": "main", "dad": "periphery"}
    for cid, build, png in (("bf", bf_atlas, "BOYFRIEND"), ("gf", gf_atlas, "GF_assets"),
                            ("drevmaw", drevmaw_atlas, "drevmaw"), ("dad", dad_atlas, "DADDY_DEAREST")):
        at, offsets = build()
        page = at.save_sparrow(out, road[cid], extra={"character": cid, "clearEdge": EDGE})
        # Looked up through the default tree when no week is current; byte-identical to the shared one.
        src = out.path(f"shared/images/characters/{png}.png")
        with open(src, "rb") as fh:
            data = fh.read()
        with open(out.claim(f"images/characters/{png}.png"), "wb") as fh:
            fh.write(data)
        out.add(f"images/characters/{png}.png", "png", "periphery", width=page.size[0], height=page.size[1],
                sameAs=f"assets/shared/images/characters/{png}.png")
        rel = f"shared/images/characters/{cid}Offsets.txt"
        write_text(out, rel, "".join(f"{name} 0 0\n" for name in offsets))
        out.add(rel, "offsets", road[cid], animations=offsets)
    vanish(out)


def vanish(out):
    """Drevmaw dissolving into motes, drawn at the stage figure's scale so it lines up when placed
    250 px up and left of the opponent."""
    stage = make_figure("drevmaw", 450, 550)
    fig = make_figure("drevmaw", 700, 800, fit=False, cx=250 + 225, ground=250 + stage.ground, height=stage.U)
    fig.fit = stage.fit
    rng = np.random.default_rng(stable_seed("vanish"))
    block = 10
    gw, gh = 700 // block, 800 // block
    # Each block's moment to vanish: from the feet up, with some scatter.
    order = rng.random((gh, gw)) * 0.35 + np.linspace(0.65, 0, gh)[:, None]
    motes = rng.random((60, 3))
    at = Atlas("shared/images/characters/Quenlor Vanish", trim=EDGE)
    frames = []
    cache = {}
    for i in range(24):
        k2 = i // 2 * 2
        if k2 not in cache:
            t = k2 / 22
            pose = Pose(glow=min(0.9, t * 1.3), eyes="closed", mouth="o", arm_l=(-150, -170), arm_r=(150, 170),
                        stretch=1.0 + 0.05 * t)
            img = render(fig, pose)
            a = np.asarray(img).copy()
            mask = np.repeat(np.repeat(order < t * 1.15, block, 0), block, 1)[:800, :700]
            a[mask] = 0
            img = Image.fromarray(a, "RGBA")
            cv = Canvas(700, 800)
            cv.paste(img, (0, 0))
            for mx, my, ms in motes:
                if my < t * 1.3:
                    # Motes rise over the figure's own column and stay clear of the cell's sides.
                    r = 3 + ms * 6
                    x = 262 + r + mx * (426 - 2 * r)
                    y = 780 - (t * 1.3 - my) * 700 - my * 200
                    if 10 < y < 790:
                        cv.circle(x, y, r, (255, 240, 170, int(255 * max(0.2, 1 - t))))
            cache[k2] = cv.finish()
            inside_cell(f"Full Vanish instance {k2:04d}", cache[k2])
        frames.append(cache[k2])
    at.add_anim("Full Vanish instance", frames, 12)
    at.save_sparrow(out, "main", extra={"clearEdge": EDGE})


# -- health icons -------------------------------------------------------------------------------

def icon_face(cid, losing, pixel=False):
    """One 150x150 icon frame: the character's head silhouette, worried when losing."""
    size = 150 if not pixel else 30
    cv = Canvas(size, size, ss=2 if not pixel else 1)
    col = CHAR.get({"bf-old": "bf", "bf-pixel": "bf"}.get(cid, cid), (200, 200, 200))
    k = size / 150.0
    cx, cy, r = 75 * k, 72 * k, 46 * k
    if cid in ("drevmaw",):
        cv.poly([(cx - r * 1.05, cy - r * 0.9), (cx + r * 1.05, cy - r * 0.9), (cx + r * 1.5, cy + r * 1.2),
                 (cx - r * 1.5, cy + r * 1.2)], rgba((236, 192, 84)), rgba(INK), 3 * k)
    if cid == "gf":
        cv.poly([(cx - r * 1.05, cy - r * 0.9), (cx + r * 1.05, cy - r * 0.9), (cx + r * 1.3, cy + r * 1.05),
                 (cx - r * 1.3, cy + r * 1.05)], rgba((150, 30, 50)), rgba(INK), 3 * k)
    if cid == "dad":
        cv.poly([(cx - r * 1.15, cy - r * 0.6), (cx + r * 1.15, cy - r * 0.6), (cx + r * 1.3, cy + r * 1.4),
                 (cx - r * 1.3, cy + r * 1.4)], rgba((30, 24, 40)), rgba(INK), 3 * k)
    skin = light(col, 0.62) if cid not in ("bf", "bf-old", "bf-pixel", "gf") else (250, 226, 200)
    if cid == "drevmaw":
        skin = (120, 180, 110)
    if cid == "sm":
        skin = (220, 220, 230)
    cv.circle(cx, cy, r, rgba(skin), rgba(INK), max(1, 3 * k))
    if cid in ("bf", "bf-old", "bf-pixel"):
        cap, brim = ((130, 126, 140), (170, 100, 90)) if cid == "bf-old" else ((40, 80, 200), (230, 60, 70))
        cv.poly([(cx - r * 1.02, cy - r * 0.15), (cx - r * 0.85, cy - r * 0.75), (cx, cy - r * 1.05),
                 (cx + r * 0.85, cy - r * 0.75), (cx + r * 1.02, cy - r * 0.15)], rgba(cap), rgba(INK),
                max(1, 3 * k))
        cv.poly([(cx - r * 0.5, cy - r * 0.3), (cx - r * 1.55, cy - r * 0.28), (cx - r * 1.5, cy - r * 0.1),
                 (cx - r * 0.5, cy - r * 0.1)], rgba(brim), rgba(INK), max(1, 2 * k))
    if cid == "gf":
        cv.poly([(cx - r * 1.0, cy - r * 0.2), (cx - r * 0.8, cy - r * 0.85), (cx, cy - r * 1.1),
                 (cx + r * 0.8, cy - r * 0.85), (cx + r * 1.0, cy - r * 0.2), (cx + r * 0.4, cy - r * 0.55),
                 (cx - r * 0.4, cy - r * 0.55)], rgba((170, 36, 58)), rgba(INK), 3 * k)
        cv.circle(cx + r * 0.75, cy - r * 0.8, r * 0.2, rgba((255, 220, 90)), rgba(INK), 2)
    ey = cy - r * 0.05
    for s in (-1, 1):
        ex = cx + s * r * 0.38
        if losing:
            cv.circle(ex, ey + r * 0.05, r * 0.17, (255, 255, 255, 255), rgba(INK), max(1, 2 * k))
            cv.circle(ex, ey + r * 0.12, r * 0.08, rgba(INK))
            cv.line([(ex - r * 0.2, ey - r * 0.3 - s * r * 0.1), (ex + r * 0.2, ey - r * 0.3 + s * r * 0.1)],
                    rgba(INK), max(1, 5 * k))
        else:
            glow = cid == "drevmaw"
            cv.circle(ex, ey, r * 0.19, (255, 230, 90, 255) if glow else (255, 255, 255, 255), rgba(INK),
                      max(1, 2 * k))
            cv.circle(ex, ey, r * 0.09, rgba(INK))
    my = cy + r * 0.5
    if losing:
        cv.line([(cx - r * 0.3, my + r * 0.1), (cx, my - r * 0.05), (cx + r * 0.3, my + r * 0.1)], rgba(INK),
                max(1, 5 * k))
        if not pixel:
            cv.circle(cx + r * 0.85, cy - r * 0.5, r * 0.12, (120, 200, 255, 255), rgba(INK), 2)
    else:
        cv.line([(cx - r * 0.3, my - r * 0.05), (cx, my + r * 0.1), (cx + r * 0.3, my - r * 0.05)], rgba(INK),
                max(1, 5 * k))
    if cid == "drevmaw":
        for s in (-1, 1):
            x = cx + s * r * 0.2
            cv.poly([(x - r * 0.09, my + r * 0.05), (x + r * 0.09, my + r * 0.05), (x, my + r * 0.4)],
                    (255, 255, 250, 255), rgba(INK), 1.5)
    # The player's icons are drawn mirrored in play, so they carry no lettering; the cap tells them apart.
    # The name goes over the head: the play screen hangs the icons from the health bar, so their
    # lowest rows fall past the bottom of the screen.
    if not pixel and not cid.startswith("bf"):
        label = {"sm": "SM"}.get(cid, cid.upper())
        cv.text_fit((75, 13), label, 140, 20, (255, 255, 255, 255), "bold", "mm", 2.5)
    img = cv.finish()
    if pixel:
        img = img.resize((150, 150), Image.Resampling.NEAREST)
    return img


def icons(out):
    for cid, road in (("bf", "main"), ("gf", "main"), ("drevmaw", "main"), ("dad", "periphery"),
                      ("sm", "periphery"), ("bf-old", "periphery"), ("bf-pixel", "periphery")):
        img = Image.new("RGBA", (300, 150), (0, 0, 0, 0))
        pixel = cid == "bf-pixel"
        img.alpha_composite(icon_face(cid, False, pixel), (0, 0))
        img.alpha_composite(icon_face(cid, True, pixel), (150, 0))
        rel = f"images/icons/icon-{cid}.png"
        save_png(out, rel, img)
        out.add(rel, "png", road, width=300, height=150, exact=True, grid=[150, 150])


# -- story menu characters and the title dancer ----------------------------------------------------

def menu_characters(out):
    """campaign_menu_UI_characters: every figure as a white silhouette with dark lines, 400x400 cells."""
    at = Atlas("images/campaign_menu_UI_characters", trim=EDGE)

    def white(cid, **kw):
        fig = make_figure(cid, 400, 400, **kw)
        fig.base = (250, 250, 250)
        fig.limb_col = (236, 236, 236)
        fig.leg_col = (226, 226, 226)
        fig.head_col = (255, 255, 255)
        fig.shoe_col = (200, 200, 200)
        fig.label_fill = INK
        fig.label_stroke = (255, 255, 255, 255)
        return fig

    bf = white("bf", height=300)
    at.add_anim("BF idle dance white", anim(bf, "BF idle dance white", idle_specs(bf, 6), effects), 2)
    hey = [(Pose(arm_l=(-150, -170), arm_r=(150, 170), mouth="grin"), ("text", "HEY!!", 44, (255, 220, 90)))
           for _ in range(3)]
    at.add_anim("BF HEY!!", anim(bf, "BF HEY!!", hey, effects), 2)
    gf = white("gf", height=220, seat=250, ground=378)
    dance = []
    for i in range(31):
        if i == 30:
            dance.append((dance_pose(gf, 1, 1.0), None))
            continue
        side = -1 if i < 15 else 1
        dance.append((dance_pose(gf, side, (i % 15) // 2 * 2 / 14), None))
    at.add_anim("GF Dancing Beat WHITE", anim(gf, "GF Dancing Beat WHITE", dance, effects), 31,
                indices=dance_halves("gf-left", "gf-right"))
    dm = white("drevmaw", height=300, ground=380)
    at.add_anim("Quenlor menu idle", anim(dm, "Quenlor menu idle", idle_specs(dm, 6, 1.2), effects), 2)
    dad = white("dad", height=340)
    at.add_anim("Dad idle dance BLACK LINE", anim(dad, "Dad idle dance BLACK LINE", idle_specs(dad, 4), effects), 1)
    spooky = white("spooky", height=260, label="SPOOKY")
    sp = []
    for i in range(15):
        side = -1 if i < 8 else 1
        sp.append((dance_pose(spooky, side, (i % 8) // 2 * 2 / 7.0), None))
    at.add_anim("spooky dance idle BLACK LINES", anim(spooky, "spooky dance idle BLACK LINES", sp, effects), 15,
                fps=12, indices={"spooky-left": [0, 2, 6], "spooky-right": [8, 10, 12, 14]})
    for cid, prefix, label in (("pico", "Pico Idle Dance", "PICO"), ("mom", "Mom Idle BLACK LINES", "MOM"),
                               ("parents", "Parent Christmas Idle", "PARENTS"),
                               ("senpai", "SENPAI idle Black Lines", "SENPAI")):
        fig = white(cid, height=280, label=label)
        at.add_anim(prefix, anim(fig, prefix, idle_specs(fig, 2), effects), 1)
    at.save_sparrow(out, "main", extra={"clearEdge": EDGE})


def title_dancer(out):
    """The title screen's dancer: drevmaw bouncing, about 700x800."""
    fig = make_figure("drevmaw", 700, 800)
    at = Atlas("images/Quenlor start screen", trim=EDGE)
    specs = []
    for k2 in twos(14):
        t = k2 / 13
        s = math.sin(math.pi * t)
        specs.append((Pose(bob=0.03 * (1 - t) ** 2, lean=5 * math.sin(2 * math.pi * t),
                           arm_l=(-60 - 90 * s, -100 - 60 * s), arm_r=(60 + 90 * (1 - s), 100 + 60 * (1 - s)),
                           tilt=6 * math.sin(2 * math.pi * t), mouth="open" if s > 0.5 else "smile"), None))
    fig.autofit([p for p, _ in specs])
    at.add_anim("Full Quenlor instance", anim(fig, "Full Quenlor instance", specs, effects), 2)
    at.save_sparrow(out, "main", extra={"clearEdge": EDGE})
