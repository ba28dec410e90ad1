#!/usr/bin/env python3
"""The worst frame at each scene change of a run Stage1 -> Results1 -> PreStage2 -> Stage2,
in a window on the offscreen video driver.

    python3 bench/scene_changes.py [--binary build/release/ninth-horizon] [--runs 1]

The run (a shielded ship that fires until the boss is down, the results, the next card,
a few seconds of the next stage) is recorded headless once, then replayed in a window
without pacing, so every frame costs what it takes to step and draw. The window's
NH_FPS_LOG prints each scene's first frame and the worst of its first 30; this prints
those lines, one per scene, for each run.
"""
import argparse
import json
import os
import subprocess
import sys
import tempfile

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))


def script():
    acts = []

    def at(scene, frame, **action):
        action.update({"frame": frame, "scene": scene})
        acts.append(action)

    at("Stage1", 1, set={"PlayerSpawner.invulnPeriod": 1e6}, on="Canvas/Spawner")
    at("Stage1", 2, press="ControlCam/FireButton")
    at("Stage1", 20, call="PlayerShooting.FireDown", on="VarHandler")
    at("Results1", 2, release="ControlCam/FireButton")
    at("PreStage2", 100, click="CardCanvas/Proceed")
    at("Stage2", 20, press="ControlCam/FireButton")
    return {"actions": acts}


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--binary", default=os.path.join(ROOT, "build", "release", "ninth-horizon"))
    ap.add_argument("--runs", type=int, default=1)
    ap.add_argument("--frames", type=int, default=11400, help="headless frames recorded from Stage1's start")
    a = ap.parse_args()
    env = dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy", NH_FPS_LOG="5")
    with tempfile.TemporaryDirectory() as work:
        with open(os.path.join(work, "input.json"), "w") as f:
            json.dump(script(), f)
        replay = os.path.join(work, "run.nhr")
        subprocess.run([a.binary, "--headless", "--scene", "Stage1", "--frames", str(a.frames), "--input",
                        os.path.join(work, "input.json"), "--record", replay], check=True, env=env,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for run in range(a.runs):
            p = subprocess.run([a.binary, "--replay", replay, "--unpaced"],
                               env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
            lines = [l for l in p.stderr.splitlines() if l.startswith("fps: scene ")]
            print("run %d:" % (run + 1))
            for l in lines:
                print("  " + l[len("fps: scene "):])
            if p.returncode != 0:
                print("  exit status %d: %s" % (p.returncode, p.stderr.strip().splitlines()[-1:]), file=sys.stderr)


if __name__ == "__main__":
    main()
