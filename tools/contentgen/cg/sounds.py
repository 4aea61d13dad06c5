"""Sound effects and menu music."""
import numpy as np

from .audio import (SR, osc, noise, lowpass, highpass, sweep, decay, env_adsr, t_axis, mix_in, hz,
                    kick, snare, hat, bass_note, pluck, pad, bell)


def n_of(seconds):
    return int(round(seconds * SR))


def effects(out, jobs):
    """Each job encodes one file; the list is run in parallel by the caller."""
    def add(rel, road, make, **kw):
        jobs.append((rel, road, make, kw))

    add("sounds/scrollMenu.ogg", "main",
        lambda: (osc(1400, n_of(0.06)) * decay(n_of(0.06), 0.012) + 0.3 * highpass(noise(n_of(0.06), 11), 3000)
                 * decay(n_of(0.06), 0.004)) * 0.8, maxSeconds=0.1)

    def chime():
        buf = np.zeros(n_of(1.05))
        for i, note in enumerate(("C5", "E5", "G5", "C6")):
            mix_in(buf, bell(hz(note), 1.05 - i * 0.08, 0.5), n_of(i * 0.07))
        return buf
    add("sounds/confirmMenu.ogg", "main", chime, minSeconds=0.8, maxSeconds=1.3)
    add("sounds/cancelMenu.ogg", "main",
        lambda: osc(sweep(820, 260, n_of(0.3)), n_of(0.3), "square") * env_adsr(n_of(0.3), 0.003, 0.1, 0.6, 0.08) * 0.5,
        minSeconds=0.2, maxSeconds=0.4)
    for i, (f, form) in enumerate(((330, 2.0), (392, 3.0), (294, 2.5), (440, 1.6)), 1):
        add(f"sounds/GF_{i}.ogg", "periphery",
            lambda f=f, form=form: (osc(f, n_of(0.1), "voice") + 0.3 * osc(f * form, n_of(0.1)))
            * env_adsr(n_of(0.1), 0.005, 0.03, 0.6, 0.03) * 0.6, minSeconds=0.05, maxSeconds=0.15)
    add("sounds/SNAP.ogg", "periphery",
        lambda: (highpass(noise(n_of(0.05), 12), 2500) * decay(n_of(0.05), 0.006) + 0.4 * osc(2200, n_of(0.05))
                 * decay(n_of(0.05), 0.004)), maxSeconds=0.099)
    for suffix, shape in (("", "sine"), ("-pixel", "square")):
        for name, f in (("intro3", 440), ("intro2", 440), ("intro1", 440), ("introGo", 880)):
            add(f"shared/sounds/{name}{suffix}.ogg", "main" if not suffix else "periphery",
                lambda f=f, shape=shape: osc(f, n_of(0.3), shape) * env_adsr(n_of(0.3), 0.004, 0.05, 0.7, 0.12) * 0.6,
                minSeconds=0.2, maxSeconds=0.45)
    for i, (f, cut) in enumerate(((95, 500), (75, 380), (60, 280)), 1):
        add(f"shared/sounds/missnote{i}.ogg", "main",
            lambda f=f, cut=cut, i=i: (osc(sweep(f * 1.6, f, n_of(0.3)), n_of(0.3)) * decay(n_of(0.3), 0.07)
                                       + 0.6 * lowpass(noise(n_of(0.3), 20 + i), cut) * decay(n_of(0.3), 0.05)),
            minSeconds=0.2, maxSeconds=0.45)
    for suffix, shape in (("", "saw"), ("-pixel", "square")):
        add(f"shared/sounds/grb_loss_sfx{suffix}.ogg", "periphery",
            lambda shape=shape: osc(sweep(660, 70, n_of(2.0), 0.7), n_of(2.0), shape)
            * env_adsr(n_of(2.0), 0.01, 0.2, 0.8, 0.5) * 0.55, minSeconds=1.5, maxSeconds=2.5)
    for i in range(2):
        def swoosh(i=i):
            n = n_of(1.5)
            env = np.sin(np.linspace(0, np.pi, n)) ** 2
            return (lowpass(noise(n, 30 + i), 900 + 400 * i) * 2.5 + 0.3 * osc(sweep(180, 90, n), n, "saw")) * env
        add(f"shared/sounds/carPass{i}.ogg", "periphery", swoosh, minSeconds=1.2, maxSeconds=1.8)
    for i in (1, 2):
        def thunder(i=i):
            n = n_of(2.0)
            return (lowpass(noise(n, 40 + i), 300 + 150 * i) * 3.0 * decay(n, 0.6)
                    + 0.8 * highpass(noise(n, 50 + i), 3000) * decay(n, 0.05))
        add(f"shared/sounds/thunder_{i}.ogg", "periphery", thunder, minSeconds=1.5, maxSeconds=2.5)
    add("shared/sounds/ANGRY.ogg", "periphery",
        lambda: osc(sweep(110, 80, n_of(1.0)), n_of(1.0), "saw") * env_adsr(n_of(1.0), 0.01, 0.2, 0.7, 0.3)
        * (1 + 0.4 * osc(23, n_of(1.0))) * 0.5, minSeconds=0.8, maxSeconds=1.3)
    add("shared/sounds/ANGRY_TEXT_BOX.ogg", "periphery",
        lambda: osc(sweep(220, 140, n_of(0.5)), n_of(0.5), "square") * env_adsr(n_of(0.5), 0.005, 0.1, 0.6, 0.15)
        * 0.5, minSeconds=0.35, maxSeconds=0.7)

    def senpai_dies():
        n = n_of(5.0)
        x = osc(sweep(880, 55, n, 0.5), n, "square") * 0.3 * env_adsr(n, 0.01, 0.5, 0.8, 1.5)
        x += lowpass(noise(n, 60), 400) * 1.5 * np.linspace(0, 1, n) ** 2 * env_adsr(n, 0.01, 0.1, 1.0, 1.0)
        return x
    add("shared/sounds/Senpai_Dies.ogg", "periphery", senpai_dies, minSeconds=4.5, maxSeconds=5.5)
    add("shared/sounds/Lights_Turn_On.ogg", "periphery",
        lambda: (highpass(noise(n_of(1.0), 61), 2000) * decay(n_of(1.0), 0.02) + 0.6 * osc(120, n_of(1.0), "square")
                 * env_adsr(n_of(1.0), 0.05, 0.2, 0.5, 0.3) * 0.5), minSeconds=0.8, maxSeconds=1.3)
    add("shared/sounds/Lights_Shut_off.ogg", "periphery",
        lambda: (highpass(noise(n_of(1.0), 62), 2000) * decay(n_of(1.0), 0.02) + 0.6 * osc(sweep(120, 40, n_of(1.0)),
                 n_of(1.0), "square") * decay(n_of(1.0), 0.3) * 0.5), minSeconds=0.8, maxSeconds=1.3)
    add("shared/sounds/pixelText.ogg", "periphery",
        lambda: osc(1200, n_of(0.05), "square") * decay(n_of(0.05), 0.015) * 0.4, maxSeconds=0.08)
    add("shared/sounds/clickText.ogg", "periphery",
        lambda: osc(sweep(900, 600, n_of(0.1)), n_of(0.1), "square") * decay(n_of(0.1), 0.03) * 0.4,
        minSeconds=0.06, maxSeconds=0.15)

    def train():
        n = n_of(9.0)
        t = t_axis(n)
        body = lowpass(noise(n, 70), 250) * 3.0
        clack = np.zeros(n)
        for k in np.arange(0.0, 9.0, 0.21):
            mix_in(clack, highpass(noise(n_of(0.04), 71), 1500) * decay(n_of(0.04), 0.01), n_of(k))
        env = np.clip(t / 1.5, 0, 1) * np.clip((9.0 - t) / 2.0, 0, 1)
        horn = (osc(311, n, "saw") + osc(370, n, "saw")) * 0.25 * ((t > 3.5) & (t < 5.0))
        return (body + clack) * env + horn * env
    add("week3/sounds/train_passes.ogg", "periphery", train, minSeconds=8.0, maxSeconds=10.0)


def loop_len(bpm, beats):
    return int(round(beats * 60.0 / bpm * SR))


def beat_at(bpm, b):
    return int(round(b * 60.0 / bpm * SR))


def menu_music(out, jobs):
    def add(rel, road, make, **kw):
        jobs.append((rel, road, make, kw))

    def freaky():
        bpm, beats = 102, 32
        n = loop_len(bpm, beats)
        buf = np.zeros(n)
        chords = [("C3", "E3", "G3"), ("A2", "C3", "E3"), ("F2", "A2", "C3"), ("G2", "B2", "D3")]
        roots = ["C2", "A1", "F1", "G1"]
        melody = ["E5", "G5", "A5", "G5", "E5", "D5", "C5", "D5"]
        spb = 60.0 / bpm
        for b in range(beats):
            at = beat_at(bpm, b)
            bar = (b // 4) % 4
            mix_in(buf, kick(0.9), at, wrap=True)
            if b % 4 in (1, 3):
                mix_in(buf, snare(0.6), at, wrap=True)
            mix_in(buf, hat(0.3), at, wrap=True)
            mix_in(buf, hat(0.2), beat_at(bpm, b + 0.5), wrap=True)
            f = hz(roots[bar]) * (2 if b % 2 else 1)
            mix_in(buf, bass_note(f, spb * 0.85, 0.55), at, wrap=True)
            if b % 4 == 0:
                mix_in(buf, pad(tuple(hz(c) for c in chords[bar]), spb * 4, 0.22), at, wrap=True)
            if b >= 16 or b % 2 == 0:
                mix_in(buf, pluck(hz(melody[b % 8]), spb * 0.9, 0.3), at, wrap=True)
        return buf
    add("music/freakyMenu.ogg", "main", freaky, kind="music", loop=True, bpm=102, beats=32,
        exactSamples=loop_len(102, 32))

    def breakfast():
        bpm, beats = 90, 24
        n = loop_len(bpm, beats)
        buf = np.zeros(n)
        spb = 60.0 / bpm
        chords = [("F3", "A3", "C4", "E4"), ("D3", "F3", "A3", "C4"), ("G3", "B3", "D4", "F4"),
                  ("C3", "E3", "G3", "B3"), ("A2", "C3", "E3", "G3"), ("G2", "B2", "D3", "F3")]
        for b in range(beats):
            at = beat_at(bpm, b)
            if b % 4 == 0:
                for i, c in enumerate(chords[(b // 4) % 6]):
                    mix_in(buf, bell(hz(c), spb * 3.5, 0.16), at + n_of(i * 0.03), wrap=True)
                mix_in(buf, bass_note(hz(chords[(b // 4) % 6][0]) / 2, spb * 3.5, 0.35), at, wrap=True)
            mix_in(buf, hat(0.12), beat_at(bpm, b + 0.5), wrap=True)
        return buf
    add("shared/music/breakfast.ogg", "main", breakfast, kind="music", loop=True, bpm=90, beats=24,
        exactSamples=loop_len(90, 24))

    for suffix, shape in (("", "sine"), ("-pixel", "square")):
        def over(shape=shape):
            bpm, beats = 100, 8
            n = loop_len(bpm, beats)
            buf = np.zeros(n)
            spb = 60.0 / bpm
            for b in range(beats):
                at = beat_at(bpm, b)
                mix_in(buf, kick(0.5), at, wrap=True)
                mix_in(buf, kick(0.3), at + n_of(0.18), wrap=True)
                if b % 4 == 0:
                    ch = ("A2", "C3", "E3") if b == 0 else ("F2", "A2", "C3")
                    mix_in(buf, pad(tuple(hz(c) for c in ch), spb * 4, 0.35, shape), at, wrap=True)
                mix_in(buf, pluck(hz(["E4", "C4", "A3", "B3"][b % 4]), spb, 0.2, shape if shape != "sine" else "tri"),
                       at, wrap=True)
            return buf
        add(f"shared/music/gameOver{suffix}.ogg", "periphery", over, kind="music", loop=True, bpm=100, beats=8,
            exactSamples=loop_len(100, 8))

        def over_end(shape=shape):
            n = n_of(3.0)
            buf = np.zeros(n)
            for i, c in enumerate(("A3", "C4", "E4", "A4")):
                mix_in(buf, pluck(hz(c), 2.6 - i * 0.1, 0.35, "tri" if shape == "sine" else "square"), n_of(i * 0.09))
            mix_in(buf, pad((hz("A3"), hz("E4"), hz("A4")), 2.4, 0.3, shape), n_of(0.36))
            return buf
        add(f"shared/music/gameOverEnd{suffix}.ogg", "periphery", over_end, kind="music", loop=False,
            minSeconds=2.7, maxSeconds=3.3)

    def lunch(dark=False):
        bpm, beats = (96, 16) if not dark else (84, 14)
        n = loop_len(bpm, beats)
        buf = np.zeros(n)
        spb = 60.0 / bpm
        notes = ["C5", "E5", "G5", "E5"] if not dark else ["A4", "C5", "E5", "F4"]
        roots = ["C3", "F2", "G2", "C3"] if not dark else ["A2", "F2", "E2", "A2"]
        for b in range(beats):
            at = beat_at(bpm, b)
            mix_in(buf, bass_note(hz(roots[(b // 4) % 4]), spb * 0.8, 0.4), at, wrap=True)
            for h in (0, 0.5):
                f = hz(notes[int(b * 2 + h * 2) % 4]) * (0.5 if dark else 1)
                mix_in(buf, pluck(f, spb * 0.45, 0.22, "square"), beat_at(bpm, b + h), wrap=True)
            if not dark:
                mix_in(buf, hat(0.15), beat_at(bpm, b + 0.5), wrap=True)
        return buf
    add("shared/music/Lunchbox.ogg", "periphery", lunch, kind="music", loop=True, bpm=96, beats=16,
        exactSamples=loop_len(96, 16))
    add("shared/music/LunchboxScary.ogg", "periphery", lambda: lunch(True), kind="music", loop=True, bpm=84,
        beats=14, exactSamples=loop_len(84, 14))
