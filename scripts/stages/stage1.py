"""Stage 1, the outer belt: darts, bobbers and tanks to learn on, rocks and drifting debris, the
gold turrets along the top edge as the objective, and the warden at the end. Times are seconds
into the stage, counted from six units before the wake line (x = 94), as the stage was first
laid out; rows are spaced in canvas units.

Its play space is the template stage1/canvas, written from here: Stage1 and Stage1cont both hold
it as an instance.
"""
from stage import Card, Stage, bob

CARD = Card("THE OUTER BELT",
            "A signal pulses from beyond the violet nebula.",
            "Objective: destroy {need} of the {placed} gold turrets of the belt.",
            accent=[0.8, 0.65, 1, 1])

GOLD = {"DamageHandler.isObjective": True, "SpriteRenderer.color": [1, 0.82, 0.3, 1]}  # the objective's turrets


def build():
    s = Stage(1, "music_stage1", objective=6, card=CARD, wake_x=94.0, canvas_template="stage1/canvas", gun_pace=0.5,
              canvas_comment="The first stage's play space, written by scripts/stages/build.py from stage1.py: the "
                             "ship's spawner, the waves, the power-ups and the warden. Stage1 and Stage1cont both "
                             "hold it as an instance.", backgrounds=[
        {"template": "backgrounds/deep_space"},
        {"template": "backgrounds/stars_far"},
        {"template": "backgrounds/stars_near"},
        {"template": "backgrounds/planet", "position": [14, 1.5, 15]},
    ])

    def bobbers(t, ys, every=0.0, fire=None):
        return [s.place(t + every * i, "enemies/bobber", y,
                        fields=dict(bob(y, 1.2), **({"Gun:EnemyShooting.fireDelay": fire} if fire else {})))
                for i, y in enumerate(ys)]

    def debris(t, ys, every):
        return [s.place(t + every * i, "enemies/debris", y) for i, y in enumerate(ys)]

    def turrets(t, count=1, spacing=None):
        return s.place(t, "enemies/turret", 40, fields=GOLD, rotation=180, count=count, spacing=spacing)

    s.wave(s.place(2, "enemies/dart", 10, count=5, every=0.4))
    s.wave(*bobbers(7, (25, 0, -25), fire=2.6))  # the first guns: slow, to learn on
    s.wave(s.place(13, "enemies/dart", -25, count=5, spacing=12, dy=4))
    s.wave(turrets(19, count=2, spacing=36))
    s.wave(s.place(24.5, "enemies/rock", 12), s.place(26, "enemies/rock", -18))
    s.wave(s.place(30, "enemies/tank", -8, count=2, spacing=30))
    s.wave(s.place(38.5, "enemies/diver", 32, fields={"MoveDown.maxMovement": -1.2}, count=3, spacing=15))
    s.wave(*debris(40, (8, -14, 0), every=1.4))
    s.wave(s.place(45.5, "enemies/dart", 30, count=4, spacing=12), s.place(46, "enemies/dart", -30, count=4, spacing=12))
    s.wave(*bobbers(49.5, (30, 10, -10, -30), every=1.2))
    s.wave(turrets(60, count=3, spacing=32))
    s.wave(s.place(65, "enemies/rock", 25), s.place(66, "enemies/rock", -5), s.place(67.5, "enemies/rock", 30))
    s.wave(s.place(71.5, "enemies/dart", 35, count=4, spacing=10, dy=-6),
           s.place(71.5, "enemies/dart", -35, count=4, spacing=10, dy=6))
    s.wave(s.place(77, "enemies/tank", -8, count=3, spacing=22))
    s.wave(s.place(83, "enemies/diver", 35, fields={"MoveDown.maxMovement": -1.0}, count=5, spacing=14))
    s.wave(*bobbers(94, (35, 18, 0, -18, -35), every=1.0))
    s.wave(*debris(101, (0, -25, 10, -12), every=1.2))
    s.wave(turrets(107, count=2, spacing=40), turrets(108.3))
    s.wave(s.place(113, "enemies/dart", 20, count=5, spacing=10), s.place(114, "enemies/dart", -20, count=5, spacing=10))
    s.wave(*bobbers(119, (25, -25), every=1.0),
           s.place(121.5, "enemies/diver", 38, fields={"MoveDown.maxMovement": -1.5}, count=3, spacing=14))
    # Added after the rest: it keeps its name and its place among the waves (the order the
    # loader builds them in), and those after it keep theirs.
    s.wave(s.place(33.5, "enemies/dart", 18, count=4, spacing=12, dy=-4), name="Wave24")
    s.wave(s.place(89, "enemies/dart", -20, count=5, spacing=12, dy=3),
           s.place(91, "enemies/dart", 22, count=4, spacing=12, dy=-3), name="Wave21")
    s.wave(s.place(126, "enemies/tank", -8, count=2, spacing=26),
           s.place(127, "enemies/bobber", 32, fields={"UpDown.maxMovementu": 4.2, "UpDown.maxMovementd": 2.0}),
           s.place(129, "enemies/dart", 10, count=5, spacing=12), name="Wave22")
    s.wave(s.place(132, "enemies/diver", 36, fields={"MoveDown.maxMovement": -0.5}, count=4, spacing=13),
           s.place(133, "enemies/bobber", -28, fields={"UpDown.maxMovementu": -1.2, "UpDown.maxMovementd": -3.6}),
           s.place(136, "enemies/dart", -5, count=4, spacing=12, dy=6), name="Wave23")
    # While the gold turrets sit along the top, a loose stream of darts low and then high:
    # no eleven seconds in the first minute with nothing new to shoot.
    s.wave(s.place(23, "enemies/dart", -32, count=3, spacing=16, dy=3),
           s.place(27.5, "enemies/dart", 24, count=2, spacing=16, dy=-4), name="Wave25")

    for t, kind, y in ((11, "shurli", 28), (27.5, "bombs", -22), (44, "laser", 30), (62.5, "life", -20),
                       (74, "canon", 26), (92.5, "linebomb", -24), (111.5, "homing", 22), (130.5, "bombs", -18)):
        s.pickup(t, kind, y)
    s.set_boss(134.3, "enemies/boss", fields={"GunTop:EnemyShooting.fireDelay": 2.0, "GunBottom:EnemyShooting.fireDelay": 2.0,
                                             "GunBottom:EnemyShooting.cooldownTimer": 1.0, "Turret:topShoot.fireDelay": 1.8,
                                             "FanUp:topShoot.fireDelay": 2.4, "FanDown:topShoot.fireDelay": 2.4,
                                             "FanDown:topShoot.cooldownTimer": 1.2})
    return s
