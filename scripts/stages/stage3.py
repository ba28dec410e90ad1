"""Stage 3, the derelict station: its hull scrolls along the bottom edge with twin-barrel
turrets, tanks and towers on it, girders hang from the top, mines drift up and down
between them; the reactor vents on the towers are the objective. Times are seconds into
the stage."""
from stage import Card, Stage, bob

CARD = Card("DERELICT STATION",
            "An old station hull still keeps its guns awake.",
            "Objective: shoot out {need} of the {placed} reactor vents on its hull.",
            accent=[1, 0.75, 0.45, 1])

HULL = -39      # canvas y of the hull's top surface
TOP = 50        # the top edge, where the girders hang from
# Large and quick to break: a pass just clear of the towers' tops is enough.
VENT = {"DamageHandler.health": 2}


def build():
    s = Stage(3, "music_stage3", objective=6, card=CARD, pickup_lead=5, backgrounds=[
        {"template": "backgrounds/rust_far"},
        {"template": "backgrounds/station_ring"},
        {"template": "backgrounds/rust_dust"},
        {"template": "backgrounds/station_hull"},
    ])

    def tower(t, vent=True):
        out = [s.place(t, "enemies/hull_tower", HULL + 13.5)]
        if vent:
            out.append(s.place(t, "enemies/reactor_vent", HULL + 27 + 5.9, fields=VENT, scale=13))
        return out

    def floor_turret(t, count=1, every=2.0):
        return s.place(t, "enemies/wall_turret", HULL + 4.2, count=count, every=every)

    def girder(t, turret=True):
        out = [s.place(t, "enemies/girder", TOP - 15)]
        if turret:
            out.append(s.place(t, "enemies/wall_turret", TOP - 30 - 4.2, rotation=180))
        return out

    def tanks(t, count, every=1.6):
        return s.place(t, "enemies/tank", HULL + 4, count=count, every=every)

    def mines(t, ys, amp=1.2, every=0.9):
        return [s.place(t + i * every, "enemies/mine", y, fields=bob(y, amp)) for i, y in enumerate(ys)]

    scrap = {"SpriteRenderer.sprite": "scrap"}

    # Docking approach: a few darts, the first tanks on the hull, mines between.
    s.wave(s.place(3, "enemies/dart", 20, count=4, every=0.45))
    s.wave(tanks(6, 2))
    s.wave(*mines(10, (22, 2, -14)))
    s.wave(*tower(14), floor_turret(17))
    s.wave(*girder(21), s.place(22, "enemies/dart", -4, count=4, every=0.4))
    s.wave(*[s.place(25 + 0.7 * i, "enemies/bobber", y, fields=bob(y, 0.7)) for i, y in enumerate((26, 4, -18))])
    s.wave(*tower(30), *mines(30.5, (30, 8), amp=1.5))
    s.wave(s.place(34, "enemies/diver", 38, count=3, every=0.6), s.place(35.5, "enemies/dart", -10, count=4, every=0.4))
    s.wave(floor_turret(38, count=2, every=3))
    s.wave(*girder(43), s.place(44, "enemies/dart", 0, count=4, every=0.4), *mines(46.5, (28, -16, 10)))
    # Breather: drifting scrap.
    s.wave(s.place(49, "enemies/debris", 28, fields=scrap, count=5, every=0.7, dy=-11))

    # The mine field between two towers.
    s.wave(*tower(54), *tower(58), *mines(54.5, (32, 14, -4, 24, 6), amp=1.0, every=0.8))
    s.wave(s.place(62, "enemies/carrier", 24), s.place(63.5, "enemies/carrier", -4))
    s.wave(s.place(67, "enemies/dart", 34, count=4, every=0.35, dy=-3), s.place(67, "enemies/dart", -24, count=4, every=0.35, dy=3))
    s.wave(*girder(72), *girder(75, turret=False), tanks(72, 2))
    s.wave(*tower(79), s.place(79.5, "enemies/bobber", 24, fields=bob(24, 0.8), count=2, every=1.2))
    s.wave(s.place(84, "enemies/diver", 38, count=4, every=0.6), s.place(86, "enemies/dart", 10, count=4, every=0.35),
           s.place(87, "enemies/carrier", -6))
    s.wave(*mines(90, (34, 18, 2, -12, 26), amp=1.3, every=0.7), floor_turret(91))
    s.wave(*tower(96), *tower(99), *mines(97, (30, 12, -8), amp=1.0))
    # Breather.
    s.wave(s.place(103, "enemies/debris", -8, fields=scrap, count=4, every=0.8, dy=12))

    # The run-in to the crane: everything the station has, the hardest stretch last.
    s.wave(s.place(107, "enemies/carrier", 20), s.place(108, "enemies/dart", -6, count=5, every=0.35))
    s.wave(*girder(112), floor_turret(112, count=2, every=2.5), *mines(113, (8, -10), amp=1.0))
    s.wave(*tower(118), *tower(121), s.place(118.5, "enemies/bobber", 30, fields=bob(30, 0.6)), *mines(115, (20, 0)))
    s.wave(tanks(123, 2, every=1.6), s.place(124, "enemies/dart", 12, count=5, every=0.35),
           *[s.place(125 + 0.6 * i, "enemies/bobber", y, fields=bob(y, 0.6)) for i, y in enumerate((32, -2, 16))],
           *girder(127, turret=False), s.place(128, "enemies/diver", 38, count=3, every=0.6))

    for t, kind, y in ((28, "laser", 20), (52, "homing", -16), (82, "linebomb", 24), (105, "shurli", -18), (131, "bombs", 22)):
        s.pickup(t, kind, y)
    s.set_boss(135, "enemies/crane")
    return s
