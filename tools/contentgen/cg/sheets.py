"""Contact sheets for testers: every atlas frame drawn small with its name, never shipped in assets/."""
import os

from PIL import Image, ImageDraw

from .draw import font

CELL = 168          # largest side of a frame on the sheet
LABEL_H = 42
COLUMNS = 8
BACK = (58, 54, 66)
CHECKS = ((92, 88, 100), (76, 72, 84))


def _checker(w, h, step=8):
    img = Image.new("RGBA", (w, h), CHECKS[0] + (255,))
    d = ImageDraw.Draw(img)
    for y in range(0, h, step):
        for x in range((y // step) % 2 * step, w, 2 * step):
            d.rectangle((x, y, x + step - 1, y + step - 1), fill=CHECKS[1] + (255,))
    return img


def _label(d, xy, text, width):
    f = font(11, "mono")
    lines, line = [], ""
    for word in text.split(" "):
        trial = (line + " " + word).strip()
        if f.getlength(trial) <= width or not line:
            line = trial
        else:
            lines.append(line)
            line = word
    lines.append(line)
    for k, ln in enumerate(lines[:3]):
        d.text((xy[0], xy[1] + k * 13), ln, font=f, fill=(240, 236, 228, 255))


def sheet(key, frames):
    """One picture: the atlas key as a title, then its frames in rows, each over a checkerboard
    (so transparency shows) with its label under it."""
    cols = min(COLUMNS, len(frames))
    rows = (len(frames) + cols - 1) // cols
    w = cols * (CELL + 8) + 8
    h = 36 + rows * (CELL + LABEL_H + 8)
    img = Image.new("RGBA", (w, h), BACK + (255,))
    d = ImageDraw.Draw(img)
    d.text((8, 8), f"{key}  ({len(frames)} frames)", font=font(16, "bold"), fill=(255, 255, 255, 255))
    for i, (label, frame) in enumerate(frames):
        x = 8 + (i % cols) * (CELL + 8)
        y = 36 + (i // cols) * (CELL + LABEL_H + 8)
        k = min(1.0, CELL / max(frame.size))
        small = frame if k == 1.0 else frame.resize((max(1, round(frame.size[0] * k)), max(1, round(frame.size[1] * k))),
                                                    Image.Resampling.LANCZOS)
        img.alpha_composite(_checker(*small.size), (x, y))
        img.alpha_composite(small, (x, y))
        _label(d, (x, y + CELL + 3), label, CELL)
    return img.convert("RGB")


def write_sheets(records, folder):
    """One PNG per atlas or grid under folder, named after its key."""
    os.makedirs(folder, exist_ok=True)
    names = []
    for key, frames in records:
        name = key.replace("/", "__") + ".png"
        sheet(key, frames).save(os.path.join(folder, name))
        names.append(name)
    return names
