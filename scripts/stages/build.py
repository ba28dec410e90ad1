#!/usr/bin/env python3
"""Writes every generated file of the stages: the scene StageN of each stage module
scripts/stages/stageN.py (and Stage1cont), the first stage's play space templates/stage1/canvas,
and the intro cards and results screens of scripts/flow/cards.py.

    python3 scripts/stages/build.py                # everything
    python3 scripts/stages/build.py Stage2 Stage9  # only these
    python3 scripts/stages/build.py --check        # exit 1 when a file is out of date
"""
import glob
import importlib
import json
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "flow"))
import scenekit  # noqa: E402


def stages():
    """Every stage module's Stage, by number: a stage is a file stageN.py here."""
    out = {}
    for path in glob.glob(os.path.join(HERE, "stage*.py")):
        m = re.fullmatch(r"stage(\d+)\.py", os.path.basename(path))
        if m:
            out[int(m.group(1))] = importlib.import_module("stage" + m.group(1)).build
    return {n: out[n]() for n in sorted(out)}


def outputs(staged):
    out = {}
    for n, st in staged.items():
        out["Stage%d" % n] = ("scenes/Stage%d.json" % n, lambda st=st: scenekit.render(st.scene()))
        if st.canvas_template:
            out[st.canvas_template] = ("templates/%s.json" % st.canvas_template,
                                       lambda st=st: json.dumps(st.canvas(), indent=1) + "\n")
    # The first stage as a continued run meets it: the same stage, whose run entities the run
    # already has (its ifAbsent instances are left out for them).
    out["Stage1cont"] = ("scenes/Stage1cont.json", out["Stage1"][1])
    import cards  # noqa: E402  (after the stages: the cards are theirs)
    out.update(cards.outputs(staged))
    return out


if __name__ == "__main__":
    scenekit.main(outputs(stages()), sys.argv[1:], "build.py")
