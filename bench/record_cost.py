#!/usr/bin/env python3
"""What recording and replaying cost against a plain headless run.

    python3 bench/record_cost.py [--binary build/release/ninth-horizon] [--runs 5] [--frames 11000]

The flight: Stage1 with a shielded ship that fires from its first frames to the end
(the boss falls about three minutes in). Each run is timed from outside, the process
whole (CPU seconds of the child); the three kinds take turns, so a drift of the
machine's speed falls on all of them. Prints the median of each and the ratios.
"""
import argparse
import json
import os
import resource
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))


def script():
    acts = [
        {"frame": 1, "scene": "Stage1", "set": {"PlayerSpawner.invulnPeriod": 1e6}, "on": "Canvas/Spawner"},
        {"frame": 2, "scene": "Stage1", "press": "ControlCam/FireButton"},
        {"frame": 20, "scene": "Stage1", "call": "PlayerShooting.FireDown", "on": "VarHandler"},
    ]
    return {"actions": acts}


def timed(cmd):
    """Wall and CPU seconds of one run of cmd."""
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    t0 = time.perf_counter()
    r = subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    wall = time.perf_counter() - t0
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    if r.returncode != 0:
        sys.exit("failed (%d): %s\n%s" % (r.returncode, " ".join(cmd), r.stderr))
    cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    return wall, cpu


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--binary", default=os.path.join(ROOT, "build", "release", "ninth-horizon"))
    ap.add_argument("--runs", type=int, default=5)
    ap.add_argument("--frames", type=int, default=11000)
    a = ap.parse_args()

    with tempfile.TemporaryDirectory(prefix="nh_record_cost_") as tmp:
        inp = os.path.join(tmp, "flight.json")
        with open(inp, "w") as f:
            json.dump(script(), f)
        rec = os.path.join(tmp, "flight.nhr")
        base = [a.binary, "--headless", "--scene", "Stage1", "--frames", str(a.frames), "--input", inp]
        kinds = {
            "plain": base,
            "record": base + ["--record", rec],
            "replay": [a.binary, "--headless", "--replay", rec],
        }
        timed(kinds["record"])  # the replay's file, and a warm-up
        got = {k: [] for k in kinds}
        for _ in range(a.runs):
            for k, cmd in kinds.items():
                got[k].append(timed(cmd))

    med = {k: (statistics.median(w for w, _ in v), statistics.median(c for _, c in v)) for k, v in got.items()}
    print("%d frames of Stage1, %d runs each (median)" % (a.frames, a.runs))
    for k, (wall, cpu) in med.items():
        print("  %-7s wall %6.3f s  cpu %6.3f s  %5.2fx plain" % (k, wall, cpu, cpu / med["plain"][1]))


if __name__ == "__main__":
    main()
