#!/usr/bin/env python3
"""Writes the run's intro cards PreStage1..9 and results screens Results1..9.

    python3 scripts/flow/cards.py

Each card and results screen stands over the sky of its own stage (the first background
layer of StageN), so run it again when a stage changes its sky. The card pictures are
scripts/flow/card_art.py's.
"""
import json, os, sys
root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
scenes = os.path.join(root, "assets/scenes")

PLACES = {
 1: ("THE OUTER BELT", "A signal pulses from beyond the violet nebula.", "Objective: destroy the gold turrets of the belt."),
 2: ("ICE FIELDS", "Drifting slabs of ice break the lanes ahead.", "Objective: blow up the fuel pods on the ice."),
 3: ("DERELICT STATION", "An old station hull still keeps its guns awake.", "Objective: shoot out the reactor vents on its hull."),
 4: ("STORM NEBULA", "Lightning walks through the green clouds.", "Objective: take down the relay buoys in the storm."),
 5: ("ASTEROID MINE", "Rock and steel: the mine never stopped working.", "Objective: catch the ore haulers before they flee."),
 6: ("THE RED GIANT", "The sun fills the sky, and its drones hunt heat.", "Objective: destroy the solar collectors."),
 7: ("THE GRAVEYARD", "Wrecks of old fleets, and something waking in them.", "Objective: destroy the black boxes in the wrecks."),
 8: ("THE GATE", "A ring gate stands at the edge of the charts.", "Objective: break the gate locks on both edges."),
 9: ("BEYOND", "The signal is close now; its echoes fill the dark.", "Objective: silence the signal's echoes."),
}
ACCENT = {1: [0.8, 0.65, 1, 1], 2: [0.7, 0.9, 1, 1], 3: [1, 0.75, 0.45, 1], 4: [0.5, 1, 0.85, 1],
          5: [0.95, 0.8, 0.6, 1], 6: [1, 0.6, 0.4, 1], 7: [0.75, 0.85, 1, 1], 8: [1, 1, 1, 1], 9: [1, 0.95, 0.6, 1]}
OBJECTIVE = [1, 0.92, 0.35, 1]
TEXT = [0.86, 0.92, 1, 1]

def stage_sky(n):
    # The far layer of the stage itself: its first background's material.
    path = os.path.join(root, "assets/scenes/Stage%d.json" % n)
    if not os.path.exists(path):
        return None
    for e in json.load(open(path)):
        if not e.get("template", "").startswith("backgrounds/"):
            continue
        mat = e.get("components", {}).get("mesh", {}).get("material")
        if not mat:
            t = json.load(open(os.path.join(root, "assets/templates", e["template"] + ".json")))
            mat = t.get("components", {}).get("mesh", {}).get("material")
        return mat
    return None

def backdrop(n):
    mat = stage_sky(n) or "bg_space_%d" % min(n, 8)
    return {"name": "Backdrop", "position": [0, 0, 30],
            "comment": "The stage's own sky behind the card, drifting slowly.",
            "components": {"mesh": {"material": mat, "size": [17.8, 10], "order": -30,
                                    "color": [0.7, 0.7, 0.78, 1] if n < 9 else [0.38, 0.38, 0.46, 1]}},
            "behaviours": [{"type": "ScrollField", "fields": {"SpeedDivider": 150}}]}

def music():
    return {"name": "BGM", "components": {"audio": {"clip": "music_calm", "loop": True, "playOnCreate": True, "volume": 0.7}}}

def rect(anchor, size, pivot=None):
    r = {"anchor": anchor, "size": size}
    if pivot: r["pivot"] = pivot
    return r

def text(name, r, pos, s, size, color, align=None):
    t = {"text": s, "fontSize": size, "color": color}
    if align: t["align"] = align
    return {"name": name, "rect": r, "position": pos, "components": {"text": t}}

def card(n, behaviour, rest_comment, start_y):
    place, line1, line2 = PLACES[n]
    return {"name": "Card", "rect": rect([0.5, 0.5], [150, 68], [0.5, 0]), "position": [0, start_y],
            "comment": rest_comment,
            "behaviours": [behaviour],
            "children": [
                {"name": "Frame", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]},
                 "components": {"image": {"sprite": "card_frame"}}},
                {"name": "Picture", "rect": rect([0.5, 1], [126, 42], [0.5, 1]), "position": [0, -3.5],
                 "components": {"image": {"sprite": "card_stage%d" % n}}},
                text("Title", rect([0.5, 0], [140, 7], [0.5, 0]), [0, 13.2], "STAGE %d  \u00b7  %s" % (n, place), 5.2, ACCENT[n]),
                text("Line1", rect([0.5, 0], [140, 5], [0.5, 0]), [0, 8], line1, 3.6, TEXT),
                text("Line2", rect([0.5, 0], [140, 5], [0.5, 0]), [0, 2.5], line2, 3.6, OBJECTIVE),
            ]}

def proceed(method):
    return {"name": "Proceed", "rect": rect([0.5, 0], [36, 12], [0, 0]), "position": [100, 5],
            "comment": "Slides in from the right once the card is up, to rest below the card between the run's "
                       "(switched-off) controls; works while it slides.",
            "components": {"image": {"sprite": "button_proceed"},
                           "button": {"keys": ["Return", "Space", "PadA"],
                                      "onClick": [{"target": "CardCanvas/Card", "method": method}]}},
            "children": [text("Label", rect([0.5, 0.5], [36, 12]), [0, 0], "PROCEED", 4.4, [1, 1, 1, 1])]}

def write(name, data):
    with open(os.path.join(scenes, name + ".json"), "w") as f:
        f.write(json.dumps(data, indent=1, ensure_ascii=False) + "\n")

for n in range(1, 9):
    write("PreStage%d" % n, [
        backdrop(n), music(),
        {"name": "CardCanvas", "components": {"canvas": {"sortOrder": 30, "overlay": True}},
         "children": [
             card(n, {"type": "PreStageScript", "fields": {"ProceedButton": "CardCanvas/Proceed", "scene": "Stage%d" % n}},
                  "Starts below the view and rises until its bottom edge rests 30 units below the centre.", -130),
             proceed("PreStageScript.ProceedButtonn")]}])

INTRO9 = ("Every objective met.\nThe gate opens for one pilot alone:\nbeyond the ninth horizon, the signal waits.")
OUTRO9 = ("THE SIGNAL IS LOST\n\nThe gate stays shut to a pilot who left work undone.\n"
          "Somewhere past the ninth horizon the signal fades,\nand no one follows it again.")
write("PreStage9", [
    backdrop(9), music(),
    {"name": "CardCanvas", "components": {"canvas": {"sortOrder": 30, "overlay": True}},
     "children": [
         card(9, {"type": "PreStage9", "fields": {"ProceedButton": "CardCanvas/Proceed", "Intro": "CardCanvas/Intro",
                                                  "Outro": "CardCanvas/Outro"}},
              "The final card: below the view while the intro text shows, then rises to 32.5 below the centre; "
              "for a run that missed an objective it is the ending instead and stays out of view.", -120),
         text("Intro", rect([0.5, 0.5], [150, 30]), [0, 8], INTRO9, 5, [1, 0.95, 0.7, 1]),
         text("Outro", rect([0.5, 0.5], [160, 50]), [0, 0], OUTRO9, 5, [0.9, 0.93, 1, 1]),
         proceed("PreStage9.ProceedButtonn")]}])

CAPTION = [0.62, 0.72, 0.9, 1]
for n in range(1, 10):
    nxt = "PreStage%d" % (n + 1) if n < 9 else "Main"
    fields = {"perfectscore": 1000 * n, "SceneName": nxt, "stage%d" % n: True,
              "Stagescor": "ResultsCanvas/ArrivalScore", "Perfectscor": "ResultsCanvas/PerfectBonus",
              "Objscore": "ResultsCanvas/ObjectiveBonus", "Totoscore": "ResultsCanvas/TotalScore"}
    place = PLACES[n][0]
    heading = "STAGE %d CLEAR" % n if n < 9 else "THE SIGNAL IS SILENCED"
    rows = [("Score on arrival", "ArrivalScore", 9), ("Perfect bonus", "PerfectBonus", 1), ("Objective bonus", "ObjectiveBonus", -7)]
    kids = [
        {"name": "Panel", "comment": "Clear of the run's controls, which stay on screen (switched off) between stages.",
         "rect": rect([0.5, 0.5], [100, 62]), "position": [0, 2], "components": {"image": {"sprite": "results_panel"}}},
        dict(text("Heading", rect([0.5, 0.5], [150, 10]), [0, 23], heading, 7, ACCENT[n]),
             behaviours=[{"type": "PostStage", "fields": fields}]),
        text("Place", rect([0.5, 0.5], [150, 6]), [0, 16.5], place, 3.8, CAPTION),
    ]
    for caption, value, y in rows:
        kids.append(text(value + "Caption", rect([0.5, 0.5], [60, 6]), [-17, y], caption, 4.4, CAPTION, "left"))
        kids.append(text(value, rect([0.5, 0.5], [40, 6]), [27, y], "0", 4.6, [1, 1, 1, 1], "right"))
    kids.append({"name": "Rule", "rect": rect([0.5, 0.5], [90, 0.5]), "position": [0, -12.5],
                 "components": {"image": {"color": [0.55, 0.75, 1, 0.6]}}})
    kids.append(text("TotalScoreCaption", rect([0.5, 0.5], [60, 8]), [-17, -19], "Total", 5.6, [0.85, 0.92, 1, 1], "left"))
    kids.append(text("TotalScore", rect([0.5, 0.5], [50, 8]), [22, -19], "0", 6, [1, 0.95, 0.6, 1], "right"))
    write("Results%d" % n, [backdrop(n), music(),
                             {"name": "ResultsCanvas", "components": {"canvas": {"sortOrder": 30, "overlay": True}},
                              "children": kids}])
