"""What the stage generators share: placing an entity by the second it wakes, the pieces every
stage holds besides its waves, and writing (or checking) the scenes.

Every enemy and obstacle is laid out in the scene from the start and drifts on its own movers,
asleep until its canvas x falls below 100 (120 for an extended sleeper); one flying right from
behind enters at the left edge (x = -95) instead. A stage is therefore described in time: an
entity's x follows from the second it should wake and from the speed its template (or the
instance's overrides) gives it. Canvas units: the view spans x -88.9..88.9 and y -50..50.

What every stage holds besides its waves is a set of template instances from templates/stage/
(the game over, the shared sounds, the click sound, the run state with its HUD, the boss bar and
the controls); the stage fills in their references to each other as instance fields, since a
template reaches nothing outside itself. The three a run carries are marked ifAbsent.
"""
import json
import os
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
ASSETS = os.path.join(ROOT, "assets")
WAKE_X = 100.0  # ObjectDisabler's threshold (canvas units)
WAKE_X_EXTENDED = 120.0
ENTER_LEFT_X = -95.0  # where a mover from behind comes into view
# Constructor defaults of the movers, for templates that leave them unset.
MOVER_DEFAULTS = {"MoveBack": 1.5, "MoveBackStop": 5.0, "MoveForward": 5.0}

_templates = {}


def template(path):
    if path not in _templates:
        with open(os.path.join(ASSETS, "templates", path + ".json")) as f:
            _templates[path] = json.load(f)
    return _templates[path]


def _behaviour(behaviours, cls):
    return next((b for b in behaviours if b["type"] == cls), None)


def x_speed(tpl, fields=None, behaviours=()):
    """World units per second along x while the entity is far off: negative to the left (MoveBack
    and MoveBackStop add up), positive for a MoveForward from behind."""
    fields = fields or {}
    own = template(tpl).get("behaviours", [])
    left = 0.0
    for cls in ("MoveBack", "MoveBackStop"):
        b = _behaviour(behaviours, cls) or _behaviour(own, cls)
        if b is not None:
            left += fields.get(cls + ".maxSpeed", b.get("fields", {}).get("maxSpeed", MOVER_DEFAULTS[cls]))
    if left > 0:
        return -left
    b = _behaviour(own, "MoveForward")
    if b is not None:
        return fields.get("MoveForward.maxSpeed", b.get("fields", {}).get("maxSpeed", MOVER_DEFAULTS["MoveForward"]))
    raise ValueError("%s does not move along x: it cannot be placed by time" % tpl)


GUNS = ("EnemyShooting", "topShoot")


def guns(tpl):
    """The guns a template holds: (child path, gun class, its fire delay), the path as a field
    override names it ("collision/Gun"); a gun on the root has the path ""."""
    found = []

    def walk(e, path):
        for b in e.get("behaviours", []):
            if b["type"] in GUNS:
                found.append((path, b["type"], b.get("fields", {}).get("fireDelay")))
        for c in e.get("children", []):
            walk(c, path + "/" + c["name"] if path else c["name"])

    walk(template(tpl), "")
    return found


def paced(tpl, fields, pace):
    """The fields with every gun of the template firing `pace` times as often (below 1: slower),
    from the delay the fields give it or else the template's own."""
    if pace == 1.0:
        return fields
    out = dict(fields)
    for path, cls, default in guns(tpl):
        if default is None:
            continue
        key = (path + ":" if path else "") + cls + ".fireDelay"
        out[key] = round(out.get(key, default) / pace, 2)
    return out


def extended(tpl):
    b = _behaviour(template(tpl).get("behaviours", []), "ObjectDisabler")
    return bool(b and b.get("fields", {}).get("extended", False))


def place(tpl, t, y, fields=None, behaviours=(), dx=0.0, count=1, every=0.0, spacing=None, dy=0.0, digits=2,
          extended_wake=True, wake=WAKE_X, children=None, **extra):
    """A template instance waking t seconds into the stage at canvas height y, dx canvas units
    behind; with count, a row of them every `every` seconds (or `spacing` canvas units), dy apart
    in height. Other keys (name, rotation, scale) and children go into the instance as they are;
    digits rounds the position; wake is the x the entity is at at t (the wake line unless the
    stage counts from elsewhere); without extended_wake every sleeper counts from the common
    threshold."""
    v = x_speed(tpl, fields, behaviours)
    if v < 0:
        if extended_wake and extended(tpl):
            wake += WAKE_X_EXTENDED - WAKE_X
        x = wake + 10.0 * -v * t + dx
    else:
        x = ENTER_LEFT_X - 10.0 * v * t + dx
    e = {"template": tpl, "position": [round(x, digits), round(y, digits)]}
    e.update({k: v2 for k, v2 in extra.items() if v2 is not None})
    if fields:
        e["fields"] = fields
    if behaviours:
        e["behaviours"] = list(behaviours)
    if children:
        e["children"] = children
    if count > 1:
        step = spacing if spacing is not None else -10.0 * v * every
        e["repeat"] = {"count": count, "step": [round(step, digits), round(dy, digits)]}
    return e


def pickup(kind, x, y, speed=1.5):
    """A power-up drifting in at `speed` from canvas x: not a sleeper, it simply flies."""
    return {"template": "pickups/" + kind, "position": [x, y],
            "behaviours": [{"type": "MoveBack", "fields": {"maxSpeed": speed}}, {"type": "SelfDestruct"}]}


def container(name, children):
    """A wave: it goes once everything in it has."""
    return {"name": name, "behaviours": [{"type": "DestroyifNoChild"}], "children": children}


def canvas(waves, pickups, boss, comment=None):
    """The stage canvas: the ship's spawner and the MovePoint, the waves, the power-ups, the boss's wave."""
    kids = [{"name": "MovePoint", "tag": "MovePoint", "position": [0, 0]},
            {"name": "Spawner", "position": [-100, 0], "behaviours": [{"type": "PlayerSpawner", "fields": {
                "playerPrefab": "@templates/player/ship", "invulnPeriod": 3, "maxMovementonstart": -6, "maxSpeed": 4}}]}]
    kids += waves
    if pickups:
        kids.append(container("Pickups", pickups))
    boss_wave = container("BossWave", boss)
    boss_wave["comment"] = "Spans the view, so the boss measures its charge from the view's edges."
    boss_wave["rect"] = {"anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]}
    kids.append(boss_wave)
    return {"name": "Canvas", "tag": "Canvas",
            "comment": comment or "Stage space: everything spawned goes under here, in canvas units.",
            "components": {"canvas": {"sortOrder": 0, "overlay": False}}, "children": kids}


def stage_end(number):
    return {"name": "StageEnd", "comment": "Once the boss is gone the ship flies out to the right and the results follow.",
            "behaviours": [{"type": "SceneChanger", "fields": {
                "BossName": "Boss", "SceneName": "Results%d" % number, "maxMoveOnendX": 11, "maxMoveOnendY": 0}}]}


def objective(number, targets):
    """The stage's objective counter, with its count on the HUD (top right, clear of the
    score, the boss bar and the controls) and the brackets it puts on every marked target."""
    count = {"name": "Count", "rect": {"anchor": [1, 1], "pivot": [1, 0.5], "size": [28, 7]}, "position": [-3, -6],
             "comment": "The objective's count, destroyed of needed; flashes (its tween, about its right edge, so it grows into the view) as a marked target dies.",
             "components": {"text": {"text": " ", "fontSize": 5, "align": "right", "color": [1, 0.92, 0.02, 1]},
                            "tween": {"playOnStart": False, "duration": 0.5, "ease": "out", "scaleFrom": 1.6,
                                      "scaleTo": 1}}}
    return {"name": "Objective", "components": {"canvas": {"sortOrder": 10, "overlay": True}},
            "behaviours": [{"type": "ObjectiveHelper", "fields": {
                "TotalStageObj": targets, "Stage": number, "counter": "Objective/Count",
                "Marker": "@templates/effects/target_marker"}}],
            "children": [count]}


def marked(entities):
    """How many marked objective targets these entities place: instances of a marked
    template, or marked by their own fields, times their repeat; children included."""
    n = 0
    for e in entities:
        mark = None
        if "template" in e:
            own = template(e["template"])
            dh = _behaviour(own.get("behaviours", []), "DamageHandler")
            mark = bool(dh and dh.get("fields", {}).get("isObjective"))
        mark = e.get("fields", {}).get("DamageHandler.isObjective", mark)
        if not mark:
            dh = _behaviour(e.get("behaviours", []), "DamageHandler")
            mark = bool(dh and dh.get("fields", {}).get("isObjective"))
        n += e.get("repeat", {}).get("count", 1) if mark else 0
        n += marked(e.get("children", []))
    return n


def bgm(clip):
    return {"name": "BGM", "components": {"audio": {"clip": clip, "loop": True, "playOnCreate": True, "volume": 0.8}}}


def run_instances():
    """The click sound, the run state, the boss bar and the controls, with the references
    between them. The run carries the click sound, the run state and the controls from scene to
    scene: each is built only when the run has none yet (a stage started on its own), and
    otherwise the stage's references lead into the one the run has."""
    return [
        {"template": "stage/click_sfx", "ifAbsent": True},
        {"template": "stage/run_state", "ifAbsent": True, "fields": {"Variables.controls": "/ControlCam"}},
        {"template": "stage/boss_hud"},
        {"template": "stage/controls", "ifAbsent": True, "fields": {
            "FireButton:Button.onPress": [{"target": "/VarHandler", "method": "PlayerShooting.FireDown"}],
            "FireButton:Button.onRelease": [{"target": "/VarHandler", "method": "PlayerShooting.FireUp"}],
            "SpecialButton:Button.onClick": [{"target": "/VarHandler", "method": "PlayerShooting.BombButton"}]}},
    ]


def stage_roots(number, music, targets, backgrounds, play_space):
    """A whole stage scene: its backgrounds and canvas, then what every stage holds."""
    return list(backgrounds) + [play_space, objective(number, targets), stage_end(number), {"template": "stage/game_over"},
                                {"template": "stage/sounds"}, bgm(music)] + run_instances()


def bob(y, amp, speed=None, start=None):
    """UpDown fields for a bob of amp world units about canvas height y."""
    f = {"UpDown.maxMovementu": round(y / 10 + amp, 2), "UpDown.maxMovementd": round(y / 10 - amp, 2)}
    if start is not None:
        f["UpDown.distance_movementStart"] = start
    if speed is not None:
        f["UpDown.maxSpeed"] = speed
    return f


# ---------------------------------------------------------------------------------------------
# Writing.

def render(roots):
    """One root per line, one entity per line inside wave containers: readable diffs."""
    def head(e):
        return json.dumps({k: v for k, v in e.items() if k != "children"})[:-1] + ', "children": [\n'

    def line(e, indent):
        if e.get("behaviours") and e["behaviours"][0]["type"] == "DestroyifNoChild" and "children" in e:
            return indent + head(e) + indent + "  " + (",\n" + indent + "  ").join(json.dumps(x) for x in e["children"]) + "]}"
        return indent + json.dumps(e)

    out = []
    for e in roots:
        if e.get("name") == "Canvas" and "children" in e:
            out.append(" " + head(e) + ",\n".join(line(c, "  ") for c in e["children"]) + "]}")
        else:
            out.append(" " + json.dumps(e))
    return "[\n" + ",\n".join(out) + "\n]\n"


def main(outputs, argv, prog):
    """Writes the files named in argv (all of outputs' when none), or with --check exits 1 naming
    those whose file differs from what is written. outputs: name -> (path under assets/, a
    function giving the file's text)."""
    check = "--check" in argv
    names = [a for a in argv if not a.startswith("--")]
    stale = []
    for name in names or sorted(outputs):
        if name not in outputs:
            sys.exit("%s: nothing named %s (these: %s)" % (prog, name, ", ".join(sorted(outputs))))
        rel, make = outputs[name]
        text = make()
        path = os.path.join(ASSETS, rel)
        old = open(path, encoding="utf-8").read() if os.path.exists(path) else None
        if old == text:
            continue
        if check:
            stale.append(name)
        else:
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
            print("wrote", os.path.relpath(path, ROOT))
    if stale:
        sys.exit("%s: out of date: %s (run python3 scripts/stages/build.py)" % (prog, ", ".join(stale)))
