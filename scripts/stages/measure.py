#!/usr/bin/env python3
"""A stage's difficulty figures.

Static, from the scene as the game's own loader builds it (a dump before the first
frame, so template instances and repeats are expanded): enemies, their total hit
points, obstacles, marked targets and the boss's hit points. Enemies that a death
releases (a Bang template holding enemies) are counted with their releaser.

Dynamic, from a headless run with a ship that is shielded all the way, fires all the
time and weaves over the whole height: enemy bullets fired per minute before the
boss arrives and during the boss's first 30 s, peak entities, and whether the boss died.

    scripts/stages/measure.py [--binary build/debug/ninth-horizon] [--seconds 200] Stage1 Stage2 ...
"""
import argparse
import json
import math
import os
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
STEP = 5  # frames between dumps: shorter than any bullet lives


def beh(e, t):
    return next((b for b in e["behaviours"] if b["type"] == t), None)


def template_enemies(path, seen=()):
    """Enemies (count, hit points) inside a template file, nested instances included."""
    if path in seen:
        return 0, 0
    with open(os.path.join(ROOT, "assets", "templates", path + ".json")) as f:
        doc = json.load(f)
    n, hp = 0, 0

    def walk(e, over):
        nonlocal n, hp
        if "template" in e:
            c, h = template_enemies(e["template"], seen + (path,))
            reps = e.get("repeat", {}).get("count", 1)
            h2 = e.get("fields", {}).get("DamageHandler.health", e.get("fields", {}).get("DamageHandler2.health"))
            n += c * reps
            hp += (h2 * c if h2 is not None else h) * reps
            return
        for b in e.get("behaviours", []):
            if b["type"] in ("DamageHandler", "DamageHandler2") and not b.get("fields", {}).get("isBOSS"):
                n += 1
                hp += b.get("fields", {}).get("health", 1)
        for c in e.get("children", []):
            walk(c, over)

    walk(doc, {})
    return n, hp


def static_figures(dump):
    ents = dump["entities"]
    f = {"enemies": 0, "hp": 0, "obstacles": 0, "marked": 0, "boss_hp": 0, "kinds": set(), "released": 0}
    for e in ents:
        dh = beh(e, "DamageHandler") or beh(e, "DamageHandler2")
        if dh:
            fl = dh["fields"]
            if fl.get("isBOSS"):
                f["boss_hp"] += fl["health"]
                continue
            f["enemies"] += 1
            f["hp"] += fl["health"]
            f["marked"] += 1 if fl.get("isObjective") else 0
            f["kinds"].add(e["name"])
            bang = fl.get("Bang") or ""
            if bang.startswith("@templates/"):
                c, h = template_enemies(bang[len("@templates/"):])
                if c:
                    f["kinds"].add(bang)
                f["enemies"] += c
                f["hp"] += h
                f["released"] += c
        if beh(e, "NODAMAGE") or beh(e, "Colliderr3"):
            f["obstacles"] += 1
    obj = next((beh(e, "ObjectiveHelper") for e in ents if beh(e, "ObjectiveHelper")), None)
    f["total_obj"] = obj["fields"]["TotalStageObj"] if obj else 0
    return f


def run(binary, scene, seconds, work):
    """Headless run; returns the dumps' summaries."""
    data = os.path.join(work, "data")
    os.makedirs(os.path.join(data, "scenes"), exist_ok=True)
    with open(os.path.join(ROOT, "assets", "scenes", scene + ".json")) as fh:
        doc = json.load(fh)

    def shield(e):
        for b in e.get("behaviours", []):
            if b["type"] == "PlayerSpawner":
                b.setdefault("fields", {})["invulnPeriod"] = 1e6
        for c in e.get("children", []):
            shield(c)

    for e in doc:
        shield(e)
    with open(os.path.join(data, "scenes", scene + ".json"), "w") as fh:
        json.dump(doc, fh)
    frames = seconds * 60
    acts = [{"frame": 2, "press": "FireButton"}]
    for fr in range(10, frames, 10):
        t = fr / 60.0
        acts.append({"frame": fr, "axes": [round(0.3 * math.sin(t / 3.1), 3), round(math.sin(t * 2 * math.pi / 5.0), 3)]})
    for fr in range(STEP, frames + 1, STEP):
        acts.append({"frame": fr, "dump": os.path.join(work, "d%06d.json" % fr)})
    acts.sort(key=lambda a: a["frame"])
    with open(os.path.join(work, "input.json"), "w") as fh:
        json.dump({"actions": acts}, fh)
    subprocess.run([binary, "--headless", "--scene", scene, "--frames", str(frames), "--data", data,
                    "--input", os.path.join(work, "input.json")], check=True,
                   env=dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy"))
    bullets = {}  # id -> first frame seen
    boss_arrive = boss_gone = None
    peak = 0
    boss_seen = False
    for fr in range(STEP, frames + 1, STEP):
        p = os.path.join(work, "d%06d.json" % fr)
        with open(p) as fh:
            d = json.load(fh)
        os.remove(p)
        peak = max(peak, d["entityCount"])
        for e in d["entities"]:
            if e["tag"] == "EnemyBull" and e["id"] not in bullets:
                bullets[e["id"]] = fr
        boss = next((e for e in d["entities"] if e["name"] == "Boss"), None)
        if boss:
            boss_seen = True
            bm = beh(boss, "BossMove")
            if boss_arrive is None and bm and bm["enabled"]:
                boss_arrive = fr
        elif boss_seen and boss_gone is None:
            boss_gone = fr
    return bullets, boss_arrive, boss_gone, peak


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--binary", default=os.path.join(ROOT, "build", "debug", "ninth-horizon"))
    ap.add_argument("--seconds", type=int, default=200)
    ap.add_argument("--static", action="store_true", help="only the figures read from the scene")
    ap.add_argument("scenes", nargs="+")
    a = ap.parse_args()
    rows = []
    for scene in a.scenes:
        work = tempfile.mkdtemp(prefix="measure-")
        try:
            d0 = os.path.join(work, "d0.json")
            with open(os.path.join(work, "in0.json"), "w") as fh:
                json.dump({"actions": [{"frame": 0, "dump": d0}]}, fh)
            subprocess.run([a.binary, "--headless", "--scene", scene, "--frames", "1", "--input",
                            os.path.join(work, "in0.json")], check=True,
                           env=dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy"))
            with open(d0) as fh:
                st = static_figures(json.load(fh))
            row = {"scene": scene, **st}
            if not a.static:
                bullets, arrive, gone, peak = run(a.binary, scene, a.seconds, work)
                end = arrive or a.seconds * 60
                before = sum(1 for f in bullets.values() if f <= end)
                row["bpm_waves"] = before / (end / 3600.0)
                if arrive:
                    fight = sum(1 for f in bullets.values() if arrive < f <= arrive + 1800)
                    span = min(1800, (gone or a.seconds * 60) - arrive)
                    row["bpm_boss"] = fight / (span / 3600.0) if span > 0 else 0
                row["boss_at"] = arrive / 60.0 if arrive else None
                row["boss_dead"] = gone / 60.0 if gone else None
                row["peak"] = peak
            rows.append(row)
        finally:
            shutil.rmtree(work)
    hdr = "| stage | kinds | enemies (released) | enemy HP | obstacles | marked / needed | boss HP |"
    sep = "|---|---|---|---|---|---|---|"
    if not a.static:
        hdr += " bullets/min, waves | bullets/min, boss | boss arrives (s) | boss dies (s) | peak entities |"
        sep += "---|---|---|---|---|"
    print(hdr)
    print(sep)
    for r in rows:
        line = "| %s | %d | %d (%d) | %d | %d | %d / %d | %d |" % (r["scene"], len(r["kinds"]), r["enemies"], r["released"],
                                                            r["hp"], r["obstacles"], r["marked"], r["total_obj"], r["boss_hp"])
        if not a.static:
            fmt = lambda v: "%.0f" % v if v is not None else "—"
            line += " %.0f | %s | %s | %s | %d |" % (r["bpm_waves"], fmt(r.get("bpm_boss")), fmt(r["boss_at"]),
                                                   fmt(r["boss_dead"]), r["peak"])
        print(line)


if __name__ == "__main__":
    sys.exit(main())
