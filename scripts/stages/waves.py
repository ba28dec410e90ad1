"""Writes a stage scene from a compact description of its waves.

Every enemy and obstacle is laid out in the scene from the start and drifts left on its
own movers, asleep until its canvas x falls below 100 (120 when extended). A stage is
therefore described in time: `at(t, ...)` places an entity so that it wakes t seconds
into the stage, from the speed its template (or the override) gives it. Rows become one
template instance with a repeat.

What every stage holds besides its waves is a set of template instances from
templates/stage/ (the shared sounds, the click sound, the run state with its HUD, the
boss bar, the controls), as in the late stages; the stage fills in their references to
each other. The ship spawner, the MovePoint and the boss's wave are as in Stage1; the
music clip and the objective are the stage's own.
"""
import json
import os

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
WAKE_X = 100.0  # canvas x below which a sleeper wakes
WAKE_X_EXTENDED = 120.0
SHARED_CANVAS = ["MovePoint", "Spawner"]  # taken from Stage1's canvas as they are


def load_template(path):
    with open(os.path.join(ROOT, "assets", "templates", path + ".json")) as f:
        return json.load(f)


def _beh_field(doc, cls, field, default=None):
    for b in doc.get("behaviours", []):
        if b["type"] == cls:
            return b.get("fields", {}).get(field, default)
    return None


def _has_beh(doc, cls):
    return any(b["type"] == cls for b in doc.get("behaviours", []))


# Constructor defaults of the movers, for templates that leave them unset.
MOVER_DEFAULTS = {"MoveBack": 1.5, "MoveBackStop": 5.0}


def leftward_speed(template, fields=None, extra_behaviours=()):
    """World units per second to the left while the entity is still far off."""
    doc = load_template(template)
    fields = fields or {}
    v = 0.0
    for cls in ("MoveBack", "MoveBackStop"):
        if _has_beh(doc, cls) or any(b["type"] == cls for b in extra_behaviours):
            base = _beh_field(doc, cls, "maxSpeed", MOVER_DEFAULTS[cls]) if _has_beh(doc, cls) else None
            for b in extra_behaviours:
                if b["type"] == cls:
                    base = b.get("fields", {}).get("maxSpeed", MOVER_DEFAULTS[cls])
            v += fields.get(cls + ".maxSpeed", base)
    if v <= 0:
        raise ValueError("%s does not move left: it cannot be placed by time" % template)
    return v


def extended(template):
    return bool(_beh_field(load_template(template), "ObjectDisabler", "extended", False))


def r(v):
    return round(v, 2)


class Stage:
    def __init__(self, number, music, objective, backgrounds, tempo_note=""):
        self.number = number
        self.music = music
        self.objective = objective
        self.backgrounds = backgrounds
        self.waves = []
        self.pickups = []
        self.boss = None
        self.boss_time = None
        self.tempo = 1.0  # below 1 packs the whole choreography tighter

    # ---- placing things by time ----

    def place(self, t, template, y, fields=None, count=1, every=0.0, dy=0.0, rotation=None, scale=None,
              name=None, behaviours=None, children=None, dx=0.0):
        """One instance (or a row of `count`, `every` seconds apart, `dy` canvas units
        apart vertically) waking t seconds into the stage; `dx` shifts it right in canvas
        units (a rider placed on the thing that carries it)."""
        t, every = t * self.tempo, every * self.tempo
        v = leftward_speed(template, fields, behaviours or ())
        wake = WAKE_X_EXTENDED if extended(template) else WAKE_X
        e = {"template": template, "position": [r(wake + 10.0 * v * t + dx), r(y)]}
        if name:
            e["name"] = name
        if rotation is not None:
            e["rotation"] = rotation
        if scale is not None:
            e["scale"] = scale
        if fields:
            e["fields"] = fields
        if behaviours:
            e["behaviours"] = behaviours
        if children:
            e["children"] = children
        if count > 1:
            e["repeat"] = {"count": count, "step": [r(10.0 * v * every), r(dy)]}
        return e

    def wave(self, *entities, name=None):
        self.waves.append((name, [e for e in entities if e is not None]))

    def pickup(self, t, kind, y, speed=1.5):
        """A power-up drifting in at `speed`; it is not a sleeper, so it waits off the
        right edge until it drifts into view (x below 89) at about t."""
        t *= self.tempo
        self.pickups.append({"template": "pickups/" + kind, "position": [r(95.0 + 10.0 * speed * t), r(y)],
                             "behaviours": [{"type": "MoveBack", "fields": {"maxSpeed": speed}},
                                            {"type": "SelfDestruct"}]})

    def set_boss(self, t, template, y=0.0, fields=None):
        self.boss_time = t
        self.boss = self.place(t, template, y, fields=fields, name="Boss")

    # ---- the scene ----

    def build(self):
        with open(os.path.join(ROOT, "assets", "scenes", "Stage1.json")) as f:
            stage1 = json.load(f)
        by_name = {e.get("name"): e for e in stage1 if "name" in e}
        canvas1 = by_name["Canvas"]
        canvas_kids = [c for c in canvas1["children"] if c.get("name") in SHARED_CANVAS]
        for i, (name, ents) in enumerate(self.waves, 1):
            canvas_kids.append({"name": name or "Wave%02d" % i, "behaviours": [{"type": "DestroyifNoChild"}],
                                "children": ents})
        if self.pickups:
            canvas_kids.append({"name": "Pickups", "behaviours": [{"type": "DestroyifNoChild"}],
                                "children": self.pickups})
        boss_wave = next(c for c in canvas1["children"] if c.get("name") == "BossWave")
        bw = {k: v for k, v in boss_wave.items() if k != "children"}
        bw["children"] = [self.boss]
        canvas_kids.append(bw)
        canvas = {k: v for k, v in canvas1.items() if k != "children"}
        canvas["children"] = canvas_kids
        objective = {"name": "Objective", "behaviours": [{"type": "ObjectiveHelper", "fields": {
            "TotalStageObj": self.objective, "Stage": self.number}}]}
        # The stage ends as Stage1 does, at this stage's own results.
        stage_end = json.loads(json.dumps(by_name["StageEnd"]))
        stage_end["behaviours"][0]["fields"]["SceneName"] = "Results%d" % self.number
        bgm = json.loads(json.dumps(by_name["BGM"]))
        bgm["components"]["audio"]["clip"] = self.music
        return list(self.backgrounds) + [canvas, objective, stage_end] + [
            {"template": "stage/sounds"},
            bgm,
            {"template": "stage/click_sfx"},
            {"template": "stage/run_state", "fields": {"Variables.controls": "/ControlCam"}},
            {"template": "stage/boss_hud"},
            {"template": "stage/controls", "fields": {
                "FireButton:Button.onPress": [{"target": "/VarHandler", "method": "PlayerShooting.FireDown"}],
                "FireButton:Button.onRelease": [{"target": "/VarHandler", "method": "PlayerShooting.FireUp"}],
                "SpecialButton:Button.onClick": [{"target": "/VarHandler", "method": "PlayerShooting.BombButton"}]}},
        ]

    def write(self):
        path = os.path.join(ROOT, "assets", "scenes", "Stage%d.json" % self.number)
        with open(path, "w") as f:
            f.write(dumps(self.build()))
            f.write("\n")
        return path


def dumps(roots):
    """One root per block, one entity per line inside wave containers: readable diffs."""
    out = ["["]
    for i, e in enumerate(roots):
        sep = "," if i + 1 < len(roots) else ""
        if e.get("name") == "Canvas":
            head = {k: v for k, v in e.items() if k != "children"}
            s = json.dumps(head)[:-1] + ', "children": [\n'
            kids = []
            for c in e["children"]:
                if "children" in c and c.get("behaviours") and c["behaviours"][0]["type"] == "DestroyifNoChild":
                    ch = {k: v for k, v in c.items() if k != "children"}
                    inner = ",\n    ".join(json.dumps(x) for x in c["children"])
                    kids.append("  " + json.dumps(ch)[:-1] + ', "children": [\n    ' + inner + "]}")
                else:
                    kids.append("  " + json.dumps(c))
            s += ",\n".join(kids) + "]}"
            out.append(" " + s + sep)
        else:
            out.append(" " + json.dumps(e) + sep)
    out.append("]")
    return "\n".join(out)
