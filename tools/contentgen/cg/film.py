"""The story intro film: a short scene of week 0 drawn from the generated pictures (the crypt, the girlfriend
on the beat, drevmaw stepping in and singing, the player answering, the week's title), encoded with ffmpeg."""
import os
import subprocess

from PIL import Image, ImageDraw, ImageFont

import playframe
from .common import DEJAVU

W, H = 640, 360
FPS = 24
SECONDS = 4.0
# A wider shot than in play, so the girlfriend and both singers stand in view with the wall behind.
CAMERA = (-55, 260)
ZOOM = 0.75


def ease_out(t):
    t = min(1.0, max(0.0, t))
    return 1 - (1 - t) ** 3


def clamp01(t):
    return min(1.0, max(0.0, t))


class Scene:
    def __init__(self, root):
        shared = os.path.join(root, "shared", "images")
        self.wall = Image.open(os.path.join(shared, "bg", "crypt_wall.png")).convert("RGBA")
        self.torch = playframe.Sheet(shared, "bg/torch")
        self.gf = playframe.Sheet(shared, "characters/GF_assets")
        self.drevmaw = playframe.Sheet(shared, "characters/drevmaw")
        self.bf = playframe.Sheet(shared, "characters/BOYFRIEND")
        self.title = ImageFont.truetype(os.path.join(DEJAVU, "DejaVuSansCondensed-Bold.ttf"), 96)
        self.small = ImageFont.truetype(os.path.join(DEJAVU, "DejaVuSans-Bold.ttf"), 40)

    @staticmethod
    def cycle(sheet, prefix, count, frame, fps=24):
        """The frame of a looping animation at a film frame (the film and the atlases share 24 fps)."""
        names = [n for n in sheet.rects if n.startswith(prefix) and n[len(prefix):].isdigit()]
        names.sort()
        return sheet.frame(names[(frame * fps // FPS) % min(count, len(names))])

    def frame(self, i):
        t = i / FPS
        canvas = Image.new("RGBA", (1280, 720), (0, 0, 0, 255))

        def world(img, x, y, sf=(1.0, 1.0)):
            sx, sy = x - CAMERA[0] * sf[0], y - CAMERA[1] * sf[1]
            playframe.paste(canvas, img, 640 + (sx - 640) * ZOOM, 360 + (sy - 360) * ZOOM, ZOOM)

        world(self.wall, -800, -200, (0.9, 0.9))
        for k, tx in enumerate((0, 400, 910, 1310)):
            world(self.cycle(self.torch, "torch", 8, i + 3 * k), tx, 350, (0.9, 0.9))
        world(self.cycle(self.gf, "GF Dancing Beat", 30, i), 400, 180, (0.95, 0.95))

        # Drevmaw steps in from the left, then sings; the player answers.
        step = ease_out((t - 0.4) / 1.0)
        dx = -700 + 800 * step
        if 1.5 <= t < 2.2:
            dm = self.cycle(self.drevmaw, "Quenlor Left", 4, i)
        else:
            dm = self.cycle(self.drevmaw, "Quenlor Idle", 12, i)
        world(dm, dx, 450)
        if 2.3 <= t < 3.0:
            bf = self.cycle(self.bf, "BF NOTE RIGHT", 4, i)
        else:
            bf = self.cycle(self.bf, "BF idle dance", 14, i)
        world(bf, 770, 500)

        # The week's title over the scene.
        title = clamp01((t - 2.9) / 0.4)
        if title > 0:
            layer = Image.new("RGBA", canvas.size, (0, 0, 0, 0))
            draw = ImageDraw.Draw(layer)
            alpha = round(255 * title)
            for text, font, y in (("VS. MIREFANG", self.small, 70), ("THE CRYPT", self.title, 115)):
                width = draw.textlength(text, font=font)
                draw.text(((1280 - width) / 2, y), text, font=font, fill=(255, 255, 255, alpha),
                          stroke_width=5, stroke_fill=(0, 0, 0, alpha))
            canvas.alpha_composite(layer)

        # In from black and out to black.
        light = min(clamp01(t / 0.5), clamp01((SECONDS - t) / 0.4))
        if light < 1:
            shade = Image.new("RGBA", canvas.size, (0, 0, 0, round(255 * (1 - light))))
            canvas.alpha_composite(shade)
        return canvas.convert("RGB").resize((W, H), Image.Resampling.BILINEAR)


# Two low calls of the opponent, then the player's higher answer, over a quiet drone.
SOUND = ("0.08*sin(2*PI*110*t)"
         "+0.25*between(t,1.5,2.2)*sin(2*PI*196*t)*exp(-3*(t-1.5))"
         "+0.25*between(t,2.3,3.0)*sin(2*PI*392*t)*exp(-3*(t-2.3))")


def intro(out, rel, ffmpeg, exact):
    """Draws the frames from the staged pictures and encodes them as H.264 and AAC in an MP4."""
    scene = Scene(out.root)
    frames = round(SECONDS * FPS)
    cmd = ffmpeg + ["-f", "rawvideo", "-pix_fmt", "rgb24", "-s", f"{W}x{H}", "-r", str(FPS), "-i", "-",
                    "-f", "lavfi", "-i", f"aevalsrc='{SOUND}':s=44100:d={SECONDS}",
                    "-c:v", "libx264", "-preset", "medium", "-crf", "30", "-pix_fmt", "yuv420p",
                    "-c:a", "aac", "-ac", "1", "-b:a", "48k", "-shortest"] + exact + [out.claim(rel)]
    with subprocess.Popen(cmd, stdin=subprocess.PIPE) as enc:
        for i in range(frames):
            enc.stdin.write(scene.frame(i).tobytes())
        enc.stdin.close()
        if enc.wait() != 0:
            raise SystemExit(f"ffmpeg could not encode {rel}")
    return SECONDS
