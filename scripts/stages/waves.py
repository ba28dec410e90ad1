"""The stage description used by stages 2 to 5 (scripts/stages/stageN.py).

A stage is described in time: `place(t, ...)` puts an entity where it wakes t seconds into the
stage (scenekit.place); rows become one template instance with a repeat. `tempo` below 1 packs
the whole choreography tighter. The ship spawner, the MovePoint, the boss's wave and what every
stage holds besides its waves come from scenekit; the music clip and the objective are the
stage's own.
"""
import scenekit


class Stage(scenekit.Stage):
    def __init__(self, number, music, objective, backgrounds):
        super().__init__(number, music, objective, backgrounds)
        self.tempo = 1.0

    def place(self, t, template, y, fields=None, count=1, every=0.0, dy=0.0, rotation=None, scale=None,
              name=None, behaviours=None, children=None, dx=0.0):
        """One instance (or a row of `count`, `every` seconds apart, `dy` canvas units apart
        vertically) waking t seconds into the stage; `dx` shifts it right in canvas units (a
        rider placed on the thing that carries it)."""
        return scenekit.place(template, t * self.tempo, y, fields=fields, behaviours=behaviours or (), dx=dx,
                              count=count, every=every * self.tempo, dy=dy, name=name, rotation=rotation,
                              scale=scale, children=children)

    def wave(self, *entities, name=None):
        self.waves.append(scenekit.container(name or "Wave%02d" % (len(self.waves) + 1),
                                             [e for e in entities if e is not None]))

    def pickup(self, t, kind, y, speed=1.5):
        """A power-up that waits off the right edge until it drifts into view (x below 89) at about t."""
        self.pickups.append(scenekit.pickup(kind, round(95.0 + 10.0 * speed * t * self.tempo, 2), round(y, 2), speed))

    def set_boss(self, t, template, y=0.0, fields=None):
        self.boss = self.place(t, template, y, fields=fields, name="Boss")
