#!/usr/bin/env python3
"""How busy a stage is over time: runs it headless with a ship that fires all the
time and weaves up and down, dumps the world every half second and prints, per 10 s
window, the enemies on screen (obstacles apart), the enemy bullets fired and the hits
the ship took; then when the first enemy shows and every stretch over 4 s before the
boss with at most one enemy on screen.

    scripts/stage_curve.py [--binary build/debug/ninth-horizon] [--scene Stage1] [--seconds 200] [--scene-file F]

The ship is given a huge health and no ramming body, so that one ship flies the whole
stage; every bullet or hull that reaches it still counts as a hit.
"""
import argparse
import json
import math
import os
import shutil
import subprocess
import sys
import tempfile

HALF_W, HALF_H = 5.0 * 16 / 9, 5.0
STEP = 30  # frames between dumps


def script(frames, out):
    acts = [{"frame": 2, "press": "FireButton"}]
    # Weave: a slow sine over the whole height, a little left and right.
    for f in range(10, frames, 10):
        t = f / 60.0
        acts.append({"frame": f, "axes": [round(0.35 * math.sin(t / 3.1), 3), round(math.sin(t * 2 * math.pi / 4.0), 3)]})
    for f in range(STEP, frames + 1, STEP):
        acts.append({"frame": f, "dump": os.path.join(out, "d%05d.json" % f)})
    return {"actions": acts}


def on_screen(e, margin=0.3):
    x, y = e["position"][0], e["position"][1]
    return abs(x) <= HALF_W + margin and abs(y) <= HALF_H + margin


def wrecked(e):
    for b in e["behaviours"]:
        if b["type"] == "DamageHandler2" and not b["fields"].get("diedone", True):
            return True
    return False


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--binary", default="build/debug/ninth-horizon")
    ap.add_argument("--scene", default="Stage1")
    ap.add_argument("--seconds", type=int, default=200)
    ap.add_argument("--keep", help="keep the dumps in this folder")
    ap.add_argument("--scene-file", help="run this scene file in place of the shipped one (an earlier version, say)")
    a = ap.parse_args()
    frames = a.seconds * 60
    work = a.keep or tempfile.mkdtemp(prefix="curve-")
    os.makedirs(work, exist_ok=True)
    data = os.path.join(work, "data")
    os.makedirs(os.path.join(data, "templates", "player"), exist_ok=True)
    here = os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(here, "..", "assets", "templates", "player", "ship.json")) as f:
        ship = json.load(f)
    for b in ship["behaviours"]:
        if b["type"] == "PlayerDamageHandler":
            b["fields"]["health"] = 1000000
    # No ramming body: the one ship flies the whole stage.
    ship["children"] = [c for c in ship["children"] if c["name"] != "collision"]
    with open(os.path.join(data, "templates", "player", "ship.json"), "w") as f:
        json.dump(ship, f)
    if a.scene_file:
        os.makedirs(os.path.join(data, "scenes"), exist_ok=True)
        shutil.copy(a.scene_file, os.path.join(data, "scenes", a.scene + ".json"))
    with open(os.path.join(work, "input.json"), "w") as f:
        json.dump(script(frames, work), f)
    subprocess.run([a.binary, "--headless", "--scene", a.scene, "--frames", str(frames), "--data", data,
                    "--input", os.path.join(work, "input.json")], check=True)

    windows = {}
    gaps, gap, first_target, last_health, ships = [], 0.0, None, None, 0
    prev_ship_id = None
    boss_seen = None
    for f in range(STEP, frames + 1, STEP):
        with open(os.path.join(work, "d%05d.json" % f)) as fh:
            d = json.load(fh)
        t = f / 60.0
        w = windows.setdefault(int((f - 1) / 60.0 // 10), {"samples": 0, "enemies": 0, "peak": 0, "obstacles": 0,
                                                          "bullets": set(), "hits": 0})
        enemies = [e for e in d["entities"] if e["activeInHierarchy"] and e["tag"] in ("Enemy", "Obstacle")
                   and on_screen(e) and not wrecked(e)]
        shootable = [e for e in enemies if e["tag"] == "Enemy"]
        bullets = [e for e in d["entities"] if e["activeInHierarchy"] and e["tag"] == "EnemyBull"]
        w["samples"] += 1
        w["enemies"] += len(shootable)
        w["obstacles"] += len(enemies) - len(shootable)
        w["peak"] = max(w["peak"], len(shootable))
        w["bullets"].update(e["id"] for e in bullets)
        if any(e["name"] == "Boss" for e in enemies) and boss_seen is None:
            boss_seen = t
        if shootable and first_target is None:
            first_target = t
        # A lull ends with a second enemy on screen, or with the boss.
        if len(shootable) >= 2 or boss_seen is not None:
            if gap > 0:
                gaps.append((t - gap, gap))
            gap = 0.0
        elif first_target is not None:
            gap += STEP / 60.0
        ship = next((e for e in d["entities"] if e["tag"] == "Player"), None)
        if ship:
            h = next(b["fields"]["health"] for b in ship["behaviours"] if b["type"] == "PlayerDamageHandler")
            if ship["id"] != prev_ship_id:
                prev_ship_id, last_health = ship["id"], h
            w["hits"] += max(0, last_health - h)
            last_health = h
    if gap > 0:
        gaps.append((frames / 60.0 - gap, gap))

    print("| window (s) | enemies on screen, mean | peak | obstacles, mean | enemy bullets | hits taken |")
    print("|---|---|---|---|---|---|")
    for k in sorted(windows):
        w = windows[k]
        print("| %d–%d | %.1f | %d | %.1f | %d | %d |" % (k * 10, k * 10 + 10, w["enemies"] / w["samples"], w["peak"],
                                                    w["obstacles"] / w["samples"], len(w["bullets"]), w["hits"]))
    print()
    print("first enemy on screen: %s s; boss on screen: %s s" % (first_target, boss_seen))
    long_gaps = [(round(s, 1), round(g, 1)) for s, g in gaps if g > 4.0]
    print("stretches over 4 s with at most one enemy to shoot, before the boss (start, length): %s" % long_gaps)
    if not a.keep:
        shutil.rmtree(work)


if __name__ == "__main__":
    sys.exit(main())
