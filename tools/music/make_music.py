#!/usr/bin/env python3
"""Synthesises the background music: a calm 16-second loop of soft pads and a plucked
arpeggio over four chords, written as 16-bit mono WAV. Note tails that run past the end
are wrapped to the start, so the clip loops without a seam.

    python3 tools/music/make_music.py            # writes assets/Audio/BackgroundMusic.wav
    python3 tools/music/make_music.py --check    # fails when the asset differs from this output
"""
import math
import pathlib
import struct
import sys
import wave
import os

sys.dont_write_bytecode = True  # no cache left in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "common"))
from uiassets import write_outputs  # noqa: E402

RATE = 22050
BPM = 90
BEATS = 24  # four chords of six beats
SECONDS = BEATS * 60 / BPM
N = int(RATE * SECONDS)
OUT = pathlib.Path(__file__).resolve().parents[2] / "assets" / "Audio" / "BackgroundMusic.wav"

# Chords as MIDI notes: Am9, Fmaj7, Cadd9, G6.
CHORDS = [[57, 60, 64, 67, 71], [53, 57, 60, 64, 69], [48, 55, 60, 62, 64], [55, 59, 62, 64, 67]]


def freq(note):
    return 440.0 * 2 ** ((note - 69) / 12)


def add_note(buf, start, length, note, gain, attack, kind):
    f = freq(note)
    for i in range(length):
        t = i / RATE
        if kind == "pad":
            env = min(1.0, t / attack) * (1 - i / length) ** 0.5
            s = math.sin(2 * math.pi * f * t) + 0.3 * math.sin(2 * math.pi * 2 * f * t + 0.5)
            s += 0.15 * math.sin(2 * math.pi * f * 1.003 * t)
        else:
            env = min(1.0, t / attack) * math.exp(-t * 3.2)
            s = math.sin(2 * math.pi * f * t) + 0.25 * math.sin(2 * math.pi * 3 * f * t)
        buf[(start + i) % N] += gain * env * s


def render():
    buf = [0.0] * N
    beat = int(RATE * 60 / BPM)
    for c, chord in enumerate(CHORDS):
        base = c * 6 * beat
        for note in chord[:4]:
            add_note(buf, base, 7 * beat, note - 12, 0.05, 0.8, "pad")
        pattern = [0, 2, 4, 3, 1, 2, 4, 2, 3, 1, 4, 2]
        for k, idx in enumerate(pattern):
            add_note(buf, base + k * beat // 2, 2 * beat, chord[idx] + 12, 0.09, 0.005, "pluck")
    peak = max(abs(x) for x in buf) or 1.0
    return [int(32767 * 0.8 * x / peak) for x in buf]


def wav_bytes(samples):
    import io
    out = io.BytesIO()
    with wave.open(out, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(struct.pack("<%dh" % len(samples), *samples))
    return out.getvalue()


def main():
    root = OUT.parents[1]
    return write_outputs(str(root), {str(OUT.relative_to(root)): wav_bytes(render())}, "--check" in sys.argv,
                         "python3 tools/music/make_music.py")


if __name__ == "__main__":
    sys.exit(main())
