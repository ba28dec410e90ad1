#!/usr/bin/env python3
"""Writes the nine stage loops (assets/sounds/music_stageN.json) from a short description of
each: its key, tempo, chords and voices. Every loop is 16 bars in two sections of eight: A
states the stage's tune twice over its chords, the second time with another ending; B moves
to other chords with a second tune, higher, and a turnaround back into A. The drums vary
with the sections and fill the last bar of each; the bass and the arpeggio follow the chords.

    python3 scripts/music.py            write every loop
    python3 scripts/music.py --check    exit 1 naming the loops that differ from what is written

The tunes are drawn with a seeded random source, so a run writes the same files each time.
"""
import json
import os
import random
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
SOUNDS = os.path.join(ROOT, "assets", "sounds")

NAMES = ["C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"]
MINOR = [0, 2, 3, 5, 7, 8, 10]
PHRYGIAN = [0, 1, 3, 5, 7, 8, 10]
STEPS = 16  # to a bar
BARS = 16


def note(midi):
    return "%s%d" % (NAMES[midi % 12], midi // 12 - 1)


def midi_of(name):
    letter = name[:-1]
    return NAMES.index(letter) + 12 * (int(name[-1]) + 1)


class Key:
    def __init__(self, tonic, mode):
        self.tonic = midi_of(tonic)  # the tonic in the bass's octave
        self.mode = mode

    def degree(self, d, octave=0):
        """The scale's d-th note (0 the tonic; may run past 6 or below 0), octaves above the bass."""
        o, i = divmod(d, 7)
        return self.tonic + 12 * (o + octave) + self.mode[i]

    def chord(self, root, octave=0, major=False):
        """A triad on scale degree root: three midi notes; major sharpens its third."""
        notes = [self.degree(root, octave), self.degree(root + 2, octave), self.degree(root + 4, octave)]
        if major and notes[1] - notes[0] == 3:
            notes[1] += 1
        return notes


# Each stage: key, tempo, the chords of A (eight bars) and B (eight bars) as scale degrees
# ("5M": the fifth degree made major, the pull home), the bass figure of a bar ("R" the root,
# "O" its octave, "F" its fifth, "-" hold, "." rest) for A and for B, the tune's rhythm for two
# bars (1 a note, "-" hold, "." rest) in A and in B, the voices (as the synthesiser reads them)
# and the drum bars of A and B.
STAGES = {
    1: dict(key=("A2", MINOR), bpm=100, volume=0.3,
            a=[0, 5, 2, 6, 0, 5, 3, "4M"], b=[3, 5, 0, 6, 3, 5, 6, "4M"],
            bass_a="R - O R . R O R R - O R . R O F", bass_b="R - R O . R O R R - O R . O F O",
            tune_a="1 - - 1 1 - 1 1 1 - - - 1 - 1 1 1 - - 1 1 - - - 1 - 1 - 1 - - -",
            tune_b="1 - - - 1 - 1 - 1 - - - 1 - - - 1 - 1 - 1 - 1 - 1 - - - - - . .",
            bass={"wave": "saw", "volume": 0.22, "lowpass": 1400, "envelope": [0.005, 0.08, 0.5, 0.06]},
            lead={"wave": "square", "duty": 0.25, "volume": 0.13, "envelope": [0.01, 0.1, 0.6, 0.15]},
            arp=None,
            drums_a={"kick": "x . . . x . . . x . . . x . x .", "snare": ". . . . x . . . . . . . x . . .",
                     "hat": "x . x . x . x . x . x . x . x x"},
            drums_b={"kick": "x . . . x . . x x . . . x . x .", "snare": ". . . . x . . . . . . . x . . x",
                     "hat": "x x x . x x x . x x x . x x x x"},
            kit={"kick": 0.5, "snare": 0.3, "hat": 0.12}),
    2: dict(key=("D2", MINOR), bpm=105, volume=0.3,
            a=[0, 2, 6, 3, 0, 5, 3, "4M"], b=[5, 2, 3, 0, 5, 6, 3, "4M"],
            bass_a="R - - . R . F . R - - . O . F .", bass_b="R - - . R . F . O - - . F . R .",
            tune_a="1 - - - 1 - - - 1 - 1 - 1 - 1 - 1 - - - - - - - 1 - 1 - 1 - - -",
            tune_b="1 - - - - - 1 - 1 - - - 1 - - - 1 - - - 1 - 1 - 1 - - - - - - -",
            bass={"wave": "triangle", "volume": 0.34, "lowpass": 900, "envelope": [0.01, 0.12, 0.7, 0.08]},
            lead={"wave": "triangle", "volume": 0.2, "envelope": [0.02, 0.2, 0.65, 0.25], "vibrato": [0.15, 5.5]},
            arp={"wave": "square", "duty": 0.125, "volume": 0.055, "envelope": [0.002, 0.09, 0.0, 0.05]},
            arp_rhythm="1 . 1 . 1 . 1 . 1 . 1 . 1 . 1 .", arp_octave=4,
            drums_a={"kick": "x . . . . . . . x . . x . . . .", "snare": ". . . . . . . . x . . . . . . .",
                     "hat": "x . x . x . x . x . x . x . x x"},
            drums_b={"kick": "x . . . . . x . x . . x . . . .", "snare": ". . . . x . . . . . . . x . . .",
                     "hat": "x . x x x . x . x . x x x . x x"},
            kit={"kick": 0.42, "snare": 0.22, "hat": 0.08}),
    3: dict(key=("E2", PHRYGIAN), bpm=110, volume=0.3,
            a=[0, 0, 1, 0, 0, 6, 5, 1], b=[3, 1, 5, 0, 3, 1, 6, 1],
            bass_a="R . R O . R . F R . R O . F . F", bass_b="R . R O R . O F R . R O . R O F",
            tune_a="1 - - - 1 - 1 - - - 1 - 1 - 1 - 1 - - - - - 1 - 1 - 1 - - - . .",
            tune_b="1 - 1 - 1 - - - 1 - 1 - 1 - - - 1 - - - 1 - - - 1 - - - - - - -",
            bass={"wave": "saw", "volume": 0.24, "lowpass": 700, "envelope": [0.004, 0.07, 0.45, 0.05]},
            lead={"wave": "square", "duty": 0.3, "volume": 0.12, "lowpass": 2600, "envelope": [0.01, 0.12, 0.6, 0.12]},
            arp=None,
            drums_a={"kick": "x . . x . . x . x . . . x . . .", "snare": ". . . . x . . . . . . . x . . x",
                     "hat": "x x x . x x x . x x x . x x x x"},
            drums_b={"kick": "x . . x . . x . x . . x x . . .", "snare": ". . . . x . . x . . . . x . . x",
                     "hat": "x x x x x x x . x x x x x x x x"},
            kit={"kick": 0.48, "snare": 0.26, "hat": 0.07},
            extra=[{"wave": "noise", "freq": 6000, "volume": 0.08, "envelope": [0.001, 0.05, 0.0, 0.03],
                    "notes": ". . . . . . . . . . x . . . . ."}]),
    4: dict(key=("G1", MINOR), bpm=115, volume=0.3,
            a=[0, 5, 2, 6, 0, 5, 3, "4M"], b=[3, 0, 5, 6, 3, 0, 5, "4M"],
            bass_a="R . R . F . R . R . R . F . R .", bass_b="R . R O F . R . R . O . F . O .",
            tune_a="1 - - - - - 1 - 1 - - - 1 - 1 - 1 - - - - - - - 1 - - - 1 - - -",
            tune_b="1 - - - 1 - - - 1 - 1 - 1 - - - 1 - - - - - 1 - 1 - - - - - - -",
            bass={"wave": "saw", "volume": 0.22, "lowpass": 600, "envelope": [0.004, 0.08, 0.5, 0.04]},
            lead={"wave": "saw", "volume": 0.1, "lowpass": 2200, "envelope": [0.02, 0.15, 0.7, 0.15], "vibrato": [0.12, 6]},
            arp={"wave": "square", "duty": 0.2, "volume": 0.045, "lowpass": 3000, "envelope": [0.002, 0.06, 0.2, 0.03]},
            arp_rhythm="1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1", arp_octave=4,
            drums_a={"kick": "x . . . x . . . x . . . x . x .", "snare": ". . . . x . . . . . . . x . . .",
                     "hat": "x x x x x x x x x x x x x x x x"},
            drums_b={"kick": "x . . x x . . . x . . x x . x .", "snare": ". . . . x . . . . . . . x . x .",
                     "hat": "x x x x x x x x x x x x x x x x"},
            kit={"kick": 0.5, "snare": 0.28, "hat": 0.08},
            extra=[{"wave": "noise", "freq": [800, 120], "volume": 0.12, "envelope": [0.01, 0.6, 0.0, 0.4],
                    "notes": "x" + " ." * 63}]),
    5: dict(key=("A1", MINOR), bpm=120, volume=0.3,
            a=[0, 0, 5, 6, 0, 0, 3, "4M"], b=[3, 3, 0, 0, 5, 6, 3, "4M"],
            bass_a="R . O R . R O . R . O R . F O .", bass_b="R . O R R . O . R . O R . F O F",
            tune_a="1 - - - 1 - 1 - - - 1 - 1 - 1 - 1 - - - - - - - 1 - 1 - 1 - - -",
            tune_b="1 - 1 - 1 - 1 - 1 - - - 1 - - - 1 - 1 - 1 - 1 - 1 - - - - - - -",
            bass={"wave": "saw", "volume": 0.23, "lowpass": 650, "envelope": [0.003, 0.07, 0.5, 0.04]},
            lead={"wave": "square", "duty": 0.4, "volume": 0.11, "lowpass": 2400, "envelope": [0.01, 0.1, 0.65, 0.1]},
            arp={"wave": "triangle", "volume": 0.14, "envelope": [0.01, 0.4, 0.2, 0.3]},
            arp_rhythm="1 . . . . . . . . . . . . . . .", arp_octave=3,
            drums_a={"kick": "x . . . x . . . x . . . x . . .", "snare": ". . . . x . . . . . . . x . . .",
                     "hat": ". . x . . . x . . . x . . . x x"},
            drums_b={"kick": "x . . . x . . x x . . . x . x .", "snare": ". . . . x . . . . . . . x . . .",
                     "hat": ". x x . . x x . . x x . . x x x"},
            kit={"kick": 0.52, "snare": 0.28, "hat": 0.09},
            extra=[{"wave": "noise", "freq": 3000, "volume": 0.06, "envelope": [0.001, 0.03, 0.0, 0.02],
                    "notes": "x . x x x . x x x . x x x . x x"}]),
    6: dict(key=("D2", MINOR), bpm=125, volume=0.3,
            a=[0, 5, 6, 0, 0, 5, 3, "4M"], b=[3, 5, 6, 2, 3, 5, 6, "4M"],
            bass_a="R O . R O . R O R O . R O . R F", bass_b="R O . R O . R O R O R . O F O F",
            tune_a="1 - - 1 - - 1 1 1 - 1 - 1 - 1 - 1 - - - 1 - 1 - 1 - - - 1 - - -",
            tune_b="1 - - - 1 - - - 1 - 1 - 1 - 1 - 1 - 1 - 1 - - - 1 - - - - - - -",
            bass={"wave": "saw", "volume": 0.22, "lowpass": 1200, "envelope": [0.005, 0.08, 0.55, 0.06]},
            lead={"wave": "square", "duty": 0.3, "volume": 0.12, "lowpass": 4200, "envelope": [0.01, 0.12, 0.6, 0.18],
                  "vibrato": [0.2, 5.5]},
            arp={"wave": "triangle", "volume": 0.1, "envelope": [0.005, 0.05, 0.3, 0.05]},
            arp_rhythm="1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1", arp_octave=4,
            drums_a={"kick": "x . . . x . . . x . . . x . . x", "snare": ". . . . x . . . . . . . x . x .",
                     "hat": "x x x . x x x . x x x . x x x x"},
            drums_b={"kick": "x . . x x . . . x . . x x . . x", "snare": ". . . . x . . . . . . . x . x .",
                     "hat": "x x x x x x x x x x x x x x x x"},
            kit={"kick": 0.5, "snare": 0.3, "hat": 0.1}),
    7: dict(key=("E2", PHRYGIAN), bpm=130, volume=0.3,
            a=[0, 0, 1, 0, 5, 5, 1, 0], b=[3, 3, 1, 1, 5, 6, 1, 1],
            bass_a="R . R R . R F . R . R R . O F .", bass_b="R . R R . R F . R R . R O . F O",
            tune_a="1 - - - 1 - 1 - 1 - - - - - 1 - 1 - - - 1 - - - 1 - 1 - - - - -",
            tune_b="1 - - - - - 1 - 1 - - - 1 - 1 - 1 - 1 - 1 - - - 1 - - - - - - -",
            bass={"wave": "saw", "volume": 0.2, "lowpass": 900, "envelope": [0.005, 0.1, 0.5, 0.08]},
            lead={"wave": "triangle", "volume": 0.2, "envelope": [0.02, 0.2, 0.6, 0.3], "vibrato": [0.25, 4.5]},
            arp={"wave": "square", "duty": 0.15, "volume": 0.07, "lowpass": 3000, "envelope": [0.002, 0.06, 0.2, 0.05]},
            arp_rhythm="1 . 1 . 1 . 1 . 1 . 1 . 1 . 1 .", arp_octave=4,
            drums_a={"kick": "x . . . . . x . x . . . . . x .", "snare": ". . . . x . . . . . . . x . . .",
                     "hat": ". . x . . . x . . . x . . x x ."},
            drums_b={"kick": "x . . . . . x . x . x . . . x .", "snare": ". . . . x . . . . . . . x . . x",
                     "hat": "x . x . x . x . x . x . x x x ."},
            kit={"kick": 0.5, "snare": 0.28, "hat": 0.1}),
    8: dict(key=("B1", MINOR), bpm=135, volume=0.3,
            a=[0, 0, 5, 6, 0, 0, 3, "4M"], b=[5, 6, 3, 0, 5, 6, 3, "4M"],
            bass_a="R R O R R O R O R R O R R O F F", bass_b="R R O R R O R O R O R O R O F O",
            tune_a="1 - - - - - 1 - 1 - - - 1 - 1 - 1 - - - 1 - 1 - 1 - - - - - - -",
            tune_b="1 - 1 - 1 - 1 - 1 - - - 1 - - - 1 - 1 - 1 - 1 - 1 - 1 - 1 - - -",
            bass={"wave": "saw", "volume": 0.2, "lowpass": 1100, "envelope": [0.003, 0.06, 0.5, 0.04]},
            lead={"wave": "square", "duty": 0.35, "volume": 0.12, "lowpass": 3800, "envelope": [0.01, 0.1, 0.65, 0.15]},
            arp={"wave": "square", "duty": 0.125, "volume": 0.08, "lowpass": 5000, "envelope": [0.002, 0.05, 0.3, 0.04]},
            arp_rhythm="1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1", arp_octave=4,
            drums_a={"kick": "x . . . x . . . x . . . x . x x", "snare": ". . . . x . . . . . . . x . . x",
                     "hat": "x . x x x . x x x . x x x . x x"},
            drums_b={"kick": "x . . x x . . . x . . x x . x x", "snare": ". . . . x . . . . . . . x . x x",
                     "hat": "x x x x x x x x x x x x x x x x"},
            kit={"kick": 0.52, "snare": 0.3, "hat": 0.1}),
    9: dict(key=("C#2", MINOR), bpm=140, volume=0.3,
            a=[0, 5, 0, 5, 3, 5, 6, "4M"], b=[5, 6, 0, 0, 3, 6, 5, "4M"],
            bass_a="R O R . R O F O R O R . R O F O", bass_b="R O R O R O F O R O R O R O F F",
            tune_a="1 - - - 1 - - - 1 - 1 - 1 - 1 - 1 - - - - - 1 - 1 - 1 - - - - -",
            tune_b="1 - 1 - 1 - 1 - 1 - - - 1 - 1 - 1 - 1 - 1 - 1 - 1 - - - 1 - - -",
            bass={"wave": "saw", "volume": 0.21, "lowpass": 1300, "envelope": [0.003, 0.07, 0.55, 0.05]},
            lead={"wave": "saw", "volume": 0.08, "lowpass": 3200, "envelope": [0.02, 0.15, 0.6, 0.2], "vibrato": [0.2, 6]},
            arp={"wave": "square", "duty": 0.2, "volume": 0.07, "lowpass": 5200, "envelope": [0.002, 0.04, 0.25, 0.04]},
            arp_rhythm="1 . 1 . 1 . 1 . 1 . 1 . 1 . 1 .", arp_octave=4,
            drums_a={"kick": "x . . x x . . . x . . x x . x .", "snare": ". . . . x . . . . . . . x . . x",
                     "hat": "x x x x x x x x x x x x x x x x"},
            drums_b={"kick": "x . x x x . . x x . x x x . x .", "snare": ". . . . x . . . . . . . x . x x",
                     "hat": "x x x x x x x x x x x x x x x x"},
            kit={"kick": 0.52, "snare": 0.3, "hat": 0.1}),
}

FILL = ". . . . x . . . x . x x x x x x"  # a snare run into the next section


def parse_chord(c):
    return (int(c[:-1]), True) if isinstance(c, str) else (c, False)


def bass_bar(key, chord, figure):
    root, major = parse_chord(chord)
    r = key.degree(root)
    fifth = key.chord(root, major=major)[2]
    if r - key.tonic > 6:  # the bass stays within the octave about its tonic
        r, fifth = r - 12, fifth - 12
    out = []
    for t in figure.split():
        out.append({"R": note(r), "O": note(r + 12), "F": note(fifth)}.get(t, t))
    return out


def tune_phrase(key, chords, rhythm, octave, rng, motif=None, end_low=False, lift=0):
    """Two bars of tune over two chords: notes on the rhythm's onsets, chord tones on the
    beats, steps of the scale between, walking towards the next chord. A motif (the scale
    steps of an earlier phrase) is followed where given, bent to fit the chords."""
    tokens = rhythm.split()
    out, steps = [], []
    pos = 7 * octave + 4 + lift  # a scale position (degrees from the tonic of the bass's octave)
    onset = 0
    for i, tok in enumerate(tokens):
        if tok != "1":
            out.append(tok)
            continue
        root, major = parse_chord(chords[i // STEPS])
        tones = [root % 7, (root + 2) % 7, (root + 4) % 7]
        strong = i % 4 == 0
        if motif is not None and onset < len(motif):
            pos += motif[onset]
        else:
            pos += rng.choice([-2, -1, -1, 1, 1, 2]) if not strong else rng.choice([-2, 0, 2])
        if strong and pos % 7 not in tones:  # land on the chord
            pos += min((d for d in (-1, 1, -2, 2) if (pos + d) % 7 in tones), key=abs)
        lo, hi = 7 * octave - 1 + lift, 7 * octave + 7 + lift
        while pos < lo:
            pos += 2
        while pos > hi:
            pos -= 2
        steps.append(pos)
        onset += 1
        midi = key.degree(pos)
        if major and (pos - root) % 7 == 2:  # the raised third of a major chord
            midi += 1
        out.append(note(midi))
    if end_low and steps:  # the phrase's last note resolves onto the chord's root
        root, major = parse_chord(chords[-1])
        for i in range(len(out) - 1, -1, -1):
            if out[i] not in ("-", "."):
                p = steps[-1]
                while p % 7 != root % 7:
                    p -= 1
                out[i] = note(key.degree(p))
                break
    moves = [b - a for a, b in zip([steps[0]] + steps, steps)] if steps else []
    return out, moves


def arp_bar(key, chord, rhythm, octave, up):
    """A bar of the chord broken up (or down) on the rhythm, its root in the given octave."""
    root, major = parse_chord(chord)
    tones = key.chord(root, major=major)
    shift = 12 * (octave + 1) - tones[0] // 12 * 12
    tones = [t + shift for t in tones]
    cycle = tones + [tones[0] + 12] if up else [tones[0] + 12] + tones[::-1]
    out, k = [], 0
    for t in rhythm.split():
        if t == "1":
            out.append(note(cycle[k % len(cycle)]))
            k += 1
        else:
            out.append(t)
    return out


def piece(n):
    s = STAGES[n]
    key = Key(*s["key"])
    rng = random.Random(1000 + n)
    chords = s["a"] + s["b"]
    # Bass: A's figure, then B's.
    bass = []
    for bar, c in enumerate(chords):
        bass += bass_bar(key, c, s["bass_a"] if bar < 8 else s["bass_b"])
    # Tune: A is a (bars 1-4) and a' (5-8: a's steps again over its own chords, another
    # ending); B is b (9-12), a second tune lifted a fourth, and b' (13-16).
    lead = []
    tune = round((67 - key.tonic) / 12)  # octaves from the bass's tonic up to the tune's, about G4
    a1, m = tune_phrase(key, chords[0:2], s["tune_a"], tune, rng)
    a2, _ = tune_phrase(key, chords[2:4], s["tune_a"], tune, rng, motif=m)
    a3, _ = tune_phrase(key, chords[4:6], s["tune_a"], tune, rng, motif=m)
    a4, _ = tune_phrase(key, chords[6:8], s["tune_a"], tune, rng, end_low=True)
    b1, mb = tune_phrase(key, chords[8:10], s["tune_b"], tune, rng, lift=3)
    b2, _ = tune_phrase(key, chords[10:12], s["tune_b"], tune, rng, lift=3)
    b3, _ = tune_phrase(key, chords[12:14], s["tune_b"], tune, rng, motif=mb, lift=3)
    b4, _ = tune_phrase(key, chords[14:16], s["tune_b"], tune, rng, lift=3)
    for part in (a1, a2, a3, a4, b1, b2, b3, b4):
        lead += part
    tracks = [dict(s["bass"], notes=" ".join(bass)), dict(s["lead"], notes=" ".join(lead))]
    if s.get("arp"):
        arp = []
        for bar, c in enumerate(chords):
            # Up through A; in B up and down by turns, and silent in A's first bar.
            bar_notes = arp_bar(key, c, s["arp_rhythm"], s["arp_octave"], bar < 8 or bar % 2 == 0)
            arp += ["."] * STEPS if bar == 0 else bar_notes
        tracks.append(dict(s["arp"], notes=" ".join(arp)))
    for drum in ("kick", "snare", "hat"):
        bars = []
        for bar in range(BARS):
            pattern = (s["drums_a"] if bar < 8 else s["drums_b"])[drum]
            if drum == "snare" and bar in (7, 15):
                pattern = FILL
            if drum == "hat" and bar in (7, 15):
                pattern = " ".join(pattern.split()[:8] + ["."] * 8)  # the fill has the room
            bars.append(pattern)
        tracks.append({"wave": drum, "volume": s["kit"][drum], "notes": " ".join(bars)})
    tracks += [dict(e) for e in s.get("extra", [])]
    return {"type": "music", "bpm": s["bpm"], "bars": BARS, "volume": s["volume"], "tracks": tracks}


def render(doc):
    """The file as the other sound files are laid out: one track a line."""
    head = json.dumps({k: v for k, v in doc.items() if k != "tracks"})[:-1]
    return head + ',\n "tracks": [\n' + ",\n".join("  " + json.dumps(t) for t in doc["tracks"]) + "\n ]}\n"


def main(argv):
    check = "--check" in argv
    stale = []
    for n in sorted(STAGES):
        path = os.path.join(SOUNDS, "music_stage%d.json" % n)
        text = render(piece(n))
        old = open(path, encoding="utf-8").read() if os.path.exists(path) else None
        if old == text:
            continue
        if check:
            stale.append(os.path.basename(path))
        else:
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
            print("wrote", os.path.relpath(path, ROOT))
    if stale:
        sys.exit("music.py: out of date: %s (run python3 scripts/music.py)" % ", ".join(stale))


if __name__ == "__main__":
    main(sys.argv[1:])
