"""Stage 8, the gate: black and white space; pylon rows wall the lanes off; gate locks sit on
both edges of the play area; every kind met so far comes in mixed waves, the turrets' and
drones' aimed bullets at the campaign's top speed; the ring gate comes in at the end and opens.
Times are seconds into the stage."""
from stage import Card, Stage, bob_awake, dive, gust, layer, setpiece

CARD = Card("THE GATE",
            "A ring gate stands at the edge of the charts.",
            "Objective: break {need} of the {placed} gate locks on both edges.",
            accent=[1, 1, 1, 1])

FAST = "@templates/shots/enemy_bullet_aimed_fast"


def gate_opens(dy):
    """With the gatekeeper gone, a half of the gate slides dy world units, out of the view:
    the gate opens as the ship flies out through it."""
    return {"type": "BgOpen", "fields": {"watch": "Boss", "offset": [0, dy, 0], "maxSpeed": 3}}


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


def pylons(w, t0, t1, y, every=1.25):
    """A row of gate pylons from t0 to t1: a wall along one edge of a lane."""
    n = int((t1 - t0) / every) + 1
    w.add(t0, "enemies/gate_pylon", y, count=n, every=every)


def build():
    st = Stage(8, "music_stage8", 5, card=CARD, gun_pace=0.77, tempo=0.9,
               digits=1, extended_wake=False, variants=late_fleet(), backgrounds=[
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
        # score and the boss bar; it opens with the gatekeeper gone, its halves sliding wholly
        # out of the view (stopping short, the top one would stall in the HUD).
        setpiece("GateTop", "bg_gate_half", [7.2, 3.52], [31, 1.68, 0], 0.22, 2.2, order=-22, color=[0.9, 0.9, 0.9, 1],
                 extra=[gate_opens(5.4)]),
        {"name": "GateBottom", "position": [31, -1.68, 0], "scale": [1, -1],
         "components": {"sprite": {"sprite": "bg_gate_half", "size": [7.2, 3.52], "order": -22, "color": [0.9, 0.9, 0.9, 1]}},
         "behaviours": [{"type": "BgFlow", "fields": {"maxSpeed": 0.22, "stoppoint": [2.2, 0, 0]}}, gate_opens(-5.4)]},
        layer("backgrounds/stars_near", color=[1, 1, 1, 1], divider=8),
    ])

    def lock(w, t, top, y=None):
        """A gate lock near the top or the bottom edge; in a lane, on the inner face of its
        wall (y), where the pylons hide no part of it. Two hits break one, and it drifts slower
        than the walls, so it stays in view for a while."""
        w.add(t, "enemies/gate_lock", y if y is not None else 20 if top else -12,
              fields={"DamageHandler.health": 2, "MoveBack.maxSpeed": 1.0})

    st.wave().add(2, "enemies/dart", 20, count=5, every=0.35).add(3, "enemies/escort", -20, count=4, every=0.45)
    w = st.wave()
    pylons(w, 6, 14, 42)
    lock(w, 7, True, y=23)
    w.add(8, "enemies/seeker", 0, count=3, every=0.8)
    w = st.wave()
    pylons(w, 11, 19, -42)
    lock(w, 12, False)
    w.add(13, "enemies/bobber", 15, fields=bob_awake(15, 1.0)).add(14, "enemies/bobber", -30, fields=bob_awake(-30, 1.0))
    w = st.wave()
    w.add(17, "enemies/turret", 40, count=2, every=1.5, rotation=180).add(18, "enemies/tank", -38, count=2, every=1.6)
    w.add(19, "enemies/ambusher", 0)
    w = st.wave()
    w.add(22, "enemies/diver", 40, count=5, every=0.5, fields=dive(-5)).add(24, "enemies/escort", 30, count=4, every=0.45)
    # First lane: walls top and bottom, a lock at each edge, darts down the middle.
    w = st.wave()
    pylons(w, 27, 37, 34)
    pylons(w, 27, 37, -34)
    lock(w, 29, True, y=12)
    lock(w, 33, False)
    w.add(28, "enemies/dart", 5, count=4, every=0.4).add(32, "enemies/dart", -5, count=4, every=0.4)
    w.add(35, "enemies/seeker", 0, count=2, every=1.0)
    st.pickup(38, "canon", 0)
    st.wave().add(38.5, "enemies/dart", 30, count=5, every=0.3).add(39, "enemies/dart", -30, count=5, every=0.3)
    w = st.wave()
    w.add(40, "enemies/wreck_hull", 25).add(41, "enemies/ambusher", -35).add(41.5, "enemies/ambusher", 35)
    w.add(42, "enemies/bobber", -15, fields=bob_awake(-15, 1.2))
    w = st.wave()
    gust(w, 45, [35, -10, 20, -40, 5, 42, -25, 12], every=0.4, tpl="enemies/debris")
    w.add(46, "enemies/escort", 0, count=5, every=0.4)
    w = st.wave()
    w.add(50, "enemies/turret", -40, count=3, every=1.3).add(51, "enemies/turret", 40, count=2, every=1.6, rotation=180)
    lock(w, 52, True)
    w.add(53, "enemies/seeker", 10, count=3, every=0.7, dy=-10)
    w = st.wave()
    w.add(57, "enemies/tank", -38, count=3, every=1.3).add(58, "enemies/diver", 40, count=4, every=0.5, fields=dive(-20))
    lock(w, 59, False)
    w = st.wave()
    for i, y in enumerate((36, 12, -12, -36)):
        w.add(62 + 0.4 * i, "enemies/escort", y, count=3, every=0.45)
    st.pickup(66, "shurli", 10)
    # Second lane: a tight one, and raiders come up it from behind.
    w = st.wave()
    pylons(w, 69, 80, 30)
    pylons(w, 69, 80, -30)
    lock(w, 71, False)
    w.add(72, "enemies/ambusher", 0).add(75, "enemies/ambusher", 6)
    w.add(70, "enemies/dart", 0, count=3, every=0.5).add(74, "enemies/dart", 0, count=3, every=0.5).add(78, "enemies/bobber", 0,
                                                                                         fields=bob_awake(0, 0.6))
    w = st.wave()
    w.add(83, "enemies/rock", 20).add(84, "enemies/rock", -25)
    gust(w, 83.5, [40, -5, 30, -40], every=0.8)
    w = st.wave()
    w.add(86, "enemies/seeker", 30, count=2, every=0.8).add(86.5, "enemies/seeker", -30, count=2, every=0.8)
    w.add(88, "enemies/bobber", 0, fields=bob_awake(0, 2.0, speed=1.8))
    lock(w, 88, True)
    w = st.wave()
    w.add(91, "enemies/tank", -38, count=3, every=1.2).add(92, "enemies/turret", 40, count=3, every=1.2, rotation=180)
    w.add(93, "enemies/escort", 10, count=4, every=0.45)
    st.pickup(96, "homing", -5)
    st.wave().add(95.5, "enemies/escort", 35, count=4, every=0.4).add(96, "enemies/seeker", -20, count=3, every=0.7)
    w = st.wave()
    w.add(98, "enemies/wreck_ring", -20).add(98, "enemies/wreck_hull", 30, rotation=180)
    w.add(99, "enemies/diver", 40, count=5, every=0.5, fields=dive(-12)).add(100, "enemies/ambusher", -40)
    w = st.wave()
    pylons(w, 103, 112, 40)
    pylons(w, 103, 112, -40)
    lock(w, 104, True, y=21)
    lock(w, 107, False)
    w.add(105, "enemies/dart", 20, count=5, every=0.3).add(106, "enemies/dart", -20, count=5, every=0.3)
    w.add(108, "enemies/seeker", 0, count=3, every=0.7)
    # The last twenty seconds before the gate opens: every kind at once.
    w = st.wave()
    for i, y in enumerate((36, 0, -36)):
        w.add(115 + 0.4 * i, "enemies/escort", y, count=4, every=0.4)
    w.add(116, "enemies/ambusher", 20).add(117, "enemies/ambusher", -20)
    w = st.wave()
    w.add(119, "enemies/turret", -40, count=3, every=1.1).add(119.5, "enemies/tank", 38, count=2, every=1.4, rotation=180)
    w.add(120, "enemies/seeker", 25, count=3, every=0.7, dy=-25)
    w.add(121, "enemies/bobber", 30, fields=bob_awake(30, 1.0)).add(121.5, "enemies/bobber", -30, fields=bob_awake(-30, 1.0))
    w = st.wave()
    w.add(124, "enemies/diver", 40, count=5, every=0.4, fields=dive(-25)).add(125, "enemies/dart", 0, count=6, every=0.3)
    gust(w, 126, [40, -40, 25, -25], every=0.7, tpl="enemies/debris")
    lock(w, 126, True)
    st.pickup(127, "life", 0)
    st.set_boss(122, "enemies/boss_gatekeeper", 0, stop=6.6)
    st.fight_pickup(6, "canon", 0)
    st.fight_pickup(20, "shurli", -10)
    return st
