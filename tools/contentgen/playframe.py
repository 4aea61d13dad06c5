#!/usr/bin/python3
"""Composes a 1280x720 picture of the crypt stage in play from the committed assets/, so the content
can be judged as a player sees it: the wall and torches, the three characters, both receptor rows with
a few notes and holds, the health bar and both icons. It follows the play screen's layout (camera
zoom 0.9, wall scroll 0.9, girlfriend scroll 0.95, receptors and notes at 0.7).

Usage: /usr/bin/python3 tools/contentgen/playframe.py [--assets DIR] [--out FILE] [--turn player|opponent]
       [--pose idle|sing]
"""
import argparse
import os
import xml.etree.ElementTree as ET

from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(os.path.dirname(HERE))
W, H = 1280, 720
ZOOM = 0.9


class Sheet:
    """A sparrow atlas: frames by name."""

    def __init__(self, assets, key):
        self.page = Image.open(os.path.join(assets, key + ".png")).convert("RGBA")
        self.rects = {}
        self.cells = {}
        for sub in ET.parse(os.path.join(assets, key + ".xml")).getroot():
            name = sub.get("name")
            self.rects[name] = tuple(int(sub.get(k)) for k in ("x", "y", "width", "height"))
            if sub.get("frameX") is not None:
                self.cells[name] = tuple(int(sub.get(k)) for k in ("frameX", "frameY", "frameWidth", "frameHeight"))

    def frame(self, name):
        """The frame in its whole cell: a trimmed frame goes back to its place in it."""
        x, y, w, h = self.rects[name]
        img = self.page.crop((x, y, x + w, y + h))
        if name not in self.cells:
            return img
        fx, fy, cw, ch = self.cells[name]
        cell = Image.new("RGBA", (cw, ch), (0, 0, 0, 0))
        cell.paste(img, (-fx, -fy))
        return cell


def paste(canvas, img, x, y, scale=1.0):
    if scale != 1.0:
        img = img.resize((max(1, round(img.size[0] * scale)), max(1, round(img.size[1] * scale))),
                         Image.Resampling.BILINEAR)
    layer = Image.new("RGBA", canvas.size, (0, 0, 0, 0))
    layer.paste(img, (round(x), round(y)))
    canvas.alpha_composite(layer)


def world(canvas, img, x, y, scroll, cam, sf=(1.0, 1.0), scale=1.0):
    """Draws a game-camera sprite: world position less scroll times its scroll factor, zoomed about the centre."""
    sx = x - cam[0] * sf[0]
    sy = y - cam[1] * sf[1]
    k = ZOOM * scale
    paste(canvas, img, W / 2 + (sx - W / 2) * ZOOM, H / 2 + (sy - H / 2) * ZOOM, k)


def compose(assets, turn, pose):
    shared = os.path.join(assets, "shared", "images")
    canvas = Image.new("RGBA", (W, H), (0, 0, 0, 255))
    chars = {k: Sheet(shared, "characters/" + k) for k in ("BOYFRIEND", "GF_assets", "drevmaw")}
    # Characters at their start places plus the crypt's 50 px drop; the opponent's own 350 px.
    bf_at, gf_at, dad_at = (770, 450 + 50), (400, 130 + 50), (100, 100 + 350 + 50)
    bf_size = chars["BOYFRIEND"].rects["BF idle dance0000"][2:]
    dm_size = chars["drevmaw"].rects["Quenlor Idle0000"][2:]
    if turn == "player":
        target = (bf_at[0] + bf_size[0] / 2 - 100, bf_at[1] + bf_size[1] / 2 - 100)
    else:
        target = (dad_at[0] + dm_size[0] / 2 + 150, dad_at[1] + dm_size[1] / 2 - 100)
    cam = (target[0] - W / 2, target[1] - H / 2)

    wall = Image.open(os.path.join(shared, "bg", "crypt_wall.png")).convert("RGBA")
    world(canvas, wall, -800, -200, None, cam, (0.9, 0.9))
    torch = Sheet(shared, "bg/torch")
    for tx in (0, 400, 910, 1310):
        world(canvas, torch.frame("torch0000"), tx, 350, None, cam, (0.9, 0.9))
    gf_frame = "GF Dancing Beat0030" if pose == "idle" else "GF Dancing Beat0004"
    world(canvas, chars["GF_assets"].frame(gf_frame), gf_at[0], gf_at[1], None, cam, (0.95, 0.95))
    dm_frame = "Quenlor Idle0000" if pose == "idle" else "Quenlor Down0001"
    world(canvas, chars["drevmaw"].frame(dm_frame), dad_at[0], dad_at[1], None, cam)
    bf_frame = "BF idle dance0000" if pose == "idle" else "BF NOTE LEFT0001"
    world(canvas, chars["BOYFRIEND"].frame(bf_frame), bf_at[0], bf_at[1], None, cam)

    # The HUD camera: receptors on the strum line, a few notes scrolling up to them, the health bar.
    notes = Sheet(shared, "NOTE_assets")
    runes = Sheet(shared, "Quenlor_arrows")
    dirs = ["LEFT", "DOWN", "UP", "RIGHT"]
    colours = ["purple", "blue", "green", "red"]
    for side in (0, 1):
        for lane in range(4):
            x = 50 + 112 * lane + 640 * side
            name = f"arrow{dirs[lane]}0000"
            if side == 1 and pose == "sing" and lane == 0:
                # The confirm glow is centred on the receptor.
                img = notes.frame("left confirm0001")
                paste(canvas, img, x + 55 - img.size[0] * 0.35, 45 + 55 - img.size[1] * 0.35, 0.7)
                continue
            paste(canvas, notes.frame(name), x, 45, 0.7)
    for side, atlas in ((0, runes), (1, notes)):
        for lane, y, hold in ((0, 240, 0), (1, 420, 160), (2, 330, 0), (3, 560, 0), (2, 610, 0)):
            x = 50 + 112 * lane + 640 * side
            c = colours[lane]
            if hold:
                body = atlas.frame(f"{c} hold0000")
                bw = body.size[0] * 0.7
                for k in range(int(hold / (body.size[1] * 0.7))):
                    paste(canvas, body, x + 55 - bw / 2, y + 55 + k * body.size[1] * 0.7, 0.7)
                paste(canvas, atlas.frame(f"{c} tail0000"), x + 55 - bw / 2, y + 55 + hold, 0.7)
            paste(canvas, atlas.frame(f"{c} alone0000"), x, y, 0.7)
    bar = Image.open(os.path.join(shared, "healthBar.png")).convert("RGBA")
    bx, by = (W - bar.size[0]) // 2, int(H * 0.9)
    paste(canvas, bar, bx, by)
    fill = Image.new("RGBA", (bar.size[0] - 8, bar.size[1] - 8), (255, 0, 0, 255))
    fill.paste((102, 255, 51, 255), (fill.size[0] // 2, 0, fill.size[0], fill.size[1]))
    paste(canvas, fill, bx + 4, by + 4)
    mid = bx + 4 + (bar.size[0] - 8) * 0.5
    icons = os.path.join(assets, "images", "icons")
    p1 = Image.open(os.path.join(icons, "icon-bf.png")).convert("RGBA").crop((0, 0, 150, 150))
    p1 = p1.transpose(Image.Transpose.FLIP_LEFT_RIGHT)
    p2 = Image.open(os.path.join(icons, "icon-drevmaw.png")).convert("RGBA").crop((0, 0, 150, 150))
    paste(canvas, p1, mid - 26, by + 4 - 75)
    paste(canvas, p2, mid - (150 - 26), by + 4 - 75)
    return canvas.convert("RGB")


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--assets", default=os.path.join(REPO, "assets"))
    ap.add_argument("--out", default="play-frame.png")
    ap.add_argument("--turn", choices=("player", "opponent"), default="player")
    ap.add_argument("--pose", choices=("idle", "sing"), default="idle")
    args = ap.parse_args()
    compose(args.assets, args.turn, args.pose).save(args.out)
    print(args.out)


if __name__ == "__main__":
    main()
