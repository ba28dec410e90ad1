#!/usr/bin/env python3
"""The late stages, Stage6 to Stage9, from the wave lists below.

    python3 scripts/stages/late.py                 # these four (build.py writes every generated scene)
    python3 scripts/stages/late.py Stage7          # only the ones named
    python3 scripts/stages/late.py --check         # exit 1 when a written scene is out of date

A wave entry gives the time in seconds (from the stage's start) at which the entity wakes, that
is reaches x = 100 on the stage canvas and comes into play; its x is worked out from the speed
of its template's mover, so the timing holds whatever the kind (an entity flying right from
behind enters at the left edge at that time instead). Each stage has a pace, a factor on all its
wave times, and variants, overrides given to every instance of a template in that stage. Canvas
units: the view spans x -88.9..88.9 and y -50..50; the controls sit in the bottom corners, below
y -14, and the HUD along the top, above y 40.
"""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import scenekit  # noqa: E402

BOSS_MOVE = 2.0       # the bosses' MoveBackStop speed (world units per second)
PICKUP_SPEED = 1.5


class Wave:
    def __init__(self, name, pace=1.0, variants=None):
        self.name = name
        self.pace = pace  # every time in the stage's lists is multiplied by it
        self.variants = variants or {}  # template -> the stage's overrides for every instance of it
        self.children = []

    def add(self, t, tpl, y, n=1, gap=0.0, dy=0.0, fields=None, rot=None, dx=0.0):
        """n entities of template tpl waking at t, t + gap, ... at height y (+ dy each), dx canvas
        units behind the first. The wrecks count from the common threshold like the rest, so what
        is lodged in them keeps to them."""
        fields = dict(self.variants.get(tpl, {}), **(fields or {}))
        self.children.append(scenekit.place(tpl, t * self.pace, y, fields=fields, dx=dx, count=n, every=gap * self.pace,
                                            dy=dy, digits=1, extended_wake=False, rotation=rot))
        return self

    def entity(self):
        return scenekit.container(self.name, self.children)


def bob(y, amp, speed=None, start=12):
    return scenekit.bob(y, amp, speed=speed, start=start)


def dive(to_y, start=7, speed=None):
    f = {"MoveDown.maxMovement": round(to_y / 10, 2), "MoveDown.distance_movementStart": start}
    if speed is not None:
        f["MoveDown.maxSpeed"] = speed
    return f


class Stage(scenekit.Stage):
    def __init__(self, number, music, objective, backgrounds, pace=1.0, variants=None):
        super().__init__(number, music, objective, backgrounds)
        self.pace = pace
        self.variants = variants or {}

    def containers(self):
        return [w.entity() for w in self.waves]

    def wave(self):
        w = Wave("Wave%02d" % (len(self.waves) + 1), self.pace, self.variants)
        self.waves.append(w)
        return w

    def pickup(self, t, kind, y):
        x = round(scenekit.WAKE_X + 10 * PICKUP_SPEED * t * self.pace, 1)
        self.pickups.append(scenekit.pickup(kind, x, round(y, 1), PICKUP_SPEED))

    def fight_pickup(self, after, kind, y):
        """A pickup that drifts in after seconds of the boss fight."""
        self.pickup((self.boss_arrive + after) / self.pace, kind, y)

    def set_boss(self, tpl, arrive, stop, fields=None):
        """The boss arrives (its MoveBackStop within stop world units of the MovePoint) at arrive s
        (not scaled by the pace)."""
        self.boss_arrive = arrive
        e = {"template": tpl, "position": [round(stop * 10 + 10 * BOSS_MOVE * arrive, 1), 0]}
        if fields:
            e["fields"] = fields
        self.boss = e


def layer(tpl, material=None, color=None, divider=None, position=None, size=None, order=None):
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
    sp = {"sprite": sprite, "size": size, "order": order}
    if color:
        sp["color"] = color
    if additive:
        sp["additive"] = True
    e = {"name": name, "position": position, "components": {"sprite": sp},
         "behaviours": [{"type": "BgFlow", "fields": {"maxSpeed": speed, "stoppoint": [stop_x, 0, 0]}}] + (extra or [])}
    return e


# ---------------------------------------------------------------------------------------------
# Shared pieces of choreography.

def gust(w, t, ys, gap=0.35, tpl="enemies/ember"):
    """A stream of obstacles, one per height, gap seconds apart."""
    for i, y in enumerate(ys):
        w.add(t + i * gap, tpl, y)


def wreck(w, t, y, kind="hull", box=False, flip=False):
    """A wreck of an old fleet; with box, its black box lodged at its front."""
    w.add(t, "enemies/wreck_" + kind, y, rot=180 if flip else None)
    if box:
        w.add(t, "enemies/black_box", y, dx=-24 if kind == "hull" else -4)


def pylons(w, t0, t1, y, every=1.25):
    """A row of gate pylons from t0 to t1: a wall along one edge of a lane."""
    n = int((t1 - t0) / every) + 1
    w.add(t0, "enemies/gate_pylon", y, n=n, gap=every)


def rocks(w, t0, t1, y, every=1.1, fields=None):
    n = int((t1 - t0) / every) + 1
    w.add(t0, "enemies/rock", y, n=n, gap=every, fields=fields)


# ---------------------------------------------------------------------------------------------
# Stage 6: the red giant. A sun fills the sky; heat-seeker drones come in, embers stream off the
# star in gusts, and gold solar collectors drift among the waves.

def stage6():
    hot = {"SpriteRenderer.color": [1, 0.8, 0.55, 1]}
    st = Stage(6, "music_stage6", 6, pace=0.93, variants={
        "enemies/tank": dict(hot, **{"DamageHandler2.health": 6, "collision/Gun:EnemyShooting.fireDelay": 2.8}),
        "enemies/diver": {"Gun:EnemyShooting.fireDelay": 1.6},
        "enemies/bobber": {"DamageHandler.health": 4, "SpriteRenderer.color": [1, 0.85, 0.8, 1],
                           "Gun:EnemyShooting.fireDelay": 2.0},
        "enemies/rock": {"SpriteRenderer.color": [1, 0.62, 0.48, 1]},
        "enemies/seeker": {"DamageHandler.health": 3, "Gun:topShoot.fireDelay": 2.8},
    }, backgrounds=[
        layer("backgrounds/deep_space", material="stage6_sky", divider=70),
        setpiece("RedGiant", "bg_sun", [13, 13], [12.5, -1.5, 25], 0.07, 5.2, order=-25),
        layer("backgrounds/stars_far", color=[1, 0.75, 0.6, 0.8], divider=30),
        layer("backgrounds/deep_space", material="stage6_haze", divider=14, position=[0, 0, 15], order=-12),
        layer("backgrounds/stars_near", color=[1, 0.85, 0.7, 1], divider=9),
    ])

    w = st.wave()
    w.add(1.5, "enemies/dart", 22, n=5, gap=0.45).add(4.5, "enemies/dart", -22, n=5, gap=0.45)
    st.wave().add(8, "enemies/seeker", 0).add(9, "enemies/seeker", 28).add(10, "enemies/seeker", -28)
    w = st.wave()
    for y in (28, 0, -28):
        w.add(13, "enemies/bobber", y, fields=bob(y, 1.2))
    st.wave().add(16.5, "enemies/solar_collector", 12).add(16, "enemies/dart", 34, n=3, gap=0.5)
    gust(st.wave(), 20, [40, 5, -30, 25, -12, 44, -40, 14, -22, 32])
    w = st.wave()
    w.add(23, "enemies/turret", -40, n=2, gap=1.6).add(24.5, "enemies/turret", 40, rot=180)
    w.add(26, "enemies/seeker", 20, n=3, gap=0.9, dy=-16)
    st.wave().add(30, "enemies/tank", -38, n=3, gap=1.5)
    w = st.wave()
    w.add(33, "enemies/solar_collector", 30).add(35, "enemies/solar_collector", -8)
    w.add(34, "enemies/bobber", 10, fields=bob(10, 1.5))
    st.wave().add(37, "enemies/diver", 38, n=4, gap=0.7, fields=dive(-5))
    st.wave().add(39.5, "enemies/dart", -30, n=5, gap=0.35).add(40, "enemies/dart", 30, n=5, gap=0.35)
    w = st.wave()
    w.add(42, "enemies/rock", 20).add(43.5, "enemies/rock", -25).add(45, "enemies/rock", 2)
    st.pickup(43, "canon", 0)
    w = st.wave()
    w.add(48, "enemies/dart", 32, n=4, gap=0.4).add(48.5, "enemies/dart", -32, n=4, gap=0.4)
    w.add(51, "enemies/seeker", 0, n=3, gap=0.8)
    w = st.wave()
    w.add(55, "enemies/solar_collector", 0)
    for y in (24, -24):
        w.add(55.5, "enemies/bobber", y, fields=bob(y, 1.0))
    gust(st.wave(), 59, [30, -5, 42, -35, 10, 22, -18, 38, -42, 0, 16, -26, 34, -8])
    w = st.wave()
    w.add(64, "enemies/tank", -38, n=2, gap=1.8).add(65, "enemies/turret", 40, n=2, gap=1.8, rot=180)
    st.pickup(66, "bombs", 10)
    st.wave().add(67, "enemies/turret", -40, n=2, gap=1.5).add(67.5, "enemies/tank", 38, n=2, gap=1.5, rot=180)
    st.wave().add(69, "enemies/diver", 40, n=5, gap=0.6, fields=dive(-12)).add(
        71, "enemies/diver", -20, n=3, gap=0.6, fields=dive(-38))
    # The flare: the sun throws a storm of embers, and seekers come through it.
    w = st.wave()
    gust(w, 74, [44, 12, -22, 30, -40, 0, 20, -10, 38, -30, 6, -44, 26, -16], gap=0.28)
    w.add(75, "enemies/seeker", 30, n=2, gap=0.9, dy=-8).add(76, "enemies/seeker", -30, n=2, gap=0.9, dy=8)
    st.wave().add(79, "enemies/seeker", 0, n=3, gap=0.8).add(80, "enemies/dart", -38, n=4, gap=0.35)
    w = st.wave()
    w.add(82, "enemies/rock", -10).add(83.5, "enemies/rock", 28)
    st.pickup(82, "life", 10)
    w = st.wave()
    w.add(86, "enemies/solar_collector", 26).add(87.5, "enemies/solar_collector", -6)
    w.add(86, "enemies/dart", 5, n=3, gap=0.5)
    w = st.wave()
    for i, y in enumerate((40, 20, 0, -20, -40)):
        w.add(90 + 0.3 * i, "enemies/bobber", y, fields=bob(y, 0.8))
    w = st.wave()
    for i, y in enumerate((30, -30)):
        w.add(94 + 0.7 * i, "enemies/dart", y, n=4, gap=0.4)
    w = st.wave()
    w.add(98, "enemies/turret", -40, n=3, gap=1.4).add(99, "enemies/tank", 38, n=2, gap=1.6, rot=180)
    st.pickup(100, "shurli", -5)
    w = st.wave()
    w.add(103, "enemies/seeker", 36, n=3, gap=0.7, dy=-8).add(104, "enemies/seeker", -36, n=3, gap=0.7, dy=8)
    w.add(105, "enemies/diver", 38, n=2, gap=0.6, fields=dive(0))
    gust(st.wave(), 108, [10, -25, 40, -5, 28, -38, 18, -15, 44, 2])
    st.wave().add(111, "enemies/solar_collector", 16).add(112.5, "enemies/solar_collector", 32)
    # The last twenty seconds before the drake: everything at once.
    w = st.wave()
    w.add(116, "enemies/seeker", 0, n=3, gap=0.8).add(117, "enemies/seeker", 34, n=2, gap=1.0).add(
        117.5, "enemies/seeker", -34, n=2, gap=1.0)
    w.add(118, "enemies/dart", 22, n=4, gap=0.35).add(118.5, "enemies/dart", -22, n=4, gap=0.35)
    w = st.wave()
    for y in (36, 12, -12, -36):
        w.add(121, "enemies/bobber", y, fields=bob(y, 0.9))
    w.add(122, "enemies/tank", -38, n=3, gap=1.2)
    w = st.wave()
    w.add(125, "enemies/diver", 40, n=4, gap=0.5, fields=dive(-8)).add(126, "enemies/seeker", 10, n=3, gap=0.7, dy=-10)
    w.add(127, "enemies/dart", 0, n=4, gap=0.3)
    st.set_boss("enemies/boss_drake", 123, 6.6)
    st.fight_pickup(15, "canon", 0)
    return st


# ---------------------------------------------------------------------------------------------
# Stage 7: the graveyard. Old fleets' wrecks drift through in fields and walls; black boxes sit at
# their fronts; ambushers come from behind the ship's line of fire; escorts fly in rows.

def stage7():
    cold = {"SpriteRenderer.color": [0.75, 0.82, 0.95, 1]}
    st = Stage(7, "music_stage7", 6, pace=0.89, variants={
        "enemies/tank": dict(cold, **{"DamageHandler2.health": 7}),
        "enemies/turret": cold, "enemies/rock": cold,
        "enemies/bobber": {"DamageHandler.health": 4},
        "enemies/escort": {"DamageHandler.health": 3, "Gun:EnemyShooting.fireDelay": 2.8},
        "enemies/seeker": {"DamageHandler.health": 3, "Gun:topShoot.fireDelay": 2.6},
    }, backgrounds=[
        layer("backgrounds/deep_space", material="stage7_sky", divider=80),
        layer("backgrounds/stars_far", color=[0.8, 0.88, 1, 0.7], divider=35),
        layer("backgrounds/deep_space", material="stage7_wrecks", divider=30, position=[0, -1.2, 18],
              size=[17.8, 4], order=-18),
        layer("backgrounds/stars_near", color=[0.85, 0.9, 1, 0.9], divider=10),
    ])
    st.wave().add(2, "enemies/escort", 15, n=4, gap=0.5).add(5, "enemies/escort", -15, n=4, gap=0.5)
    w = st.wave()
    wreck(w, 8, 25, box=True)
    for y in (0, -28):
        w.add(10, "enemies/bobber", y, fields=bob(y, 1.0))
    # First ambush: two raiders come up from behind.
    st.wave().add(13, "enemies/ambusher", 32).add(14, "enemies/ambusher", -32)
    w = st.wave()
    wreck(w, 16, -20, kind="ring")
    gust(w, 16.5, [35, 10, -42, 20, -5, 42], gap=0.5, tpl="enemies/debris")
    st.wave().add(19, "enemies/dart", 0, n=5, gap=0.4).add(20.5, "enemies/escort", -35, n=4, gap=0.45)
    w = st.wave()
    wreck(w, 22, -8, box=True)
    w.add(23, "enemies/turret", 40, n=2, gap=1.6, rot=180)
    st.wave().add(26, "enemies/escort", 30, n=4, gap=0.5).add(26.5, "enemies/escort", 8, n=4, gap=0.5)
    st.wave().add(30, "enemies/seeker", 20, n=3, gap=0.9, dy=-20)
    w = st.wave()
    for i, y in enumerate((36, 0, -36)):
        w.add(33 + 1.1 * i, "enemies/ambusher", y)
    # The first wreck field: hulls and a ring, two black boxes among them, debris between.
    w = st.wave()
    wreck(w, 37, 30, box=True)
    wreck(w, 39, -8, kind="ring", box=True)
    wreck(w, 41, -34)
    gust(w, 38, [12, -22, 42, 5, -45, 20, -15, 38], gap=0.6, tpl="enemies/debris")
    w = st.wave()
    w.add(47, "enemies/rock", 15).add(48.5, "enemies/rock", -20)
    st.pickup(46, "homing", 0)
    w = st.wave()
    w.add(51, "enemies/tank", -38, n=3, gap=1.5).add(52, "enemies/escort", 20, n=5, gap=0.45)
    w = st.wave()
    w.add(56, "enemies/diver", 40, n=4, gap=0.6, fields=dive(-10))
    for y in (10, -25):
        w.add(57, "enemies/bobber", y, fields=bob(y, 1.1))
    w = st.wave()
    wreck(w, 60, 5, box=True)
    w.add(61, "enemies/seeker", 32, n=2, gap=0.9).add(62, "enemies/seeker", -32, n=2, gap=0.9)
    w = st.wave()
    for i, y in enumerate((38, 18, -18, -38)):
        w.add(65 + 0.6 * i, "enemies/ambusher", y)
    # Escorts in rows: three lines of three, a formation of an old fleet.
    w = st.wave()
    for i, y in enumerate((30, 0, -30)):
        w.add(69 + 0.4 * i, "enemies/escort", y, n=3, gap=0.5)
    w = st.wave()
    w.add(73, "enemies/turret", -40, n=3, gap=1.4)
    wreck(w, 74, 25, kind="ring")
    # The wreck wall: a line of hulls across the top and the bottom leaves one lane through.
    w = st.wave()
    wreck(w, 78, 34, box=True)
    wreck(w, 78.5, -36)
    wreck(w, 82, 38, flip=True)
    wreck(w, 82.5, -38)
    gust(w, 79, [0, 12, -12, 6], gap=1.0, tpl="enemies/debris")
    w.add(80, "enemies/escort", 0, n=4, gap=0.6)
    st.pickup(88, "laser", 5)
    st.wave().add(86, "enemies/escort", 25, n=4, gap=0.45).add(87, "enemies/escort", -25, n=4, gap=0.45)
    st.wave().add(91, "enemies/dart", 25, n=5, gap=0.35).add(91.5, "enemies/dart", -25, n=5, gap=0.35)
    w = st.wave()
    w.add(95, "enemies/seeker", 0, n=3, gap=0.8).add(96, "enemies/ambusher", 35).add(97, "enemies/ambusher", -35)
    st.wave().add(100, "enemies/tank", -38, n=3, gap=1.4).add(100, "enemies/escort", 28, n=4, gap=0.5)
    w = st.wave()
    wreck(w, 104, -10, box=True)
    for y in (38, 14, -2):
        w.add(105, "enemies/bobber", y, fields=bob(y, 0.9))
    w = st.wave()
    for i, y in enumerate((30, -10, -40)):
        w.add(109 + 0.9 * i, "enemies/ambusher", y)
    w.add(110, "enemies/diver", 40, n=4, gap=0.5, fields=dive(-15))
    w = st.wave()
    gust(w, 114, [30, -20, 10, -42, 42, 0, -30, 20], gap=0.5, tpl="enemies/debris")
    st.pickup(113, "linebomb", -5)
    w = st.wave()
    wreck(w, 116, 20, kind="ring", box=True)
    # The last twenty seconds: rows, seekers and raiders from behind at once.
    w = st.wave()
    for i, y in enumerate((36, 12, -12, -36)):
        w.add(120 + 0.5 * i, "enemies/escort", y, n=4, gap=0.45)
    w = st.wave()
    w.add(124, "enemies/seeker", 25, n=2, gap=0.8).add(124.5, "enemies/seeker", -25, n=2, gap=0.8)
    w.add(125, "enemies/ambusher", 40).add(126, "enemies/ambusher", -40).add(127, "enemies/ambusher", 0)
    w = st.wave()
    w.add(129, "enemies/dart", 0, n=5, gap=0.3).add(130, "enemies/tank", -38, n=2, gap=1.4)
    st.pickup(130, "bombs", 20)
    st.set_boss("enemies/boss_queen", 120, 6.4)
    st.fight_pickup(14, "shurli", 10)
    return st


# ---------------------------------------------------------------------------------------------
# Stage 8: the gate. Black and white space; pylon rows wall the lanes off; gate locks sit on both
# edges of the play area; every kind met so far comes in mixed waves, the turrets' and drones'
# aimed bullets at the campaign's top speed; the ring gate comes in at the end and opens.

FAST = "@templates/shots/enemy_bullet_aimed_fast"


def late_fleet(**extra):
    """The last two stages' kinds: aimed guns at the top speed, harder hulls."""
    v = {"enemies/turret": {"Barrel:topShoot.bulletPrefab": FAST, "DamageHandler.health": 5},
         "enemies/seeker": {"Gun:topShoot.bulletPrefab": FAST, "DamageHandler.health": 3},
         "enemies/ambusher": {"Turret:topShoot.bulletPrefab": FAST},
         "enemies/tank": {"DamageHandler2.health": 7},
         "enemies/escort": {"DamageHandler.health": 3, "Gun:EnemyShooting.fireDelay": 2.8},
         "enemies/bobber": {"DamageHandler.health": 4}}
    v.update(extra)
    return v


def stage8():
    st = Stage(8, "music_stage8", 8, pace=0.9, variants=late_fleet(), backgrounds=[
        layer("backgrounds/deep_space", material="stage8_sky", divider=60),
        layer("backgrounds/stars_far", color=[1, 1, 1, 0.9], divider=22),
        # The outer ring of the gate, passed on the approach: dim, far and slow.
        setpiece("OuterRingTop", "bg_gate_half", [6.3, 3.08], [12, 1.47, 0], 0.15, -14, order=-24,
                 color=[0.5, 0.52, 0.58, 1]),
        {"name": "OuterRingBottom", "position": [12, -1.47, 0], "scale": [1, -1],
         "components": {"sprite": {"sprite": "bg_gate_half", "size": [6.3, 3.08], "order": -24,
                                   "color": [0.5, 0.52, 0.58, 1]}},
         "behaviours": [{"type": "BgFlow", "fields": {"maxSpeed": 0.15, "stoppoint": [-14, 0, 0]}}]},
        # The gate itself, held shut by the gatekeeper and sized so its top arc stays under the
        # score and the boss bar (opening, its top half would stall in the HUD).
        setpiece("GateTop", "bg_gate_half", [7.2, 3.52], [31, 1.68, 0], 0.22, 2.2, order=-22, color=[0.9, 0.9, 0.9, 1]),
        {"name": "GateBottom", "position": [31, -1.68, 0], "scale": [1, -1],
         "components": {"sprite": {"sprite": "bg_gate_half", "size": [7.2, 3.52], "order": -22, "color": [0.9, 0.9, 0.9, 1]}},
         "behaviours": [{"type": "BgFlow", "fields": {"maxSpeed": 0.22, "stoppoint": [2.2, 0, 0]}}]},
        layer("backgrounds/stars_near", color=[1, 1, 1, 1], divider=8),
    ])

    def lock(w, t, top):
        w.add(t, "enemies/gate_lock", 34 if top else -12)

    st.wave().add(2, "enemies/dart", 20, n=5, gap=0.35).add(3, "enemies/escort", -20, n=4, gap=0.45)
    w = st.wave()
    pylons(w, 6, 14, 42)
    lock(w, 7, True)
    w.add(8, "enemies/seeker", 0, n=3, gap=0.8)
    w = st.wave()
    pylons(w, 11, 19, -42)
    lock(w, 12, False)
    w.add(13, "enemies/bobber", 15, fields=bob(15, 1.0)).add(14, "enemies/bobber", -30, fields=bob(-30, 1.0))
    w = st.wave()
    w.add(17, "enemies/turret", 40, n=2, gap=1.5, rot=180).add(18, "enemies/tank", -38, n=2, gap=1.6)
    w.add(19, "enemies/ambusher", 0)
    w = st.wave()
    w.add(22, "enemies/diver", 40, n=5, gap=0.5, fields=dive(-5)).add(24, "enemies/escort", 30, n=4, gap=0.45)
    # First lane: walls top and bottom, a lock at each edge, darts down the middle.
    w = st.wave()
    pylons(w, 27, 37, 34)
    pylons(w, 27, 37, -34)
    lock(w, 29, True)
    lock(w, 33, False)
    w.add(28, "enemies/dart", 5, n=4, gap=0.4).add(32, "enemies/dart", -5, n=4, gap=0.4)
    w.add(35, "enemies/seeker", 0, n=2, gap=1.0)
    st.pickup(38, "canon", 0)
    st.wave().add(38.5, "enemies/dart", 30, n=5, gap=0.3).add(39, "enemies/dart", -30, n=5, gap=0.3)
    w = st.wave()
    w.add(40, "enemies/wreck_hull", 25).add(41, "enemies/ambusher", -35).add(41.5, "enemies/ambusher", 35)
    w.add(42, "enemies/bobber", -15, fields=bob(-15, 1.2))
    w = st.wave()
    gust(w, 45, [35, -10, 20, -40, 5, 42, -25, 12], gap=0.4, tpl="enemies/debris")
    w.add(46, "enemies/escort", 0, n=5, gap=0.4)
    w = st.wave()
    w.add(50, "enemies/turret", -40, n=3, gap=1.3).add(51, "enemies/turret", 40, n=2, gap=1.6, rot=180)
    lock(w, 52, True)
    w.add(53, "enemies/seeker", 10, n=3, gap=0.7, dy=-10)
    w = st.wave()
    w.add(57, "enemies/tank", -38, n=3, gap=1.3).add(58, "enemies/diver", 40, n=4, gap=0.5, fields=dive(-20))
    lock(w, 59, False)
    w = st.wave()
    for i, y in enumerate((36, 12, -12, -36)):
        w.add(62 + 0.4 * i, "enemies/escort", y, n=3, gap=0.45)
    st.pickup(66, "shurli", 10)
    # Second lane: a tight one, and raiders come up it from behind.
    w = st.wave()
    pylons(w, 69, 80, 30)
    pylons(w, 69, 80, -30)
    lock(w, 71, False)
    w.add(72, "enemies/ambusher", 0).add(75, "enemies/ambusher", 6)
    w.add(70, "enemies/dart", 0, n=3, gap=0.5).add(74, "enemies/dart", 0, n=3, gap=0.5).add(78, "enemies/bobber", 0,
                                                                                         fields=bob(0, 0.6))
    w = st.wave()
    w.add(83, "enemies/rock", 20).add(84, "enemies/rock", -25)
    gust(w, 83.5, [40, -5, 30, -40], gap=0.8)
    w = st.wave()
    w.add(86, "enemies/seeker", 30, n=2, gap=0.8).add(86.5, "enemies/seeker", -30, n=2, gap=0.8)
    w.add(88, "enemies/bobber", 0, fields=bob(0, 2.0, speed=1.8))
    lock(w, 88, True)
    w = st.wave()
    w.add(91, "enemies/tank", -38, n=3, gap=1.2).add(92, "enemies/turret", 40, n=3, gap=1.2, rot=180)
    w.add(93, "enemies/escort", 10, n=4, gap=0.45)
    st.pickup(96, "homing", -5)
    st.wave().add(95.5, "enemies/escort", 35, n=4, gap=0.4).add(96, "enemies/seeker", -20, n=3, gap=0.7)
    w = st.wave()
    w.add(98, "enemies/wreck_ring", -20).add(98, "enemies/wreck_hull", 30, rot=180)
    w.add(99, "enemies/diver", 40, n=5, gap=0.5, fields=dive(-12)).add(100, "enemies/ambusher", -40)
    w = st.wave()
    pylons(w, 103, 112, 40)
    pylons(w, 103, 112, -40)
    lock(w, 104, True)
    lock(w, 107, False)
    w.add(105, "enemies/dart", 20, n=5, gap=0.3).add(106, "enemies/dart", -20, n=5, gap=0.3)
    w.add(108, "enemies/seeker", 0, n=3, gap=0.7)
    # The last twenty seconds before the gate opens: every kind at once.
    w = st.wave()
    for i, y in enumerate((36, 0, -36)):
        w.add(115 + 0.4 * i, "enemies/escort", y, n=4, gap=0.4)
    w.add(116, "enemies/ambusher", 20).add(117, "enemies/ambusher", -20)
    w = st.wave()
    w.add(119, "enemies/turret", -40, n=3, gap=1.1).add(119.5, "enemies/tank", 38, n=2, gap=1.4, rot=180)
    w.add(120, "enemies/seeker", 25, n=3, gap=0.7, dy=-25)
    w.add(121, "enemies/bobber", 30, fields=bob(30, 1.0)).add(121.5, "enemies/bobber", -30, fields=bob(-30, 1.0))
    w = st.wave()
    w.add(124, "enemies/diver", 40, n=5, gap=0.4, fields=dive(-25)).add(125, "enemies/dart", 0, n=6, gap=0.3)
    gust(w, 126, [40, -40, 25, -25], gap=0.7, tpl="enemies/debris")
    lock(w, 126, True)
    st.pickup(127, "life", 0)
    st.set_boss("enemies/boss_gatekeeper", 122, 6.6)
    st.fight_pickup(6, "canon", 0)
    st.fight_pickup(20, "shurli", -10)
    return st


# ---------------------------------------------------------------------------------------------
# Stage 9: beyond. Space turned inside out, the signal burning in it; nothing new but the
# hardest mixes down tight lanes of rock, the signal's echoes bobbing in them.

def stage9():
    st = Stage(9, "music_stage9", 8, pace=0.87, variants=late_fleet(**{
        "enemies/dart": {"DamageHandler.health": 2},
        "enemies/ambusher": {"Turret:topShoot.bulletPrefab": FAST, "Turret:topShoot.fireDelay": 2.4},
        "enemies/rock": {"SpriteRenderer.color": [0.55, 0.5, 0.65, 1]}}), backgrounds=[
        layer("backgrounds/deep_space", material="stage9_sky", divider=50),
        setpiece("Signal", "bg_signal", [4.4, 4.4], [11, 0.9, 25], 0.08, 0.5, order=-25, additive=True,
                 color=[0.75, 0.75, 0.75, 0.6]),
        layer("backgrounds/stars_far", material="stage9_stars", divider=20),
        layer("backgrounds/stars_near", material="stage9_stars", color=[1, 1, 1, 0.8], divider=7),
    ])

    def echo(w, t, y, amp=1.0):
        w.add(t, "enemies/echo", y, fields=bob(y, amp, speed=0.9))

    w = st.wave()
    w.add(2, "enemies/dart", 25, n=5, gap=0.3).add(2.5, "enemies/dart", -25, n=5, gap=0.3)
    w.add(5, "enemies/seeker", 0, n=3, gap=0.7)
    # First lane of rock.
    w = st.wave()
    rocks(w, 8, 20, 36)
    rocks(w, 8.5, 20, -36)
    echo(w, 10, 10)
    w.add(11, "enemies/escort", -5, n=4, gap=0.4).add(14, "enemies/escort", 8, n=4, gap=0.4)
    w.add(16, "enemies/ambusher", 0)
    w.add(18, "enemies/bobber", 0, fields=bob(0, 1.6, speed=1.6))
    w = st.wave()
    w.add(22, "enemies/turret", 40, n=3, gap=1.2, rot=180).add(22.5, "enemies/tank", -38, n=3, gap=1.2)
    echo(w, 24, -2, 1.0)
    w = st.wave()
    w.add(26, "enemies/diver", 40, n=5, gap=0.4, fields=dive(-10)).add(27, "enemies/seeker", -30, n=3, gap=0.7)
    w.add(28, "enemies/ambusher", 35).add(29, "enemies/ambusher", -35)
    w = st.wave()
    for i, y in enumerate((38, 14, -14, -38)):
        w.add(32 + 0.3 * i, "enemies/escort", y, n=4, gap=0.4)
    echo(w, 34, 25)
    st.pickup(36, "laser", 0)
    st.wave().add(36.5, "enemies/dart", 0, n=6, gap=0.28).add(37.5, "enemies/seeker", 30, n=3, gap=0.7)
    # Second lane: it narrows and bends, a wreck in the middle of it.
    w = st.wave()
    rocks(w, 39, 46, 30)
    rocks(w, 39.5, 46, -40)
    rocks(w, 47, 54, 40)
    rocks(w, 47.5, 54, -30)
    w.add(43, "enemies/wreck_ring", -8)
    echo(w, 41, 10, 0.5)
    w.add(40, "enemies/dart", 12, n=4, gap=0.35).add(45, "enemies/seeker", 5, n=2, gap=0.8)
    echo(w, 50, -5, 0.6)
    w.add(49, "enemies/dart", -8, n=4, gap=0.35).add(52, "enemies/ambusher", 0)
    w = st.wave()
    w.add(57, "enemies/tank", -38, n=3, gap=1.1).add(57.5, "enemies/turret", 40, n=3, gap=1.1, rot=180)
    for y in (20, -10):
        w.add(58, "enemies/bobber", y, fields=bob(y, 1.2))
    st.pickup(60, "bombs", 10)
    st.wave().add(60.5, "enemies/dart", 32, n=5, gap=0.3).add(61, "enemies/diver", -36, n=5, gap=0.4, fields=dive(-45))
    w = st.wave()
    gust(w, 62, [30, -10, 40, -30, 10, -42, 20, 0, -20, 36], gap=0.3)
    w.add(63, "enemies/seeker", 20, n=3, gap=0.7, dy=-20)
    w = st.wave()
    for i, y in enumerate((40, 20, 0, -20, -40)):
        w.add(67 + 0.5 * i, "enemies/ambusher", y)
    echo(w, 68, 30, 0.8)
    w = st.wave()
    w.add(72, "enemies/escort", 25, n=5, gap=0.4).add(72.5, "enemies/escort", -25, n=5, gap=0.4)
    w.add(74, "enemies/diver", 40, n=4, gap=0.4, fields=dive(0))
    st.pickup(77, "canon", -5)
    st.wave().add(76.5, "enemies/escort", 36, n=4, gap=0.4).add(77, "enemies/escort", -36, n=4, gap=0.4)
    # Third lane: the tightest, with the echoes inside it.
    w = st.wave()
    rocks(w, 80, 94, 24, every=1.0)
    rocks(w, 80.5, 94, -24, every=1.0)
    echo(w, 82, 0, 0.4)
    echo(w, 90, 0, 0.4)
    w.add(84, "enemies/dart", 0, n=4, gap=0.4).add(87, "enemies/bobber", 0, fields=bob(0, 0.5))
    w.add(88, "enemies/ambusher", 4).add(92, "enemies/seeker", 0)
    w.add(85, "enemies/turret", 40, n=2, gap=2.5, rot=180).add(86, "enemies/turret", -40, n=2, gap=2.5)
    w = st.wave()
    w.add(97, "enemies/wreck_hull", 28).add(98, "enemies/wreck_hull", -30, rot=180)
    w.add(97, "enemies/escort", 0, n=5, gap=0.4).add(99, "enemies/seeker", 0, n=3, gap=0.6)
    echo(w, 100, -2, 1.2)
    st.pickup(102, "linebomb", 12)
    w = st.wave()
    w.add(104, "enemies/tank", -38, n=3, gap=1.0).add(105, "enemies/diver", 40, n=5, gap=0.4, fields=dive(-20))
    w.add(106, "enemies/ambusher", -10).add(107, "enemies/ambusher", 25)
    # The last twenty seconds before the source: the hardest mix of the campaign.
    w = st.wave()
    for i, y in enumerate((40, 20, 0, -20, -40)):
        w.add(111 + 0.3 * i, "enemies/escort", y, n=3, gap=0.4)
    w.add(112, "enemies/seeker", 30, n=3, gap=0.6).add(112.5, "enemies/seeker", -30, n=3, gap=0.6)
    echo(w, 113, 15, 1.0)
    w = st.wave()
    w.add(116, "enemies/turret", -40, n=3, gap=1.0).add(116.5, "enemies/turret", 40, n=3, gap=1.0, rot=180)
    w.add(117, "enemies/ambusher", 10).add(118, "enemies/ambusher", -25)
    for y in (30, 0, -30):
        w.add(119, "enemies/bobber", y, fields=bob(y, 1.0))
    w = st.wave()
    w.add(122, "enemies/dart", 30, n=5, gap=0.3).add(122.5, "enemies/dart", -30, n=5, gap=0.3)
    w.add(123, "enemies/diver", 40, n=4, gap=0.4, fields=dive(-5)).add(124, "enemies/tank", -38, n=2, gap=1.0)
    gust(w, 125, [10, -10, 35, -35], gap=0.6)
    st.pickup(124, "life", 0)
    arrive = 117
    st.set_boss("enemies/boss_source", arrive, 6.6, fields=phase_guns(arrive))
    st.fight_pickup(8, "canon", 0)
    st.fight_pickup(19, "shurli", 10)
    st.fight_pickup(30, "bombs", -10)
    return st


def phase_guns(arrive):
    """The source's guns come on in turn: its second phase 14 s and its third 28 s after it arrives
    (the rings' own charges, in its template, keep to the same times)."""
    f = {}
    for gun in ("Phase2Halo", "Phase2FlareUp", "Phase2FlareDown"):
        f["BossCore/Boss/%s:topShoot.cooldownTimer" % gun] = arrive + 20
    f["BossCore/Boss/Phase3Halo:topShoot.cooldownTimer"] = arrive + 36
    f["BossCore/Boss/Phase3Top:EnemyShooting.cooldownTimer"] = arrive + 36
    f["BossCore/Boss/Phase3Bottom:EnemyShooting.cooldownTimer"] = arrive + 36.5
    return f


SCENES = {"Stage6": stage6, "Stage7": stage7, "Stage8": stage8, "Stage9": stage9}


def builders():
    return {k: (lambda f=f: f().scene()) for k, f in SCENES.items()}


if __name__ == "__main__":
    scenekit.main(builders(), sys.argv[1:], "late.py")
