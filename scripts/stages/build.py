#!/usr/bin/env python3
"""Writes the generated stage scenes: Stage1 and Stage1cont around the first stage's hand-made
canvas (templates/stage1/canvas), Stage2 to Stage5 from scripts/stages/stageN.py, Stage6 to
Stage9 from scripts/stages/late.py.

    python3 scripts/stages/build.py                # every generated scene
    python3 scripts/stages/build.py Stage2 Stage9  # only these
    python3 scripts/stages/build.py --check        # exit 1 when a scene is out of date
"""
import importlib
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import late  # noqa: E402
import scenekit  # noqa: E402

EARLY = [2, 3, 4, 5]
STAGE1_SKY = [{"template": "backgrounds/deep_space"}, {"template": "backgrounds/stars_far"},
              {"template": "backgrounds/stars_near"}, {"template": "backgrounds/planet", "position": [14, 1.5, 15]}]


def stage1():
    return scenekit.stage_roots(1, "music_stage1", 6, STAGE1_SKY, {"template": "stage1/canvas"})


def builders():
    out = {"Stage%d" % n: (lambda n=n: importlib.import_module("stage%d" % n).build().scene()) for n in EARLY}
    out.update(late.builders())
    out["Stage1"] = stage1
    # The first stage as a continued run meets it: the same stage, whose run entities the run
    # already has (its ifAbsent instances are left out for them).
    out["Stage1cont"] = stage1
    return out


if __name__ == "__main__":
    scenekit.main(builders(), sys.argv[1:], "build.py")
