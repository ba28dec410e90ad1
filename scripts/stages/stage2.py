"""Stage 2, the ice fields: drifting ice slabs break the lanes, carriers split into
darts when shot down, fuel pods ride the slabs. Times are seconds into the stage."""
from stage import Card, Stage, bob

CARD = Card("ICE FIELDS",
            "Drifting slabs of ice break the lanes ahead.",
            "Objective: blow up {need} of the {placed} fuel pods on the ice.",
            accent=[0.7, 0.9, 1, 1])

SLAB_SPEED = 1.2  # slabs, the pods and turrets riding them


def build():
    s = Stage(2, "music_stage2", objective=6, card=CARD, gun_pace=0.6, pickup_lead=5, backgrounds=[
        {"template": "backgrounds/ice_far"},
        {"template": "backgrounds/ice_moon"},
        {"template": "backgrounds/ice_mist"},
        {"template": "backgrounds/ice_glints"},
    ])
    s.tempo = 0.96  # two and a half minutes and the frigate

    def slab(t, y, rotation=0, scale=None, pod=False, turret=False):
        out = [s.place(t, "enemies/ice_slab", y, rotation=rotation, scale=scale)]
        top = y + 6 * (scale or 10) / 10
        if pod == "front":  # clamped to the slab's leading end, where no slab ahead hides it
            out.append(s.place(t, "enemies/fuel_pod", y, dx=-27 * (scale or 10) / 10))
        elif pod:  # sits on the slab's top, waking as the slab comes into view
            out.append(s.place(t, "enemies/fuel_pod", top + 5, dx=20))
        if turret:
            out.append(s.place(t, "enemies/turret", top + 5, fields={"MoveBack.maxSpeed": SLAB_SPEED}, dx=20 + 8))
        return out

    # Opening: a loose row, then the first slabs and a bobbing pair in the lane they leave.
    s.wave(s.place(3, "enemies/dart", 22, count=4, every=0.45))
    s.wave(*slab(7, 32, rotation=-6), *slab(8.5, -30, rotation=5),
           s.place(9, "enemies/bobber", 0, fields=bob(0, 1.0), count=2, every=1.2))
    s.wave(s.place(13, "enemies/carrier", 10))
    s.wave(*slab(17, -2, pod=True), s.place(18, "enemies/dart", -32, count=4, every=0.4))
    s.wave(s.place(23, "enemies/diver", 36, count=3, every=0.6), s.place(24.5, "enemies/dart", -12, count=4, every=0.4))
    s.wave(*slab(27, -6, pod=True, turret=True), s.place(28, "enemies/bobber", 28, fields=bob(28, 0.8)))
    s.wave(s.place(32, "enemies/carrier", 26), s.place(33.5, "enemies/carrier", -4))

    # The first field: four slabs in a loose maze, two pods, darts threading the gaps.
    s.wave(*slab(39, 26, turret=True), *slab(41, -4, pod=True), *slab(43, -34, rotation=-4),
           *slab(45, 18, scale=9),
           s.place(40, "enemies/dart", 14, count=3, every=0.4), s.place(44, "enemies/bobber", -20, fields=bob(-20, 0.5)))
    # Breather.
    s.wave(s.place(51, "enemies/debris", 20, fields={"SpriteRenderer.sprite": "ice_shard"}, count=5, every=0.7, dy=-9),
           *[s.place(52 + 0.9 * i, "enemies/bobber", y, fields=bob(y, 0.5)) for i, y in enumerate((-30, 34))])

    s.wave(s.place(55, "enemies/dart", 34, count=3, every=0.35, dy=-3),
           s.place(55, "enemies/dart", -34, count=3, every=0.35, dy=3))
    s.wave(*[s.place(60 + 0.8 * i, "enemies/bobber", y, fields=bob(y, 0.6)) for i, y in enumerate((30, 10, -10, -30))])
    s.wave(s.place(66, "enemies/carrier", 26), s.place(68, "enemies/carrier", -6), s.place(70, "enemies/dart", 4, count=4, every=0.35))
    s.wave(*slab(74, 6, pod=True, turret=True), *slab(76, -30, rotation=6))
    s.wave(s.place(80, "enemies/diver", 38, count=4, every=0.6), s.place(82, "enemies/dart", -8, count=4, every=0.4), s.place(84, "enemies/carrier", -6))

    # Lanes: three long slabs in a column, darts racing down the lanes between them.
    s.wave(*slab(88, 36, scale=12), *slab(88, 2, scale=12, pod=True, turret=True), *slab(88, -34, scale=12),
           s.place(90, "enemies/dart", 19, count=4, every=0.4), s.place(91, "enemies/dart", -16, count=4, every=0.4))
    s.wave(s.place(97, "enemies/carrier", 20), s.place(98, "enemies/bobber", -20, fields=bob(-20, 1.0), count=2,
                                                           every=1.0))
    s.wave(*slab(103, 0, pod=True, turret=True), *slab(105, 28),
           s.place(104, "enemies/dart", -24, count=4, every=0.35))
    # Breather with the ship's reward.
    s.wave(s.place(110, "enemies/debris", -5, fields={"SpriteRenderer.sprite": "ice_shard"}, count=4, every=0.8, dy=10))

    # The run-in to the frigate, the stage's hardest stretch.
    s.wave(*slab(115, -32, rotation=4), *slab(117, 6, pod=True), *slab(117, 28, turret=True),
           s.place(115, "enemies/carrier", 24), s.place(116.5, "enemies/bobber", -14, fields=bob(-14, 0.8)),
           s.place(118, "enemies/diver", 38, count=3, every=0.6))
    s.wave(*slab(122, -6, pod="front"), s.place(123, "enemies/dart", 24, count=3, every=0.35),
           s.place(124, "enemies/bobber", -26, fields=bob(-26, 0.6)),
           s.place(126, "enemies/bobber", 30, fields=bob(30, 0.7)), s.place(127, "enemies/carrier", -4))

    for t, kind, y in ((30, "shurli", 22), (58, "bombs", -18), (86, "life", 24), (108, "canon", -16), (130, "homing", 20)):
        s.pickup(t, kind, y)
    s.set_boss(134, "enemies/frigate", fields={"UpDown.maxMovementu": 1.7, "UpDown.maxMovementd": -2.0})  # a narrower bob
    return s
