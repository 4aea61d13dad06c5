"""Sparrow and packer atlases: frames are packed on shelves and described in the same pass."""
import hashlib
import math
from xml.sax.saxutils import quoteattr

from PIL import Image

from .common import save_png

MAX_PAGE = 4096
GAP = 2


class Atlas:
    """An atlas page in the making. Frames keep the order they were added in.

    Identical frames share one rectangle, so held poses cost nothing. With trim set, each frame is
    stored as the box around its drawing plus `trim` clear pixels on each side (the frame's own cell
    clamps it), and the XML gives the frame's place in its cell (frameX, frameY, frameWidth,
    frameHeight): the empty margins of a cell take no room in the page, nor in the texture."""

    def __init__(self, key, trim=None):
        self.key = key          # assets-relative path without extension, e.g. 'images/yourmom'
        self.trim = trim
        self.frames = []        # (name, image index)
        self.images = []        # unique images, trimmed
        self.cells = []         # per unique image: (left, top, cell width, cell height)
        self.by_hash = {}
        self.anims = []         # manifest records

    def add_frame(self, name, img):
        if img.mode != "RGBA":
            img = img.convert("RGBA")
        digest = hashlib.sha1(img.tobytes() + repr(img.size).encode()).hexdigest()
        idx = self.by_hash.get(digest)
        if idx is None:
            idx = len(self.images)
            cell = (0, 0) + img.size
            if self.trim is not None:
                box = img.getchannel("A").getbbox() or (0, 0, 1, 1)
                box = (max(0, box[0] - self.trim), max(0, box[1] - self.trim),
                       min(img.size[0], box[2] + self.trim), min(img.size[1], box[3] + self.trim))
                cell = (box[0], box[1]) + img.size
                img = img.crop(box)
            self.images.append(img)
            self.cells.append(cell)
            self.by_hash[digest] = idx
        self.frames.append((name, idx))
        return idx

    def cell_image(self, idx):
        """A stored frame back in its whole cell, as it was drawn."""
        left, top, w, h = self.cells[idx]
        if (left, top, w, h) == (0, 0) + self.images[idx].size:
            return self.images[idx]
        img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
        img.paste(self.images[idx], (left, top))
        return img

    def add_anim(self, prefix, imgs, min_frames, fps=24, looped=False, indices=False, max_frames=None,
                 exact=None, stem=None, distinct=False):
        """Adds frames prefix0000, prefix0001, ... and records the animation for the manifest.

        A prefix ending in a digit selects its stem's frames: prefix "UP0" with stem "UP" names
        the frames UP0000, UP0001, ...

        indices: the animations the game builds from this prefix by frame number, as a dict from
        animation name to its numbers; names that merely start with the prefix (another
        animation's) are then allowed.

        distinct: every frame must be a drawing of its own (a sing that moves on each frame)."""
        if len(imgs) < min_frames:
            raise ValueError(f"{self.key}: {prefix!r} has {len(imgs)} frames, needs {min_frames}")
        stem = prefix if stem is None else stem
        used = []
        for i, img in enumerate(imgs):
            name = f"{stem}{i:04d}"
            if not name.startswith(prefix):
                raise ValueError(f"{self.key}: frame {name!r} does not start with {prefix!r}")
            used.append(self.add_frame(name, img))
        if distinct and len(set(used)) != len(used):
            raise ValueError(f"{self.key}: {prefix!r} repeats a drawing")
        rec = {"prefix": prefix, "frames": len(imgs), "minFrames": min_frames, "fps": fps, "looped": looped}
        if indices:
            for name, numbers in indices.items():
                missing = [n for n in numbers if not 0 <= n < len(imgs)]
                if missing:
                    raise ValueError(f"{self.key}: {name!r} uses frames {missing} that {prefix!r} lacks")
            rec["byIndices"] = [{"name": name, "indices": list(numbers)} for name, numbers in indices.items()]
        if max_frames is not None:
            rec["maxFrames"] = max_frames
        if exact is not None:
            rec["exactFrames"] = exact
        if distinct:
            rec["distinctFrames"] = True
        self.anims.append(rec)

    def _pack(self):
        order = sorted(range(len(self.images)), key=lambda i: (-self.images[i].size[1], i))
        widest = max(im.size[0] for im in self.images)
        area = sum((im.size[0] + GAP) * (im.size[1] + GAP) for im in self.images)
        width = min(MAX_PAGE, max(widest, int(math.ceil(math.sqrt(area * 1.15)))))
        for attempt in range(2):
            places, x, y, shelf = {}, 0, 0, 0
            for i in order:
                w, h = self.images[i].size
                if x > 0 and x + w > width:
                    x, y = 0, y + shelf + GAP
                    shelf = 0
                places[i] = (x, y)
                x += w + GAP
                shelf = max(shelf, h)
            used_w = max(places[i][0] + self.images[i].size[0] for i in places)
            height = y + shelf
            if height <= MAX_PAGE:
                return places, used_w, height
            width = MAX_PAGE
        raise ValueError(f"{self.key}: frames do not fit one {MAX_PAGE}x{MAX_PAGE} page")

    def _sheet(self, out):
        """Every frame with its name; a frame that reuses an earlier frame's picture says which."""
        first = {}
        frames = []
        for name, idx in self.frames:
            label = name if idx not in first else f"{name} = {first[idx]}"
            first.setdefault(idx, name)
            frames.append((label, self.cell_image(idx)))
        out.sheet(self.key, frames)

    def _page(self):
        places, w, h = self._pack()
        page = Image.new("RGBA", (w, h), (0, 0, 0, 0))
        for i, (x, y) in places.items():
            page.paste(self.images[i], (x, y))
        return page, places

    def save_sparrow(self, out, road, png_copies=(), extra=None):
        page, places = self._page()
        base = self.key.rsplit("/", 1)[-1]
        lines = ['<?xml version="1.0" encoding="utf-8"?>',
                 f"<TextureAtlas imagePath={quoteattr(base + '.png')}>"]
        for name, idx in self.frames:
            x, y = places[idx]
            w, h = self.images[idx].size
            place = ""
            if self.trim is not None:
                left, top, cw, ch = self.cells[idx]
                place = f' frameX="{-left}" frameY="{-top}" frameWidth="{cw}" frameHeight="{ch}"'
            lines.append(f'\t<SubTexture name={quoteattr(name)} x="{x}" y="{y}" width="{w}" height="{h}"{place}/>')
        lines.append("</TextureAtlas>")
        xml = "\n".join(lines) + "\n"
        save_png(out, self.key + ".png", page)
        self._sheet(out)
        with open(out.claim(self.key + ".xml"), "wb") as fh:
            fh.write(xml.encode("utf-8"))
        fields = {"xml": "assets/" + self.key + ".xml", "width": page.size[0], "height": page.size[1],
                  "animations": self.anims}
        if extra:
            fields.update(extra)
        out.add(self.key + ".png", "sparrow", road, **fields)
        return page

    def save_packer(self, out, road, min_frames):
        if self.trim is not None:
            raise ValueError(f"{self.key}: a packer sheet has no place for a trimmed frame's offset")
        page, places = self._page()
        lines = []
        for name, idx in self.frames:
            x, y = places[idx]
            w, h = self.images[idx].size
            lines.append(f"{name} = {x} {y} {w} {h}")
        save_png(out, self.key + ".png", page)
        self._sheet(out)
        with open(out.claim(self.key + ".txt"), "wb") as fh:
            fh.write(("\n".join(lines) + "\n").encode("utf-8"))
        out.add(self.key + ".png", "packer", road, txt="assets/" + self.key + ".txt",
                width=page.size[0], height=page.size[1], minFrames=min_frames, frames=len(self.frames))
        return page


def save_grid(out, rel, img, cell_w, cell_h, road, cells):
    """A plain PNG cut into equal cells, numbered row-major from 0."""
    if img.size[0] % cell_w or img.size[1] % cell_h:
        raise ValueError(f"{rel}: {img.size} is not a whole grid of {cell_w}x{cell_h}")
    save_png(out, rel, img)
    cols = img.size[0] // cell_w
    out.sheet(rel[:-len(".png")], [(f"cell {i}", img.crop(((i % cols) * cell_w, (i // cols) * cell_h,
                                                          (i % cols + 1) * cell_w, (i // cols + 1) * cell_h)))
                                   for i in range(cols * (img.size[1] // cell_h))])
    out.add(rel, "grid", road, width=img.size[0], height=img.size[1], cellWidth=cell_w, cellHeight=cell_h,
            minCells=cells)
