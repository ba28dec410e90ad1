"""Stage 7, the graveyard: old fleets' wrecks drift through in fields and walls; black boxes sit
at their fronts; ambushers come from behind the ship's line of fire; escorts fly in rows. Times
are seconds into the stage."""
from stage import Card, Stage, bob_awake, dive, gust, layer

CARD = Card("THE GRAVEYARD",
            "Wrecks of old fleets, and something waking in them.",
            "Objective: destroy {need} of the {placed} black boxes in the wrecks.",
            accent=[0.75, 0.85, 1, 1])


def wreck(w, t, y, kind="hull", box=False, flip=False):
    """A wreck of an old fleet; with box, its black box lodged at its front."""
    w.add(t, "enemies/wreck_" + kind, y, rotation=180 if flip else None)
    if box:  # ahead of the wreck, where its own hull hides no part of it; large and quick to break
        w.add(t, "enemies/black_box", y, dx=-26 if kind == "hull" else -18, scale=13,
              fields={"DamageHandler.health": 1})


def build():
    cold = {"SpriteRenderer.color": [0.75, 0.82, 0.95, 1]}
    st = Stage(7, "music_stage7", 5, card=CARD, gun_pace=0.6, tempo=0.89,
               digits=1, extended_wake=False, variants={
        "enemies/tank": dict(cold, **{"DamageHandler2.health": 7}),
        "enemies/turret": cold, "enemies/rock": cold,
        "enemies/bobber": {"DamageHandler.health": 4},
        "enemies/escort": {"DamageHandler.health": 3, "Gun:EnemyShooting.fireDelay": 2.8},
        "enemies/seeker": {"DamageHandler.health": 2, "Gun:topShoot.fireDelay": 2.6},
    }, backgrounds=[
        layer("backgrounds/deep_space", material="stage7_sky", divider=80),
        layer("backgrounds/stars_far", color=[0.8, 0.88, 1, 0.7], divider=35),
        layer("backgrounds/deep_space", material="stage7_wrecks", divider=30, position=[0, -1.2, 18],
              size=[17.8, 4], order=-18),
        layer("backgrounds/stars_near", color=[0.85, 0.9, 1, 0.9], divider=10),
    ])
    st.wave().add(2, "enemies/escort", 15, count=4, every=0.5).add(5, "enemies/escort", -15, count=4, every=0.5)
    w = st.wave()
    wreck(w, 8, 25, box=True)
    for y in (0, -28):
        w.add(10, "enemies/bobber", y, fields=bob_awake(y, 1.0))
    # First ambush: two raiders come up from behind.
    st.wave().add(13, "enemies/ambusher", 32).add(14, "enemies/ambusher", -32)
    w = st.wave()
    wreck(w, 16, -20, kind="ring")
    gust(w, 16.5, [35, 10, -36, 20, -5, 30], every=0.5, tpl="enemies/debris")
    st.wave().add(19, "enemies/dart", 0, count=5, every=0.4).add(20.5, "enemies/escort", -35, count=4, every=0.45)
    w = st.wave()
    wreck(w, 22, -8, box=True)
    w.add(23, "enemies/turret", 40, count=2, every=1.6, rotation=180)
    st.wave().add(26, "enemies/escort", 30, count=4, every=0.5).add(26.5, "enemies/escort", 8, count=4, every=0.5)
    st.wave().add(30, "enemies/seeker", 20, count=2, every=1.2, dy=-30)
    w = st.wave()
    for i, y in enumerate((36, 0, -36)):
        w.add(33 + 1.1 * i, "enemies/ambusher", y)
    # The first wreck field: hulls and a ring, two black boxes among them, debris between.
    w = st.wave()
    wreck(w, 37, 30, box=True)
    wreck(w, 39, -8, kind="ring", box=True)
    wreck(w, 41, -34)
    gust(w, 38, [12, -22, 34, -34, 20], every=0.9, tpl="enemies/debris")
    w = st.wave()
    w.add(47, "enemies/rock", 15).add(48.5, "enemies/rock", -20)
    st.pickup(46, "homing", 0)
    w = st.wave()
    w.add(51, "enemies/tank", -38, count=3, every=1.5).add(52, "enemies/escort", 20, count=5, every=0.45)
    w = st.wave()
    w.add(56, "enemies/diver", 40, count=4, every=0.6, fields=dive(-10))
    for y in (10, -25):
        w.add(57, "enemies/bobber", y, fields=bob_awake(y, 1.1))
    w = st.wave()
    wreck(w, 60, 5, box=True)
    w.add(61, "enemies/seeker", 32, count=2, every=0.9).add(62, "enemies/seeker", -32, count=2, every=0.9)
    w = st.wave()
    for i, y in enumerate((38, 18, -18, -38)):
        w.add(65 + 0.6 * i, "enemies/ambusher", y)
    # Escorts in rows: three lines of three, a formation of an old fleet.
    w = st.wave()
    for i, y in enumerate((30, 0, -30)):
        w.add(69 + 0.4 * i, "enemies/escort", y, count=3, every=0.5)
    w = st.wave()
    w.add(73, "enemies/turret", -40, count=3, every=1.4)
    wreck(w, 74, 25, kind="ring", box=True)
    # The wreck wall: a line of hulls across the top and the bottom leaves one lane through.
    w = st.wave()
    wreck(w, 78, 34, box=True)
    wreck(w, 78.5, -36)
    wreck(w, 82.5, -38)
    gust(w, 79, [0, 12, -12, 6], every=1.0, tpl="enemies/debris")
    w.add(80, "enemies/escort", 0, count=4, every=0.6)
    st.pickup(88, "laser", 5)
    st.wave().add(86, "enemies/escort", 16, count=4, every=0.45).add(87, "enemies/escort", -16, count=4, every=0.45)
    st.wave().add(91, "enemies/dart", 25, count=5, every=0.35).add(91.5, "enemies/dart", -25, count=5, every=0.35)
    w = st.wave()
    w.add(95, "enemies/seeker", 0, count=3, every=0.8).add(96, "enemies/ambusher", 35).add(97, "enemies/ambusher", -35)
    st.wave().add(100, "enemies/tank", -38, count=3, every=1.4).add(100, "enemies/escort", 28, count=4, every=0.5)
    w = st.wave()
    wreck(w, 104, -10, box=True)
    for y in (38, 14, -2):
        w.add(105, "enemies/bobber", y, fields=bob_awake(y, 0.9))
    w = st.wave()
    for i, y in enumerate((30, -30)):
        w.add(109 + 1.2 * i, "enemies/ambusher", y)
    w.add(110.5, "enemies/diver", 40, count=3, every=0.6, fields=dive(-15))
    w = st.wave()
    gust(w, 114, [30, -20, 10, -36, 36, 0, -30, 20], every=0.5, tpl="enemies/debris")
    st.pickup(113, "linebomb", -5)
    w = st.wave()
    wreck(w, 116, 20, kind="ring", box=True)
    # The last twenty seconds: rows, seekers and raiders from behind at once.
    w = st.wave()
    for i, y in enumerate((34, 0, -34)):
        w.add(120 + 0.6 * i, "enemies/escort", y, count=4, every=0.5)
    w = st.wave()
    w.add(124, "enemies/seeker", 25, count=2, every=0.8).add(124.5, "enemies/seeker", -25, count=2, every=0.8)
    w.add(125.5, "enemies/ambusher", 40).add(127, "enemies/ambusher", -40)
    w = st.wave()
    w.add(129, "enemies/dart", 0, count=6, every=0.3).add(130, "enemies/tank", -38, count=2, every=1.4)
    st.pickup(130, "bombs", 20)
    st.set_boss(120, "enemies/boss_queen", 0, stop=6.4, fields={
        "Turret:topShoot.fireDelay": 2.0, "Crown:topShoot.fireDelay": 2.8, "ArmTop:EnemyShooting.fireDelay": 1.8,
        "ArmBottom:EnemyShooting.fireDelay": 1.8,
        "ArmBottom:EnemyShooting.cooldownTimer": 0.9})
    st.fight_pickup(14, "shurli", 10)
    return st
