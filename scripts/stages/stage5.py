"""Stage 5, the asteroid mine: armoured tanks whose wrecks fire a last fan, ore haulers
that flee upwards (the objective), a dense rock field at mid-stage, and the mining rig
behind the rocks it drops. A step up from the stages before. Times are seconds into the
stage."""
from stage import Card, Stage, bob

CARD = Card("ASTEROID MINE",
            "Rock and steel: the mine never stopped working.",
            "Objective: catch {need} of the {placed} ore haulers before they flee.",
            accent=[0.95, 0.8, 0.6, 1])


BIG = {"ObjectDisabler.extended": True, "SelfDestruct.extended": True}
ORE = {"SpriteRenderer.color": [0.95, 0.85, 0.72, 1]}
# The haulers climb away slowly enough to be caught (six to nine seconds in view) and break
# in two hits.
HAULER = {"DamageHandler.health": 2, "MoveUp.maxSpeed": 0.6}


def build():
    s = Stage(5, "music_stage5", objective=6, card=CARD, gun_pace=1.12, pickup_lead=5, backgrounds=[
        {"template": "backgrounds/mine_far"},
        {"template": "backgrounds/mine_gravel"},
        {"template": "backgrounds/mine_asteroid"},
        {"template": "backgrounds/mine_dust"},
    ])
    s.tempo = 0.9  # the step up: the same stage, packed tighter

    def rock(t, y, size=10, rotation=0):
        fields = dict(ORE, **(BIG if size > 13 else {}))
        return s.place(t, "enemies/rock", y, fields=fields, scale=size, rotation=rotation)

    def boulder_turret(t, y):
        """A big rock with a turret bolted on top of it."""
        return [rock(t, y, size=18), s.place(t, "enemies/turret", y + 14 + 6, dx=20)]

    def armour(t, y, count=1, every=1.8):
        return s.place(t, "enemies/armoured_tank", y, count=count, every=every)

    def hauler(t, y):
        return s.place(t, "enemies/ore_hauler", y, fields=HAULER)

    def dive(t, y=38, to=-2.5):
        return s.place(t, "enemies/striker", y, fields={"MoveDown.maxMovement": to / 10}, count=3, every=0.35,
                       dy=-4 if y > 0 else 4)

    def climb(t, y=-38, to=2.5):
        return s.place(t, "enemies/striker", y, fields={"MoveDown.maxSpeed": 0}, count=3, every=0.35, dy=4,
                       behaviours=[{"type": "MoveUp", "fields": {"maxSpeed": 3.0, "maxMovement": to / 10,
                                                                 "distance_movementStart": 9}}])

    # Into the belt.
    s.wave(s.place(3, "enemies/dart", 18, count=4, every=0.4), s.place(4, "enemies/bobber", -14, fields=bob(-14, 1.0),
                                                                       count=2, every=1.2))
    s.wave(armour(7, -8), s.place(8, "enemies/tank", 36))
    s.wave(hauler(11, 0), rock(11, 30, rotation=20), s.place(12, "enemies/dart", -26, count=4, every=0.4))
    s.wave(dive(15, to=-10), s.place(16.5, "enemies/dart", 24, count=4, every=0.35))
    s.wave(rock(19, 10, size=14), rock(21, -30, rotation=40),
           s.place(19.5, "enemies/dart", 34, count=4, every=0.4, dy=-2))
    s.wave(s.place(23, "enemies/carrier", 24), s.place(24.5, "enemies/carrier", -6))
    s.wave(hauler(27, 12), armour(27, -8), armour(28.5, 36))
    s.wave(s.place(32, "enemies/gunboat", -6),
           *[s.place(32 + 0.8 * i, "enemies/bobber", y, fields=bob(y, 0.6)) for i, y in enumerate((34, 14, -4))])
    s.wave(hauler(37, -4), climb(38, to=10), s.place(39, "enemies/dart", 30, count=4, every=0.35))
    s.wave(*[s.place(41 + 0.8 * i, "enemies/mine", y, fields=bob(y, 1.2)) for i, y in enumerate((30, 8, -14, 20))])
    s.wave(*boulder_turret(45, -24), *boulder_turret(48, 14), dive(46, to=-2))
    # Breather before the field.
    s.wave(s.place(52, "enemies/debris", 26, fields=ORE, count=5, every=0.7, dy=-11), s.place(53, "enemies/dart", -22, count=4, every=0.35),
           hauler(52.5, 6))

    # The rock field: three rows of rocks leave two winding lanes, about two ship
    # heights wide; haulers and darts come down the lanes.
    field = []
    for i in range(10):
        t = 56 + 1.6 * i
        wander = ((0, 4, 6, 3, -2, -5, -6, -3, 1, 4)[i])
        # The sixth top rock makes room for a turret hung from the ceiling.
        top = [rock(t, 40, size=12 + (i * 7) % 4, rotation=(i * 37) % 360)] if i != 5 else []
        field += top + [rock(t + 0.6, wander, size=11 + (i * 5) % 4, rotation=(i * 53) % 360),
                        rock(t + 0.3, -40, size=12 + (i * 11) % 4, rotation=(i * 71) % 360)]
    s.wave(*field[:15], hauler(58, 20), s.place(60, "enemies/dart", -20, count=4, every=0.4))
    s.wave(*field[15:], hauler(66, 20), hauler(72, 20), s.place(64, "enemies/turret", 40, rotation=180),
           s.place(69, "enemies/dart", 19, count=3, every=0.4), s.place(74, "enemies/bobber", -19, fields=bob(-19, 0.3)))
    # Breather after it.
    s.wave(s.place(80, "enemies/debris", -20, fields=ORE, count=4, every=0.8, dy=13), climb(81, to=8))

    s.wave(armour(84, -8, count=2), armour(85, 36), hauler(86, 6), dive(88, to=-12))
    s.wave(s.place(91, "enemies/gunboat", 28), s.place(92.5, "enemies/gunboat", -6), dive(92, to=0))
    s.wave(s.place(97, "enemies/carrier", 16), s.place(98.5, "enemies/carrier", -4),
           *[s.place(97 + 0.9 * i, "enemies/mine", y, fields=bob(y, 1.0)) for i, y in enumerate((36, -30))])
    s.wave(hauler(102, -2), s.place(104, "enemies/dart", -6, count=4, every=0.35), *[s.place(102 + 0.7 * i, "enemies/bobber", y, fields=bob(y, 0.6)) for i, y in enumerate((30, -24, 12))])
    s.wave(dive(107, to=-14), climb(108.5, to=14), s.place(110, "enemies/dart", 2, count=4, every=0.35))
    s.wave(armour(113, 34, count=2), s.place(114, "enemies/gunboat", -6), s.place(113, "enemies/dart", 0, count=4, every=0.35))

    # The run-in to the rig.
    s.wave(hauler(118, 8), hauler(121, -6), rock(118.5, 30), rock(120, -32, size=14),
           *[s.place(118 + 0.7 * i, "enemies/bobber", y, fields=bob(y, 0.5)) for i, y in enumerate((36, -16))])
    s.wave(armour(123, -8), dive(124, to=-4), s.place(125, "enemies/carrier", 26),
           *[s.place(125 + 0.7 * i, "enemies/bobber", y, fields=bob(y, 0.6)) for i, y in enumerate((6, -20))],
           s.place(127, "enemies/gunboat", 30), climb(128, to=-2), s.place(130, "enemies/dart", -30, count=4, every=0.35))

    for t, kind, y in ((17, "life", 20), (44, "canon", -16), (54, "laser", 22), (82, "linebomb", -18), (100, "homing", 20),
                       (116, "bombs", -16), (132, "shurli", 22)):
        s.pickup(t, kind, y)
    s.set_boss(137, "enemies/mining_rig")
    return s
