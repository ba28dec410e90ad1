"""Stage 4, the storm nebula: lightning in the far clouds, strikers diving in threes,
gunboats that stop to fire spreads, relay buoys to destroy. Times are seconds into the
stage."""
from stage import Card, Stage, bob

CARD = Card("STORM NEBULA",
            "Lightning walks through the green clouds.",
            "Objective: take down {need} of the {placed} relay buoys in the storm.",
            accent=[0.5, 1, 0.85, 1])


def build():
    s = Stage(4, "music_stage4", objective=6, card=CARD, gun_pace=1.3, pickup_lead=5, variants={
        "enemies/gunboat": {"DamageHandler.health": 10,
                            **{"Bow/%s:topShoot.bulletPrefab" % g: "@templates/shots/enemy_bullet_aimed_fast"
                               for g in ("Up", "Ahead", "Down")}},
        "enemies/striker": {"Gun:EnemyShooting.fireDelay": 2.2},
    }, backgrounds=[
        {"template": "backgrounds/storm_far"},
        {"template": "backgrounds/storm_flash"},
        {"template": "backgrounds/storm_bolt", "position": [3.2, 1.6, 28]},
        {"template": "backgrounds/storm_bolt", "position": [-4.6, 2.0, 28], "fields": {"ScrollField.SpeedDivider": 17}},
        {"template": "backgrounds/storm_bolt", "position": [6.8, 0.9, 28], "fields": {"ScrollField.SpeedDivider": 23}},
        {"template": "backgrounds/storm_clouds"},
        {"template": "backgrounds/storm_sparks"},
    ])

    def dive(t, y=38, to=-2.5, every=0.35):
        """Three strikers in a slanted line, diving from y to `to` (canvas)."""
        return s.place(t, "enemies/striker", y, fields={"MoveDown.maxMovement": to / 10}, count=3, every=every,
                       dy=-4 if y > 0 else 4)

    def climb(t, y=-38, to=2.5, every=0.35):
        return s.place(t, "enemies/striker", y, fields={"MoveDown.maxSpeed": 0}, count=3, every=every, dy=4,
                       behaviours=[{"type": "MoveUp", "fields": {"maxSpeed": 3.0, "maxMovement": to / 10,
                                                                 "distance_movementStart": 9}}])

    def buoy(t, y, amp=0.6):
        return s.place(t, "enemies/relay_buoy", y, fields=bob(y, amp))

    def gunboat(t, y):
        return s.place(t, "enemies/gunboat", y)

    charged = {"SpriteRenderer.color": [0.7, 1, 0.85, 1]}

    s.wave(dive(3))
    s.wave(s.place(7, "enemies/bobber", 10, fields=bob(10, 1.2), count=2, every=1.4))
    s.wave(climb(11))
    s.wave(buoy(15, 20), s.place(16, "enemies/dart", -12, count=4, every=0.4))
    s.wave(gunboat(19, 24), s.place(20, "enemies/dart", -26, count=4, every=0.4))
    s.wave(s.place(24, "enemies/rock", 30, fields=charged), s.place(25.5, "enemies/rock", -28, fields=charged),
           s.place(24.5, "enemies/debris", -4, count=4, every=0.6, dy=6))
    s.wave(dive(28, to=-12), buoy(29, -6))
    s.wave(s.place(33, "enemies/carrier", 6), s.place(34, "enemies/dart", 30, count=3, every=0.4))
    s.wave(gunboat(38, 28), gunboat(39.5, -6))
    s.wave(dive(44, to=8), climb(44.8, to=-8))
    s.wave(buoy(49, 24), buoy(50, 0),
           *[s.place(49 + 0.8 * i, "enemies/bobber", y, fields=bob(y, 0.7)) for i, y in enumerate((36, -16, -34))])
    # Breather in the lightning.
    s.wave(s.place(55, "enemies/debris", 30, count=5, every=0.7, dy=-13), climb(56, to=-20))

    s.wave(*[s.place(59 + 0.9 * i, "enemies/mine", y, fields=bob(y, 1.2)) for i, y in enumerate((26, 4, -20))])
    s.wave(s.place(63, "enemies/bobber", 0, fields=bob(0, 1.5)), dive(64, to=10))
    s.wave(s.place(68, "enemies/dart", 34, count=4, every=0.35, dy=-3), s.place(68, "enemies/dart", -34, count=4, every=0.35, dy=3))
    s.wave(buoy(72, 14), buoy(73.5, -4), s.place(72, "enemies/rock", 34, fields=charged),
           s.place(74, "enemies/rock", -30, fields=charged))
    s.wave(dive(77, to=-20), climb(78.5, to=20))
    s.wave(gunboat(82, 30), gunboat(83.5, -4), s.place(83, "enemies/bobber", 4, fields=bob(4, 1.0)))
    s.wave(s.place(88, "enemies/carrier", 22), s.place(89.5, "enemies/carrier", -2), dive(91, to=-2))
    # Breather.
    s.wave(s.place(94, "enemies/debris", -30, count=4, every=0.8, dy=16), s.place(95, "enemies/dart", 28, count=4, every=0.35))

    # The run-in to the storm cell.
    s.wave(buoy(98, 22), dive(99, to=0), s.place(100, "enemies/dart", -20, count=4, every=0.4))
    s.wave(gunboat(104, 32), gunboat(106, -6), dive(107, to=12), s.place(105, "enemies/bobber", 2, fields=bob(2, 1.2)))
    s.wave(dive(110, to=-16), climb(111.5, to=16), dive(113, to=4))
    s.wave(buoy(116, 8), buoy(117, 28), *[s.place(116 + 0.9 * i, "enemies/mine", y, fields=bob(y, 1.0)) for i, y in enumerate((-8, -28))])
    s.wave(gunboat(121, 26), dive(123, to=-6), climb(125, to=6),
           s.place(124, "enemies/carrier", 2), s.place(127, "enemies/dart", 34, count=3, every=0.35))

    for t, kind, y in ((22, "canon", -18), (47, "bombs", 24), (70, "life", -20), (96, "homing", 20), (119, "shurli", -16)):
        s.pickup(t, kind, y)
    s.set_boss(134, "enemies/storm_cell", fields={  # its bursts closer together than the template's
        **{"EyeUpper/Bolt%d:topShoot.fireDelay" % i: 1.3 for i in (1, 2, 3)},
        **{"EyeLower/Bolt%d:topShoot.fireDelay" % i: 1.6 for i in (1, 2, 3)},
        "ArcUp:topShoot.fireDelay": 1.3, "ArcDown:topShoot.fireDelay": 1.3})
    return s
