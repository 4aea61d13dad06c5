"""Songs: one note timeline per song gives its charts, its voices and, with the tempo map, its music."""
import json
import math

import numpy as np

from .audio import SR, mix_in, kick, snare, hat, bass_note, pad, voice_tone, pluck
from .common import num, stable_seed, write_text

EASY, NORMAL, HARD = "easy", "normal", "hard"
SPEED = {EASY: 1.8, NORMAL: 2.2, HARD: 2.6}
LANE_NOTES = ["C", "D", "E", "G"]


class Song:
    def __init__(self, name, bpm, beats, p2, stage="crypt", style="normal", road="periphery", changes=(),
                 events=(), opponent_until=None, p1="bf", gf="gf", progression=("A", "F", "C", "G"),
                 simple=False):
        self.name, self.bpm, self.beats = name, bpm, beats
        self.folder = name.replace(" ", "-").lower()
        self.p1, self.p2, self.gf = p1, p2, gf
        self.stage, self.style, self.road = stage, style, road
        self.changes = list(changes)            # (beat, bpm) tempo changes after the start
        self.events = list(events)              # extra (name, beat, value, type)
        self.opponent_until = opponent_until
        self.progression = progression
        self.simple = simple
        self.tempo = TempoMap([(0, bpm)] + self.changes)
        last_bpm = self.tempo.bpm_at(beats)
        self.audio_beats = beats + int(math.ceil(2.0 * last_bpm / 60.0 - 1e-9))
        self.samples = int(round(self.tempo.seconds(self.audio_beats) * SR))


class TempoMap:
    """Segments built the way the game builds them from "BPM Change" events, in list order."""

    def __init__(self, changes):
        self.segs = []
        start_time = 0.0
        for i, (beat, bpm) in enumerate(changes):
            if i:
                pb, pbpm, pt = self.segs[-1]
                start_time = pt + (beat - pb) / (pbpm / 60.0)
            self.segs.append((beat, bpm, start_time))

    def seg(self, beat):
        cur = self.segs[0]
        for s in self.segs:
            if s[0] <= beat:
                cur = s
        return cur

    def seconds(self, beat):
        b0, bpm, t0 = self.seg(beat)
        return t0 + (beat - b0) * 60.0 / bpm

    def ms(self, beat):
        return self.seconds(beat) * 1000.0

    def bpm_at(self, beat):
        return self.seg(beat)[1]

    def sample(self, beat):
        return int(round(self.seconds(beat) * SR))


SONGS = [
    Song("Hieroglyphic-Asshole", 120, 64, "drevmaw", road="main"),
    Song("Pharaoh-Fury", 150, 128, "drevmaw", road="main", changes=[(64, 200)],
         events=[("Faster", 64, 200, "BPM Change"), ("Speed Up", 96, 2.2, "Scroll Speed Change")],
         progression=("A", "D", "F", "G")),
    Song("Midlife-Tantrum", 190, 296, "drevmaw", road="main", opponent_until=286, progression=("C", "G", "A", "F")),
    Song("Tutorial", 100, 64, "gf", stage="stage", road="main", progression=("C", "F", "G", "C"), simple=True),
    Song("Quenfunk", 128, 32, "drevmaw", progression=("A", "G", "A", "G")),
    Song("Modchart-Test", 120, 32, "dad", stage="stage", progression=("C", "A", "F", "G")),
    Song("Senpai", 120, 32, "dad", stage="school", style="pixel", progression=("C", "A", "F", "G")),
    Song("Roses", 120, 32, "dad", stage="school", style="pixel", progression=("A", "F", "C", "G")),
    Song("Thorns", 120, 32, "dad", stage="schoolEvil", style="pixel", progression=("A", "F", "E", "A")),
    Song("Winter-Horrorland", 120, 32, "dad", stage="mallEvil", progression=("A", "F", "G", "E")),
]

CHORD = {"C": ("C", "E", "G"), "A": ("A", "C", "E"), "F": ("F", "A", "C"), "G": ("G", "B", "D"),
         "D": ("D", "F", "A"), "E": ("E", "G", "B")}
ROOT_OCT = {"C": 2, "D": 2, "E": 2, "F": 1, "G": 1, "A": 1, "B": 1}
NOTE_SEMI = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


def note_hz(name, octave):
    return 440.0 * 2.0 ** ((12 * (octave + 1) + NOTE_SEMI[name] - 69) / 12.0)


# -- the note timeline -------------------------------------------------------------------------------

def timeline(song):
    """Notes as (beat, player?, lane, hold beats): 8-beat phrases, the opponent first, on the half-beat grid.

    Easy keeps the notes on even beats, normal every beat, hard every half beat; holds belong to
    whole-beat notes, so each difficulty is a subset of the next."""
    rng = np.random.default_rng(stable_seed("timeline " + song.name))
    notes = []
    for start in range(0, song.beats, 8):
        player = (start // 8) % 2 == 1
        lanes = []
        lane = int(rng.integers(0, 4))
        for slot in range(16):
            if song.simple:
                lane = [0, 1, 2, 3, 3, 2, 1, 0][(slot + start // 8) % 8]
            else:
                step = int(rng.choice([-1, 1, 1, 2, -2, 0]))
                lane = (lane + step) % 4
                if slot and lane == lanes[-1] and rng.random() < 0.7:
                    lane = (lane + 1) % 4
            lanes.append(lane)
        holds = {}
        if rng.random() < 0.55:
            holds[6] = 2 if rng.random() < 0.4 else 1
        if rng.random() < 0.7:
            holds[14] = 1
        for slot, length in holds.items():
            hl = lanes[slot]
            for s in range(slot + 1, min(16, slot + 1 + length * 2)):
                if lanes[s] == hl:
                    lanes[s] = (hl + 1 + (s % 3)) % 4
                    if lanes[s] == hl:
                        lanes[s] = (hl + 1) % 4
        for slot in range(16):
            beat = start + slot / 2.0
            if beat < 4 or beat >= song.beats:
                continue
            hold = holds.get(slot, 0)
            if beat + hold > song.beats:
                hold = 0
            if not player and song.opponent_until is not None and beat + hold > song.opponent_until:
                continue
            notes.append((beat, player, lanes[slot], hold))
    return notes


def in_difficulty(beat, diff):
    if diff == HARD:
        return True
    if beat != int(beat):
        return False
    return diff == NORMAL or int(beat) % 2 == 0


def chart(song, notes, diff):
    t = song.tempo
    sections = []
    for s in range(int(math.ceil(song.beats / 4.0))):
        must = (s // 2) % 2 == 1
        sec_notes = []
        for beat, player, lane, hold in notes:
            if s * 4 <= beat < s * 4 + 4 and in_difficulty(beat, diff):
                if player != must:
                    raise AssertionError("a note outside its side's section")
                sustain = t.ms(beat + hold) - t.ms(beat) if hold else 0
                sec_notes.append([num(t.ms(beat)), lane, num(sustain), False])
        sections.append({"lengthInSteps": 16, "typeOfSection": 0, "mustHitSection": must, "changeBPM": False,
                         "bpm": song.bpm, "altAnim": False, "sectionNotes": sec_notes})
    events = [{"name": "Init BPM", "position": 0, "value": song.bpm, "type": "BPM Change"}]
    for name, beat, value, kind in song.events:
        events.append({"name": name, "position": num(beat), "value": num(value), "type": kind})
    head = {"song": song.name, "bpm": song.bpm, "needsVoices": True, "speed": SPEED[diff], "player1": song.p1,
            "player2": song.p2, "gfVersion": song.gf, "noteStyle": song.style, "stage": song.stage,
            "validScore": True, "chartVersion": "2", "eventObjects": events}
    # One section per line keeps the files readable and diffable.
    lines = ['{"song": {']
    lines.append(' "song": ' + json.dumps(song.name) + ",")
    lines.append(' "notes": [')
    for i, sec in enumerate(sections):
        lines.append("  " + json.dumps(sec, separators=(", ", ": ")) + ("," if i + 1 < len(sections) else ""))
    lines.append(" ],")
    rest = [k for k in head if k != "song"]
    for i, k in enumerate(rest):
        lines.append(f" {json.dumps(k)}: {json.dumps(head[k], separators=(', ', ': '))}" +
                     ("," if i + 1 < len(rest) else ""))
    lines.append("}}")
    return "\n".join(lines) + "\n", sections


# -- music ----------------------------------------------------------------------------------------------

def instrumental(song):
    buf = np.zeros(song.samples)
    t = song.tempo
    for b in range(song.audio_beats):
        at = t.sample(b)
        spb = 60.0 / t.bpm_at(b)
        fade = 1.0 if b < song.audio_beats - 2 else 0.5 if b == song.audio_beats - 2 else 0.25
        bar = (b // 4) % 4
        chord = song.progression[bar]
        mix_in(buf, kick(0.95), at, fade)
        if b % 4 in (1, 3):
            mix_in(buf, snare(0.65), at, fade)
        mix_in(buf, hat(0.28), at, fade)
        mix_in(buf, hat(0.2, open_=(b % 4 == 3)), t.sample(b + 0.5), fade)
        root = note_hz(chord, ROOT_OCT[chord]) * (2 if b % 2 else 1)
        mix_in(buf, bass_note(round(root, 4), round(spb * 0.85, 4), 0.6), at, fade)
        if b % 4 == 0:
            freqs = tuple(note_hz(n, 3) for n in CHORD[chord])
            mix_in(buf, pad(freqs, spb * 4, 0.16), at, fade)
    return buf


def voices(song, notes):
    """A sung tone on every note of the normal chart: lanes C, D, E, G; the opponent an octave lower."""
    buf = np.zeros(song.samples)
    t = song.tempo
    for beat, player, lane, hold in notes:
        if not in_difficulty(beat, NORMAL):
            continue
        start = t.seconds(beat)
        length = (t.seconds(beat + hold) - start + 0.06) if hold else min(0.24, 0.8 * 60.0 / t.bpm_at(beat))
        f = note_hz(LANE_NOTES[lane], 5 if player else 4)
        mix_in(buf, voice_tone(f, length, 0.55 if player else 0.6), t.sample(beat))
    return buf


def songs(out, jobs):
    for song in SONGS:
        notes = timeline(song)
        for diff, suffix in ((EASY, "-easy"), (NORMAL, ""), (HARD, "-hard")):
            text, sections = chart(song, notes, diff)
            rel = f"data/{song.folder}/{song.folder}{suffix}.json"
            write_text(out, rel, text)
            count = sum(len(s["sectionNotes"]) for s in sections)
            last = max((n[0] + n[2] for s in sections for n in s["sectionNotes"]), default=0)
            out.add(rel, "chart", song.road, song=song.name, difficulty=diff, folder=song.folder,
                    inst=f"assets/songs/{song.folder}/Inst.ogg", voices=f"assets/songs/{song.folder}/Voices.ogg",
                    notes=count, lastNoteEndMs=num(last), sections=len(sections), beats=song.beats,
                    bpm=song.bpm, tempoChanges=[[b, v] for b, v in song.changes], speed=SPEED[diff])
        audio_fields = dict(song=song.name, exactSamples=song.samples, beats=song.audio_beats)
        jobs.append((f"songs/{song.folder}/Inst.ogg", song.road, lambda s=song: instrumental(s),
                     dict(kind="music", loop=False, **audio_fields)))
        jobs.append((f"songs/{song.folder}/Voices.ogg", song.road, lambda s=song, n=notes: voices(s, n),
                     dict(kind="music", loop=False, **audio_fields)))


# -- the StepMania fixture -------------------------------------------------------------------------------

SM_MEASURES = [
    # 12 measures; rows are 4 characters, 4, 8 or 16 rows a measure.
    ["0000", "0000", "0000", "0000"],
    ["1000", "0100", "0010", "0001"],
    ["1000", "0000", "0010", "0000", "0100", "0000", "0001", "0000"],
    ["2000", "0000", "0100", "0000", "0010", "3000", "0001", "0000"],
    ["1000", "0100", "0010", "0001"],
    ["0040", "0000", "1000", "0000", "0100", "0030", "0001", "0000"],
    ["1000", "0M00", "0010", "0001"],
    ["1000", "0100", "0010", "0001", "1000", "0100", "0010", "0001"],
    ["1000", "0000", "0100", "0000", "0010", "0000", "0001", "0000",
     "1000", "0000", "0100", "0000", "0010", "0000", "0001", "0000"],
    ["1000", "0100", "0010", "0001"],
    ["0001", "0010", "0100", "1000", "0001", "0010", "0100", "1000"],
    ["1000", "0000", "0000", "0000"],
]


def sm_fixture(out, jobs):
    lines = ["#TITLE:StepFixture;", "#ARTIST:contentgen;", "#MUSIC:StepFixture.ogg;", "#OFFSET:0.000;",
             "#BPMS:0.000=120.000,32.000=150.000;", "", "//---------------dance-single - ----------------",
             "#NOTES:", "     dance-single:", "     :", "     Beginner:", "     1:",
             "     0.000,0.000,0.000,0.000,0.000:"]
    for m, rows in enumerate(SM_MEASURES):
        lines.extend(rows)
        lines.append(";" if m == len(SM_MEASURES) - 1 else ",")
    write_text(out, "sm/stepfixture/StepFixture.sm", "\n".join(lines) + "\n")
    out.add("sm/stepfixture/StepFixture.sm", "sm", "periphery", title="StepFixture", music="StepFixture.ogg",
            measures=len(SM_MEASURES), bpms=[[0, 120], [32, 150]])
    tempo = TempoMap([(0, 120), (32, 150)])
    total_beats = 48 + int(math.ceil(2.0 * 150 / 60.0))
    n = int(round(tempo.seconds(total_beats) * SR))

    def music():
        buf = np.zeros(n)
        for b in range(total_beats):
            at = tempo.sample(b)
            mix_in(buf, kick(0.9), at)
            if b % 4 in (1, 3):
                mix_in(buf, snare(0.6), at)
            mix_in(buf, hat(0.25), tempo.sample(b + 0.5))
            chord = ("C", "A", "F", "G")[(b // 4) % 4]
            mix_in(buf, bass_note(round(note_hz(chord, ROOT_OCT[chord]), 4), round(0.85 * 60 / tempo.bpm_at(b), 4),
                                  0.55), at)
        for m, rows in enumerate(SM_MEASURES):
            for r, row in enumerate(rows):
                beat = m * 4 + r * 4.0 / len(rows)
                for col, ch in enumerate(row):
                    if ch in "124":
                        mix_in(buf, pluck(note_hz(LANE_NOTES[col], 5), 0.2, 0.3), tempo.sample(beat))
        return buf
    jobs.append(("sm/stepfixture/StepFixture.ogg", "periphery", music,
                 dict(kind="music", loop=False, exactSamples=n, beats=total_beats)))
