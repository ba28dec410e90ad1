#!/usr/bin/env python3
"""Writes the generated stage scenes: Stage2 to Stage5 from scripts/stages/stageN.py, Stage6 to
Stage9 and Stage1cont from scripts/stages/late.py.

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


def builders():
    out = {"Stage%d" % n: (lambda n=n: importlib.import_module("stage%d" % n).build().scene()) for n in EARLY}
    out.update(late.builders())
    return out


if __name__ == "__main__":
    scenekit.main(builders(), sys.argv[1:], "build.py")
