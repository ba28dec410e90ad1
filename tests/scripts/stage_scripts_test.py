#!/usr/bin/env python3
"""The stage scripts on a copy of the repository: build.py --check names every generated file
that is out of date (stage scenes, Stage1's play space, the cards and results), a card's text
comes from its stage module, and a new stage module is picked up with its card and results.

    python3 tests/scripts/stage_scripts_test.py
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
COPIED = ["scripts/stages", "scripts/flow", "assets/scenes", "assets/templates"]


class StageScripts(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="stage-scripts-")
        for rel in COPIED:
            shutil.copytree(os.path.join(ROOT, rel), os.path.join(self.dir, rel),
                            ignore=shutil.ignore_patterns("__pycache__"))

    def tearDown(self):
        shutil.rmtree(self.dir, ignore_errors=True)

    def path(self, rel):
        return os.path.join(self.dir, rel)

    def build(self, *args):
        env = dict(os.environ, PYTHONDONTWRITEBYTECODE="1")
        return subprocess.run([sys.executable, self.path("scripts/stages/build.py")] + list(args),
                              capture_output=True, text=True, env=env)

    def stale(self):
        """The names --check reports out of date (none when it passes)."""
        r = self.build("--check")
        if r.returncode == 0:
            return set()
        self.assertIn("out of date: ", r.stderr)
        return set(r.stderr.strip().split("out of date: ")[1].split(" (run")[0].split(", "))

    def edit(self, rel, old, new):
        with open(self.path(rel), encoding="utf-8") as f:
            text = f.read()
        self.assertIn(old, text, rel)
        with open(self.path(rel), "w", encoding="utf-8") as f:
            f.write(text.replace(old, new, 1))

    def read(self, rel):
        with open(self.path(rel), encoding="utf-8") as f:
            return f.read()

    def test_an_edited_generated_file_is_named_and_written_back(self):
        cases = [  # file, an edit to it, the name --check gives it
            ("assets/scenes/Stage6.json", '"Wave01"', '"Wave1"', "Stage6"),
            ("assets/scenes/Stage1cont.json", '"music_stage1"', '"music_stage2"', "Stage1cont"),
            ("assets/templates/stage1/canvas.json", '"enemies/bobber"', '"enemies/mine"', "stage1/canvas"),
            ("assets/scenes/PreStage3.json", "DERELICT STATION", "DERELICT", "PreStage3"),
            ("assets/scenes/Results9.json", '"SceneName": "Main"', '"SceneName": "Main0"', "Results9"),
        ]
        self.assertEqual(self.stale(), set(), "the copy is out of date before any edit")
        for rel, old, new, name in cases:
            with self.subTest(rel):
                before = self.read(rel)
                self.edit(rel, old, new)
                self.assertEqual(self.stale(), {name})
                self.assertEqual(self.build(name).returncode, 0)
                self.assertEqual(self.read(rel), before, "written back as it was")
                self.assertEqual(self.stale(), set())

    def test_a_card_is_its_stage_modules(self):
        self.edit("scripts/stages/stage4.py", '"STORM NEBULA"', '"THE STORM"')
        self.edit("scripts/stages/stage4.py", "accent=[0.5, 1, 0.85, 1]", "accent=[0.5, 1, 0.8, 1]")
        self.assertEqual(self.stale(), {"PreStage4", "Results4"})
        self.assertEqual(self.build().returncode, 0)
        card = self.read("assets/scenes/PreStage4.json")
        self.assertIn("STAGE 4  \u00b7  THE STORM", card)
        heading = next(e for e in json.loads(self.read("assets/scenes/Results4.json"))[2]["children"]
                       if e["name"] == "Heading")
        self.assertEqual(heading["components"]["text"]["color"], [0.5, 1, 0.8, 1])

    def test_a_new_stage_is_one_module(self):
        with open(self.path("scripts/stages/stage2.py"), encoding="utf-8") as f:
            text = f.read()
        self.assertIn("Stage(2, ", text)
        with open(self.path("scripts/stages/stage10.py"), "w", encoding="utf-8") as f:
            f.write(text.replace("Stage(2, ", "Stage(10, ").replace('"ICE FIELDS"', '"THE FAR SIDE"'))
        # Its scene, card and results are new; the stage before now leads to its card.
        self.assertEqual(self.stale(), {"Stage10", "PreStage10", "Results10", "Results9"})
        self.assertEqual(self.build().returncode, 0)
        self.assertEqual(self.stale(), set())

        def post_stage(n):
            kids = json.loads(self.read("assets/scenes/Results%d.json" % n))[2]["children"]
            return next(b["fields"] for e in kids for b in e.get("behaviours", []) if b["type"] == "PostStage")
        self.assertEqual(post_stage(9)["SceneName"], "PreStage10")
        self.assertEqual(post_stage(10)["SceneName"], "Main")
        self.assertTrue(post_stage(10)["stage10"])
        card = json.loads(self.read("assets/scenes/PreStage10.json"))
        self.assertIn('"scene": "Stage10"', json.dumps(card))
        self.assertIn("THE FAR SIDE", json.dumps(card))
        scene = json.loads(self.read("assets/scenes/Stage10.json"))
        objective = next(e for e in scene if e.get("name") == "Objective")
        self.assertEqual(objective["behaviours"][0]["fields"]["Stage"], 10)
        # The stage it was copied from is untouched.
        with open(os.path.join(ROOT, "assets/scenes/Stage2.json"), encoding="utf-8") as f:
            self.assertEqual(self.read("assets/scenes/Stage2.json"), f.read())


if __name__ == "__main__":
    unittest.main()
