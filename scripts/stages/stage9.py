"""Stage 9, beyond: space turned inside out, the signal burning in it; nothing new but the
hardest mixes down tight lanes of rock, the signal's echoes bobbing in them. The campaign's
last stage. Times are seconds into the stage."""
from stage import Card, Stage, bob_awake, dive, gust, layer, setpiece
from stage8 import FAST, late_fleet

CARD = Card("BEYOND",
            "The signal is close now; its echoes fill the dark.",
            "Objective: silence {need} of the {placed} echoes of the signal.",
            accent=[1, 0.95, 0.6, 1],
            intro="Every objective met.\nThe gate opens for one pilot alone:\nbeyond the ninth horizon, the signal waits.",
            outro="THE SIGNAL IS LOST\n\nThe gate stays shut to a pilot who left work undone.\n"
                  "Somewhere past the ninth horizon the signal fades,\nand no one follows it again.")


def rocks(w, t0, t1, y, every=1.1, fields=None):
    n = int((t1 - t0) / every) + 1
    w.add(t0, "enemies/rock", y, count=n, every=every, fields=fields)


def build():
    st = Stage(9, "music_stage9", 6, card=CARD, gun_pace=0.5, tempo=0.87,
               digits=1, extended_wake=False, variants=late_fleet(**{
        "enemies/dart": {"DamageHandler.health": 2},
        "enemies/ambusher": {"Turret:topShoot.bulletPrefab": FAST, "Turret:topShoot.fireDelay": 2.4},
        "enemies/rock": {"SpriteRenderer.color": [0.55, 0.5, 0.65, 1]}}), backgrounds=[
        layer("backgrounds/deep_space", material="stage9_sky", divider=50),
        setpiece("Signal", "bg_signal", [4.4, 4.4], [11, 2.4, 25], 0.08, 0.0, order=-25, additive=True,
                 color=[0.75, 0.75, 0.75, 0.6]),
        layer("backgrounds/stars_far", material="stage9_stars", divider=20),
        layer("backgrounds/stars_near", material="stage9_stars", color=[1, 1, 1, 0.8], divider=7),
    ])

    def echo(w, t, y, amp=1.0):
        """An echo bobbing about y; slower than the rock and three hits, so a pass can break it."""
        w.add(t, "enemies/echo", y, fields=dict(bob_awake(y, amp, speed=0.9), **{"DamageHandler.health": 3,
                                                                                 "MoveBack.maxSpeed": 1.0}))

    w = st.wave()
    w.add(2, "enemies/dart", 25, count=5, every=0.3).add(2.5, "enemies/dart", -25, count=5, every=0.3)
    w.add(5, "enemies/seeker", 0, count=3, every=0.7)
    # First lane of rock.
    w = st.wave()
    rocks(w, 8, 20, 36)
    rocks(w, 8.5, 20, -36)
    echo(w, 10, 10)
    w.add(11, "enemies/escort", -5, count=4, every=0.4).add(14, "enemies/escort", 8, count=4, every=0.4)
    w.add(16, "enemies/ambusher", 0)
    w.add(18, "enemies/bobber", 0, fields=bob_awake(0, 1.6, speed=1.6))
    w = st.wave()
    w.add(22, "enemies/turret", 40, count=3, every=1.2, rotation=180).add(22.5, "enemies/tank", -38, count=3, every=1.2)
    echo(w, 24, -2, 1.0)
    w = st.wave()
    w.add(26, "enemies/diver", 40, count=5, every=0.4, fields=dive(-10)).add(27, "enemies/seeker", -30, count=3, every=0.7)
    w.add(28, "enemies/ambusher", 35).add(29, "enemies/ambusher", -35)
    echo(w, 29.5, 8, 0.6)
    w = st.wave()
    for i, y in enumerate((38, 14, -14, -38)):
        w.add(32 + 0.3 * i, "enemies/escort", y, count=4, every=0.4)
    echo(w, 34, 16)
    st.pickup(36, "laser", 0)
    st.wave().add(36.5, "enemies/dart", 0, count=6, every=0.28).add(37.5, "enemies/seeker", 30, count=3, every=0.7)
    # Second lane: it narrows and bends, a wreck in the middle of it.
    w = st.wave()
    rocks(w, 39, 46, 30)
    rocks(w, 39.5, 46, -40)
    rocks(w, 47, 54, 40)
    rocks(w, 47.5, 54, -30)
    w.add(43, "enemies/wreck_ring", -8)
    echo(w, 41, 10, 0.5)
    w.add(40, "enemies/dart", 12, count=4, every=0.35).add(45, "enemies/seeker", 5, count=2, every=0.8)
    echo(w, 50, -5, 0.6)
    w.add(49, "enemies/dart", -8, count=4, every=0.35).add(52, "enemies/ambusher", 0)
    w = st.wave()
    w.add(57, "enemies/tank", -38, count=3, every=1.1).add(57.5, "enemies/turret", 40, count=3, every=1.1, rotation=180)
    for y in (20, -10):
        w.add(58, "enemies/bobber", y, fields=bob_awake(y, 1.2))
    st.pickup(60, "bombs", 10)
    st.wave().add(60.5, "enemies/dart", 32, count=5, every=0.3).add(61, "enemies/diver", -36, count=5, every=0.4, fields=dive(-45))
    w = st.wave()
    gust(w, 62, [30, -10, 40, -30, 10, -42, 20, 0, -20, 36], every=0.3)
    w.add(63, "enemies/seeker", 20, count=3, every=0.7, dy=-20)
    w = st.wave()
    for i, y in enumerate((40, 20, 0, -20, -40)):
        w.add(67 + 0.5 * i, "enemies/ambusher", y)
    echo(w, 68, 18, 0.8)
    w = st.wave()
    w.add(72, "enemies/escort", 25, count=5, every=0.4).add(72.5, "enemies/escort", -25, count=5, every=0.4)
    w.add(74, "enemies/diver", 40, count=4, every=0.4, fields=dive(0))
    st.pickup(77, "canon", -5)
    st.wave().add(76.5, "enemies/escort", 36, count=4, every=0.4).add(77, "enemies/escort", -36, count=4, every=0.4)
    # Third lane: the tightest, with the echoes inside it.
    w = st.wave()
    rocks(w, 80, 94, 24, every=1.0)
    rocks(w, 80.5, 94, -24, every=1.0)
    echo(w, 82, 0, 0.4)
    echo(w, 90, 0, 0.4)
    w.add(84, "enemies/dart", 0, count=4, every=0.4).add(87, "enemies/bobber", 0, fields=bob_awake(0, 0.5))
    w.add(88, "enemies/ambusher", 4).add(92, "enemies/seeker", 0)
    w.add(85, "enemies/turret", 40, count=2, every=2.5, rotation=180).add(86, "enemies/turret", -40, count=2, every=2.5)
    w = st.wave()
    w.add(97, "enemies/wreck_hull", 28).add(98, "enemies/wreck_hull", -30, rotation=180)
    w.add(97, "enemies/escort", 0, count=5, every=0.4).add(99, "enemies/seeker", 0, count=3, every=0.6)
    echo(w, 100, -2, 1.2)
    st.pickup(102, "linebomb", 12)
    w = st.wave()
    w.add(104, "enemies/tank", -38, count=3, every=1.0).add(105, "enemies/diver", 40, count=5, every=0.4, fields=dive(-20))
    w.add(106, "enemies/ambusher", -10).add(107, "enemies/ambusher", 25)
    # The last twenty seconds before the source: the hardest mix of the campaign.
    w = st.wave()
    for i, y in enumerate((40, 20, 0, -20, -40)):
        w.add(111 + 0.3 * i, "enemies/escort", y, count=3, every=0.4)
    w.add(112, "enemies/seeker", 30, count=3, every=0.6).add(112.5, "enemies/seeker", -30, count=3, every=0.6)
    echo(w, 113, 15, 1.0)
    w = st.wave()
    w.add(116, "enemies/turret", -40, count=3, every=1.0).add(116.5, "enemies/turret", 40, count=3, every=1.0, rotation=180)
    w.add(117, "enemies/ambusher", 10).add(118, "enemies/ambusher", -25)
    for y in (30, 0, -30):
        w.add(119, "enemies/bobber", y, fields=bob_awake(y, 1.0))
    w = st.wave()
    w.add(122, "enemies/dart", 30, count=5, every=0.3).add(122.5, "enemies/dart", -30, count=5, every=0.3)
    w.add(123, "enemies/diver", 40, count=4, every=0.4, fields=dive(-5)).add(124, "enemies/tank", -38, count=2, every=1.0)
    gust(w, 125, [10, -10, 35, -35], every=0.6)
    st.pickup(124, "life", 0)
    arrive = 117
    st.set_boss(arrive, "enemies/boss_source", 0, stop=6.6)
    st.fight_pickup(8, "canon", 0)
    st.fight_pickup(19, "shurli", 10)
    st.fight_pickup(30, "bombs", -10)
    return st

