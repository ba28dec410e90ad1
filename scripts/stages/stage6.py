"""Stage 6, the red giant: a sun fills the sky; heat-seeker drones come in, embers stream off
the star in gusts, and gold solar collectors drift among the waves. Times are seconds into the
stage."""
from stage import Card, Stage, bob_awake, dive, gust, layer, setpiece

CARD = Card("THE RED GIANT",
            "The sun fills the sky, and its drones hunt heat.",
            "Objective: destroy {need} of the {placed} solar collectors.",
            accent=[1, 0.6, 0.4, 1])

# Every gun of the stage's enemies and the bullet it fires here.
SUN_GUNS = (("enemies/bobber", "Gun:EnemyShooting", "enemy_bullet_sun"),
            ("enemies/diver", "Gun:EnemyShooting", "enemy_bullet_sun"),
            ("enemies/tank", "collision/Gun:EnemyShooting", "enemy_bullet_sun"),
            ("enemies/seeker", "Gun:topShoot", "enemy_bullet_aimed_sun"),
            ("enemies/turret", "Barrel:topShoot", "enemy_bullet_aimed_sun"))


def build():
    hot = {"SpriteRenderer.color": [1, 0.8, 0.55, 1]}
    st = Stage(6, "music_stage6", 6, card=CARD, tempo=0.93,
               digits=1, extended_wake=False, variants={
        "enemies/tank": dict(hot, **{"DamageHandler2.health": 6, "collision/Gun:EnemyShooting.fireDelay": 2.8}),
        "enemies/diver": {"Gun:EnemyShooting.fireDelay": 1.6},
        "enemies/bobber": {"DamageHandler.health": 4, "SpriteRenderer.color": [1, 0.85, 0.8, 1],
                           "Gun:EnemyShooting.fireDelay": 2.0},
        "enemies/rock": {"SpriteRenderer.color": [1, 0.62, 0.48, 1]},
        "enemies/seeker": {"DamageHandler.health": 3, "Gun:topShoot.fireDelay": 2.8},
        # The objective: three hits each, and slow, so each stays in view for a while.
        "enemies/solar_collector": {"DamageHandler.health": 3, "MoveBack.maxSpeed": 1.0},
    }, backgrounds=[
        layer("backgrounds/deep_space", material="stage6_sky", divider=70),
        setpiece("RedGiant", "bg_sun", [13, 13], [12.5, -1.5, 25], 0.07, 5.2, order=-25),
        layer("backgrounds/stars_far", color=[1, 0.75, 0.6, 0.8], divider=30),
        layer("backgrounds/deep_space", material="stage6_haze", divider=14, position=[0, 0, 15], order=-12),
        layer("backgrounds/stars_near", color=[1, 0.85, 0.7, 1], divider=9),
    ])
    # The common orange bullets vanish over the red giant: here every gun fires cold violet
    # ones with a broad dark rim.
    for tpl, gun, shot in SUN_GUNS:
        st.variants.setdefault(tpl, {})[gun + ".bulletPrefab"] = "@templates/shots/" + shot

    w = st.wave()
    w.add(1.5, "enemies/dart", 22, count=5, every=0.45).add(4.5, "enemies/dart", -22, count=5, every=0.45)
    st.wave().add(8, "enemies/seeker", 0).add(9, "enemies/seeker", 28).add(10, "enemies/seeker", -28)
    w = st.wave()
    for y in (28, 0, -28):
        w.add(13, "enemies/bobber", y, fields=bob_awake(y, 1.2))
    st.wave().add(16.5, "enemies/solar_collector", 12).add(16, "enemies/dart", 34, count=3, every=0.5)
    gust(st.wave(), 20, [40, 5, -30, 25, -12, 44, -40, 14, -22, 32])
    w = st.wave()
    w.add(23, "enemies/turret", -40, count=2, every=1.6).add(24.5, "enemies/turret", 40, rotation=180)
    w.add(26, "enemies/seeker", 20, count=3, every=0.9, dy=-16)
    st.wave().add(30, "enemies/tank", -38, count=3, every=1.5)
    w = st.wave()
    w.add(33, "enemies/solar_collector", 20).add(35, "enemies/solar_collector", -8)
    w.add(34, "enemies/bobber", 10, fields=bob_awake(10, 1.5))
    st.wave().add(37, "enemies/diver", 38, count=4, every=0.7, fields=dive(-5))
    st.wave().add(39.5, "enemies/dart", -30, count=5, every=0.35).add(40, "enemies/dart", 30, count=5, every=0.35)
    w = st.wave()
    w.add(42, "enemies/rock", 20).add(43.5, "enemies/rock", -25).add(45, "enemies/rock", 2)
    st.pickup(43, "canon", 0)
    w = st.wave()
    w.add(48, "enemies/dart", 32, count=4, every=0.4).add(48.5, "enemies/dart", -32, count=4, every=0.4)
    w.add(51, "enemies/seeker", 0, count=3, every=0.8)
    w = st.wave()
    w.add(55, "enemies/solar_collector", 0)
    for y in (24, -24):
        w.add(55.5, "enemies/bobber", y, fields=bob_awake(y, 1.0))
    gust(st.wave(), 59, [30, -5, 42, -35, 10, 22, -18, 38, -42, 0, 16, -26, 34, -8])
    w = st.wave()
    w.add(64, "enemies/tank", -38, count=2, every=1.8).add(65, "enemies/turret", 40, count=2, every=1.8, rotation=180)
    st.pickup(66, "bombs", 10)
    st.wave().add(67, "enemies/turret", -40, count=2, every=1.5).add(67.5, "enemies/tank", 38, count=2, every=1.5, rotation=180)
    st.wave().add(69, "enemies/diver", 40, count=5, every=0.6, fields=dive(-12)).add(
        71, "enemies/diver", -20, count=3, every=0.6, fields=dive(-38))
    # The flare: the sun throws a storm of embers, and seekers come through it.
    w = st.wave()
    gust(w, 74, [44, 12, -22, 30, -40, 0, 20, -10, 38, -30, 6, -44, 26, -16], every=0.28)
    w.add(75, "enemies/seeker", 30, count=2, every=0.9, dy=-8).add(76, "enemies/seeker", -30, count=2, every=0.9, dy=8)
    st.wave().add(79, "enemies/seeker", 0, count=3, every=0.8).add(80, "enemies/dart", -38, count=4, every=0.35)
    w = st.wave()
    w.add(82, "enemies/rock", -10).add(83.5, "enemies/rock", 28)
    st.pickup(82, "life", 10)
    w = st.wave()
    w.add(86, "enemies/solar_collector", 10).add(87.5, "enemies/solar_collector", 2)
    w.add(86, "enemies/dart", 5, count=3, every=0.5)
    w = st.wave()
    for i, y in enumerate((40, 20, 0, -20, -40)):
        w.add(90 + 0.3 * i, "enemies/bobber", y, fields=bob_awake(y, 0.8))
    w = st.wave()
    for i, y in enumerate((30, -30)):
        w.add(94 + 0.7 * i, "enemies/dart", y, count=4, every=0.4)
    w = st.wave()
    w.add(98, "enemies/turret", -40, count=3, every=1.4).add(99, "enemies/tank", 38, count=2, every=1.6, rotation=180)
    st.pickup(100, "shurli", -5)
    w = st.wave()
    w.add(103, "enemies/seeker", 36, count=3, every=0.7, dy=-8).add(104, "enemies/seeker", -36, count=3, every=0.7, dy=8)
    w.add(105, "enemies/diver", 38, count=2, every=0.6, fields=dive(0))
    gust(st.wave(), 108, [10, -25, 40, -5, 28, -38, 18, -15, 44, 2])
    st.wave().add(111, "enemies/solar_collector", 16).add(112.5, "enemies/solar_collector", 24)
    # The last twenty seconds before the drake: everything at once.
    w = st.wave()
    w.add(116, "enemies/seeker", 0, count=3, every=0.8).add(117, "enemies/seeker", 34, count=2, every=1.0).add(
        117.5, "enemies/seeker", -34, count=2, every=1.0)
    w.add(118, "enemies/dart", 22, count=4, every=0.35).add(118.5, "enemies/dart", -22, count=4, every=0.35)
    w = st.wave()
    for y in (36, 12, -12, -36):
        w.add(121, "enemies/bobber", y, fields=bob_awake(y, 0.9))
    w.add(122, "enemies/tank", -38, count=3, every=1.2)
    w = st.wave()
    w.add(125, "enemies/diver", 40, count=4, every=0.5, fields=dive(-8)).add(126, "enemies/seeker", 10, count=3, every=0.7, dy=-10)
    w.add(127, "enemies/dart", 0, count=4, every=0.3)
    st.set_boss(123, "enemies/boss_drake", 0, stop=6.6)
    st.fight_pickup(15, "canon", 0)
    return st
