#!/usr/bin/env python3
"""The run's intro cards PreStageN and results screens ResultsN, one of each for every stage
module scripts/stages/stageN.py, from its card (the place, its lines, the accent) and its sky.

    python3 scripts/flow/cards.py            # these only (scripts/stages/build.py writes them too)
    python3 scripts/flow/cards.py --check    # exit 1 when one is out of date

Each card and results screen stands over the sky of its own stage (the far layer of its
backgrounds). The card pictures are scripts/flow/card_art.py's.
"""
import json
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "stages"))
import scenekit  # noqa: E402
from stage import sky_material  # noqa: E402

OBJECTIVE = [1, 0.92, 0.35, 1]
TEXT = [0.86, 0.92, 1, 1]
BEST = [1, 0.84, 0.25, 1]  # a new best score

def backdrop(st):
    mat = sky_material(st) or "bg_space_%d" % min(st.number, 8)
    return {"name": "Backdrop", "position": [0, 0, 30],
            "comment": "The stage's own sky behind the card, drifting slowly.",
            "components": {"mesh": {"material": mat, "size": [17.8, 10], "order": -30,
                                    "color": [0.38, 0.38, 0.46, 1] if st.card.intro else [0.7, 0.7, 0.78, 1]}},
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

def objective_line(st):
    """The card's objective with its count: the targets asked for of the marked ones the
    stage places ("all 8" when it asks for every one)."""
    placed, need = scenekit.marked([st.canvas()]), st.objective
    if not 0 < need <= placed:
        sys.exit("cards.py: Stage%d asks for %d objective targets and places %d" % (st.number, need, placed))
    line = st.card.objective
    if need == placed:
        line = line.replace("{need} of the {placed}", "all {placed}")
    return line.format(need=need, placed=placed)


def card(st, behaviour, rest_comment, start_y):
    n, c = st.number, st.card
    return {"name": "Card", "rect": rect([0.5, 0.5], [150, 68], [0.5, 0]), "position": [0, start_y],
            "comment": rest_comment,
            "behaviours": [behaviour],
            "children": [
                {"name": "Frame", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]},
                 "components": {"image": {"sprite": "card_frame"}}},
                {"name": "Picture", "rect": rect([0.5, 1], [126, 42], [0.5, 1]), "position": [0, -3.5],
                 "components": {"image": {"sprite": "card_stage%d" % n}}},
                text("Title", rect([0.5, 0], [140, 7], [0.5, 0]), [0, 13.2], "STAGE %d  \u00b7  %s" % (n, c.place), 5.2,
                     c.accent),
                text("Line1", rect([0.5, 0], [140, 5], [0.5, 0]), [0, 8], c.line, 3.6, TEXT),
                text("Line2", rect([0.5, 0], [140, 5], [0.5, 0]), [0, 2.5], objective_line(st), 3.6, OBJECTIVE),
            ]}

def proceed(method):
    return {"name": "Proceed", "rect": rect([0.5, 0], [36, 12], [0, 0]), "position": [100, 5],
            "comment": "Slides in from the right once the card is up, to rest below the card between the run's "
                       "(switched-off) controls; works while it slides.",
            "components": {"image": {"sprite": "button_proceed"},
                           "button": {"keys": ["Return", "Space", "PadA"],
                                      "onClick": [{"target": "CardCanvas/Card", "method": method}]}},
            "children": [text("Label", rect([0.5, 0.5], [36, 12]), [0, 0], "PROCEED", 4.4, [1, 1, 1, 1])]}

def hint(method):
    """The final card's proceed works from its first frame, long before its button is in sight."""
    return {"name": "Hint", "rect": rect([0.5, 0], [120, 5]), "position": [0, 2.8],
            "comment": "Shown from the first frame, when the proceed button already works but is still out of sight; "
                       "gone once the button is in. A tap on it proceeds too.",
            "components": {"text": {"text": "Press Return or tap here to proceed", "fontSize": 3, "color": [0.8, 0.9, 1, 0.85]},
                           "button": {"onClick": [{"target": "CardCanvas/Card", "method": method}]}}}


def scene_text(roots):
    return json.dumps(roots, indent=1, ensure_ascii=False) + "\n"


def canvas(children):
    return {"name": "CardCanvas", "components": {"canvas": {"sortOrder": 30, "overlay": True}}, "children": children}


def prestage(st):
    """The card before the stage; the final stage's card is the ending too (its intro, then the
    card, or for a run that missed an objective the outro in its place)."""
    n, c = st.number, st.card
    if not c.intro:
        return [backdrop(st), music(), canvas([
            card(st, {"type": "PreStageScript", "fields": {"ProceedButton": "CardCanvas/Proceed", "scene": "Stage%d" % n}},
                 "Starts below the view and rises until its bottom edge rests 30 units below the centre.", -130),
            proceed("PreStageScript.ProceedButtonn")])]
    return [backdrop(st), music(), canvas([
        card(st, {"type": "PreStage9", "fields": {"ProceedButton": "CardCanvas/Proceed", "Intro": "CardCanvas/Intro",
                                                 "Outro": "CardCanvas/Outro", "Hint": "CardCanvas/Hint"}},
             "The final card: below the view while the intro text shows, then rises to 32.5 below the centre; "
             "for a run that missed an objective it is the ending instead and stays out of view.", -120),
        text("Intro", rect([0.5, 0.5], [150, 30]), [0, 8], c.intro, 5, [1, 0.95, 0.7, 1]),
        text("Outro", rect([0.5, 0.5], [160, 50]), [0, 0], c.outro, 5, [0.9, 0.93, 1, 1]),
        hint("PreStage9.ProceedButtonn"),
        proceed("PreStage9.ProceedButtonn"),
        final_score()])]


def final_score():
    """The ending's final score and, when it went into the top three, its place; it fades with the outro."""
    return dict(text("FinalScore", rect([0.5, 0.5], [150, 12]), [0, -30], "", 4.6, BEST),
                comment="The ending's final score and, when it went into the top three, its place; it fades with the ending's text.",
                behaviours=[{"type": "NewBest", "fields": {"withScore": True, "follow": "CardCanvas/Outro"}}])


CAPTION = [0.62, 0.72, 0.9, 1]


def results(st, nxt):
    """The results after the stage, leading to the next stage's card (the menu after the last)."""
    n = st.number
    fields = {"perfectscore": 1000 * n, "SceneName": nxt, "stage%d" % n: True,
              "Stagescor": "ResultsCanvas/ArrivalScore", "Perfectscor": "ResultsCanvas/PerfectBonus",
              "Objscore": "ResultsCanvas/ObjectiveBonus", "Totoscore": "ResultsCanvas/TotalScore",
              "ObjResult": "ResultsCanvas/ObjectiveResult"}
    heading = "THE SIGNAL IS SILENCED" if st.card.intro else "STAGE %d CLEAR" % n
    rows = [("Score on arrival", "ArrivalScore", 9), ("Perfect bonus", "PerfectBonus", 1), ("Objective bonus", "ObjectiveBonus", -7)]
    kids = [
        {"name": "Panel", "comment": "Clear of the run's controls, which stay on screen (switched off) between stages.",
         "rect": rect([0.5, 0.5], [100, 62]), "position": [0, 2], "components": {"image": {"sprite": "results_panel"}}},
        dict(text("Heading", rect([0.5, 0.5], [150, 10]), [0, 23], heading, 7, st.card.accent),
             behaviours=[{"type": "PostStage", "fields": fields}]),
        text("Place", rect([0.5, 0.5], [150, 6]), [0, 16.5], st.card.place, 3.8, CAPTION),
    ]
    for caption, value, y in rows:
        kids.append(text(value + "Caption", rect([0.5, 0.5], [60, 6]), [-17, y], caption, 4.4, CAPTION, "left"))
        kids.append(text(value, rect([0.5, 0.5], [40, 6]), [27, y], "0", 4.6, [1, 1, 1, 1], "right"))
    kids.append({"name": "Rule", "rect": rect([0.5, 0.5], [90, 0.5]), "position": [0, -12.5],
                 "components": {"image": {"color": [0.55, 0.75, 1, 0.6]}}})
    kids.append(text("TotalScoreCaption", rect([0.5, 0.5], [60, 8]), [-17, -19], "Total", 5.6, [0.85, 0.92, 1, 1], "left"))
    kids.append(text("TotalScore", rect([0.5, 0.5], [50, 8]), [22, -19], "0", 6, [1, 0.95, 0.6, 1], "right"))
    kids.append(text("ObjectiveResult", rect([0.5, 0.5], [90, 5]), [0, -25.5], " ", 3.8, [1, 1, 1, 1]))
    if st.card.intro:  # the run ends here and its score goes to the table
        kids.append(dict(text("NewBest", rect([0.5, 0.5], [90, 7]), [0, -32], "", 4.8, BEST),
                         comment="Says so when the run's score has just gone into the top three, with its place.",
                         behaviours=[{"type": "NewBest"}]))
    return [backdrop(st), music(), {"name": "ResultsCanvas", "components": {"canvas": {"sortOrder": 30, "overlay": True}},
                                    "children": kids}]


def outputs(staged):
    """name -> (path under assets/, the file's text) for every stage's card and results."""
    out = {}
    for n, st in staged.items():
        nxt = "PreStage%d" % (n + 1) if n + 1 in staged else "Main"
        out["PreStage%d" % n] = ("scenes/PreStage%d.json" % n, lambda st=st: scene_text(prestage(st)))
        out["Results%d" % n] = ("scenes/Results%d.json" % n, lambda st=st, nxt=nxt: scene_text(results(st, nxt)))
    return out


if __name__ == "__main__":
    import build  # noqa: E402
    scenekit.main(outputs(build.stages()), sys.argv[1:], "cards.py")
