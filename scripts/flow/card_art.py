#!/usr/bin/env python3
"""Writes the intro cards' pictures assets/sprites/card_stage1..9.json: one vector sprite
per stage, 12 x 4 design units, each a picture of the stretch of space ahead.

    python3 scripts/flow/card_art.py
"""
import json, math, os, random, sys
root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
W, H = 12.0, 4.0
X0, X1, Y0, Y1 = -W / 2, W / 2, -H / 2, H / 2

def r3(v): return round(v, 3)
# Everything stays inside the picture's box: the sprite is drawn unclipped.
def cx_(x): return min(max(x, X0), X1)
def cy_(y): return min(max(y, Y0), Y1)
def poly(pts, **k):
    d = {"poly": [r3(c) for p in pts for c in (cx_(p[0]), cy_(p[1]))]}
    d.update(k); return d
def fit(x, y, rx, ry):
    x, y = cx_(x), cy_(y)
    return x, y, max(0.005, min(rx, X1 - abs(x))), max(0.005, min(ry, Y1 - abs(y)))
def circle(x, y, r, **k):
    x, y, rx, ry = fit(x, y, r, r)
    if min(rx, ry) < r:  # cut by an edge: an ellipse that still fits
        return ellipse(x, y, rx, ry, **k)
    d = {"circle": [r3(x), r3(y), r3(r)]}; d.update(k); return d
def ellipse(x, y, rx, ry, **k):
    x, y, rx, ry = fit(x, y, rx, ry)
    d = {"ellipse": [r3(x), r3(y), r3(rx), r3(ry)]}; d.update(k); return d
def disc(x, y, r, n=72, **k):
    # A circle as a polygon: clamped to the box it is cut by the edge, not squeezed.
    return poly([(x + r * math.cos(2 * math.pi * i / n), y + r * math.sin(2 * math.pi * i / n)) for i in range(n)], **k)
def rect(x0, y0, x1, y1, **k): return poly([(x0, y0), (x1, y0), (x1, y1), (x0, y1)], **k)

def sky(top, mid, bottom):
    # Three bands blended by translucent overlaps: a soft vertical gradient.
    s = [rect(X0, Y0, X1, Y1, fill=mid)]
    n = 8
    for i in range(n):
        t = i / n
        a = int(255 * (1 - t) * 0.5)
        y = Y1 - t * 0.5 * H
        s.append(rect(X0, y - H * 0.5 / n, X1, Y1 if i == 0 else y + 0.001, fill=top + "%02x" % max(a, 8)))
        y2 = Y0 + t * 0.5 * H
        s.append(rect(X0, Y0 if i == 0 else y2 - 0.001, X1, y2 + H * 0.5 / n, fill=bottom + "%02x" % max(a, 8)))
    return s

def stars(rng, n, colors=("#ffffff", "#cfe3ff", "#ffe9c9"), region=(X0, Y0, X1, Y1), big=0.05):
    out = []
    for _ in range(n):
        x = rng.uniform(region[0], region[2]); y = rng.uniform(region[1], region[3])
        r = rng.uniform(0.008, 0.022) if rng.random() > 0.08 else rng.uniform(0.03, big)
        a = rng.randint(110, 255)
        out.append(circle(x, y, r, fill=rng.choice(colors) + "%02x" % a, glow=0.6 if r > 0.03 else 0))
    return out

def nebula(rng, n, cx, cy, sx, sy, colors, size=(0.6, 1.6)):
    out = []
    for _ in range(n):
        out.append(ellipse(cx + rng.gauss(0, sx), cy + rng.gauss(0, sy), rng.uniform(*size), rng.uniform(size[0] * 0.4, size[1] * 0.5),
                           fill=rng.choice(colors)))
    return out

def rock(rng, x, y, r, fill, line, k=7, glow=0.0):
    pts = []
    for i in range(k):
        a = 2 * math.pi * i / k + rng.uniform(-0.2, 0.2)
        rr = r * rng.uniform(0.7, 1.15)
        pts.append((x + rr * math.cos(a), y + rr * 0.8 * math.sin(a)))
    return poly(pts, fill=fill, line=line, width=0.02, glow=glow)

def ship(x, y, s=1.0):
    pts = [(0.62, 0), (0.1, 0.13), (-0.5, 0.3), (-0.5, -0.3), (0.1, -0.13)]
    body = poly([(x + px * s * 0.5, y + py * s * 0.5) for px, py in pts], fill="#dfe9ff", line="#6fd8ff", width=0.02, glow=0.6)
    flame = poly([(x - 0.25 * s, y + 0.06 * s), (x - 0.55 * s, y), (x - 0.25 * s, y - 0.06 * s)], fill="#ffb347d0", glow=1)
    return [flame, body]

def frame_edge():
    return [rect(X0, Y0, X1, Y1, line="#00000000", width=0.001)]

def vignette():
    out = []
    for i in range(4):
        d = 0.08 * (i + 1)
        out.append(rect(X0, Y0, X0 + d, Y1, fill="#00000022"))
        out.append(rect(X1 - d, Y0, X1, Y1, fill="#00000022"))
    return out

pics = {}

# 1 The outer belt: violet nebula, ringed planet, a belt of rocks, the ship setting out.
rng = random.Random(1)
s = sky("#0b0620", "#120a2e", "#05030e")
s += nebula(rng, 14, -1.5, 0.3, 2.4, 0.6, ["#5a2a9a30", "#8a3fb028", "#2a166040", "#b060d018"])
s += stars(rng, 140)
s += [poly([(2.0 + 2.9 * math.cos(a), 0.45 + 0.55 * math.sin(a) - 0.35 * math.cos(a)) for a in [math.pi * i / 24 for i in range(0, 25)]],
           closed=False, line="#c7a8ffa0", width=0.06, glow=0.4)]
s += [circle(2.0, 0.45, 1.25, fill="#2b1d57", line="#a987ff", width=0.035, glow=0.7),
      ellipse(1.7, 0.8, 0.8, 0.25, fill="#3d2b7a"), ellipse(2.3, 0.1, 0.75, 0.18, fill="#352568"),
      ellipse(2.45, 0.5, 0.85, 1.15, fill="#0a061870")]
s += [poly([(2.0 + 2.9 * math.cos(a), 0.45 + 0.55 * math.sin(a) - 0.35 * math.cos(a)) for a in [math.pi + math.pi * i / 24 for i in range(0, 25)]],
           closed=False, line="#e2d2ffd0", width=0.07, glow=0.6)]
for i in range(26):
    t = i / 25
    x = -6 + 12 * t; y = -1.25 - 0.35 * math.sin(t * math.pi) + rng.uniform(-0.25, 0.25)
    s.append(rock(rng, x, y, rng.uniform(0.05, 0.16), "#3b3350", "#8b7fb0", glow=0.2))
s += [circle(-0.4, -0.05, 0.13, fill="#ffd23a", line="#fff3b0", width=0.02, glow=1.2),
      circle(0.9, 1.25, 0.1, fill="#ffd23a", line="#fff3b0", width=0.02, glow=1.2)]
s += ship(-4.3, 0.0, 1.2)
pics[1] = s

# 2 Ice fields: pale blue haze, drifting slabs, fuel pods on them.
rng = random.Random(2)
s = sky("#0e2a44", "#0a1c30", "#04101c")
s += nebula(rng, 12, 0, 0.6, 3, 0.5, ["#6fc8ff20", "#a8e4ff18", "#2f6fa830"])
s += stars(rng, 110, colors=("#ffffff", "#dff4ff"))
for (x, y, w, h, a) in [(-3.6, 0.9, 1.2, 0.45, 12), (-1.2, -0.9, 1.7, 0.55, -8), (1.1, 1.1, 1.3, 0.4, 6),
                        (3.2, -0.5, 1.9, 0.6, -14), (4.9, 1.3, 0.9, 0.3, 20), (-5.2, -1.4, 1.0, 0.35, -4), (0.3, 0.1, 0.7, 0.25, 30)]:
    ca, sa = math.cos(math.radians(a)), math.sin(math.radians(a))
    pts = [(-w, -h), (-w * 0.6, h), (w * 0.8, h * 1.1), (w, -h * 0.3), (w * 0.4, -h)]
    pts = [(x + px * ca - py * sa, y + px * sa + py * ca) for px, py in pts]
    s.append(poly(pts, fill="#9fd6f2c0", line="#f2fbff", width=0.03, glow=0.6))
    s.append(poly([pts[0], pts[1], (x, y)], fill="#ffffff30"))
    s.append(circle(x + 0.1, y + h * 0.9, 0.09, fill="#ff8a2a", line="#ffe0b0", width=0.02, glow=1.2))
s += ship(-4.6, -0.2, 1.2)
pics[2] = s

# 3 Derelict station: rust and amber, a hull along the bottom, wall turrets, vents glowing.
rng = random.Random(3)
s = sky("#1c0a08", "#14080a", "#0a0304")
s += nebula(rng, 10, 1, 1.0, 3, 0.4, ["#a8501830", "#5a1a1030", "#e0803018"])
s += stars(rng, 90, colors=("#ffffff", "#ffe2c0"))
hull = [(X0, Y0), (X0, -0.9), (-4.2, -0.9), (-3.9, -0.6), (-1.5, -0.6), (-1.2, -0.85), (1.0, -0.85), (1.3, -0.45), (3.6, -0.45),
        (3.9, -0.8), (X1, -0.8), (X1, Y0)]
s.append(poly(hull, fill="#3a2620", line="#d9894a", width=0.03, glow=0.5))
for i in range(22):
    x = X0 + 0.3 + i * 0.53
    s.append(rect(x, -1.55, x + 0.28, -1.4, fill="#ffb85a80" if rng.random() > 0.4 else "#2a1a14"))
for x in [-5.0, -2.8, 0.2, 2.4, 4.8]:
    s.append(rect(x - 0.08, -1.2, x + 0.08, -1.05, fill="#ff6a2a", glow=1.2))
for x, y in [(-3.0, -0.6), (2.2, -0.45), (4.6, -0.8)]:
    s.append(circle(x, y + 0.08, 0.14, fill="#5a3a30", line="#f0a060", width=0.02))
    s.append(rect(x - 0.03, y + 0.1, x + 0.03, y + 0.42, fill="#c08050"))
s += [ellipse(3.0, 1.1, 1.4, 0.35, fill="#40201840", line="#a0603080", width=0.02)]
s += ship(-4.3, 0.7, 1.2)
pics[3] = s

# 4 Storm nebula: green-teal clouds, lightning, relay buoys.
rng = random.Random(4)
s = sky("#042018", "#06261f", "#020d0a")
s += nebula(rng, 20, 0, 0.2, 3.2, 0.9, ["#1f8a6a38", "#2ab89a28", "#0f4a3c50", "#5fe0c018"], size=(0.7, 2.0))
s += stars(rng, 60, colors=("#ffffff", "#c8fff0"))
for start, segs in [((-1.5, 2.0), 7), ((2.6, 2.0), 6), ((4.8, 1.6), 5)]:
    pts = [start]
    x, y = start
    for _ in range(segs):
        x += rng.uniform(-0.35, 0.35); y -= rng.uniform(0.35, 0.6)
        pts.append((x, y))
    s.append(poly(pts, closed=False, line="#e8fffaf0", width=0.04, glow=1.5, glowColor="#7fffe0"))
for x, y in [(-2.8, -0.6), (0.6, 0.9), (3.7, -1.1), (-0.3, -1.4)]:
    s.append(rect(x - 0.04, y - 0.25, x + 0.04, y + 0.2, fill="#8fb0a8"))
    s.append(circle(x, y + 0.26, 0.09, fill="#ff4a5a", glow=1.4))
s += ship(-4.6, 0.2, 1.2)
pics[4] = s

# 5 Asteroid mine: brown-grey rocks, the mining rig, an ore hauler climbing away.
rng = random.Random(5)
s = sky("#1a1410", "#120e0b", "#080605")
s += nebula(rng, 8, 1, 0, 3, 0.7, ["#6a4a2a28", "#3a2a1a40"])
s += stars(rng, 80, colors=("#ffffff", "#ffeed8"))
for _ in range(34):
    x = rng.uniform(-3.5, 6); y = rng.uniform(-1.9, 1.9)
    s.append(rock(rng, x, y, rng.uniform(0.08, 0.4), "#4a3c30", "#a08060", k=8, glow=0.15))
s += [rect(2.2, -0.3, 3.8, 0.3, fill="#5a4a3a", line="#e0a050", width=0.03, glow=0.5),
      rect(2.7, 0.3, 3.3, 1.0, fill="#4a3a2a", line="#e0a050", width=0.02),
      poly([(3.0, 1.0), (3.0, 1.6)], closed=False, line="#e0a050", width=0.04),
      circle(3.0, 1.65, 0.08, fill="#ffcc44", glow=1.2),
      rect(2.4, -0.15, 2.6, 0.05, fill="#ffb84a", glow=1), rect(3.4, -0.15, 3.6, 0.05, fill="#ffb84a", glow=1)]
s += [poly([(0.4, 1.1), (1.1, 1.1), (1.25, 1.3), (1.1, 1.5), (0.4, 1.5)], fill="#807060", line="#ffd080", width=0.02),
      poly([(0.4, 1.2), (0.1, 1.3), (0.4, 1.4)], fill="#ffb347c0", glow=1)]
s += ship(-4.6, -0.1, 1.2)
pics[5] = s

# 6 The red giant: the sun fills the right of the sky; collectors and seeker drones.
rng = random.Random(6)
s = sky("#2a0804", "#1a0604", "#0a0202")
s += [disc(6.6, -0.3, 4.5, fill="#ff5a1a28"), disc(6.6, -0.3, 4.05, fill="#ff6a1a50"),
      disc(6.6, -0.3, 3.7, fill="#ff7a20"), disc(6.6, -0.3, 3.45, fill="#ff9a38")]
s += nebula(rng, 12, 4.9, -0.3, 0.5, 1.1, ["#ffb04050", "#ff402050", "#ffe08040"], size=(0.3, 0.8))
s += stars(rng, 70, colors=("#ffffff", "#ffd8c0"), region=(X0, Y0, 1.0, Y1))
for x, y in [(-1.2, 1.0), (0.4, -1.1), (-2.6, -0.4)]:
    s.append(rect(x - 0.45, y - 0.12, x - 0.06, y + 0.12, fill="#1a2a5a", line="#6fa8ff", width=0.02))
    s.append(rect(x + 0.06, y - 0.12, x + 0.45, y + 0.12, fill="#1a2a5a", line="#6fa8ff", width=0.02))
    s.append(circle(x, y, 0.07, fill="#c0c0d0"))
for x, y in [(0.9, 0.6), (1.4, 0.2), (1.1, -0.3)]:
    s.append(poly([(x - 0.15, y), (x + 0.12, y + 0.1), (x + 0.05, y), (x + 0.12, y - 0.1)], fill="#2a0a0a", line="#ff6040", width=0.02, glow=0.8))
s += ship(-4.6, 0.3, 1.2)
pics[6] = s

# 7 The graveyard: grey-blue, broken hulls of old fleets, black boxes blinking.
rng = random.Random(7)
s = sky("#121826", "#0c101a", "#05070c")
s += nebula(rng, 10, 0, 0.3, 3, 0.6, ["#4a5a7a28", "#8a9ac018", "#2a2a4a40"])
s += stars(rng, 100, colors=("#ffffff", "#d8e0ff"))
for (x, y, w, a) in [(-2.0, 0.9, 2.0, 8), (1.8, -0.8, 2.6, -6), (4.4, 1.1, 1.5, 14), (-0.4, -1.3, 1.2, -18)]:
    ca, sa = math.cos(math.radians(a)), math.sin(math.radians(a))
    pts = [(-w, 0.1), (-w * 0.7, 0.35), (w * 0.3, 0.4), (w * 0.45, 0.15), (w * 0.35, -0.05), (w * 0.55, -0.2), (w * 0.2, -0.35), (-w * 0.8, -0.3)]
    pts = [(x + px * ca - py * sa, y + px * sa + py * ca) for px, py in pts]
    s.append(poly(pts, fill="#2e3444", line="#8090b0", width=0.025, glow=0.3))
    for i in range(4):
        t = -0.6 + i * 0.3
        s.append(circle(x + t * w * ca, y + t * w * sa, 0.035, fill="#9ab0d040"))
    s.append(rect(x + 0.2, y - 0.08, x + 0.36, y + 0.08, fill="#0a0a0a", line="#404050", width=0.01))
    s.append(circle(x + 0.28, y + 0.12, 0.035, fill="#ff3030", glow=1.4))
s += ship(-4.7, -0.3, 1.2)
pics[7] = s

# 8 The gate: black and white, a ring gate at the edge of the charts, locks above and below.
rng = random.Random(8)
s = sky("#0a0a0a", "#050505", "#000000")
s += stars(rng, 130, colors=("#ffffff",))
s += [circle(2.6, 0, 1.85, fill="#ffffff10", line="#f0f0f0", width=0.09, glow=0.8),
      circle(2.6, 0, 1.45, line="#9a9a9a", width=0.05, glow=0.3),
      circle(2.6, 0, 1.2, fill="#00000090")]
for i in range(12):
    a = 2 * math.pi * i / 12
    s.append(rect(2.6 + 1.65 * math.cos(a) - 0.06, 1.65 * math.sin(a) - 0.06, 2.6 + 1.65 * math.cos(a) + 0.06,
                  1.65 * math.sin(a) + 0.06, fill="#ffffff", glow=0.8))
for x in [-1.5, 0.2, 4.6]:
    s.append(rect(x - 0.25, 1.75, x + 0.25, 2.0, fill="#202020", line="#ffffff", width=0.02))
    s.append(circle(x, 1.7, 0.06, fill="#ffffff", glow=1.2))
    s.append(rect(x - 0.25, -2.0, x + 0.25, -1.75, fill="#202020", line="#ffffff", width=0.02))
    s.append(circle(x, -1.7, 0.06, fill="#ffffff", glow=1.2))
s += ship(-4.4, 0.0, 1.2)
pics[8] = s

# 9 Beyond: colours turned over, the signal a pulsing light with its echoes.
rng = random.Random(9)
s = sky("#e8e0f4", "#d8d0ea", "#c8bcd8")
s += nebula(rng, 10, 1.5, 0, 2.5, 0.8, ["#6a40a020", "#2a608a20", "#a0408018"])
s += stars(rng, 90, colors=("#1a1030", "#3a2060"))
for r, a in [(1.9, "30"), (1.4, "50"), (0.95, "80")]:
    s.append(circle(2.4, 0.1, r, line="#2a1040" + a, width=0.05, glow=0.4, glowColor="#6a30c0"))
s += [circle(2.4, 0.1, 0.55, fill="#fff4c0", line="#ffffff", width=0.03, glow=2.0, glowColor="#ffd040"),
      circle(2.4, 0.1, 0.25, fill="#ffffff", glow=2.0)]
for x, y in [(-1.6, 1.1), (0.0, -1.2), (4.6, 1.3), (5.0, -1.2)]:
    s.append(circle(x, y, 0.22, line="#3a186080", width=0.03))
    s.append(circle(x, y, 0.07, fill="#5a2a90"))
pts = [(0.62, 0), (0.1, 0.13), (-0.5, 0.3), (-0.5, -0.3), (0.1, -0.13)]
s.append(poly([(-4.4 + px * 0.6, py * 0.6) for px, py in pts], fill="#201830", line="#4a2a7a", width=0.02))
pics[9] = s

for n, shapes in pics.items():
    shapes = shapes + (vignette() if n != 9 else [])
    doc = {"size": [W, H], "glow": 0.25, "shapes": shapes}
    with open(os.path.join(root, "assets/sprites/card_stage%d.json" % n), "w") as f:
        f.write("{\"size\": [%g, %g], \"glow\": 0.25,\n \"shapes\": [\n" % (W, H))
        f.write(",\n".join("  " + json.dumps(sh) for sh in shapes))
        f.write("\n ]}\n")
    print("card_stage%d: %d shapes" % (n, len(shapes)))
