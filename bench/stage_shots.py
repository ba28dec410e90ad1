#!/usr/bin/env python3
"""Screenshots of stages flown as stage_bench flies them: a shielded ship that fires all the
time and weaves up and down, headless on the offscreen video driver.

    python3 bench/stage_shots.py [--binary build/release/ninth-horizon] --out DIR
        [--at 65] [--boss] Stage1 Stage1cont ...

Writes DIR/<stage>_<seconds>s.png for each time in --at (seconds since the stage loaded);
--boss adds one 8 s after the boss comes in. "Stage1cont" is reached as a run reaches it:
Stage1's ships are lost, the continue screen's Yes is clicked (with a scripted ad network
that fills), and the continued stage is flown like the others.
"""
import argparse
import json
import math
import os
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
sys.path.insert(0, os.path.join(ROOT, "scripts", "stages"))
from figures import shielded  # noqa: E402

ADS = {"load": 0.5, "show": 1, "interstitial": {"loads": ["fill"] * 8},
       "rewarded": {"loads": ["fill"] * 12, "shows": ["earned"] * 3}}


def flight(scene, frames):
    """Fire at once and again when the stage's Continue lets go of held input; weave."""
    acts = [{"frame": 2, "scene": scene, "call": "PlayerShooting.FireDown", "on": "VarHandler"},
            {"frame": 20, "scene": scene, "call": "PlayerShooting.FireDown", "on": "VarHandler"},
            {"frame": 1, "scene": scene, "dump": "@OUT@/start.json"}]
    for f in range(10, frames, 10):
        t = f / 60.0
        acts.append({"frame": f, "scene": scene,
                     "axes": [round(0.3 * math.sin(t / 3.1), 3), round(math.sin(t * 2 * math.pi / 5.0), 3)]})
    return acts


def boss_in(binary, data, scene, work, env, before):
    """The second at which the boss's pattern comes on, from dumps every second."""
    acts = before + flight(scene, 200 * 60)
    for s in range(90, 200):
        acts.append({"frame": s * 60, "scene": scene, "dump": os.path.join(work, "b%03d.json" % s)})
    start = run(binary, data, scene, work, env, acts, 260 * 60 + (2000 if before else 0), [])
    for s in range(90, 200):
        path = os.path.join(work, "b%03d.json" % s)
        if not os.path.exists(path):
            continue
        with open(path) as fh:
            d = json.load(fh)
        if any(b["type"] == "BossMove" and b["enabled"] for e in d["entities"] for b in e["behaviours"]):
            return s, start
    return None, start


def run(binary, data, scene, work, env, acts, frames, shots):
    script = json.dumps({"actions": acts}).replace("@OUT@", work)
    with open(os.path.join(work, "input.json"), "w") as f:
        f.write(script)
    first = "Stage1" if scene == "Stage1cont" else scene
    cmd = [binary, "--headless", "--scene", first, "--frames", str(frames), "--data", data,
           "--input", os.path.join(work, "input.json")]
    if scene == "Stage1cont":
        cmd += ["--ads", "script:" + os.path.join(work, "ads.json")]
    for frame, path in shots:
        cmd += ["--screenshot", "%d:%s" % (frame, path)]
    subprocess.run(cmd, check=True, env=env, stdout=subprocess.DEVNULL)
    with open(os.path.join(work, "start.json")) as f:
        return json.load(f)["frame"]


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--binary", default=os.path.join(ROOT, "build", "release", "ninth-horizon"))
    ap.add_argument("--out", required=True)
    ap.add_argument("--at", default="65", help="seconds since the stage loaded, comma-separated")
    ap.add_argument("--boss", action="store_true", help="also 8 s after the boss comes in")
    ap.add_argument("scenes", nargs="+")
    a = ap.parse_args()
    os.makedirs(a.out, exist_ok=True)
    env = dict(os.environ, SDL_VIDEODRIVER=os.environ.get("SDL_VIDEODRIVER", "offscreen"), SDL_AUDIODRIVER="dummy")
    for scene in a.scenes:
        work = tempfile.mkdtemp(prefix="shots-")
        try:
            data = os.path.join(work, "data")
            os.makedirs(os.path.join(data, "scenes"))
            with open(os.path.join(ROOT, "assets", "scenes", scene + ".json")) as f:
                doc = shielded(json.load(f))
            with open(os.path.join(data, "scenes", scene + ".json"), "w") as f:
                json.dump(doc, f)
            before = []
            if scene == "Stage1cont":
                with open(os.path.join(work, "ads.json"), "w") as f:
                    json.dump(ADS, f)
                before = [{"frame": 60 + 60 * i, "call": "PlayerDamageHandler.Die", "on": "PlayerShip"} for i in range(4)]
                before.append({"frame": 130, "scene": "Continue", "click": "YesButton"})
            times = [float(t) for t in a.at.split(",") if t]
            acts = before + flight(scene, 200 * 60)
            # Frames count from the run's start: find where the stage begins first.
            start = run(a.binary, data, scene, work, env, acts, 2000 if before else 2, [])
            if a.boss:
                seconds, _ = boss_in(a.binary, data, scene, work, env, before)
                if seconds is None:
                    print("%s: the boss never came in" % scene, file=sys.stderr)
                else:
                    times.append(seconds + 8)
            shots = [(start + int(t * 60), os.path.join(a.out, "%s_%gs.png" % (scene, t))) for t in times]
            run(a.binary, data, scene, work, env, acts, max(f for f, _ in shots) + 1, shots)
            for frame, path in shots:
                print("%s frame %d -> %s" % (scene, frame, path))
        finally:
            shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
