#!/usr/bin/env python3
"""Writes assets/scenes/StageN.json for the stages described here.

    scripts/stages/build.py            # every stage described in this folder
    scripts/stages/build.py 2 4        # only these
"""
import importlib
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
STAGES = [2, 3, 4, 5]


def main(argv):
    for n in [int(a) for a in argv] or STAGES:
        stage = importlib.import_module("stage%d" % n).build()
        print(stage.write())


if __name__ == "__main__":
    main(sys.argv[1:])
