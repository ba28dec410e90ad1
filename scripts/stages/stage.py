"""The stage description every stage module (scripts/stages/stageN.py) builds one of.

A stage module holds one stage: a `build()` that returns a `Stage` with its card, its sky, its
waves, its power-ups and its boss. build.py writes the scene of every such module it finds, and
cards.py its intro card and results screen.

A stage is described in time: `place(t, ...)` puts an entity where it wakes t seconds into the
stage (scenekit.place); rows become one template instance with a repeat. `tempo` below 1 packs
the whole choreography tighter; `variants` are the stage's overrides for every instance of a
template. A wave is a container that goes once everything in it has: `wave(a, b, ...)` gives it
its entities at once, `wave().add(t, ...)` places them one by one. The ship spawner, the
MovePoint, the boss's wave and what every stage holds besides its waves come from scenekit; the
music clip and the objective are the stage's own.

How the stages were first laid out differs in a few settings, each kept so the scenes stay as
they are: `digits` (positions rounded to 2 decimals, 1 in stages 6 to 9), `wake_x` (the x an
entity is at at its time: the wake line, 94 in Stage1), `extended_wake` (whether an extended
sleeper counts from its own later threshold; stages 6 to 9 count every sleeper from the common
one, so what is lodged in a wreck keeps to it) and `pickup_lead` (how far ahead of that x a
power-up's clock starts: 5 in stages 2 to 5).

`gun_pace` is the stage's dial on enemy fire: every gun of the waves fires that many times as
often as its template (or the stage's variant) says; the boss keeps its own.
"""
import scenekit
from scenekit import bob  # noqa: F401  (the stage modules' bobbing fields)


class Card:
    """The stage's intro card and results heading: the place's name, a line about it, the
    objective's line (its {need} and {placed} are the targets the stage asks for and the
    marked targets it places, filled in by cards.py) and the accent colour of the title; the final stage's card also has the
    intro shown before it and the ending shown instead of it to a run that missed an objective."""

    def __init__(self, place, line, objective, accent, intro=None, outro=None):
        self.place = place
        self.line = line
        self.objective = objective
        self.accent = accent
        self.intro = intro
        self.outro = outro


class Wave:
    def __init__(self, stage, name, children):
        self.stage = stage
        self.name = name
        self.children = children

    def add(self, t, tpl, y, **kw):
        """Places one more entity (or row) into the wave, as Stage.place does."""
        self.children.append(self.stage.place(t, tpl, y, **kw))
        return self

    def entity(self):
        return scenekit.container(self.name, self.children)


class Stage:
    def __init__(self, number, music, objective, backgrounds, card, tempo=1.0, variants=None, digits=2,
                 wake_x=scenekit.WAKE_X, extended_wake=True, pickup_lead=0.0, canvas_template=None,
                 canvas_comment=None, gun_pace=1.0):
        self.number = number
        self.gun_pace = gun_pace
        self.music = music
        self.objective = objective  # the marked targets the stage asks for
        self.backgrounds = backgrounds
        self.card = card
        self.tempo = tempo
        self.variants = variants or {}  # template -> the stage's overrides for every instance of it
        self.digits = digits
        self.wake_x = wake_x
        self.extended_wake = extended_wake
        self.pickup_lead = pickup_lead
        # A play space kept as a template of its own (Stage1's, which Stage1cont holds too).
        self.canvas_template = canvas_template
        self.canvas_comment = canvas_comment
        self.waves = []
        self.pickups = []
        self.boss = None
        self.boss_arrive = None

    def place(self, t, tpl, y, fields=None, count=1, every=0.0, spacing=None, dy=0.0, rotation=None, scale=None,
              name=None, behaviours=None, children=None, dx=0.0):
        """One instance (or a row of `count`, `every` seconds or `spacing` canvas units apart, `dy`
        canvas units apart vertically) waking t seconds into the stage; `dx` shifts it right in
        canvas units (a rider placed on the thing that carries it)."""
        fields = dict(self.variants.get(tpl, {}), **(fields or {}))
        if name != "Boss":
            fields = scenekit.paced(tpl, fields, self.gun_pace)
        return scenekit.place(tpl, t * self.tempo, y, fields=fields, behaviours=behaviours or (), dx=dx,
                              count=count, every=every * self.tempo, spacing=spacing, dy=dy, digits=self.digits,
                              extended_wake=self.extended_wake, wake=self.wake_x, children=children,
                              name=name, rotation=rotation, scale=scale)

    def wave(self, *entities, name=None):
        w = Wave(self, name or "Wave%02d" % (len(self.waves) + 1), [e for e in entities if e is not None])
        self.waves.append(w)
        return w

    def pickup(self, t, kind, y, speed=1.5):
        """A power-up that drifts in from beyond the right edge, reaching the stage's wake x
        (less its lead) at about t: it is no sleeper, it simply flies."""
        x = round((self.wake_x - self.pickup_lead) + 10.0 * speed * t * self.tempo, self.digits)
        self.pickups.append(scenekit.pickup(kind, x, round(y, self.digits), speed))

    def fight_pickup(self, after, kind, y):
        """A power-up that drifts in `after` seconds into the boss fight."""
        self.pickup((self.boss_arrive + after) / self.tempo, kind, y)

    def set_boss(self, t, tpl, y=0.0, fields=None, stop=None):
        """The boss, named Boss, waking at t like any entity; or, given `stop`, arriving at t s
        (as played, not scaled by the tempo: the fight's own timings count from it) where its
        mover stops, `stop` world units right of the MovePoint, under its template's own name
        (a rig holds the Boss inside it)."""
        if stop is None:
            self.boss = self.place(t, tpl, y, fields=fields, name="Boss")
            return
        self.boss_arrive = t
        e = {"template": tpl, "position": [round(stop * 10 - 10 * scenekit.x_speed(tpl) * t, self.digits), y]}
        if fields:
            e["fields"] = fields
        self.boss = e

    def canvas(self):
        return scenekit.canvas([w.entity() for w in self.waves], self.pickups, [self.boss], self.canvas_comment)

    def scene(self):
        play_space = {"template": self.canvas_template} if self.canvas_template else self.canvas()
        return scenekit.stage_roots(self.number, self.music, self.objective, self.backgrounds, play_space)


# ---------------------------------------------------------------------------------------------
# Pieces more than one stage uses.

def bob_awake(y, amp, speed=None):
    """A bob that begins as the bobber wakes (within 12 world units of the MovePoint)."""
    return bob(y, amp, speed=speed, start=12)


def dive(to_y, start=7, speed=None):
    """MoveDown fields: a dive to canvas height to_y once within `start` world units."""
    f = {"MoveDown.maxMovement": round(to_y / 10, 2), "MoveDown.distance_movementStart": start}
    if speed is not None:
        f["MoveDown.maxSpeed"] = speed
    return f


def gust(w, t, ys, every=0.35, tpl="enemies/ember"):
    """A stream of obstacles into wave w, one per height, `every` seconds apart."""
    for i, y in enumerate(ys):
        w.add(t + i * every, tpl, y)


def layer(tpl, material=None, color=None, divider=None, position=None, size=None, order=None):
    """A background layer from its template, with the stage's own material, tint, size, depth
    order and scroll divider."""
    e = {"template": tpl}
    mesh = {}
    if material:
        mesh["material"] = material
    if color:
        mesh["color"] = color
    if size:
        mesh["size"] = size
    if order is not None:
        mesh["order"] = order
    if mesh:
        e["components"] = {"mesh": mesh}
    if divider:
        e["fields"] = {"ScrollField.SpeedDivider": divider}
    if position:
        e["position"] = position
    return e


def setpiece(name, sprite, size, position, speed, stop_x, order=-15, color=None, extra=None, additive=False):
    """A sprite in the sky that drifts in and stops at stop_x (a sun, a gate)."""
    sp = {"sprite": sprite, "size": size, "order": order}
    if color:
        sp["color"] = color
    if additive:
        sp["additive"] = True
    return {"name": name, "position": position, "components": {"sprite": sp},
            "behaviours": [{"type": "BgFlow", "fields": {"maxSpeed": speed, "stoppoint": [stop_x, 0, 0]}}] + (extra or [])}


def sky_material(stage):
    """The material of the stage's far layer (its first background), for the cards over it."""
    for e in stage.backgrounds:
        if not e.get("template", "").startswith("backgrounds/"):
            continue
        mat = e.get("components", {}).get("mesh", {}).get("material")
        return mat or scenekit.template(e["template"]).get("components", {}).get("mesh", {}).get("material")
    return None
