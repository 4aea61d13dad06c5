"""Character figures: flat-coloured labelled silhouettes built from a pose.

A figure is turned into a list of primitives first, so the whole body can be moved, scaled or
rotated (falling, lying) before it is drawn."""
import math

from .draw import INK, CHAR, LANE, Canvas, arrow_points, dark, light, grey, mix, rgba, rotate_about

# Arm angles are screen angles of a limb: 0 points down, 90 points right, -90 left, 180 up.


def _limb(p, angle, length):
    a = math.radians(angle)
    return (p[0] + math.sin(a) * length, p[1] + math.cos(a) * length)


def _knee(hip, foot, bone, bend_dir):
    dx, dy = foot[0] - hip[0], foot[1] - hip[1]
    dist = math.hypot(dx, dy)
    if dist >= 2 * bone or dist == 0:
        return ((hip[0] + foot[0]) / 2, (hip[1] + foot[1]) / 2)
    mx, my = (hip[0] + foot[0]) / 2, (hip[1] + foot[1]) / 2
    h = math.sqrt(bone * bone - (dist / 2) ** 2)
    nx, ny = -dy / dist, dx / dist
    if nx * bend_dir < 0:
        nx, ny = -nx, -ny
    return (mx + nx * h, my + ny * h)


class Prims:
    """A display list of polygons, thick lines, circles and texts in cell coordinates."""

    def __init__(self):
        self.items = []

    def poly(self, pts, fill, outline=INK, width=3):
        self.items.append(["poly", list(pts), fill, outline, width])

    def line(self, pts, fill, width, outline=INK, owidth=3):
        self.items.append(["line", list(pts), fill, width, outline, owidth])

    def circle(self, c, r, fill, outline=INK, width=3):
        self.items.append(["circle", c, r, fill, outline, width])

    def text(self, c, txt, size, fill, stroke=2, stroke_fill=INK):
        self.items.append(["text", c, txt, size, fill, stroke, stroke_fill])

    def transform(self, fn, scale=1.0):
        for it in self.items:
            if it[0] in ("poly", "line"):
                it[1] = [fn(p) for p in it[1]]
                if it[0] == "line":
                    it[3] *= scale
                    it[5] *= scale
                else:
                    it[4] *= scale
            elif it[0] == "circle":
                it[1] = fn(it[1])
                it[2] *= scale
                it[5] *= scale
            else:
                it[1] = fn(it[1])
                it[3] *= scale

    def bbox(self):
        """The drawn extent (x0, y0, x1, y1), outlines included; texts are estimated from their size."""
        x0 = y0 = float("inf")
        x1 = y1 = float("-inf")
        for it in self.items:
            if it[0] == "poly":
                pts, pad = it[1], it[4]
            elif it[0] == "line":
                pts, pad = it[1], it[3] / 2 + it[5]
            elif it[0] == "circle":
                pts, pad = [it[1]], it[2] + it[5]
            else:
                half = len(it[2]) * it[3] * 0.32 + it[5]
                (cx, cy), pad = it[1], it[3] * 0.4 + it[5]
                pts = [(cx - half, cy), (cx + half, cy)]
            for x, y in pts:
                x0, y0, x1, y1 = min(x0, x - pad), min(y0, y - pad), max(x1, x + pad), max(y1, y + pad)
        return x0, y0, x1, y1

    def translate(self, dx, dy):
        self.transform(lambda p: (p[0] + dx, p[1] + dy))

    def rest_in(self, w, h, margin):
        """Moves a turned figure (falling, lying) back inside a w x h cell, resting on its floor:
        shrunk about its lowest point first if it is larger than the cell."""
        x0, y0, x1, y1 = self.bbox()
        k = min(1.0, (w - 2 * margin) / (x1 - x0), (h - 2 * margin) / (y1 - y0))
        if k < 1.0:
            self.scale((x0 + x1) / 2, y1, k)
            x0, y0, x1, y1 = self.bbox()
        dx = margin - x0 if x0 < margin else (w - margin - x1 if x1 > w - margin else 0.0)
        dy = h - margin - y1 if y1 > h - margin else (margin - y0 if y0 < margin else 0.0)
        if dx or dy:
            self.translate(dx, dy)

    def rotate(self, cx, cy, deg):
        self.transform(lambda p: rotate_about([p], cx, cy, deg)[0])

    def scale(self, cx, cy, k):
        self.transform(lambda p: (cx + (p[0] - cx) * k, cy + (p[1] - cy) * k), k)

    def draw(self, cv, tint=None):
        def col(c):
            if c is None:
                return None
            c = rgba(c) if len(c) == 3 else c
            if tint is not None:
                c = tint(c)
            return c
        for it in self.items:
            if it[0] == "poly":
                cv.poly(it[1], col(it[2]), col(it[3]), it[4])
            elif it[0] == "line":
                cv.line(it[1], col(it[2]), it[3], col(it[4]), it[5])
            elif it[0] == "circle":
                cv.circle(it[1][0], it[1][1], it[2], col(it[3]), col(it[4]), it[5])
            else:
                cv.text(it[1], it[2], it[3], col(it[4]), "bold", "mm", it[5], col(it[6]))


class Pose:
    """Everything that can change between frames. Equal poses give identical frames."""

    FIELDS = dict(lean=0.0, bob=0.0, stretch=1.0, tilt=0.0, look=0.0, arm_l=(-12, -5), arm_r=(12, 5),
                  spread=1.0, mouth="smile", eyes="open", dx=0.0, dy=0.0, rot=0.0, hair=0.0, fx=(),
                  tint="", thump=0.0, glow=0.0)

    def __init__(self, **kw):
        for k, v in self.FIELDS.items():
            setattr(self, k, kw.pop(k, v))
        if kw:
            raise TypeError(f"unknown pose fields {sorted(kw)}")

    def key(self):
        out = []
        for k in self.FIELDS:
            v = getattr(self, k)
            out.append(round(v, 2) if isinstance(v, float) else v)
        return repr(out)


class Figure:
    """One character's look: proportions and colours, plus its signature head piece."""

    def __init__(self, cid, w, h, height, face, label, **p):
        self.cid, self.w, self.h = cid, w, h
        self.U = height
        self.face = face            # -1 faces screen left, +1 right, 0 the viewer
        self.label = label
        self.base = p.pop("color", CHAR.get(cid, (200, 200, 200)))
        self.leg_len = p.pop("leg_len", 0.30)
        self.torso_h = p.pop("torso_h", 0.30)
        self.torso_w = p.pop("torso_w", 0.26)
        self.hip_w = p.pop("hip_w", 0.20)
        self.head_r = p.pop("head_r", 0.13)
        self.arm_len = p.pop("arm_len", 0.30)
        self.limb_w = p.pop("limb_w", 0.06)
        self.ground = p.pop("ground", h - 22)
        self.seat = p.pop("seat", None)         # y of a seat for sitting figures
        self.outline = p.pop("outline", 3.0)
        self.head_col = p.pop("head_col", light(self.base, 0.62))
        self.limb_col = p.pop("limb_col", dark(self.base, 0.18))
        self.leg_col = p.pop("leg_col", dark(self.base, 0.55))
        self.shoe_col = p.pop("shoe_col", INK)
        self.hunch = p.pop("hunch", 0.0)
        self.cx = p.pop("cx", w / 2)
        self.fit = 1.0
        self.label_fill = (255, 255, 255, 255)
        self.label_stroke = INK
        if p:
            raise TypeError(f"unknown figure fields {sorted(p)}")

    # -- skeleton ---------------------------------------------------------------------------
    def skeleton(self, pose):
        U, cx = self.U, self.cx + pose.dx
        f = self.face if self.face else 1
        gy = self.ground + pose.dy
        sk = {}
        if self.seat is not None:
            hip = (cx, self.seat + pose.dy + pose.bob * U)
            sk["feet"] = [(cx - 0.09 * U, hip[1] + self.leg_len * U * 0.95),
                          (cx + 0.09 * U, hip[1] + self.leg_len * U * 0.95)]
        else:
            hip = (cx, gy - self.leg_len * U * 0.98 + pose.bob * U)
            spread = 0.085 * U * pose.spread
            sk["feet"] = [(cx - spread, gy), (cx + spread, gy)]
        sk["hip"] = hip
        lean = pose.lean + self.hunch * f
        a = math.radians(lean)
        tl = self.torso_h * U * pose.stretch
        neck = (hip[0] + math.sin(a) * tl, hip[1] - math.cos(a) * tl)
        sk["neck"], sk["lean"] = neck, lean
        hr = self.head_r * U
        ha = math.radians(lean + pose.tilt)
        sk["head"] = (neck[0] + math.sin(ha) * hr * 1.05, neck[1] - math.cos(ha) * hr * 1.05)
        sw = self.torso_w * U / 2
        px, py = math.cos(a), math.sin(a)
        down = 0.05 * U
        sh_l = (neck[0] - px * sw + math.sin(a) * -down, neck[1] - py * sw + math.cos(a) * down)
        sh_r = (neck[0] + px * sw + math.sin(a) * -down, neck[1] + py * sw + math.cos(a) * down)
        hw = self.hip_w * U / 2
        sk["torso"] = [sh_l, sh_r, (hip[0] + px * hw, hip[1] + py * hw), (hip[0] - px * hw, hip[1] - py * hw)]
        half = self.arm_len * U / 2
        arm_l = [sh_l, _limb(sh_l, pose.arm_l[0], half)]
        arm_l.append(_limb(arm_l[1], pose.arm_l[1], half))
        arm_r = [sh_r, _limb(sh_r, pose.arm_r[0], half)]
        arm_r.append(_limb(arm_r[1], pose.arm_r[1], half))
        # The front arm is on the side the figure faces; it holds whatever the figure holds.
        sk["front_arm"], sk["back_arm"] = (arm_r, arm_l) if f > 0 else (arm_l, arm_r)
        legs = []
        for side, foot in zip((-1, 1), sk["feet"]):
            h = (hip[0] + side * hw * 0.7, hip[1])
            legs.append([h, _knee(h, foot, self.leg_len * U * 0.52, f), foot])
        sk["legs"] = legs
        return sk

    # -- drawing ------------------------------------------------------------------------------
    def prims(self, pose, frame_text=None):
        pr = Prims()
        sk = self.skeleton(pose)
        U, o = self.U, self.outline
        lw = self.limb_w * U
        f = self.face if self.face else 1
        self.behind(pr, sk, pose)
        if self.face:
            pr.line(sk["back_arm"], dark(self.limb_col, 0.25), lw, INK, o)
        for leg in sk["legs"]:
            # The leg ends inside the shoe, so its round end never reaches below the sole.
            foot = leg[2]
            pr.line(leg[:2] + [(foot[0], foot[1] - lw * 1.15 / 2 - o)], self.leg_col, lw * 1.15, INK, o)
            pr.poly([(foot[0] - lw * 0.6 + f * 0, foot[1] - lw * 0.7), (foot[0] + f * lw * 1.5, foot[1] - lw * 0.7),
                     (foot[0] + f * lw * 1.6, foot[1]), (foot[0] - lw * 0.7, foot[1])], self.shoe_col, INK, o)
        pr.poly(sk["torso"], self.base, INK, o)
        self.on_torso(pr, sk, pose)
        self.draw_head(pr, sk, pose)
        if not self.face:
            pr.line(sk["back_arm"], self.limb_col, lw, INK, o)
        pr.line(sk["front_arm"], self.limb_col, lw, INK, o)
        self.in_hand(pr, sk, pose)
        # The name goes on last, so no arm or prop ever hides it.
        self.torso_label(pr, sk, pose)
        if self.fit != 1.0:
            pr.scale(self.cx, self.ground, self.fit)
        return pr

    def autofit(self, poses, margin=5):
        """Shrinks the figure about its feet, the same for every frame, so no pose leaves the cell."""
        self.fit = 1.0
        k = 1.0
        for pose in poses:
            pr = self.prims(pose)
            for it in pr.items:
                if it[0] in ("poly", "line"):
                    pad = (it[3] / 2 + it[5]) if it[0] == "line" else it[4]
                    pts = it[1]
                elif it[0] == "circle":
                    pad = it[2] + it[5]
                    pts = [it[1]]
                else:
                    continue
                for x, y in pts:
                    for v, lo, hi, c in ((x, margin, self.w - margin, self.cx), (y, margin, None, self.ground)):
                        d = v - c
                        if d < 0 and c + d - pad < lo:
                            k = min(k, (c - lo) / (-d + pad))
                        if hi is not None and d > 0 and c + d + pad > hi:
                            k = min(k, (hi - c) / (d + pad))
        self.fit = k
        return k

    def behind(self, pr, sk, pose):
        pass

    def on_torso(self, pr, sk, pose):
        pass

    def torso_label(self, pr, sk, pose):
        t = sk["torso"]
        cx = sum(p[0] for p in t) / 4
        cy = sum(p[1] for p in t) / 4
        size = min(self.torso_w * self.U * 0.42, self.torso_h * self.U * 0.34)
        if len(self.label) > 3:
            size *= 3.0 / len(self.label) * 1.3
        pr.text((cx, cy), self.label, size, self.label_fill, stroke=max(1.5, size * 0.12),
                stroke_fill=self.label_stroke)

    def draw_head(self, pr, sk, pose):
        hx, hy = sk["head"]
        r = self.head_r * self.U
        pr.circle((hx, hy), r, self.head_col, INK, self.outline)
        self.head_piece(pr, hx, hy, r, pose)
        self.face_features(pr, hx, hy, r, pose)

    def face_features(self, pr, hx, hy, r, pose, eye_col=(255, 255, 255, 255), pupil=INK):
        f = self.face
        look = pose.look if pose.look else f * 0.35
        ex = r * 0.36
        ey = hy - r * 0.1
        cx = hx + look * r * 0.35
        er = r * 0.2
        for side in (-1, 1):
            x = cx + side * ex
            if pose.eyes == "closed":
                pr.line([(x - er, ey), (x + er, ey)], INK, r * 0.08, None, 0)
            elif pose.eyes == "x":
                pr.line([(x - er, ey - er), (x + er, ey + er)], INK, r * 0.08, None, 0)
                pr.line([(x - er, ey + er), (x + er, ey - er)], INK, r * 0.08, None, 0)
            elif pose.eyes == "sad":
                pr.circle((x, ey), er * 0.9, eye_col, INK, max(1.0, r * 0.04))
                pr.circle((x + look * er * 0.3, ey + er * 0.3), er * 0.45, pupil, None, 0)
                pr.line([(x - er, ey - er * 1.5 - side * er * 0.5), (x + er, ey - er * 1.5 + side * er * 0.5)],
                        INK, r * 0.07, None, 0)
            else:
                big = 1.3 if pose.eyes == "wide" else 1.0
                pr.circle((x, ey), er * big, eye_col, INK, max(1.0, r * 0.04))
                pr.circle((x + look * er * 0.35, ey), er * (0.42 if pose.eyes == "wide" else 0.55), pupil, None, 0)
        my = hy + r * 0.45
        mx = cx
        mw = r * 0.32
        m = pose.mouth
        if m == "smile":
            pr.line([(mx - mw, my - r * 0.05), (mx, my + r * 0.06), (mx + mw, my - r * 0.05)], INK, r * 0.07, None, 0)
        elif m == "frown":
            pr.line([(mx - mw, my + r * 0.07), (mx, my - r * 0.05), (mx + mw, my + r * 0.07)], INK, r * 0.07, None, 0)
        elif m == "flat":
            pr.line([(mx - mw * 0.8, my), (mx + mw * 0.8, my)], INK, r * 0.07, None, 0)
        elif m == "o":
            pr.circle((mx, my), r * 0.16, (120, 30, 50, 255), INK, max(1.0, r * 0.05))
        elif m == "open":
            pr.poly([(mx - mw, my - r * 0.08), (mx + mw, my - r * 0.08), (mx + mw * 0.6, my + r * 0.2),
                     (mx - mw * 0.6, my + r * 0.2)], (120, 30, 50, 255), INK, max(1.0, r * 0.05))
        elif m == "grin":
            pr.poly([(mx - mw * 1.2, my - r * 0.1), (mx + mw * 1.2, my - r * 0.1), (mx, my + r * 0.22)],
                     (255, 255, 255, 255), INK, max(1.0, r * 0.05))

    def head_piece(self, pr, hx, hy, r, pose):
        pass

    def in_hand(self, pr, sk, pose):
        pass


class BfFigure(Figure):
    def head_piece(self, pr, hx, hy, r, pose):
        f = self.face
        a = math.radians(pose.tilt + pose.lean)
        cap = [(-1.02, -0.15), (-0.85, -0.7), (-0.35, -1.02), (0.35, -1.02), (0.85, -0.7), (1.02, -0.15)]
        pts = [(hx + (x * math.cos(a) - y * math.sin(a)) * r, hy + (x * math.sin(a) + y * math.cos(a)) * r)
               for x, y in cap]
        pr.poly(pts, (40, 80, 200, 255), INK, self.outline)
        brim = [(0.55 * f, -0.3), (1.55 * f, -0.28), (1.5 * f, -0.12), (0.55 * f, -0.1)]
        pts = [(hx + (x * math.cos(a) - y * math.sin(a)) * r, hy + (x * math.sin(a) + y * math.cos(a)) * r)
               for x, y in brim]
        pr.poly(pts, (230, 60, 70, 255), INK, self.outline)

    def in_hand(self, pr, sk, pose):
        hand = sk["front_arm"][2]
        elbow = sk["front_arm"][1]
        ang = math.atan2(hand[1] - elbow[1], hand[0] - elbow[0])
        L = self.U * 0.08
        tip = (hand[0] + math.cos(ang) * L, hand[1] + math.sin(ang) * L)
        pr.line([hand, tip], (60, 60, 70, 255), self.U * 0.025, INK, 2)
        pr.circle(tip, self.U * 0.03, (200, 200, 215, 255), INK, 2)


class GfFigure(Figure):
    def behind(self, pr, sk, pose):
        # The speaker she sits on, pulsing with the beat.
        U = self.U
        cx = self.cx
        top, bottom = self.seat + 0.02 * U, self.ground
        half = min(0.62 * U, self.w * 0.4)
        pr.poly([(cx - half, top), (cx + half, top), (cx + half, bottom), (cx - half, bottom)],
                (52, 48, 70, 255), INK, self.outline)
        pr.poly([(cx - half + 8, top + 8), (cx + half - 8, top + 8), (cx + half - 8, top + 16),
                 (cx - half + 8, top + 16)], (90, 84, 116, 255), None, 0)
        rr = (bottom - top) * 0.3 * (1 + 0.06 * pose.thump)
        for side in (-1, 1):
            c = (cx + side * half * 0.5, (top + bottom) / 2 + 6)
            pr.circle(c, rr, (30, 28, 44, 255), INK, self.outline)
            pr.circle(c, rr * 0.55, (70, 66, 96, 255), INK, 2)
            pr.circle(c, rr * 0.18, (140, 136, 170, 255), None, 0)
        pr.text((cx, bottom - 9), "GF", 13, (255, 255, 255, 255), stroke=2)
        # Hair behind the head and shoulders.
        hx, hy = sk["head"]
        r = self.head_r * U
        sway = pose.hair
        pr.poly([(hx - r * 1.05, hy - r * 0.3), (hx + r * 1.05, hy - r * 0.3),
                 (hx + r * 1.25 + sway * r * 1.2, hy + r * 2.1), (hx + sway * r * 1.6, hy + r * 2.4),
                 (hx - r * 1.25 + sway * r * 1.2, hy + r * 2.1)], (150, 30, 50, 255), INK, self.outline)

    def on_torso(self, pr, sk, pose):
        t = sk["torso"]
        cx = sum(p[0] for p in t) / 4
        cy = sum(p[1] for p in t) / 4
        pr.circle((cx, cy - self.U * 0.03), self.U * 0.025, (255, 230, 120, 255), INK, 2)

    def torso_label(self, pr, sk, pose):
        pass  # her name is on the speaker

    def head_piece(self, pr, hx, hy, r, pose):
        pr.poly([(hx - r * 1.0, hy - r * 0.2), (hx - r * 0.8, hy - r * 0.85), (hx, hy - r * 1.1),
                 (hx + r * 0.8, hy - r * 0.85), (hx + r * 1.0, hy - r * 0.2), (hx + r * 0.4, hy - r * 0.55),
                 (hx - r * 0.4, hy - r * 0.55)], (170, 36, 58, 255), INK, self.outline)
        pr.circle((hx + r * 0.75, hy - r * 0.8), r * 0.2, (255, 220, 90, 255), INK, 2)


class DrevmawFigure(Figure):
    def on_torso(self, pr, sk, pose):
        t = sk["torso"]
        # Bandage bands across the chest.
        for k in (0.3, 0.55, 0.8):
            a = (t[0][0] + (t[3][0] - t[0][0]) * k, t[0][1] + (t[3][1] - t[0][1]) * k)
            b = (t[1][0] + (t[2][0] - t[1][0]) * (k - 0.12), t[1][1] + (t[2][1] - t[1][1]) * (k - 0.12))
            pr.line([a, b], light(self.base, 0.3), self.U * 0.018, None, 0)

    def head_piece(self, pr, hx, hy, r, pose):
        gold, teal = (236, 192, 84, 255), (40, 120, 130, 255)
        # A striped headdress with lappets to the shoulders.
        pr.poly([(hx - r * 1.05, hy - r * 1.05), (hx + r * 1.05, hy - r * 1.05), (hx + r * 1.6, hy + r * 1.6),
                 (hx + r * 0.95, hy + r * 1.7), (hx + r * 0.9, hy - r * 0.42), (hx - r * 0.9, hy - r * 0.42),
                 (hx - r * 0.95, hy + r * 1.7), (hx - r * 1.6, hy + r * 1.6)], gold, INK, self.outline)
        for k in range(3):
            y = hy - r * 0.2 + k * r * 0.6
            pr.line([(hx - r * (1.12 + k * 0.16), y + r * 0.2), (hx - r * 0.98, y)], teal, r * 0.16, None, 0)
            pr.line([(hx + r * (1.12 + k * 0.16), y + r * 0.2), (hx + r * 0.98, y)], teal, r * 0.16, None, 0)
        pr.line([(hx - r * 0.8, hy - r * 0.72), (hx + r * 0.8, hy - r * 0.72)], teal, r * 0.14, None, 0)
        pr.poly([(hx - r * 0.25, hy - r * 1.0), (hx, hy - r * 1.6), (hx + r * 0.25, hy - r * 1.0)], teal, INK, 2)

    def face_features(self, pr, hx, hy, r, pose, eye_col=None, pupil=None):
        glow = (255, 230, 90, 255) if pose.eyes != "x" else (255, 255, 255, 255)
        Figure.face_features(self, pr, hx, hy, r, pose, glow, (150, 20, 20, 255))
        # The fangs the game is named for.
        my = hy + r * 0.5
        for side in (-1, 1):
            x = hx + side * r * 0.22 + (pose.look or self.face * 0.35) * r * 0.3
            pr.poly([(x - r * 0.1, my), (x + r * 0.1, my), (x, my + r * 0.42)], (255, 255, 250, 255), INK, 2)

    def in_hand(self, pr, sk, pose):
        for arm in ("front_arm", "back_arm"):
            elbow, hand = sk[arm][1], sk[arm][2]
            ang = math.atan2(hand[1] - elbow[1], hand[0] - elbow[0])
            for k in (-0.5, 0, 0.5):
                a = ang + k
                tip = (hand[0] + math.cos(a) * self.U * 0.05, hand[1] + math.sin(a) * self.U * 0.05)
                pr.line([hand, tip], (240, 236, 220, 255), self.U * 0.012, INK, 2)


class DadFigure(Figure):
    def behind(self, pr, sk, pose):
        hx, hy = sk["head"]
        r = self.head_r * self.U
        s = pose.hair
        pr.poly([(hx - r * 1.1, hy - r * 0.6), (hx + r * 1.1, hy - r * 0.6), (hx + r * 1.3 + s * r, hy + r * 2.6),
                 (hx - r * 1.3 + s * r, hy + r * 2.6)], (30, 24, 40, 255), INK, self.outline)

    def head_piece(self, pr, hx, hy, r, pose):
        pr.poly([(hx - r * 1.05, hy - r * 0.1), (hx - r * 0.7, hy - r * 0.95), (hx + r * 0.7, hy - r * 0.95),
                 (hx + r * 1.05, hy - r * 0.1), (hx, hy - r * 0.55)], (30, 24, 40, 255), INK, self.outline)


class PlainFigure(Figure):
    """Generic labelled figure for characters that only appear on the story menu."""

    def head_piece(self, pr, hx, hy, r, pose):
        pr.poly([(hx - r * 1.0, hy - r * 0.3), (hx, hy - r * 1.15), (hx + r * 1.0, hy - r * 0.3),
                 (hx, hy - r * 0.65)], dark(self.base, 0.35), INK, self.outline)


def make_figure(cid, w, h, fit=True, **over):
    """The four stage characters and the menu-only ones, in cells of the given size, shrunk
    where needed so that every standard pose stays inside the cell."""
    fig = _make_figure(cid, w, h, **over)
    if fit:
        fig.autofit(standard_poses(fig))
    return fig


def standard_poses(fig):
    poses = [idle_pose(fig, 0.0)]
    for lane in range(4):
        poses.append(sing_pose(fig, lane))
        poses.append(miss_pose(fig, lane))
    poses.append(Pose(arm_l=(-150, -175), arm_r=(150, 175), stretch=1.05))
    poses.append(Pose(dx=3, eyes="wide", arm_l=(-150, 160), arm_r=(150, -160)))
    poses.append(Pose(dx=-3, eyes="wide", arm_l=(-150, 160), arm_r=(150, -160)))
    for side in ((-1, 1) if fig.seat is not None else ()):
        for t in (0.3, 0.5, 0.7):
            s = math.sin(math.pi * t)
            up = side * (70 + 60 * s)
            poses.append(Pose(lean=side * 6 * s, tilt=side * 9 * s, hair=-side * 0.55 * s,
                              arm_l=(up, up + side * 20), arm_r=(up, up + side * 20)))
    return poses


def _make_figure(cid, w, h, **over):
    if cid == "bf":
        p = dict(height=h * 0.98, ground=h - 10, face=-1, label="BF", leg_len=0.30, torso_h=0.28, torso_w=0.27, hip_w=0.21,
                 head_r=0.15, arm_len=0.30, limb_w=0.065, leg_col=(40, 48, 96), shoe_col=(230, 60, 70),
                 head_col=(250, 226, 200))
        p.update(over)
        return BfFigure("bf", w, h, **p)
    if cid == "gf":
        p = dict(height=h * 0.7, face=0, label="GF", leg_len=0.26, torso_h=0.28, torso_w=0.24, hip_w=0.24,
                 head_r=0.14, arm_len=0.32, limb_w=0.055, seat=h * 0.46, leg_col=(250, 226, 200),
                 shoe_col=(170, 30, 60), head_col=(250, 226, 200), limb_col=(250, 226, 200))
        p.update(over)
        return GfFigure("gf", w, h, **p)
    if cid == "drevmaw":
        p = dict(height=h * 0.86, face=1, label="DREVMAW", leg_len=0.28, torso_h=0.34, torso_w=0.42, hip_w=0.22,
                 head_r=0.10, arm_len=0.38, limb_w=0.07, leg_col=(54, 92, 64), shoe_col=(40, 60, 44),
                 head_col=(120, 180, 110), hunch=3.0)
        p.update(over)
        return DrevmawFigure("drevmaw", w, h, **p)
    if cid == "dad":
        p = dict(height=h * 0.88, face=1, label="DAD", leg_len=0.42, torso_h=0.31, torso_w=0.21, hip_w=0.17,
                 head_r=0.085, arm_len=0.30, limb_w=0.045, leg_col=(50, 34, 80), shoe_col=INK,
                 head_col=(226, 214, 236))
        p.update(over)
        return DadFigure("dad", w, h, **p)
    base = CHAR.get(cid, (200, 200, 200))
    p = dict(height=h * 0.8, face=over.pop("face", 1), label=over.pop("label", cid.upper()), color=base)
    p.update(over)
    return PlainFigure(cid, w, h, **p)


# -- poses ---------------------------------------------------------------------------------

def idle_pose(fig, t, amp=1.0):
    """One bounce: down on the beat, then back up."""
    e = (1 - t) ** 2
    f = fig.face or 1
    return Pose(bob=0.035 * e * amp, tilt=5 * e * f, arm_l=(-(14 + 10 * e), -6), arm_r=(14 + 10 * e, 6),
                hair=0.15 * e)


def sing_pose(fig, lane, strength=1.0):
    """Singing towards a lane's direction; the arm on that side leads."""
    f = fig.face or 1
    s = strength
    # Figures whose cell is too narrow for a straight arm raise a bent one instead.
    need = fig.torso_w / 2 + fig.arm_len + 0.12
    bent = need > (min(fig.cx, fig.w - fig.cx) / fig.U)
    out = (135, 172) if bent else (78 * s, 100 * s)
    if lane == 0:       # left
        return Pose(lean=-6 * s, dx=-3 * s, look=-1.0, mouth="open", arm_l=(-out[0], -out[1]), arm_r=(30, 60),
                    hair=0.5 * s, tilt=-4 * s)
    if lane == 3:       # right
        return Pose(lean=6 * s, dx=3 * s, look=1.0, mouth="open", arm_r=out, arm_l=(-30, -60),
                    hair=-0.5 * s, tilt=4 * s)
    if lane == 2:       # up
        up = (f * (150 + 10 * s), f * (165 + 10 * s))
        rest = (-f * 30, -f * 15)
        return Pose(stretch=1.0 + 0.07 * s, bob=-0.015 * s, tilt=-6 * f * s, mouth="o",
                    arm_l=rest if f > 0 else up, arm_r=up if f > 0 else rest)
    down = (f * 28, f * 8)
    rest = (-f * 20, -f * 40)
    return Pose(bob=0.07 * s, lean=5 * f * s, tilt=9 * f * s, mouth="open", spread=1.3,
                arm_l=rest if f > 0 else down, arm_r=down if f > 0 else rest)


def miss_pose(fig, lane, strength=1.0):
    """A slump towards the missed direction: arms drop, head hangs, colours drain."""
    f = fig.face or 1
    dx = [-1, 0.4 * f, -0.4 * f, 1][lane]
    s = strength
    return Pose(lean=dx * 6 * s, dx=-dx * 6 * s, bob=0.03 * s, tilt=12 * f * s, mouth="frown", eyes="sad",
                tint="miss", arm_l=(-8, 4), arm_r=(8, -4), look=dx, hair=0.2 * dx)


MISS_TINT = lambda c: mix(grey(c, 0.75), (70, 90, 170), 0.35)[:3] + (c[3],)


def white_tint(k):
    return lambda c: mix(c, (255, 255, 255), k)[:3] + (c[3],)


def sing_marker(cv, fig, lane, strength, greyed=False, pose=None):
    """A small lane-coloured arrow beside the singer's head, pointing the way they sing."""
    U = fig.U * fig.fit
    if pose is None:
        pose = sing_pose(fig, lane, strength)
    hx, hy = fig.skeleton(pose)["head"]
    hx = fig.cx + (hx - fig.cx) * fig.fit
    hy = fig.ground + (hy - fig.ground) * fig.fit
    r = fig.head_r * U
    f = fig.face or 1
    size = min(U * (0.16 + 0.06 * strength), fig.w * 0.3)
    off = [(-r - size * 0.8, 0), (-f * (r + size * 0.8), r + size * 0.7), (0, -r * 1.6 - size * 0.6),
           (r + size * 0.8, 0)][lane]
    m = size * 0.55 + 4

    def place(x, y):
        return min(max(x, m), fig.w - m), min(max(y, m), fig.h - m)

    x, y = place(hx + off[0], hy + off[1])
    # The figure's own lettering stays readable: the arrow moves out sideways, then up, until it is clear.
    labels = label_boxes(fig.prims(pose))
    away = -1 if (off[0] or -f) < 0 else 1
    for step in range(1, 40):
        if not any(_overlaps(arrow_box(x, y, size), b) for b in labels):
            break
        sx, sy = place(x + away * size * 0.15, y)
        if (sx, sy) == (x, y):
            sx, sy = place(x, y - size * 0.15)
        x, y = sx, sy
    col = grey(LANE[lane], 0.8) if greyed else LANE[lane]
    pts = arrow_points(x, y, size, lane)
    cv.poly(pts, rgba(col, 235), rgba(INK, 235), max(1.5, size * 0.06))


def arrow_box(x, y, size):
    half = size * 0.5 + 3
    return x - half, y - half, x + half, y + half


def label_boxes(pr):
    """The boxes of a figure's texts, with their outline."""
    from .draw import font
    out = []
    for it in pr.items:
        if it[0] == "text":
            (cx, cy), txt, size, stroke = it[1], it[2], it[3], it[5]
            half_w = font(size, "bold").getlength(txt) / 2 + stroke + 2
            half_h = size * 0.4 + stroke + 2
            out.append((cx - half_w, cy - half_h, cx + half_w, cy + half_h))
    return out


def _overlaps(a, b):
    return a[0] < b[2] and b[0] < a[2] and a[1] < b[3] and b[1] < a[3]


# Every figure frame keeps this many pixels clear on each side of its cell.
MARGIN = 4


def render(fig, pose, extra=None, alpha=1.0):
    """Draws one frame: the figure in its pose and its effects."""
    cv = Canvas(fig.w, fig.h)
    pr = fig.prims(pose)
    if pose.rot:
        pr.rotate(fig.cx + pose.dx, fig.ground + pose.dy, pose.rot)
        pr.rest_in(fig.w, fig.h, MARGIN)
    tint = None
    if pose.tint == "miss":
        tint = MISS_TINT
    elif pose.glow:
        tint = white_tint(pose.glow)
    if alpha < 1.0:
        cv.layer(alpha, lambda sub: pr.draw(sub, tint))
    else:
        pr.draw(cv, tint)
    if extra:
        extra(cv)
    return cv.finish()
