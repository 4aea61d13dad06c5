#!/usr/bin/python3
"""Walks assets/manifest.json and checks every entry with plain Python means.

Atlases parse and hold every listed prefix with its frame count inside the page; sounds decode
with the expected length; charts parse, keep their fields and line up with their music; text
files keep their formats; the StepMania fixture passes the reader's checks; videos probe right.

Usage: /usr/bin/python3 tools/contentgen/check.py [--assets DIR]
Prints one line per problem and exits 1 when there is any.
"""
import argparse
import fnmatch
import hashlib
import json
import math
import os
import re
import struct
import subprocess
import sys
import xml.etree.ElementTree as ET

from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(os.path.dirname(HERE))
MAX_PAGE = 4096
MAX_TOTAL = 30_000_000
RUNTIME = ["replays/*", "data/*/*.offset", "sm/*/converted.json", "sm/*/*.offset"]


class Checker:
    def __init__(self, assets):
        self.assets = assets
        self.problems = []
        self.inst_samples = {}

    def fail(self, where, msg):
        self.problems.append(f"{where}: {msg}")

    def file(self, path):
        """The disk path of a manifest path, which must exist with exactly this case."""
        rel = path[len("assets/"):] if path.startswith("assets/") else path
        here = self.assets
        for part in rel.split("/"):
            try:
                names = os.listdir(here)
            except OSError:
                return None
            if part not in names:
                return None
            here = os.path.join(here, part)
        return here

    # -- pictures ------------------------------------------------------------------------------------

    def png(self, e, p):
        with Image.open(p) as im:
            im.load()
            size = im.size
            if "width" in e and (size[0], size[1]) != (e["width"], e["height"]):
                self.fail(e["path"], f"is {size[0]}x{size[1]}, the manifest says {e['width']}x{e['height']}")
            if max(size) > MAX_PAGE:
                self.fail(e["path"], f"is larger than {MAX_PAGE} pixels")
            if e.get("opaque"):
                rgba = im.convert("RGBA")
                if rgba.getextrema()[3][0] != 255:
                    self.fail(e["path"], "should be opaque")
            if e.get("transparentMiddle"):
                rgba = im.convert("RGBA")
                w, h = size
                mid = rgba.crop((w // 3, h // 3, 2 * w // 3, 2 * h // 3))
                if mid.getextrema()[3][1] != 0:
                    self.fail(e["path"], "should be transparent in the middle")
            if im.info.get("dpi") or any(k in im.info for k in ("tIME", "date:create", "Creation Time")):
                self.fail(e["path"], "carries metadata")
        if "sameAs" in e:
            other = self.file(e["sameAs"])
            if other is None or open(other, "rb").read() != open(p, "rb").read():
                self.fail(e["path"], f"is not a byte copy of {e['sameAs']}")
        if "grid" in e:
            gw, gh = e["grid"]
            if size[0] % gw or size[1] % gh:
                self.fail(e["path"], f"is not a whole grid of {gw}x{gh}")
        return size

    def frames_in_page(self, where, frames, size):
        for name, x, y, w, h in frames:
            if w <= 0 or h <= 0 or x < 0 or y < 0 or x + w > size[0] or y + h > size[1]:
                self.fail(where, f"frame {name!r} ({x} {y} {w} {h}) leaves the {size[0]}x{size[1]} page")

    def animations(self, where, names, anims):
        for a in anims:
            prefix = a["prefix"]
            picked = [n for n in names if n.startswith(prefix) and n[len(prefix):].isdigit()]
            if len(picked) < a["minFrames"]:
                self.fail(where, f"prefix {prefix!r} has {len(picked)} frames, needs {a['minFrames']}")
            if "maxFrames" in a and len(picked) > a["maxFrames"]:
                self.fail(where, f"prefix {prefix!r} has {len(picked)} frames, at most {a['maxFrames']} allowed")
            if "exactFrames" in a and len(picked) != a["exactFrames"]:
                self.fail(where, f"prefix {prefix!r} has {len(picked)} frames, needs exactly {a['exactFrames']}")
            # Numbered from 0000 without gaps (a prefix ending in a digit numbers its stem).
            stem = prefix
            nums = sorted(int(n[len(prefix):]) for n in picked)
            if prefix[-1:].isdigit():
                stem = prefix.rstrip("0123456789")
                nums = sorted(int(n[len(stem):]) for n in picked)
            if nums and nums != list(range(nums[0], nums[0] + len(nums))):
                self.fail(where, f"prefix {prefix!r} frames have gaps")
            for use in a.get("byIndices") or []:
                lacking = [i for i in use["indices"] if i not in nums]
                if lacking:
                    self.fail(where, f"{use['name']!r} uses frames {lacking} that {prefix!r} lacks")
            if not a.get("byIndices"):
                stray = [n for n in names if n.startswith(prefix) and not n[len(prefix):].isdigit()]
                if stray:
                    self.fail(where, f"prefix {prefix!r} also begins {stray[0]!r}")

    def sparrow(self, e, p):
        size = self.png(e, p)
        xp = self.file(e["xml"])
        if xp is None:
            return self.fail(e["xml"], "is missing")
        try:
            root = ET.parse(xp).getroot()
        except ET.ParseError as err:
            return self.fail(e["xml"], f"does not parse: {err}")
        if root.tag != "TextureAtlas":
            self.fail(e["xml"], "root is not TextureAtlas")
        if root.get("imagePath") != os.path.basename(p):
            self.fail(e["xml"], f"imagePath {root.get('imagePath')!r} is not {os.path.basename(p)!r}")
        frames = []
        for st in root.findall("SubTexture"):
            try:
                frames.append((st.get("name"), int(st.get("x")), int(st.get("y")), int(st.get("width")),
                               int(st.get("height"))))
                if st.get("frameX") is not None:
                    # A trimmed frame: its region lies inside its cell.
                    fx, fy, cw, ch = (int(st.get(k)) for k in ("frameX", "frameY", "frameWidth", "frameHeight"))
                    if fx > 0 or fy > 0 or frames[-1][3] - fx > cw or frames[-1][4] - fy > ch:
                        self.fail(e["xml"], f"SubTexture {st.get('name')!r} does not fit its {cw}x{ch} cell")
            except (TypeError, ValueError):
                self.fail(e["xml"], f"SubTexture {st.get('name')!r} has bad numbers")
        names = [f[0] for f in frames]
        if len(set(names)) != len(names):
            self.fail(e["xml"], "repeats a frame name")
        self.frames_in_page(e["xml"], frames, size)
        self.animations(e["xml"], names, e.get("animations", []))
        known = [a["prefix"] for a in e.get("animations", [])]
        for n in names:
            if not any(n.startswith(k) for k in known):
                self.fail(e["xml"], f"frame {n!r} belongs to no listed prefix")

    def packer(self, e, p):
        size = self.png(e, p)
        tp = self.file(e["txt"])
        if tp is None:
            return self.fail(e["txt"], "is missing")
        frames = []
        for line in open(tp, encoding="utf-8").read().splitlines():
            m = re.fullmatch(r"(.+?) = (\d+) (\d+) (\d+) (\d+)", line)
            if not m:
                self.fail(e["txt"], f"bad line {line!r}")
                continue
            frames.append((m.group(1), *map(int, m.groups()[1:])))
        if len(frames) < e["minFrames"]:
            self.fail(e["txt"], f"has {len(frames)} frames, needs {e['minFrames']}")
        self.frames_in_page(e["txt"], frames, size)

    def grid(self, e, p):
        size = self.png(e, p)
        cw, ch = e["cellWidth"], e["cellHeight"]
        if size[0] % cw or size[1] % ch:
            self.fail(e["path"], f"is not a whole grid of {cw}x{ch}")
        elif (size[0] // cw) * (size[1] // ch) < e["minCells"]:
            self.fail(e["path"], f"has fewer than {e['minCells']} cells")

    # -- sound -----------------------------------------------------------------------------------------

    def ogg(self, e, p):
        probe = subprocess.run(["ffprobe", "-v", "error", "-show_entries", "stream=codec_name,channels,sample_rate",
                                "-of", "json", p], capture_output=True, text=True)
        try:
            st = json.loads(probe.stdout)["streams"][0]
        except (ValueError, KeyError, IndexError):
            return self.fail(e["path"], "does not probe as audio")
        if st.get("codec_name") != "vorbis":
            self.fail(e["path"], f"is {st.get('codec_name')}, not Vorbis")
        if int(st.get("channels", 0)) != e.get("channels", 1) or int(st.get("sample_rate", 0)) != e.get("rate", 44100):
            self.fail(e["path"], f"is {st.get('channels')} channels at {st.get('sample_rate')} Hz")
        dec = subprocess.run(["oggdec", "-Q", "-R", "-b", "16", "-o", "-", p], capture_output=True)
        if dec.returncode != 0:
            return self.fail(e["path"], "does not decode")
        samples = len(dec.stdout) // 2 // max(1, int(st.get("channels", 1)))
        secs = samples / 44100.0
        if samples != e["samples"]:
            self.fail(e["path"], f"decodes to {samples} samples, the manifest says {e['samples']}")
        if "exactSamples" in e and samples != e["exactSamples"]:
            self.fail(e["path"], f"decodes to {samples} samples, needs exactly {e['exactSamples']}")
        if "minSeconds" in e and secs < e["minSeconds"]:
            self.fail(e["path"], f"lasts {secs:.3f} s, at least {e['minSeconds']} s wanted")
        if "maxSeconds" in e and secs > e["maxSeconds"]:
            self.fail(e["path"], f"lasts {secs:.3f} s, at most {e['maxSeconds']} s wanted")
        if secs <= 0.01:
            self.fail(e["path"], "is empty")
        pcm = struct.unpack(f"<{min(samples, 2_000_000)}h", dec.stdout[:2 * min(samples, 2_000_000)])
        if max(abs(v) for v in pcm[::7]) < 300:
            self.fail(e["path"], "is silent")
        if e["path"].endswith("/Inst.ogg") or e["path"].endswith("/Voices.ogg"):
            self.inst_samples[e["path"]] = samples

    # -- charts -------------------------------------------------------------------------------------------

    def chart(self, e, p, charts):
        text = open(p, encoding="utf-8").read()
        try:
            data = json.loads(text.strip())
        except ValueError as err:
            return self.fail(e["path"], f"does not parse: {err}")
        if list(data) != ["song"]:
            return self.fail(e["path"], "must be one object with the key \"song\"")
        s = data["song"]
        want = {"song": str, "notes": list, "bpm": (int, float), "needsVoices": bool, "speed": (int, float),
                "player1": str, "player2": str, "gfVersion": str, "stage": str, "noteStyle": str, "validScore": bool,
                "chartVersion": str, "eventObjects": list}
        for k, t in want.items():
            if k not in s or not isinstance(s[k], t) or (t != bool and isinstance(s[k], bool)):
                self.fail(e["path"], f"key {k!r} is missing or of the wrong type")
                return
        if s["song"] != e["song"]:
            self.fail(e["path"], f"song {s['song']!r} is not {e['song']!r}")
        ev = s["eventObjects"]
        if not ev or ev[0] != {"name": "Init BPM", "position": 0, "value": s["bpm"], "type": "BPM Change"}:
            self.fail(e["path"], "does not start its events with Init BPM at the chart tempo")
        changes = [(x["position"], x["value"]) for x in ev if x.get("type") == "BPM Change"]
        tempo = Tempo(changes)

        def whole_as_int(v, where):
            if isinstance(v, float) and v == int(v):
                self.fail(e["path"], f"{where}: whole number {v} written as a fraction")
            if isinstance(v, float) and round(v, 3) != v:
                self.fail(e["path"], f"{where}: {v} is not rounded to 0.001")

        whole_as_int(s["bpm"], "bpm")
        if len(s["notes"]) != math.ceil(e["beats"] / 4):
            self.fail(e["path"], f"has {len(s['notes'])} sections for {e['beats']} beats")
        seen = set()
        notes = []
        first_ok = tempo.ms(4) - 0.0005
        for i, sec in enumerate(s["notes"]):
            for k, t in (("lengthInSteps", int), ("typeOfSection", int), ("mustHitSection", bool),
                         ("changeBPM", bool), ("bpm", (int, float)), ("altAnim", bool), ("sectionNotes", list)):
                if k not in sec or not isinstance(sec[k], t):
                    self.fail(e["path"], f"section {i}: {k!r} missing or of the wrong type")
                    return
            if sec["mustHitSection"] != ((i // 2) % 2 == 1):
                self.fail(e["path"], f"section {i}: sides do not alternate every two sections, opponent first")
            start, end = tempo.ms(4 * i), tempo.ms(4 * i + 4)
            for n in sec["sectionNotes"]:
                if not (isinstance(n, list) and len(n) == 4 and isinstance(n[1], int) and n[3] is False):
                    self.fail(e["path"], f"section {i}: bad note {n}")
                    continue
                t, lane, sus = n[0], n[1], n[2]
                whole_as_int(t, f"note {n}")
                whole_as_int(sus, f"note {n}")
                if not 0 <= lane <= 3:
                    self.fail(e["path"], f"note {n}: lane outside 0-3")
                if not start - 0.0005 <= t < end:
                    self.fail(e["path"], f"note {n} lies outside section {i}")
                if t < first_ok:
                    self.fail(e["path"], f"note {n} comes before beat 4")
                side = sec["mustHitSection"]
                if (side, t) in seen:
                    self.fail(e["path"], f"two notes of one side at {t}")
                seen.add((side, t))
                beat = tempo.beat(t)
                if abs(beat * 2 - round(beat * 2)) > 1e-4:
                    self.fail(e["path"], f"note {n} is off the half-beat grid (beat {beat:.4f})")
                if sus:
                    hb = tempo.beat(t + sus) - beat
                    if abs(hb - round(hb)) > 1e-4 or round(hb) not in (1, 2):
                        self.fail(e["path"], f"note {n}: hold of {hb:.3f} beats, not 1 or 2")
                notes.append((side, t, lane, sus))
        charts.setdefault(e["folder"], {})[e["difficulty"]] = (set(notes), e, tempo)

    def chart_families(self, charts):
        for folder, by in charts.items():
            if set(by) != {"easy", "normal", "hard"}:
                self.fail(folder, f"has charts {sorted(by)}, needs easy, normal and hard")
                continue
            if not by["easy"][0] <= by["normal"][0] <= by["hard"][0]:
                self.fail(folder, "easy is not inside normal, or normal not inside hard")
            e = by["normal"][1]
            inst, voices = self.inst_samples.get(e["inst"]), self.inst_samples.get(e["voices"])
            if inst is None or voices is None:
                self.fail(folder, "has no Inst.ogg or Voices.ogg")
                continue
            if inst != voices:
                self.fail(folder, f"Inst.ogg has {inst} samples, Voices.ogg {voices}")
            end_ms = inst / 44.1
            for diff, (notes, ce, tempo) in by.items():
                last = max((t + sus for _, t, _, sus in notes), default=0)
                if last > end_ms - 2000:
                    self.fail(ce["path"], f"last note ends at {last:.0f} ms, less than 2 s before the music ends")
            if folder == "midlife-tantrum":
                bad = [t for side, t, _, sus in by["hard"][0] if not side and by["hard"][2].beat(t + sus) > 286.0001]
                if bad:
                    self.fail(folder, "has opponent notes after beat 286")

    # -- texts ---------------------------------------------------------------------------------------------

    def text(self, e, p):
        raw = open(p, "rb").read()
        try:
            text = raw.decode("utf-8")
        except UnicodeDecodeError:
            return self.fail(e["path"], "is not UTF-8")
        if "\r" in text:
            self.fail(e["path"], "has CR line ends")
        fmt = e["format"]
        if fmt == "pairs":
            if text.endswith("\n"):
                self.fail(e["path"], "must not end with a newline")
            lines = text.split("\n")
            for ln in lines:
                if e["separator"] not in ln or not all(ln.split(e["separator"], 1)):
                    self.fail(e["path"], f"line {ln!r} is not a pair")
        else:
            lines = [ln.strip() for ln in text.strip().split("\n")]
            if any(not ln for ln in lines):
                self.fail(e["path"], "has a blank line")
        if lines != e["lines"]:
            self.fail(e["path"], "differs from the manifest's lines")
        if fmt == "songlist":
            for ln in lines:
                parts = ln.split(":")
                if len(parts) != 3 or not parts[2].isdigit():
                    self.fail(e["path"], f"bad row {ln!r}")
                    continue
                key = parts[0].lower()
                for suffix in ("-easy", "", "-hard"):
                    if self.file(f"assets/data/{key}/{key}{suffix}.json") is None:
                        self.fail(e["path"], f"{parts[0]} has no chart data/{key}/{key}{suffix}.json")
                icon = parts[1] if parts[1] in ("bf-pixel", "bf-old") else parts[1].split("-")[0]
                if self.file(f"assets/images/icons/icon-{icon}.png") is None:
                    self.fail(e["path"], f"{parts[0]} has no icon icon-{icon}.png")
                chart = self.file(f"assets/data/{key}/{key}.json")
                if chart and json.load(open(chart, encoding="utf-8"))["song"]["song"] != parts[0]:
                    self.fail(e["path"], f"{parts[0]} differs from its chart's song name")
        if fmt == "dialogue":
            if not 3 <= len(lines) <= 4:
                self.fail(e["path"], "needs 3 or 4 lines")
            for i, ln in enumerate(lines):
                if not (ln.startswith(":dad:") or ln.startswith(":bf:")) or len(ln.split(":", 2)[2].strip()) == 0:
                    self.fail(e["path"], f"bad line {ln!r}")
                if i and ln.split(":")[1] == lines[i - 1].split(":")[1]:
                    self.fail(e["path"], "speakers do not alternate")

    def offsets(self, e, p):
        lines = [ln.strip() for ln in open(p, encoding="utf-8").read().strip().split("\n")]
        names = []
        for ln in lines:
            parts = ln.split(" ")
            if len(parts) != 3 or not all(re.fullmatch(r"-?\d+", v) for v in parts[1:]):
                self.fail(e["path"], f"bad line {ln!r}")
            names.append(parts[0])
        if names != e["animations"]:
            self.fail(e["path"], "lists other animations than the manifest")

    def font(self, e, p):
        head = open(p, "rb").read(4)
        if head not in (b"\x00\x01\x00\x00", b"OTTO", b"true"):
            self.fail(e["path"], "is not a TrueType or OpenType font")
        if self.file(e["licence"]) is None:
            self.fail(e["path"], "has no licence beside it")

    def video(self, e, p):
        probe = subprocess.run(["ffprobe", "-v", "error", "-show_entries",
                                "format=format_name,duration:stream=codec_type,codec_name,width,height,pix_fmt",
                                "-of", "json", p], capture_output=True, text=True)
        try:
            info = json.loads(probe.stdout)
        except ValueError:
            return self.fail(e["path"], "does not probe")
        streams = info.get("streams", [])
        v = [s for s in streams if s.get("codec_type") == "video"]
        a = [s for s in streams if s.get("codec_type") == "audio"]
        if not v or v[0].get("codec_name") != e["video"]:
            self.fail(e["path"], f"video is not {e['video']}")
        elif (v[0].get("width"), v[0].get("height")) != (e["width"], e["height"]):
            self.fail(e["path"], f"is {v[0].get('width')}x{v[0].get('height')}")
        if e["video"] == "h264" and v and v[0].get("pix_fmt") != "yuv420p":
            self.fail(e["path"], "is not yuv420p")
        if not a or a[0].get("codec_name") != e["audio"]:
            self.fail(e["path"], f"audio is not {e['audio']}")
        dur = float(info.get("format", {}).get("duration", 0))
        if abs(dur - e["seconds"]) > 0.2:
            self.fail(e["path"], f"lasts {dur:.2f} s, not {e['seconds']} s")
        fmt = info.get("format", {}).get("format_name", "")
        if e["container"] not in fmt:
            self.fail(e["path"], f"container {fmt} is not {e['container']}")

    def sm(self, e, p):
        raw = open(p, "rb").read()
        if b"\r" in raw:
            self.fail(e["path"], "has CR line ends")
        lines = raw.decode("utf-8").split("\n")
        if os.path.basename(p) != e["title"] + ".sm" or " " in p[len(self.assets):]:
            self.fail(e["path"], "file name must be the title plus .sm, without spaces")
        k = 0
        while k + 1 < len(lines) and "//" not in lines[k + 1]:
            k += 1
        if k + 1 >= len(lines):
            return self.fail(e["path"], "has no // line after its header")
        header = {}
        for piece in "".join(lines[:k]).split(";"):
            if "#" in piece and ":" in piece:
                key = piece.split("#", 1)[1].split("#")[0].split(":")[0]
                header[key] = piece.split(":", 1)[1].split(":")[0].split(";")[0]
        if raw.count(b"#NOTES") != 1:
            self.fail(e["path"], "must hold exactly one #NOTES")
        if "ogg" not in header.get("MUSIC", "").lower():
            self.fail(e["path"], "MUSIC is not an OGG file")
        if len(lines) <= k + 3 or "dance-single" not in lines[k + 3]:
            self.fail(e["path"], "line k+3 is not a dance-single chart type")
        if header.get("TITLE") != e["title"] or header.get("MUSIC") != e["music"]:
            self.fail(e["path"], "TITLE or MUSIC differ from the manifest")
        folder = os.path.dirname(p)
        if header.get("MUSIC", "") not in os.listdir(folder):
            self.fail(e["path"], f"its music {header.get('MUSIC')} is not in its folder")
        measures, rows = [], []
        for ln in lines[k + 8:]:
            if "," in ln or ";" in ln:
                measures.append(rows)
                rows = []
            else:
                rows.append(ln)
        if len(measures) != e["measures"]:
            self.fail(e["path"], f"has {len(measures)} measures, not {e['measures']}")
        body = "".join("".join(m) for m in measures)
        for ch, what in (("1", "tap"), ("2", "hold"), ("4", "roll"), ("M", "mine"), ("3", "hold end")):
            if ch not in body:
                self.fail(e["path"], f"has no {what}")
        for m in measures:
            if len(m) not in (4, 8, 16) or any(len(r) != 4 for r in m):
                self.fail(e["path"], "a measure is not 4, 8 or 16 rows of 4 characters")
        bpms = [[float(a), float(b)] for a, b in (x.split("=") for x in header.get("BPMS", "").split(","))]
        if bpms != [[float(a), float(b)] for a, b in e["bpms"]]:
            self.fail(e["path"], "BPMS differ from the manifest")

    def lua(self, e, p):
        src = open(p, encoding="utf-8").read()
        for h in e["hooks"]:
            if not re.search(rf"^function {h}\(", src, re.M):
                self.fail(e["path"], f"does not define {h}")
        if re.search(r"\b(io|os)\.|\brequire\b", src):
            self.fail(e["path"], "uses io, os or require")
        for f in e.get("sprites", []) + [e.get("video")]:
            if f and self.file(f) is None:
                self.fail(e["path"], f"needs {f}")

    # -- the whole tree ---------------------------------------------------------------------------------

    def run(self):
        mp = os.path.join(self.assets, "manifest.json")
        try:
            man = json.load(open(mp, encoding="utf-8"))
        except (OSError, ValueError) as err:
            self.fail("assets/manifest.json", f"cannot be read: {err}")
            return
        files = set(man.get("files", []))
        sums = man.get("sha256", {})
        for f in sorted(files):
            p = self.file(f)
            if p is None:
                self.fail(f, "is missing (names are case-sensitive)")
            elif f != "assets/manifest.json":
                if f not in sums:
                    self.fail(f, "has no sha256 in the manifest")
                elif hashlib.sha256(open(p, "rb").read()).hexdigest() != sums[f]:
                    self.fail(f, "differs from the file the generator wrote (sha256)")
        for base, _, names in os.walk(self.assets):
            for n in names:
                rel = os.path.relpath(os.path.join(base, n), self.assets).replace(os.sep, "/")
                if "assets/" + rel not in files and not any(fnmatch.fnmatch(rel, g) for g in RUNTIME):
                    self.fail("assets/" + rel, "is not in the manifest")
        total = sum(os.path.getsize(self.file(f)) for f in files if self.file(f))
        if total > MAX_TOTAL:
            self.fail("assets", f"holds {total / 1e6:.1f} MB, over {MAX_TOTAL / 1e6:.0f} MB")
        songs = os.path.join(self.assets, "songs")
        if os.path.isdir(songs):
            for n in os.listdir(songs):
                if not os.path.isdir(os.path.join(songs, n)):
                    self.fail("assets/songs/" + n, "only song folders may sit in assets/songs")
        charts = {}
        kinds = {"png": self.png, "sparrow": self.sparrow, "packer": self.packer, "grid": self.grid,
                 "sound": self.ogg, "music": self.ogg, "text": self.text, "offsets": self.offsets,
                 "font": self.font, "video": self.video, "sm": self.sm, "lua": self.lua,
                 "licence": lambda e, p: os.path.getsize(p) > 0 or self.fail(e["path"], "is empty")}
        entries = man.get("entries", [])
        for e in sorted(entries, key=lambda e: e["kind"] == "chart"):
            p = self.file(e["path"])
            if p is None:
                self.fail(e["path"], "is missing")
                continue
            if e["kind"] == "chart":
                self.chart(e, p, charts)
            elif e["kind"] in kinds:
                try:
                    kinds[e["kind"]](e, p)
                except Exception as err:  # a broken file must be reported, not stop the walk
                    self.fail(e["path"], f"check failed: {err}")
            else:
                self.fail(e["path"], f"unknown kind {e['kind']!r}")
        self.chart_families(charts)
        print(f"checked {len(entries)} entries, {len(files)} files, {total / 1e6:.2f} MB")


class Tempo:
    """Beats to milliseconds and back through the chart's tempo changes, in list order."""

    def __init__(self, changes):
        self.segs = []
        t = 0.0
        for i, (beat, bpm) in enumerate(changes):
            if i:
                pb, pbpm, pt = self.segs[-1]
                t = pt + (beat - pb) * 60000.0 / pbpm
            self.segs.append((beat, bpm, t))

    def ms(self, beat):
        seg = [s for s in self.segs if s[0] <= beat][-1]
        return seg[2] + (beat - seg[0]) * 60000.0 / seg[1]

    def beat(self, ms):
        seg = [s for s in self.segs if s[2] <= ms + 1e-6][-1]
        return seg[0] + (ms - seg[2]) * seg[1] / 60000.0


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--assets", default=os.path.join(REPO, "assets"))
    args = ap.parse_args()
    c = Checker(os.path.abspath(args.assets))
    c.run()
    for p in c.problems:
        print(p)
    sys.exit(1 if c.problems else 0)


if __name__ == "__main__":
    main()
