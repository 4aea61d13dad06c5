"""Synthesis with numpy and encoding with oggenc: effects, menu loops and the tools songs share."""
import subprocess
import zlib
from functools import lru_cache

import numpy as np

from .common import SAMPLE_RATE as SR

QUALITY = "2"


def midi_hz(n):
    return 440.0 * 2.0 ** ((n - 69) / 12.0)


NOTE = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


def hz(name):
    """'C4' -> frequency; sharps and flats are not needed here."""
    return midi_hz(12 * (int(name[1:]) + 1) + NOTE[name[0]])


def t_axis(n):
    return np.arange(n) / SR


def env_adsr(n, a=0.005, d=0.08, s=0.6, r=0.05):
    """Attack, decay, sustain, release over n samples (release inside n)."""
    e = np.full(n, s)
    na, nd, nr = int(a * SR), int(d * SR), int(r * SR)
    na = min(na, n)
    e[:na] = np.linspace(0, 1, na, endpoint=False) if na else e[:na]
    k = min(nd, max(0, n - na))
    e[na:na + k] = np.linspace(1, s, k, endpoint=False) if k else e[na:na + k]
    if nr and n > nr:
        e[n - nr:] *= np.linspace(1, 0, nr)
    return e


def decay(n, seconds):
    return np.exp(-t_axis(n) / max(seconds, 1e-4))


def osc(freq, n, shape="sine", phase=0.0):
    """freq may be a number or an array (a sweep)."""
    f = np.broadcast_to(np.asarray(freq, float), (n,))
    ph = 2 * np.pi * np.cumsum(f) / SR + phase
    if shape == "sine":
        return np.sin(ph)
    if shape == "square":
        return np.sign(np.sin(ph)) * 0.6
    if shape == "saw":
        return ((ph / np.pi) % 2.0 - 1.0) * 0.6
    if shape == "tri":
        return (2 * np.abs((ph / np.pi) % 2.0 - 1.0) - 1.0) * 0.9
    if shape == "voice":
        # A sung "ah": a few harmonics with falling strength and a gentle vibrato.
        vib = 1 + 0.006 * np.sin(2 * np.pi * 5.2 * t_axis(n))
        ph = 2 * np.pi * np.cumsum(f * vib) / SR + phase
        return (np.sin(ph) + 0.5 * np.sin(2 * ph) + 0.28 * np.sin(3 * ph) + 0.12 * np.sin(4 * ph)) / 1.6
    raise ValueError(shape)


def noise(n, seed):
    return np.random.default_rng(seed).uniform(-1, 1, n)


@lru_cache(maxsize=None)
def _kernel(cutoff, taps):
    k = np.arange(taps) - (taps - 1) / 2.0
    h = np.sinc(2.0 * cutoff / SR * k) * np.hamming(taps)
    return h / h.sum()


def lowpass(x, cutoff, taps=101):
    """Windowed-sinc low-pass; plenty for softening noise and bass."""
    return np.convolve(x, _kernel(float(cutoff), taps), mode="same")


def highpass(x, cutoff):
    return x - lowpass(x, cutoff)


def sweep(f0, f1, n, curve=1.0):
    t = np.linspace(0, 1, n) ** curve
    return f0 * (f1 / f0) ** t


def mix_in(buf, sound, at, gain=1.0, wrap=False):
    """Adds sound into buf starting at sample at; with wrap the tail folds back to the start."""
    n = len(sound)
    if at >= len(buf) and not wrap:
        return
    end = at + n
    if end <= len(buf):
        buf[at:end] += sound * gain
    elif wrap:
        first = len(buf) - at
        buf[at:] += sound[:first] * gain
        rest = sound[first:]
        while len(rest):
            k = min(len(rest), len(buf))
            buf[:k] += rest[:k] * gain
            rest = rest[k:]
    else:
        buf[at:] += sound[:len(buf) - at] * gain


def finish(x, peak=0.89):
    """Soft limit and scale to 16-bit."""
    m = np.max(np.abs(x)) if len(x) else 0.0
    if m > 0:
        x = x / max(m, 1e-9) * peak if m > peak else x
    x = np.tanh(x * 1.1) / np.tanh(1.1)
    return np.clip(np.round(x * 32767), -32768, 32767).astype("<i2")


def encode(out, rel, samples, road, kind="sound", **fields):
    """Encodes mono 16-bit samples to OGG Vorbis with a fixed serial number."""
    pcm = finish(np.asarray(samples, float))
    path = out.claim(rel)
    serial = str(zlib.crc32(rel.encode()) & 0x7FFFFFFF)
    subprocess.run(["oggenc", "-Q", "-r", "-B", "16", "-C", "1", "-R", str(SR), "--raw-endianness", "0",
                    "-q", QUALITY, "--serial", serial, "-o", path, "-"], input=pcm.tobytes(), check=True)
    out.add(rel, kind, road, samples=len(pcm), seconds=round(len(pcm) / SR, 4), channels=1, rate=SR, **fields)


# -- instruments ------------------------------------------------------------------------------------

@lru_cache(maxsize=None)
def kick(level=1.0):
    n = int(0.32 * SR)
    f = sweep(160, 42, n, 0.35)
    return (osc(f, n) * decay(n, 0.11) + 0.3 * noise(n, 1) * decay(n, 0.004)) * level


@lru_cache(maxsize=None)
def snare(level=1.0):
    n = int(0.22 * SR)
    nz = highpass(noise(n, 2), 1200)
    return (0.8 * nz * decay(n, 0.06) + 0.45 * osc(190, n) * decay(n, 0.05)) * level


@lru_cache(maxsize=None)
def hat(level=1.0, open_=False):
    n = int((0.16 if open_ else 0.06) * SR)
    nz = highpass(noise(n, 3), 6000)
    return nz * decay(n, 0.05 if open_ else 0.018) * level


@lru_cache(maxsize=None)
def bass_note(freq, seconds, level=1.0):
    n = int(seconds * SR)
    x = osc(freq, n, "saw") + 0.5 * osc(freq / 2, n, "sine")
    x = lowpass(x, 700)
    return x * env_adsr(n, 0.004, 0.12, 0.55, 0.04) * level


def pluck(freq, seconds, level=1.0, shape="tri"):
    n = int(seconds * SR)
    return osc(freq, n, shape) * decay(n, seconds / 3) * env_adsr(n, 0.002, 0.01, 1.0, 0.02) * level


def pad(freqs, seconds, level=1.0, shape="sine"):
    n = int(seconds * SR)
    x = sum(osc(f, n, shape) + 0.3 * osc(f * 2.003, n, shape) for f in freqs) / len(freqs)
    return x * env_adsr(n, 0.25, 0.3, 0.7, 0.3) * level


def voice_tone(freq, seconds, level=1.0):
    n = int(seconds * SR)
    return osc(freq, n, "voice") * env_adsr(n, 0.008, 0.06, 0.75, 0.045) * level


def bell(freq, seconds, level=1.0):
    n = int(seconds * SR)
    x = osc(freq, n) + 0.4 * osc(freq * 2.76, n) * decay(n, seconds / 6) + 0.2 * osc(freq * 5.4, n) * decay(n, seconds / 12)
    return x * decay(n, seconds / 3) * env_adsr(n, 0.002, 0.01, 1.0, 0.03) * level
