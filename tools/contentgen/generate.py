#!/usr/bin/python3
"""Writes the game's whole assets/ tree from nothing: pictures, sounds, charts, texts, fonts, videos.

Every run gives the same bytes. The tree is built in a scratch folder first and then copied over
assets/; files the game writes at run time (replays, offsets, converted StepMania charts) are left
alone, and so is anything the generator did not write before.

Usage: /usr/bin/python3 tools/contentgen/generate.py [--out DIR] [--jobs N] [--contact-sheets DIR] [--compare]

--contact-sheets DIR also writes one picture per atlas to DIR with every frame and its name (never
into assets/). --compare writes nothing: it builds the tree and lists every file that differs from
the assets folder, exiting 1 when one does.
"""
import argparse
import concurrent.futures
import hashlib
import json
import os
import shutil
import sys
import tempfile
import threading

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from cg import audio, chars, misc, sheets, songs, sounds, stages, texts, ui  # noqa: E402
from cg.common import Output  # noqa: E402

REPO = os.path.dirname(os.path.dirname(HERE))
MANIFEST = "manifest.json"


def build(root, jobs, contact_sheets=False):
    out = Output(root, sheets=contact_sheets)
    for step in (texts.fonts, texts.data_texts, texts.modchart, texts.gitignore,
                 ui.loading, ui.title, ui.menus, ui.alphabet, ui.note_atlases, ui.pixel_notes, ui.hud,
                 chars.characters, chars.icons, chars.menu_characters, chars.title_dancer,
                 stages.stages, misc.dialogue, misc.pause_alt, misc.modchart_pictures):
        step(out)

    work = []
    sounds.effects(out, work)
    sounds.menu_music(out, work)
    songs.songs(out, work)
    songs.sm_fixture(out, work)
    lock = threading.Lock()

    class Locked:
        """Output calls from the encoder threads go through one lock."""

        def claim(self, rel):
            with lock:
                return out.claim(rel)

        def add(self, *a, **kw):
            with lock:
                return out.add(*a, **kw)

    shared = Locked()

    def run(job):
        rel, road, make, fields = job
        fields = dict(fields)
        kind = fields.pop("kind", "sound")
        audio.encode(shared, rel, make(), road, kind, **fields)
        return rel

    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        for _ in pool.map(run, work):
            pass
    texts.videos(out)
    return out


def companions(entry):
    return [entry[k] for k in ("xml", "txt") if k in entry]


def write_manifest(out):
    man = out.manifest()
    files = set()
    for e in man["entries"]:
        files.add(e["path"])
        files.update(companions(e))
    files.add("assets/.gitignore")
    files.add("assets/" + MANIFEST)
    on_disk = set()
    for base, _, names in os.walk(out.root):
        for n in names:
            on_disk.add("assets/" + os.path.relpath(os.path.join(base, n), out.root).replace(os.sep, "/"))
    on_disk.add("assets/" + MANIFEST)
    missing = on_disk - files
    if missing:
        raise SystemExit(f"written but not in the manifest: {sorted(missing)}")
    man["files"] = sorted(files)
    # What the committed tree must hold, byte for byte; the manifest itself is the one file left out.
    man["sha256"] = {f: sha256(os.path.join(out.root, f[len("assets/"):]))
                     for f in man["files"] if f != "assets/" + MANIFEST}
    with open(os.path.join(out.root, MANIFEST), "w", encoding="utf-8", newline="\n") as fh:
        json.dump(man, fh, indent=1, ensure_ascii=False)
        fh.write("\n")
    return man


def sha256(path):
    with open(path, "rb") as fh:
        return hashlib.sha256(fh.read()).hexdigest()


def same(a, b):
    if not os.path.exists(b) or os.path.getsize(a) != os.path.getsize(b):
        return False
    with open(a, "rb") as fa, open(b, "rb") as fb:
        return fa.read() == fb.read()


def inside(dest, f):
    """The path of a manifest file name under dest, or None when the name would leave it."""
    if not isinstance(f, str) or not f.startswith("assets/"):
        return None
    p = os.path.realpath(os.path.join(dest, f[len("assets/"):]))
    root = os.path.realpath(dest)
    return p if p.startswith(root + os.sep) else None


def sync(staging, dest, man):
    """Copies the new tree over dest; removes files that an earlier run wrote and this one does not."""
    old = set()
    old_path = os.path.join(dest, MANIFEST)
    if os.path.exists(old_path):
        try:
            with open(old_path, encoding="utf-8") as fh:
                old = set(json.load(fh).get("files", []))
        except (OSError, ValueError):
            print("warning: the old manifest could not be read; stale files may remain")
    new = set(man["files"])
    for f in sorted(old - new):
        p = inside(dest, f)
        if p and os.path.isfile(p):
            os.remove(p)
    for f in sorted(new):
        rel = f[len("assets/"):]
        src, dst = os.path.join(staging, rel), os.path.join(dest, rel)
        if same(src, dst):
            continue
        os.makedirs(os.path.dirname(dst), exist_ok=True)
        tmp = dst + ".contentgen-tmp"
        shutil.copyfile(src, tmp)
        os.replace(tmp, dst)
    for base, dirs, names in os.walk(dest, topdown=False):
        if base != dest and not os.listdir(base):
            os.rmdir(base)


def compare(staging, dest, man):
    """Lists the files of a fresh build that the assets folder lacks or holds otherwise."""
    old = set()
    old_path = os.path.join(dest, MANIFEST)
    if os.path.exists(old_path):
        with open(old_path, encoding="utf-8") as fh:
            old = set(json.load(fh).get("files", []))
    problems = []
    for f in man["files"]:
        rel = f[len("assets/"):]
        if not os.path.exists(os.path.join(dest, rel)):
            problems.append(f"missing: {f}")
        elif not same(os.path.join(staging, rel), os.path.join(dest, rel)):
            problems.append(f"differs: {f}")
    problems += [f"no longer written: {f}" for f in sorted(old - set(man["files"]))]
    for p in problems:
        print(p)
    print(f"{len(man['files'])} files compared, {len(problems)} differ")
    return not problems


def summary(dest, man):
    groups = {}
    for f in man["files"]:
        size = os.path.getsize(os.path.join(dest, f[len("assets/"):]))
        ext = os.path.splitext(f)[1].lower()
        group = {".png": "images", ".ogg": "audio", ".mp4": "video", ".webm": "video", ".ttf": "fonts",
                 ".otf": "fonts"}.get(ext, "text and data")
        n, s = groups.get(group, (0, 0))
        groups[group] = (n + 1, s + size)
    total = 0
    for g in sorted(groups):
        n, s = groups[g]
        total += s
        print(f"{g:14s} {n:4d} files {s / 1e6:8.2f} MB")
    print(f"{'total':14s} {len(man['files']):4d} files {total / 1e6:8.2f} MB")


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", default=os.path.join(REPO, "assets"), help="the assets folder to write")
    ap.add_argument("--jobs", type=int, default=min(8, os.cpu_count() or 1), help="parallel audio encoders")
    ap.add_argument("--contact-sheets", metavar="DIR", help="also write every atlas frame with its name to DIR")
    ap.add_argument("--compare", action="store_true", help="write nothing; list files that differ from --out")
    args = ap.parse_args()
    for tool in ("oggenc", "ffmpeg"):
        if shutil.which(tool) is None:
            raise SystemExit(f"{tool} is missing: run scripts/setup --content")
    dest = os.path.abspath(args.out)
    staging = tempfile.mkdtemp(prefix="contentgen-")
    try:
        out = build(staging, max(1, args.jobs), contact_sheets=bool(args.contact_sheets))
        man = write_manifest(out)
        if args.contact_sheets:
            names = sheets.write_sheets(out.sheets, args.contact_sheets)
            print(f"{len(names)} contact sheets in {args.contact_sheets}")
        if args.compare:
            sys.exit(0 if compare(staging, dest, man) else 1)
        os.makedirs(dest, exist_ok=True)
        sync(staging, dest, man)
    finally:
        shutil.rmtree(staging, ignore_errors=True)
    summary(dest, man)


if __name__ == "__main__":
    main()
