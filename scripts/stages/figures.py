#!/usr/bin/env python3
"""The difficulty figures of stages: what the scene holds and what a headless run with a shielded,
weaving, firing ship sees.

    python3 scripts/stages/figures.py [--binary build/release/ninth-horizon] [--seconds 260]
        [--shots DIR [--at 36.25,76.25,151.25]] [--assets DIR] Stage1 Stage6 ...

Static figures come from the dump of the loaded scene before its first frame (so template
instances, overrides and repeats count as the loader builds them): enemies (entities with a
DamageHandler or DamageHandler2, the boss apart), their total hit points, the boss's hit points,
the marked objective targets and the objective asked. The run gives the enemy bullets fired per
minute (bullets seen in dumps every 5 frames, by id; before the boss is in, and from then on), the
boss's arrival, the peak entity count, and the frames per second of the same flight run
again without dumps up to the boss's death. Enemies a wreck releases count with their releaser;
kinds are the distinct enemy names; obstacles are the entities that no shot damages.
--assets measures another asset folder (say, another branch's, unpacked with git archive). The ship
is shielded for the whole run (its spawner's invulnerability is stretched), so it flies the stage through; it fires all the time and weaves
up and down over the whole height. The length is when the boss goes down in the whole-stage
tests, whose ship holds the boss's height once it is in.
"""
import argparse
import json
import math
import os
import re
import shutil
import subprocess
import tempfile
import time

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
STEP = 5  # frames between dumps


def script(frames, out=None):
    """Fire held, a weave over the whole height, and (given out) a dump every STEP frames."""
    # Fire again after the stage lets go of held input (its GameOver does at 0.3 s).
    acts = [{"frame": 0, "set": {"PlayerSpawner.invulnPeriod": 1e6}, "on": "Canvas/Spawner"}]  # shielded throughout
    acts += [{"frame": f, "call": "PlayerShooting.FireDown", "on": "VarHandler"} for f in (2, 30)]
    if out:
        acts.insert(0, {"frame": 0, "dump": os.path.join(out, "d00000.json")})
    for f in range(10, frames, 10):
        t = f / 60.0
        acts.append({"frame": f, "axes": [round(0.3 * math.sin(t / 3.1), 3), round(math.sin(t * 2 * math.pi / 5.0), 3)]})
    for f in range(STEP, frames + 1, STEP) if out else ():
        acts.append({"frame": f, "dump": os.path.join(out, "d%05d.json" % f)})
    return {"actions": acts}


def template_enemies(assets, path, seen=()):
    """Enemies (count, hit points) inside a template file, nested instances included: what a
    wreck releases (a Bang template holding enemies)."""
    if path in seen:
        return 0, 0
    with open(os.path.join(assets, "templates", path + ".json")) as f:
        doc = json.load(f)
    n = hp = 0

    def walk(e):
        nonlocal n, hp
        if "template" in e:
            c, h = template_enemies(assets, e["template"], seen + (path,))
            reps = e.get("repeat", {}).get("count", 1)
            fl = e.get("fields", {})
            h2 = fl.get("DamageHandler.health", fl.get("DamageHandler2.health"))
            n += c * reps
            hp += (h2 * c if h2 is not None else h) * reps
            return
        for b in e.get("behaviours", []):
            if b["type"] in ("DamageHandler", "DamageHandler2") and not b.get("fields", {}).get("isBOSS"):
                n += 1
                hp += b.get("fields", {}).get("health", 1)
        for c in e.get("children", []):
            walk(c)

    walk(doc)
    return n, hp


def static_figures(d, assets):
    """Counts the loaded scene: enemies (released ones with their releaser), hit points, kinds
    (by entity name), obstacles, the boss and the objective."""
    enemies = hp = boss = marked = released = obstacles = 0
    kinds = set()
    total = None
    for e in d["entities"]:
        types = {b["type"] for b in e["behaviours"]}
        if "NODAMAGE" in types or "Colliderr3" in types:
            obstacles += 1
        for b in e["behaviours"]:
            f = b["fields"]
            if b["type"] in ("DamageHandler", "DamageHandler2"):
                if f.get("isBOSS"):
                    boss += f["health"]
                    continue
                enemies += 1
                hp += f["health"]
                marked += 1 if f.get("isObjective") else 0
                kinds.add(e["name"])
                bang = f.get("Bang") or ""
                if bang.startswith("@templates/"):
                    c, h = template_enemies(assets, bang[len("@templates/"):])
                    if c:
                        kinds.add(bang)
                    enemies += c
                    hp += h
                    released += c
            elif b["type"] == "ObjectiveHelper":
                total = f["TotalStageObj"]
    return {"enemies": enemies, "hp": hp, "boss": boss, "marked": marked, "objective": total,
            "kinds": len(kinds), "released": released, "obstacles": obstacles}


def run(binary, scene, frames, shots, assets):
    work = tempfile.mkdtemp(prefix="figures-")
    try:
        data = ["--data", assets] if assets else []
        with open(os.path.join(work, "input.json"), "w") as f:
            json.dump(script(frames, work), f)
        cmd = [binary, "--headless", "--scene", scene, "--frames", str(frames), "--input", os.path.join(work, "input.json")] + data
        for k, frame in enumerate(shots or []):
            cmd += ["--screenshot", "%d:%s" % (frame, os.path.join(shots_dir, "%s_%d.png" % (scene, k + 1)))]
        env = dict(os.environ, SDL_VIDEODRIVER=os.environ.get("SDL_VIDEODRIVER", "offscreen"),
                   SDL_AUDIODRIVER="dummy")
        subprocess.run(cmd, check=True, env=env)
        with open(os.path.join(work, "d00000.json")) as f:
            fig = static_figures(json.load(f), assets or os.path.join(ROOT, "assets"))
        bullets, boss_bullets, peak, boss_in, boss_dead, last = set(), set(), 0, None, None, 0
        for f in range(STEP, frames + 1, STEP):
            path = os.path.join(work, "d%05d.json" % f)
            with open(path) as fh:
                d = json.load(fh)
            os.remove(path)
            last = f
            peak = max(peak, d["entityCount"])
            (bullets if boss_in is None else boss_bullets).update(
                e["id"] for e in d["entities"] if e["tag"] == "EnemyBull" and e["id"] not in bullets)
            boss = [e for e in d["entities"] for b in e["behaviours"]
                    if b["type"] == "DamageHandler" and b["fields"].get("isBOSS")]
            if boss and boss_in is None and any(b["type"] == "BossMove" and b["enabled"]
                                                for e in boss for b in e["behaviours"]):
                boss_in = round(f / 60.0, 1)
            if not boss and boss_dead is None and f > 60:
                boss_dead = round(f / 60.0, 1)
                break
        waves = (boss_in or last / 60.0) / 60.0
        fight = max(last / 60.0 - (boss_in or last / 60.0), 1) / 60.0
        # Frames per second from a second run of the same flight up to the boss's death, without dumps.
        timed = int(60 * boss_dead) if boss_dead else frames
        with open(os.path.join(work, "plain.json"), "w") as f:
            json.dump(script(timed), f)
        t0 = time.time()
        subprocess.run([binary, "--headless", "--scene", scene, "--frames", str(timed), "--input",
                        os.path.join(work, "plain.json")] + data, check=True, env=env, stdout=subprocess.DEVNULL)
        wall = time.time() - t0
        fig.update({"bullets_per_min": round(len(bullets) / waves), "boss_bullets_per_min": round(len(boss_bullets) / fight),
                    "peak": peak, "boss_in": boss_in, "boss_dead": boss_dead, "fps": round(timed / wall)})
        return fig
    finally:
        shutil.rmtree(work, ignore_errors=True)


def lengths(tests, scenes):
    """When each stage's boss goes down for the whole-stage tests' ship, which holds the boss's
    height once it is in (an input script cannot follow the boss): the stage's length."""
    filt = ":".join("*StageRun.AShielded*/%s:*WholeStage.*/%s" % (s, s) for s in scenes)
    out = subprocess.run([tests, "--gtest_filter=" + filt], capture_output=True, text=True).stdout
    return {m.group(1): float(m.group(2)) for m in re.finditer(r"^(\w+): boss in at [\d.]+ s, (?:dead|down) at ([\d.]+) s",
                                                                out, re.M)}


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--binary", default=os.path.join(ROOT, "build", "release", "ninth-horizon"))
    ap.add_argument("--seconds", type=int, default=260)
    ap.add_argument("--shots", help="folder for screenshots of each stage, at the --at times")
    ap.add_argument("--at", default="36.2,77.4,121.6", help="screenshot times in seconds (default %(default)s)")
    ap.add_argument("--assets", help="an asset folder to measure instead of the shipped one (another branch's, say)")
    ap.add_argument("--tests", default=os.path.join(ROOT, "build", "release", "tests", "nh_tests"),
                    help="the test binary whose whole-stage runs give the lengths (default %(default)s)")
    ap.add_argument("scenes", nargs="+")
    a = ap.parse_args()
    global shots_dir
    shots_dir = a.shots
    rows = []
    for s in a.scenes:
        shots = None
        if a.shots:
            os.makedirs(a.shots, exist_ok=True)
            shots = [int(60 * float(t)) for t in a.at.split(",")]
        rows.append((s, run(a.binary, s, a.seconds * 60, shots, a.assets)))
    length = lengths(a.tests, a.scenes) if os.path.exists(a.tests) else {}
    print("| stage | length (boss down, s) | kinds | enemies (released) | enemy HP | obstacles | bullets/min, waves / boss "
          "| boss HP | marked (asked) | boss in (s) | peak entities | frames/s |")
    print("|---|---|---|---|---|---|---|---|---|---|---|---|")
    for s, f in rows:
        print("| %s | %s | %d | %d (%d) | %d | %d | %d / %d | %d | %d (%s) | %s | %d | %s |" % (
            s, length.get(s, "—"), f["kinds"], f["enemies"], f["released"], f["hp"], f["obstacles"], f["bullets_per_min"],
            f["boss_bullets_per_min"], f["boss"], f["marked"], f["objective"], f["boss_in"], f["peak"], f["fps"]))


shots_dir = None

if __name__ == "__main__":
    main()
