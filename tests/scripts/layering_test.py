#!/usr/bin/env python3
"""The layer check on a copy of src/ and the README: every include the README's layer list
does not allow fails it, named by file and line; includes the list allows, and the tree as it
is, pass; a list it cannot read, or none, fails it too.

    python3 tests/scripts/layering_test.py
"""
import os
import shutil
import subprocess
import tempfile
import unittest

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))

# (file under src/, the line added to it, what the check says of it)
BREAKING = [
    ("engine/core/world.h", '#include "game/common.h"',
     "includes game/common.h; engine/core may include only itself and engine/math"),
    ("engine/core/world.cpp", '#include "engine/data/assets.h"',
     "includes engine/data/assets.h; engine/core may include only itself and engine/math"),
    ("engine/render/draw_list.cpp", '#  include "session/session.h"',
     "includes session/session.h; engine/render may include only itself and engine/core"),
    ("engine/ui/ui.cpp", '#include "engine/render/draw_list.h"', "includes engine/render/draw_list.h; engine/ui"),
    ("engine/render/effects.h", "#include <nlohmann/json.hpp>",
     'includes <nlohmann/json.hpp>; headers name the JSON type through "engine/core/json_fwd.h"'),
    ("game/ui/screen_ui.cpp", '#include "game/menus/Dialogue.h"',
     "includes game/menus/Dialogue.h; game/ui may include only itself and engine"),
    ("game/flow/Continue.cpp", '#include "pilot/autopilot.h"', "includes pilot/autopilot.h; game may include"),
    ("game/player/BombButton.cpp", '#include "session/session.h"', "includes session/session.h; game may include"),
    ("game/state/Variables.cpp", "#include <SDL.h>", "includes SDL.h; game may include"),
    ("session/session.cpp", "#include <SDL.h>", "includes SDL.h; session may include only itself and engine"),
    ("session/replay.cpp", '#include "game/common.h"', "includes game/common.h; session may include"),
    ("platform/headless/runner.cpp", '#include "platform/sdl/video.h"',
     "includes platform/sdl/video.h; platform/headless may include only itself and engine, session"),
    ("engine/extra/extra.h", '#include "engine/core/world.h"', "src/engine/extra: a folder with no line"),
]

# Includes the list allows: the tree stays clean with each.
ALLOWED = [
    ("game/state/Variables.cpp", '#include "game/ui/screen_ui.h"'),  # every game folder uses game/ui
    ("game/menus/Dialogue.cpp", '#include "game/player/BombButton.h"'),  # game folders use one another
    ("app/main.cpp", '#include "pilot/autopilot.h"'),
    ("platform/sdl/video.cpp", '#include "platform/headless/runner.h"'),
    ("engine/render/effects.cpp", '#include "engine/settings/settings_store.h"'),
    ("engine/core/world.cpp", "#include <nlohmann/json.hpp>"),
]


def read(path):
    with open(path) as f:
        return f.read()


def write(path, text, mode="w"):
    with open(path, mode) as f:
        f.write(text)


class Layering(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="layering-")
        shutil.copytree(os.path.join(ROOT, "src"), self.path("src"))
        shutil.copy(os.path.join(ROOT, "README.md"), self.path("README.md"))

    def tearDown(self):
        shutil.rmtree(self.dir, ignore_errors=True)

    def path(self, rel):
        return os.path.join(self.dir, rel)

    def check(self, *lists):
        r = subprocess.run(["bash", os.path.join(ROOT, "scripts", "check_layers"), self.dir] + list(lists),
                           capture_output=True, text=True)
        return r.returncode, r.stdout + r.stderr

    def add(self, rel, line):
        """Adds the line to the file (made, with its folder, when there is none); returns its line number."""
        path = self.path(os.path.join("src", rel))
        if not os.path.exists(os.path.join(ROOT, "src", rel)):
            self.assertFalse(os.path.exists(os.path.dirname(path)), "a new file goes in a new folder: " + rel)
            os.makedirs(os.path.dirname(path))
        text = read(path) if os.path.exists(path) else "#pragma once\n"
        write(path, text + line + "\n")
        return text.count("\n") + 1

    def restore(self, rel):
        src, copy = os.path.join(ROOT, "src", rel), self.path(os.path.join("src", rel))
        if os.path.exists(src):
            shutil.copy(src, copy)
        else:
            shutil.rmtree(os.path.dirname(copy))

    def test_the_tree_passes(self):
        code, out = self.check()
        self.assertEqual(code, 0, out)

    def test_each_breaking_include_fails_named(self):
        for rel, line, said in BREAKING:
            with self.subTest(rel=rel, line=line):
                n = self.add(rel, line)
                code, out = self.check()
                self.assertEqual(code, 1, out)
                self.assertIn(said, out)
                if "no line" not in said:
                    self.assertIn("src/%s:%d: " % (rel, n), out)
                self.assertEqual(out.count("layering: "), 1, out)
                self.restore(rel)

    def test_allowed_includes_pass(self):
        for rel, line in ALLOWED:
            with self.subTest(rel=rel, line=line):
                self.add(rel, line)
                code, out = self.check()
                self.assertEqual(code, 0, out)
                self.restore(rel)

    def test_a_line_taken_out_of_the_list_is_missed(self):
        # The list is what the check reads: without game/ui's line, game/ui follows game's.
        readme = read(self.path("README.md"))
        line = next(l for l in readme.splitlines() if l.split()[:1] == ["game/ui"])
        write(self.path("README.md"), readme.replace(line + "\n", ""))
        self.add("game/ui/screen_ui.cpp", '#include "game/menus/Dialogue.h"')
        code, out = self.check()
        self.assertEqual(code, 0, out)

    def test_an_unreadable_or_missing_list_fails(self):
        readme = read(self.path("README.md"))
        cases = [
            ("no list", readme.replace("<!-- /layers -->", ""), "no layer list"),
            ("a bad line", readme.replace("    engine/math\n", "    engine/math  Engine/Core\n"),
             "not a line of the layer list"),
        ]
        for name, text, said in cases:
            with self.subTest(name):
                write(self.path("README.md"), text)
                code, out = self.check()
                self.assertEqual(code, 1, out)
                self.assertIn(said, out)
        os.remove(self.path("README.md"))
        code, out = self.check()
        self.assertEqual(code, 1, out)
        self.assertIn("no layer list", out)

    def test_a_library_compiling_another_folder_fails(self):
        lists = self.path("lists")
        os.makedirs(lists)
        for lib in ("engine", "game", "session"):
            write(os.path.join(lists, lib + "_sources.txt"), self.path("src/%s/x.cpp" % lib) + "\n")
        self.assertEqual(self.check(lists)[0], 0)
        write(os.path.join(lists, "game_sources.txt"), self.path("src/engine/y.cpp") + "\n", "a")
        code, out = self.check(lists)
        self.assertEqual(code, 1, out)
        self.assertIn("the game library compiles sources outside src/game/", out)
        self.assertIn("src/engine/y.cpp", out)


if __name__ == "__main__":
    unittest.main()
