// Every shipped scene and template, built by the real loader, held against what the
// behaviours expect of their data: one row per need, each with its reason. A row names
// what it applies to and what it checks; a failure lists the file and entity path.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <unordered_map>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/data/assets.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_system.h"
#include "engine/render/renderers.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_system.h"
#include "game/common.h"
#include "game/enemies/DamageHandler.h"
#include "game/enemies/BossMove.h"
#include "game/enemies/DamageHandler2.h"
#include "game/enemies/UpDown.h"
#include "engine/ui/joystick.h"
#include "game/enemies/SelfDestruct2.h"
#include "game/flow/ContinueScript.h"
#include "game/flow/PostStage.h"
#include "game/flow/PreStage9.h"
#include "game/flow/PreStageScript.h"
#include "game/flow/SceneChanger.h"
#include "game/menus/PauseScript.h"
#include "game/player/Colliderr.h"
#include "game/state/ObjectiveHelper.h"
#include "game/state/Variables.h"
#include "game/weapons/HomingMissile.h"

namespace nh::game {
namespace {

// The shipped data, built once: each template as a root (as the game spawns it), each
// scene's roots with their hooks held back, so every field reads as the data left it.
struct Shipped {
  // Declared before the world, so it is destroyed after it: members go in reverse order, and the
  // world stays attached to these assets for its whole life.
  Assets assets{{NH_DEFAULT_ASSETS}};
  World w;
  std::map<std::string, Entity*> templates;  // by path ("weapons/homing_missile")
  // Holds roots alone. File climbs to the root before it looks here, so an entity at any depth is
  // found through one entry.
  std::map<const Entity*, std::string> fileOf;  // root -> "templates/…" or "scenes/…"
  // Keyed by the same strings that fileOf gives back, so a check can go from an entity to its file
  // and on to everything else in that file.
  std::map<std::string, std::vector<Entity*>> rootsOf;
  // Gathered instead of asserted on the spot, so one broken file does not hide the others;
  // EveryFileLoadsWithoutErrors is the test that demands an empty list.
  std::vector<std::string> loadErrors;
  // -1 means the template or its child was not found. The row test asserts that both are set
  // before any check hands them to Touches.
  int shipBodyLayer = -1, shotLayer = -1;

  // Order matters: statics are put back before any entity exists, the assets are attached before
  // anything is instantiated, and the two layers are read last because Template looks in the map
  // filled by the first loop.
  Shipped() {
    Registry::instance().restoreStatics();
    assets.attach(w);
    for (const std::string& t : assets.list("templates", true)) {
      Entity* e = w.instantiate(TemplateRef{t});
      // Taken after each template, before the null test below, so a template that yields no entity
      // still leaves its reasons in loadErrors.
      for (auto& err : w.takeErrors()) loadErrors.push_back(err);
      // A failed template gets no entry in the maps: Template then returns null for it, and a
      // Spawns row reports the field that names it.
      if (!e) continue;
      templates[t] = e;
      fileOf[e] = "templates/" + t;
      rootsOf["templates/" + t] = {e};
    }
    for (const std::string& s : assets.list("scenes", false)) {
      std::vector<std::string> errors;
      // Every scene and template ends up in this one world, so a lookup across the world by name
      // or tag would mix files. Checks search the roots of a single file instead, through FindIn
      // or rootsOf.
      auto roots = assets.buildSceneRoots(w, s, errors);
      for (auto& err : errors) loadErrors.push_back(err);
      for (Entity* r : roots) fileOf[r] = "scenes/" + s;
      rootsOf["scenes/" + s] = roots;
    }
    // The ram layer comes from the child "collision" and not from the ship's root, because the
    // root carries the trigger that shots and pickups meet and the child carries the solid body.
    if (Entity* ship = Template("player/ship"))
      if (Entity* body = ship->findPath("collision")) shipBodyLayer = body->layer();
    if (Entity* shot = Template("shots/player_shot")) shotLayer = shot->layer();
  }
  // Behaviours keep run state in statics, which outlive the world; putting them back keeps this
  // data from leaking into tests that run later in the same process.
  ~Shipped() { Registry::instance().restoreStatics(); }

  Entity* Template(const std::string& path) const {
    auto it = templates.find(path);
    return it == templates.end() ? nullptr : it->second;
  }
  // Throws std::out_of_range for an entity whose root came from neither loading loop, such as one
  // created afterwards.
  const std::string& File(Entity& e) const { return fileOf.at(e.root()); }
  bool Touches(int a, int b) { return w.system<PhysicsSystem>().layers().collides(a, b); }
  // Visits a parent before its children and does not skip switched-off entities, so rows also hold
  // for what sleeps at the start. An entity from a template is met under the template's own name
  // and again in each scene that instances it.
  void ForEach(const std::function<void(Entity&)>& fn) const {
    std::function<void(Entity&)> walk = [&](Entity& e) {
      fn(e);
      for (Entity* c : e.children()) walk(*c);
    };
    for (auto& [file, roots] : rootsOf)
      for (Entity* r : roots) walk(*r);
  }
};

// ---- what rows look at ----

Component* Beh(Entity& e, const char* cls) { return FindBehaviour(&e, cls); }
// On and Off are not opposites: a missing behaviour gives false from both. A row that asks for Off
// therefore also demands that the behaviour is there, ready to be switched on later.
bool On(Entity& e, const char* cls) {
  Component* c = Beh(e, cls);
  return c && c->enabled();
}
bool Off(Entity& e, const char* cls) {
  Component* c = Beh(e, cls);
  return c && !c->enabled();
}
// Null covers three cases alike: no collider, a switched-off one, and one of the other kind. Pass
// true for what shots and pickups meet, false for solid ram bodies.
Collider* Hitbox(Entity& e, bool trigger) {
  auto* c = e.get<Collider>();
  return c && c->enabled() && c->trigger == trigger ? c : nullptr;
}
// A template reference field ("Class.field"), as the data set it; empty when unset.
std::string TemplateField(Entity& e, const std::string& classDotField) {
  // "PlayerShooting.Bomb" splits at index 14 into the class "PlayerShooting" and the field "Bomb".
  auto dot = classDotField.find('.');
  Component* c = Beh(e, classDotField.substr(0, dot).c_str());
  if (!c) return {};
  // Read through the registry's dump by name, so a row can ask about a behaviour whose header is
  // not included here. A value that is not a string, null for example, counts as unset.
  json v = Registry::instance().dumpFields(*c)[classDotField.substr(dot + 1)];
  if (!v.is_string()) return {};
  std::string s = v.get<std::string>();
  // The prefix is 11 characters long, so "@templates/shots/player_shot" becomes
  // "shots/player_shot", the form used as key in Shipped::templates. A string without the prefix
  // is returned as it stands.
  return s.rfind("@templates/", 0) == 0 ? s.substr(11) : s;
}
// rfind from position 0 can match at the start alone, which makes it a prefix test.
bool InTemplate(const std::string& file) { return file.rfind("templates/", 0) == 0; }
// Both halves are needed: opaque black passes on alpha but fails on its brightest channel, 0, and
// white at alpha 0.3 fails on alpha alone.
bool Visible(Color c) { return c.a >= 0.5f && std::max({c.r, c.g, c.b}) >= 0.25f; }
// Begins with the entity itself and climbs to the root; the first match ends the climb.
bool HasAncestorOrSelf(Entity& e, const std::function<bool(Entity&)>& pred) {
  for (Entity* p = &e; p; p = p->parent())
    if (pred(*p)) return true;
  return false;
}

// What an entity lacks, joined.
struct Lacks {
  // Empty means that nothing is missing, which is how every Check reports a pass.
  std::string text;
  // Returns itself so that needs can be chained: Lacks{}(false, "a")(true, "b")(false, "c") leaves
  // "a; c". Every argument in a chain is evaluated, even after an earlier need has failed, so each
  // condition must guard its own null pointers.
  Lacks& operator()(bool ok, const std::string& what) {
    if (!ok) text += (text.empty() ? "" : "; ") + what;
    return *this;
  }
};

using Check = std::function<std::string(Entity&, Shipped&)>;

// One need of the behaviours: applies picks the entities and check names what each one lacks. Both
// must only read, since all rows share the same loaded data.
struct Row {
  // Becomes the test's name, so it must be unique in the table and made of letters, digits and
  // underscores, as GoogleTest requires.
  const char* name;
  const char* why;
  std::function<bool(Entity&)> applies;
  Check check;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter; without it a Row
// would be shown as raw bytes.
void PrintTo(const Row& r, std::ostream* os) { *os << r.name; }

// A row over templates that behaviours spawn: every entity whose named template fields
// are set must name a template whose root meets the need.
Row Spawns(const char* name, const char* why, std::vector<std::string> fields, Check need) {
  // The lambdas capture fields and need by value because the Row outlives this call. The row
  // applies to the spawning entity, but need is run on the root of the template it names.
  return Row{name, why,
             [fields](Entity& e) {
               return std::any_of(fields.begin(), fields.end(),
                                  [&](const std::string& f) { return !TemplateField(e, f).empty(); });
             },
             [fields, need](Entity& e, Shipped& s) {
               Lacks l;
               for (const std::string& f : fields) {
                 std::string path = TemplateField(e, f);
                 // Unset fields are passed over, since a row may list fields of several classes
                 // and one entity need not carry them all. Whether a field has to be set is for
                 // other rows to say.
                 if (path.empty()) continue;
                 Entity* t = s.Template(path);
                 // Reported here and then skipped, as there is no entity to hand to need; the
                 // remaining fields are still checked.
                 if (!t) { l(false, f + " names no shipped template " + path); continue; }
                 std::string lacks = need(*t, s);
                 // The prefix tells which of several fields led to the template, as in
                 // "PlayerShooting.Bomb -> PATH: MoveForward", where the last part is what need
                 // found missing.
                 l(lacks.empty(), f + " -> " + path + ": " + lacks);
               }
               return l.text;
             }};
}

// Presence is enough here, switched on or not: a handler that is off in the data may be enabled
// during play and has the same needs.
bool Any(Entity& e, std::initializer_list<const char*> classes) {
  return std::any_of(classes.begin(), classes.end(), [&](const char* c) { return Beh(e, c) != nullptr; });
}

// Used in both directions by pickupKnownByTagAndMet: a tag from this set makes an entity a pickup,
// and an entity with PickupCollide must carry one of these tags.
const std::set<std::string> kPickupTags = {"LaserPickup", "BombsPickup",    "LifePickup",  "CanonPickup",
                                           "LineBombPickup", "HMPickup", "ShurliPickup"};
// Written out here, unlike shipBodyLayer and shotLayer, which are read from the templates. The
// messages of the rows below also spell out 8 and 10, so a change of layer means changing both.
constexpr int kShipLayer = 8, kShieldedShipLayer = 10;

// Counts switched-off targets too, since a target may sleep until the ship comes near. The file
// must be a key of rootsOf, as File returns it; operator[] would give any other name an empty list
// and so a count of 0.
size_t MarkedTargets(Shipped& s, const std::string& file) {
  size_t n = 0;
  std::function<void(Entity&)> walk = [&](Entity& e) {
    if (auto* dh = e.get<DamageHandler>(); dh && dh->isObjective) ++n;
    for (Entity* c : e.children()) walk(*c);
  };
  for (Entity* r : s.rootsOf[file]) walk(*r);
  return n;
}

// Returns the first match with parents before children, or null. The walk runs on after a match,
// but the test on found keeps pred from being called again and the first match from being
// replaced.
Entity* FindIn(Shipped& s, const std::string& file, const std::function<bool(Entity&)>& pred) {
  Entity* found = nullptr;
  std::function<void(Entity&)> walk = [&](Entity& e) {
    if (!found && pred(e)) found = &e;
    for (Entity* c : e.children()) walk(*c);
  };
  for (Entity* r : s.rootsOf[file]) walk(*r);
  return found;
}

// Reads the switches from the entity up to its root: a single switched-off ancestor makes it
// inactive, whatever its own switch says.
bool ActiveInData(Entity& e) {
  for (Entity* p = &e; p; p = p->parent())
    if (!p->activeSelf()) return false;
  return true;
}
// A shipped scene holding an entity that meets pred.
bool SceneHas(Shipped& s, const std::string& scene, const std::function<bool(Entity&)>& pred) {
  // The count comes first so that an unknown scene gives false and does not gain an empty entry in
  // rootsOf through FindIn.
  return s.rootsOf.count("scenes/" + scene) && FindIn(s, "scenes/" + scene, pred) != nullptr;
}
// The button on `button` calls `method` on `target` when clicked.
bool ClickCalls(const EntityRef& button, const std::string& method, const Entity& target) {
  // An empty reference or an entity without a Button gives false. The method is compared in its
  // full "Class.Method" form and the target by identity, so a button that calls the right method
  // on another entity does not pass.
  Entity* b = button.get();
  auto* btn = b ? b->get<Button>() : nullptr;
  if (!btn) return false;
  return std::any_of(btn->onClick.begin(), btn->onClick.end(),
                     [&](const EventBinding& ev) { return ev.method == method && ev.target.get() == &target; });
}

// Each row becomes a test of its own through the instantiation below, which copies this array
// during static initialisation; the array therefore has to stay above it in the same file.
const Row kRows[] = {
    // ---- objectives and ramming ----
    {"objectiveMarkedOnItsDamageHandler",
     "a target is marked once, on its DamageHandler: the Colliderr on its body child reads that mark when it is "
     "rammed, so a mark of its own is a second place to keep in step",
     [](Entity& e) {
       // Only pairs of a DamageHandler and a Colliderr on a direct child matter, the same reach
       // that the ramming test further down uses to find its handlers.
       if (!e.get<DamageHandler>()) return false;
       return std::any_of(e.children().begin(), e.children().end(), [](Entity* c) { return c->get<Colliderr>(); });
     },
     [](Entity& e, Shipped&) {
       // Stops at the first child with a mark of its own and names it; a second one would show
       // once the first is cleared.
       for (Entity* c : e.children())
         if (auto* ram = c->get<Colliderr>(); ram && ram->isObjective)
           return c->name() + ":Colliderr.isObjective is set; mark DamageHandler.isObjective alone";
       return std::string();
     }},
    {"objectiveCanBeMet",
     "the stage objective is met only by destroying TotalStageObj marked targets; fewer marked than that, or "
     "none asked, and the objective flag can never be earned",
     [](Entity& e) { return e.get<ObjectiveHelper>() != nullptr; },
     [](Entity& e, Shipped& s) {
       const int total = e.get<ObjectiveHelper>()->TotalStageObj;
       const size_t marked = MarkedTargets(s, s.File(e));
       // With a total of 5 and 3 marked, the second need fails. With a total of 0 it passes
       // trivially, which is why the first need asks for at least 1. More marked targets than the
       // total are accepted.
       return Lacks{}(total >= 1, "TotalStageObj is " + std::to_string(total))(
                         marked >= static_cast<size_t>(total),
                         std::to_string(marked) + " marked targets for an objective of " + std::to_string(total))
           .text;
     }},
    {"ramHandlerOnTheShipsReach",
     "rams are solid contacts between the ship's 'collision' body and this collider: a trigger or missing "
     "collider, or a layer apart from the ship's body, never rams; Colliderr and Colliderr2 act on a parent",
     [](Entity& e) { return Any(e, {"Colliderr", "Colliderr2", "Colliderr3"}); },
     [](Entity& e, Shipped& s) {
       // A handler without a parent is accepted for Colliderr3 alone, as the other two act on what
       // they hang from.
       return Lacks{}(Hitbox(e, false) != nullptr, "a switched-on solid collider")(
                         s.Touches(e.layer(), s.shipBodyLayer),
                         "layer " + std::to_string(e.layer()) + " touching the ship's body layer " +
                             std::to_string(s.shipBodyLayer))(Beh(e, "Colliderr3") || e.parent(), "a parent")
           .text;
     }},

    // ---- enemies and obstacles ----
    {"shootableTakesShots",
     "each trigger contact costs a hit point (or sparks on an obstacle): the hit box is a trigger on the "
     "handler's own entity, on a layer the player's shots touch",
     [](Entity& e) { return Any(e, {"DamageHandler", "DamageHandler2", "NODAMAGE"}); },
     [](Entity& e, Shipped& s) {
       // This wants a trigger where the ram row above wants a solid collider, and Hitbox looks at
       // one collider per entity. A shot handler and a ram handler on the same entity could not
       // both pass, so the ram handler belongs on a body child.
       return Lacks{}(Hitbox(e, true) != nullptr, "a switched-on trigger collider")(
                         s.Touches(e.layer(), s.shotLayer),
                         "layer " + std::to_string(e.layer()) + " touching the shots' layer " +
                             std::to_string(s.shotLayer))
           .text;
     }},
    {"shootDownIsAnEnemy", "homing missiles only pick active entities tagged \"Enemy\"",
     [](Entity& e) { return Any(e, {"DamageHandler", "DamageHandler2"}); },
     [](Entity& e, Shipped&) { return Lacks{}(e.tag() == "Enemy", "tag \"Enemy\", not \"" + e.tag() + "\"").text; }},
    {"damageHandlerEffectsForItsSwitches",
     "ShotAnim shows Shot, BangAnim shows Bang (BossBang for a boss): a switch without its template shows nothing",
     [](Entity& e) { return e.get<DamageHandler>() != nullptr; },
     [](Entity& e, Shipped&) {
       auto* d = e.get<DamageHandler>();
       // Each need reads as "switch off, or template set". A boss with BangAnim on and no Bang
       // passes, because it shows BossBang, whose absence would be reported; with BangAnim off
       // neither is asked for.
       return Lacks{}(!d->ShotAnim || !d->Shot.empty(), "Shot")(!d->BangAnim || d->isBOSS || !d->Bang.empty(), "Bang")(
                         !d->BangAnim || !d->isBOSS || !d->BossBang.empty(), "BossBang")(d->health >= 1, "health")
           .text;
     }},
    {"wreckHandlerHasItsParts",
     "DamageHandler2 always sparks and explodes, then hides its picture and polygon body, switches its collision "
     "child off and shows its wreck",
     [](Entity& e) { return e.get<DamageHandler2>() != nullptr; },
     [](Entity& e, Shipped&) {
       auto* d = e.get<DamageHandler2>();
       auto* poly = e.get<Collider>();
       // No switch is consulted here, unlike in the row above: DamageHandler2 uses all of these
       // parts each time, so each has to be set.
       return Lacks{}(!d->Shot.empty(), "Shot")(!d->Bang.empty(), "Bang")(d->Destroyed.get() != nullptr, "Destroyed")(
                         d->collision.get() != nullptr, "collision")(e.get<SpriteRenderer>() != nullptr, "a sprite")(
                         poly && poly->shape == "polygon", "a polygon collider")
           .text;
     }},
    {"wreckRamHasItsParts",
     "Colliderr2 explodes, switches its body off, shows the wreck and hides the first sprite and polygon collider "
     "on itself or above",
     [](Entity& e) { return Beh(e, "Colliderr2") != nullptr; },
     [](Entity& e, Shipped&) {
       json f = Registry::instance().dumpFields(*Beh(e, "Colliderr2"));
       // A reference counts as set when the dump holds a string for it. The sprite and the polygon
       // collider may sit on different ancestors, as each is searched for separately.
       return Lacks{}(f["Bang"].is_string(), "Bang")(f["collision"].is_string(), "collision")(
                         f["Destroyed"].is_string(), "Destroyed")(
                         HasAncestorOrSelf(e, [](Entity& a) { return a.get<SpriteRenderer>() != nullptr; }), "a sprite")(
                         HasAncestorOrSelf(e,
                                           [](Entity& a) {
                                             auto* c = a.get<Collider>();
                                             // A nearer collider of another shape does not end the
                                             // search, which goes on upwards until a polygon is
                                             // found.
                                             return c && c->shape == "polygon";
                                           }),
                         "a polygon collider")
           .text;
     }},
    {"obstacleHasItsEffect", "Colliderr3 always explodes; NODAMAGE always sparks where it is struck",
     [](Entity& e) { return Any(e, {"Colliderr3", "NODAMAGE"}); },
     [](Entity& e, Shipped&) {
       // The row applies to either class, so each need is waived when its class is absent; an
       // entity with NODAMAGE alone is not asked for Colliderr3.Bang.
       return Lacks{}(!Beh(e, "Colliderr3") || !TemplateField(e, "Colliderr3.Bang").empty(), "Colliderr3.Bang")(
                         !Beh(e, "NODAMAGE") || !TemplateField(e, "NODAMAGE.BullCrash").empty(), "NODAMAGE.BullCrash")
           .text;
     }},
    {"gunReachesOnlyTheVulnerableShip",
     "a gun puts its bullets on its own layer: it must touch the ship's layer 8 and spare the shielded layer 10",
     [](Entity& e) { return Any(e, {"EnemyShooting", "topShoot"}); },
     [](Entity& e, Shipped& s) {
       // Both directions count: a layer that touches everything passes the first need and fails
       // the second, as its bullets would strike a shielded ship.
       return Lacks{}(s.Touches(e.layer(), kShipLayer), "layer " + std::to_string(e.layer()) + " touching 8")(
                         !s.Touches(e.layer(), kShieldedShipLayer), "layer " + std::to_string(e.layer()) + " apart from 10")
           .text;
     }},
    {"sleepersAndEdgeRemoversHaveARect",
     "ObjectDisabler and SelfDestruct2 without checkGlobal read the local x of their UI rectangle",
     [](Entity& e) {
       // A SelfDestruct2 with checkGlobal set does not bring an entity in here, but an
       // ObjectDisabler on the same entity still does.
       auto* sd = e.get<SelfDestruct2>();
       return Beh(e, "ObjectDisabler") || (sd && !sd->checkGlobal);
     },
     [](Entity& e, Shipped&) { return Lacks{}(e.hasRect(), "a rect").text; }},

    // ---- projectiles and pickups ----
    {"homingMissileVisible",
     "with a target it sets its sprite to blends of its own colour and the stages A to D every frame; unset "
     "stages are transparent black, so the missile fades out as it flies",
     [](Entity& e) { return e.get<HomingMissile>() != nullptr; },
     [](Entity& e, Shipped&) {
       auto* h = e.get<HomingMissile>();
       auto* sprite = e.get<SpriteRenderer>();
       // A missing sprite is reported once, as "a sprite"; the colour need then counts as met,
       // which also keeps the null pointer from being read.
       return Lacks{}(sprite != nullptr, "a sprite")(!sprite || Visible(sprite->color), "a visible sprite colour")(
                         Visible(h->A), "visible A")(Visible(h->B), "visible B")(Visible(h->C), "visible C")(
                         Visible(h->D), "visible D")(h->maxSpeed > 0, "maxSpeed")
           .text;
     }},
    Spawns("launchedMissileHomes",
           "the missile homes only through its HomingMissile; its flight and its burst on contact are the template's",
           {"PlayerShooting.HomingMissile"},
           [](Entity& t, Shipped&) {
             // On, not mere presence: nothing in this row's reason switches these behaviours on
             // after launch, so one that is off in the template is as good as missing.
             return Lacks{}(On(t, "HomingMissile"), "HomingMissile")(On(t, "MoveForward"), "MoveForward")(
                               On(t, "BullDamageHandler"), "BullDamageHandler")(Hitbox(t, true) != nullptr,
                                                                              "a trigger collider")
                 .text;
           }),
    Spawns("playerShotsFlyAndBurst",
           "the guns only create their shots: flight and removal at the first contact belong to the template",
           {"PlayerShooting.bulletPrefab", "PlayerShooting.Shurli", "PlayerShooting.Bomb", "CanonShoot.bulletPrefab"},
           [](Entity& t, Shipped&) {
             return Lacks{}(On(t, "MoveForward"), "MoveForward")(On(t, "BullDamageHandler"), "BullDamageHandler")(
                               Hitbox(t, true) != nullptr, "a trigger collider")
                 .text;
           }),
    Spawns("shurliShotIsShurli", "the Shurli shot bursts on whatever it meets only with its Shurli switch set",
           {"PlayerShooting.Shurli"},
           [](Entity& t, Shipped&) {
             Component* b = Beh(t, "BullDamageHandler");
             // Only the JSON value true passes. A template without BullDamageHandler fails at the
             // first half, before the dump is taken.
             return Lacks{}(b && Registry::instance().dumpFields(*b)["isShurli"] == true, "BullDamageHandler.isShurli")
                 .text;
           }),
    Spawns("laserBombGrowsThenSweeps",
           "LaserBomb switches the mover on once grown; on from the start the beam would sweep before it grows",
           {"PlayerShooting.LaserBomb"},
           [](Entity& t, Shipped&) {
             // Off also fails when MoveForward is absent, and rightly so: LaserBomb would then
             // have no mover to switch on.
             return Lacks{}(On(t, "LaserBomb"), "LaserBomb")(Off(t, "MoveForward"), "a switched-off MoveForward").text;
           }),
    Spawns("lineBombIsATaggedRect",
           "it is found by its tag to be removed and placed by its anchored position ahead of the ship",
           {"PlayerShooting.LineBomb"},
           [](Entity& t, Shipped&) {
             return Lacks{}(On(t, "LineBombScript"), "LineBombScript")(t.tag() == "LineBomb", "tag \"LineBomb\"")(
                               t.hasRect(), "a rect")
                 .text;
           }),
    Spawns("enemyBulletsAreTaggedAndMove",
           "shots and weapons know an enemy bullet by its tag; the guns only create it, its motion is its own",
           {"EnemyShooting.bulletPrefab", "topShoot.bulletPrefab"},
           [](Entity& t, Shipped&) {
             // Either mover will do, because the two guns share this row and their bullets may
             // travel by different behaviours.
             return Lacks{}(t.tag() == "EnemyBull", "tag \"EnemyBull\"")(
                               On(t, "MoveBack") || On(t, "topMoveForward"), "a mover")(Hitbox(t, true) != nullptr,
                                                                                      "a trigger collider")
                 .text;
           }),
    Spawns("upperEscortFiresThenLeaves",
           "found by the tag \"Canon\", its gun fires with the ship and its MoveUp is switched on when time runs out",
           {"Pickup.Canon"},
           [](Entity& t, Shipped&) {
             return Lacks{}(t.tag() == "Canon", "tag \"Canon\"")(On(t, "CanonShoot"), "CanonShoot")(
                               Off(t, "MoveUp"), "a switched-off MoveUp")
                 .text;
           }),
    Spawns("lowerEscortFiresThenLeaves",
           "found by the tag \"Canon1\", its gun fires with the ship and its MoveDown is switched on when time runs out",
           {"Pickup.Canon1"},
           [](Entity& t, Shipped&) {
             // The mirror of the upper escort. A template swapped between the two fields fails on
             // its tag and on its mover, so a mix-up cannot pass unseen.
             return Lacks{}(t.tag() == "Canon1", "tag \"Canon1\"")(On(t, "CanonShoot"), "CanonShoot")(
                               Off(t, "MoveDown"), "a switched-off MoveDown")
                 .text;
           }),
    Spawns("spawnedShipIsComplete",
           "the spawner finds the ship by its tag, switches its movement on after the fly-in, hides its shield and "
           "adds the ram handler to its direct child \"collision\"; trigger contacts on its root drive damage and "
           "pickups",
           {"PlayerSpawner.playerPrefab"},
           [](Entity& t, Shipped&) {
             // Stays null when no direct child has the name; a "collision" deeper down does not
             // count, as the spawner looks among direct children. The null is caught by "body &&"
             // below, before Hitbox dereferences it.
             Entity* body = nullptr;
             for (Entity* c : t.children())
               if (c->name() == "collision") body = c;
             // The shield must be active as well as present, since the spawner's part is to hide
             // it after the fly-in.
             bool shield = std::any_of(t.children().begin(), t.children().end(),
                                       [](Entity* c) { return c->tag() == "shield" && c->activeSelf(); });
             // The root needs a trigger and its child a solid collider: the first meets shots and
             // pickups, the second takes the rams that ramHandlerOnTheShipsReach counts on.
             return Lacks{}(t.tag() == "Player", "tag \"Player\"")(On(t, "PlayerDamageHandler"), "PlayerDamageHandler")(
                               Off(t, "PlayerMovement"), "a switched-off PlayerMovement")(On(t, "Pickup"), "Pickup")(
                               Hitbox(t, true) != nullptr, "a trigger collider")(
                               body && Hitbox(*body, false), "a solid direct child \"collision\"")(
                               shield, "an active child tagged \"shield\"")
                 .text;
           }),
    Spawns("effectsRemoveThemselves", "nothing else removes a spawned explosion, spark or blast",
           {"DamageHandler.Bang", "DamageHandler.Shot", "DamageHandler.BossBang", "DamageHandler2.Bang",
            "DamageHandler2.Shot", "Colliderr.Bang", "Colliderr2.Bang", "Colliderr3.Bang", "NODAMAGE.BullCrash",
            "BullDamageHandler.BullCrash", "BullDamageHandler.Bang", "PlayerDamageHandler.Bang"},
           [](Entity& t, Shipped&) { return Lacks{}(On(t, "AnimDestroy"), "AnimDestroy").text; }),
    {"pickupKnownByTagAndMet",
     "the ship's Pickup knows a power-up only by one of seven tags, through the ship's trigger contacts",
     [](Entity& e) { return Beh(e, "PickupCollide") || kPickupTags.count(e.tag()); },
     [](Entity& e, Shipped& s) {
       // The first need catches an entity that has PickupCollide but an unknown tag. One that came
       // in by its tag passes it at once and is held to the collider and the layer.
       return Lacks{}(kPickupTags.count(e.tag()) > 0, "a pickup tag, not \"" + e.tag() + "\"")(
                         Hitbox(e, true) != nullptr, "a trigger collider")(s.Touches(e.layer(), kShipLayer),
                                                                          "layer " + std::to_string(e.layer()) +
                                                                              " touching the ship's 8")
           .text;
     }},

    // ---- stage scenes ----
    {"stageHoldsWhatItsBehavioursFind",
     "spawned entities go under the \"Canvas\", movers measure from the \"MovePoint\", the objective counter "
     "recolours \"Score\", and the shared sounds come from the SFX; a stage that holds none of the run's own "
     "entities (run state, controls, click sound) is only met within a run, whose HUD brings \"Score\"",
     [](Entity& e) { return Beh(e, "PlayerSpawner") != nullptr; },
     [](Entity& e, Shipped& s) {
       const std::string& f = s.File(e);
       if (InTemplate(f)) return std::string();  // a stage's play space: checked in the stage holding it
       auto has = [&](const std::function<bool(Entity&)>& p) { return FindIn(s, f, p) != nullptr; };
       // True when none of the three kinds is present. A stage that has, say, a click sound of its
       // own can be started alone and must then bring its own "Score"; one with none of them is
       // excused from it.
       const bool metWithinARun = !has([](Entity& x) {
         return x.get<Variables>() || x.tag() == "controlcam" || x.tag() == "click";
       });
       return Lacks{}(has([](Entity& x) { return x.tag() == "Canvas"; }), "an entity tagged \"Canvas\"")(
                         has([](Entity& x) { return x.tag() == "MovePoint"; }), "an entity tagged \"MovePoint\"")(
                         has([](Entity& x) { return x.get<ObjectiveHelper>() != nullptr; }), "an ObjectiveHelper")(
                         has([](Entity& x) { return Beh(x, "SFX") != nullptr; }), "an SFX")(
                         metWithinARun || has([](Entity& x) { return x.name() == "Score" && x.get<Text>(); }),
                         "a text named \"Score\"")
           .text;
     }},

    // ---- the run's flow ----
    {"stageEndsWithAFlyOutToItsResults",
     "the SceneChanger ends the stage once no active entity carries the boss's name, flies the ship out past the "
     "view's right edge at a height inside it, and fades to a results scene",
     [](Entity& e) { return Beh(e, "PlayerSpawner") != nullptr; },
     [](Entity& e, Shipped& s) {
       const std::string& f = s.File(e);
       if (InTemplate(f)) return std::string();  // a stage's play space: checked in the stage holding it
       // Without a SceneChanger there is nothing to read the boss's name or the exit from, so that
       // lack is reported alone and the rest is left out.
       Entity* end = FindIn(s, f, [](Entity& x) { return x.get<SceneChanger>() != nullptr; });
       if (!end) return std::string("a SceneChanger");
       auto* sc = end->get<SceneChanger>();
       const std::string boss = sc->BossName;
       // Counts switched-off entities too, so a sleeping namesake is reported although the active
       // check on its own would pass.
       int named = 0;
       std::function<void(Entity&)> count = [&](Entity& x) {
         named += x.name() == boss ? 1 : 0;
         for (Entity* c : x.children()) count(*c);
       };
       for (Entity* r : s.rootsOf[f]) count(*r);
       // The right edge is 5 * 16 / 9, about 8.89: a maxMoveOnendX of 8 fails and 9 passes. The
       // height is bounded on both sides, so -4 passes and -5 fails. The boss must be active
       // through all its ancestors, or the stage would end at once.
       return Lacks{}(FindIn(s, f, [&](Entity& x) { return x.name() == boss && ActiveInData(x); }) != nullptr,
                      "an active entity named \"" + boss + "\" from the start")(
                         named == 1, std::to_string(named) + " entities named \"" + boss + "\": the first one gone must end it")(
                         SceneHas(s, sc->SceneName, [](Entity& x) { return x.get<PostStage>() != nullptr; }),
                         "results scene \"" + sc->SceneName + "\" with a PostStage")(
                         sc->maxMoveOnendX > 5.f * 16 / 9, "maxMoveOnendX beyond the view's right edge")(
                         std::abs(sc->maxMoveOnendY) < 4.5f, "maxMoveOnendY inside the view")(sc->maxSpeed > 0, "maxSpeed")
           .text;
     }},
    {"resultsBelongToOneStageAndLeadOn",
     "the results add one stage's objective bonus, show five texts (their own heading and four labels) and fade "
     "to the next card, or to the menu after the last stage",
     [](Entity& e) { return e.get<PostStage>() != nullptr; },
     [](Entity& e, Shipped& s) {
       auto* ps = e.get<PostStage>();
       const bool flags[] = {ps->stage1, ps->stage2, ps->stage3, ps->stage4, ps->stage5, ps->stage6, ps->stage7, ps->stage8, ps->stage9};
       // Exactly one flag may be set; none would add no stage's bonus and two would mix the
       // bonuses of two stages.
       const int set = int(std::count(std::begin(flags), std::end(flags), true));
       auto label = [](const EntityRef& r) { return r.get() && r.get()->get<Text>(); };
       // Worked out for every results scene but consulted only when stage9 is off; after the last
       // stage the name is compared with "Main" instead.
       const bool card = SceneHas(s, ps->SceneName, [](Entity& x) { return x.get<PreStageScript>() || x.get<PreStage9>(); });
       return Lacks{}(set == 1, std::to_string(set) + " stage flags set")(e.get<Text>() != nullptr, "a heading text")(
                         label(ps->Stagescor) && label(ps->Perfectscor) && label(ps->Objscore) && label(ps->Totoscore),
                         "four text labels")(ps->perfectscore > 0, "a perfect bonus")(
                         ps->stage9 ? ps->SceneName == "Main" : card, "SceneName \"" + ps->SceneName + "\" the next card")
           .text;
     }},
    {"cardRisesAndLeadsIntoItsStage",
     "the card rises from below its rest and the button slides in from the right of its own; the button's click "
     "proceeds, into a shipped stage",
     [](Entity& e) { return e.get<PreStageScript>() || e.get<PreStage9>(); },
     [](Entity& e, Shipped& s) {
       auto* a = e.get<PreStageScript>();
       auto* b = e.get<PreStage9>();
       // Reading b is sound when a is null, because applies lets in only entities with one of the
       // two. If both were present, PreStageScript would be the one checked.
       const EntityRef button = a ? a->ProceedButton : b->ProceedButton;
       // For PreStage9 the stage is a fixed name here, while PreStageScript carries the name of
       // its stage in its data.
       const std::string stage = a ? a->scene : "Stage9";
       Lacks l;
       // The two cards rest at different heights: a start at y -31 is below the rest of
       // PreStageScript, -30, but not below that of PreStage9, -32.5. A card that starts at its
       // rest or above has no way left to rise.
       l(e.hasRect() && e.anchoredPosition().y < (a ? -30 : -32.5f), "a rect starting below its rest")(
           button.get() && button.get()->hasRect() && button.get()->anchoredPosition().x > -25,
           "a proceed button starting right of its rest")(
           ClickCalls(button, a ? "PreStageScript.ProceedButtonn" : "PreStage9.ProceedButtonn", e),
           "the button's click calling ProceedButtonn here")(
           SceneHas(s, stage, [](Entity& x) { return Beh(x, "PlayerSpawner") != nullptr; }),
           "stage \"" + stage + "\" shipped");
       // These texts must not hang under the card, since children follow their parent and the
       // texts would rise along with it.
       if (b) {
         for (const EntityRef* t : {&b->Intro, &b->Outro})
           l(t->get() && t->get()->get<Text>() && !t->get()->isDescendantOf(&e), "Intro and Outro texts beside the card");
       }
       return l.text;
     }},
    // ---- game over, continue and ads ----
    {"everyStageHasItsGameOver",
     "losing the last ship goes to the continue screen only through a Continue in the stage, which also "
     "lets go of input held across the scene change",
     [](Entity& e) { return e.get<ObjectiveHelper>() != nullptr; },
     [](Entity& e, Shipped& s) {
       const std::string& file = s.File(e);
       // The Continue may sit anywhere in the same file as the ObjectiveHelper and need not be
       // switched on to be counted.
       return Lacks{}(FindIn(s, file, [](Entity& x) { return Beh(x, "Continue") != nullptr; }) != nullptr, "a Continue").text;
     }},
    {"clickSoundCarriesTheAds",
     "the continue screen and the pause exit find the ad behaviours on the entity named ClickSFX; the menu "
     "removes surplus copies by the tag \"click\"",
     [](Entity& e) { return Beh(e, "clicksfx") != nullptr; },
     [](Entity& e, Shipped&) {
       Lacks l;
       l(e.name() == "ClickSFX", "the name ClickSFX")(e.tag() == "click", "the tag click");
       // Each behaviour is checked separately and reported by its own name, so a failure lists
       // exactly those that are missing or switched off.
       for (const char* b : {"AdmobInitializer", "AdmobInterstital", "AdmobVideo", "AltAdsVideo", "PlayAltAd"}) l(On(e, b), b);
       return l.text;
     }},
    {"continueScreenIsWhole",
     "the ad handlers find the screen by the name Header; its offer and buttons are fields; the notice panel is "
     "found by name, active in the data, with bg, txt and a Yes button that leads out, since the notice hides "
     "Yes and No; no ClickSFX of its own, which would load its ads anew while the offer is up",
     [](Entity& e) { return e.get<ContinueScript>() != nullptr; },
     [](Entity& e, Shipped& s) {
       auto* c = e.get<ContinueScript>();
       const std::string& file = s.File(e);
       // Searches the whole file and takes the first entity of that name; the parts of the notice
       // are then looked up inside its subtree, because the screen has another Yes button of its
       // own.
       auto named = [&](const char* n) { return FindIn(s, file, [n](Entity& x) { return x.name() == n; }); };
       Entity* notice = named("NoAd Notice");
       Entity* yes = notice ? notice->findInSubtree("Yes") : nullptr;
       Entity* bg = notice ? notice->findInSubtree("bg") : nullptr;
       Entity* txt = notice ? notice->findInSubtree("txt") : nullptr;
       // Two Yes buttons are told apart here: YesBtn must call ContinueYes, while the Yes inside
       // the notice must call ContinueNo. When the notice lacks one, the null becomes an empty
       // reference and ClickCalls answers false.
       return Lacks{}(e.name() == "Header" && e.get<Text>() && e.hasRect(), "the name Header, a heading text and a rect")(
                         c->cont.get() && c->cont.get()->get<Text>(), "cont: the offer text")(
                         ClickCalls(c->YesBtn, "ContinueScript.ContinueYes", e), "YesBtn calling ContinueYes")(
                         ClickCalls(c->NoBtn, "ContinueScript.ContinueNo", e), "NoBtn calling ContinueNo")(
                         notice && notice->activeSelf(), "an active NoAd Notice")(bg && bg->get<Image>() && bg->hasRect(), "bg")(
                         txt && txt->get<Text>(), "txt")(yes && yes->get<Image>(), "Yes with an image")(
                         ClickCalls(yes, "ContinueScript.ContinueNo", e), "the notice's Yes leading out")(
                         !FindIn(s, file, [](Entity& x) { return Beh(x, "clicksfx") != nullptr; }), "no ClickSFX")
           .text;
     }},
    {"pauseScriptReachesTheRealControls",
     "the control lock works on the handles it publishes: buttons on the fire, special-weapon and pause entities, "
     "the joystick's own stick (switching it off takes the axes away), and a rect for every layout reference",
     [](Entity& e) { return e.get<PauseScript>() != nullptr; },
     [](Entity& e, Shipped&) {
       auto* p = e.get<PauseScript>();
       auto button = [](const EntityRef& r) { return r.get() && r.get()->get<Button>(); };
       Entity* joy = p->Joystick.get();
       auto* kit = joy ? joy->get<Joystick>() : nullptr;
       Entity* stick = p->Stick.get();
       // The stick must lie under the Joystick and be the one the kit really drives: its own
       // reference when that is set, otherwise the entity with the name in stickName.
       bool ownStick = kit && stick && stick->isDescendantOf(joy) &&
                       (kit->stick.get() ? kit->stick.get() == stick : stick->name() == kit->stickName);
       // All nine layout references must be set and have a rect; a single bad one gives the one
       // message "layout rects", without saying which.
       bool rects = true;
       for (const EntityRef* r : {&p->FireDummy, &p->FireRightSide, &p->FireLeftSide, &p->BombRightSide, &p->BombLeftSide,
                                  &p->DpadRightSide, &p->DpadLeftSide, &p->JoyRightSide, &p->JoyLeftSide})
         rects = rects && r->get() && r->get()->hasRect();
       return Lacks{}(e.get<Button>() && e.get<Image>(), "a button and an image on its own entity")(
                         e.root()->tag() == "controlcam", "a place in the controls entity")(
                         button(p->FireButton) && button(p->BombButton), "fire and special-weapon buttons")(
                         ownStick, "Stick: the stick of the Joystick")(p->Dpad.get() && Beh(*p->Dpad.get(), "DpadHandler"),
                                                                       "a Dpad with its DpadHandler")(rects, "layout rects")
           .text;
     }},
};

// Loads the shipped data once for the whole suite and lends it to every row. Rows may run in any
// order or alone, so none may change what it reads or count on another having run.
class ShippedData : public ::testing::TestWithParam<Row> {
 public:
  static void SetUpTestSuite() { data_ = std::make_unique<Shipped>(); }
  // Releasing the data here, not at process exit, runs the destructor of Shipped in time to put
  // the statics back before the next suite.
  static void TearDownTestSuite() { data_.reset(); }

 protected:
  static inline std::unique_ptr<Shipped> data_;
};

// Walks the whole data for one row and gathers every failure before judging, so that a single run
// lists all the files to mend.
TEST_P(ShippedData, MeetsWhatItsBehavioursExpect) {
  const Row& row = GetParam();
  Shipped& s = *data_;
  // Fatal, as the layer rows would otherwise compare against -1 and give answers that mean
  // nothing.
  ASSERT_GE(s.shipBodyLayer, 0) << "player/ship has its \"collision\" child";
  ASSERT_GE(s.shotLayer, 0) << "shots/player_shot is shipped";
  // Guards against a row that passes because it no longer matches anything, for instance after a
  // class or tag was renamed.
  int applied = 0;
  std::vector<std::string> failures;
  s.ForEach([&](Entity& e) {
    if (!row.applies(e)) return;
    ++applied;
    std::string lacks = row.check(e, s);
    if (!lacks.empty()) failures.push_back(s.File(e) + " " + e.path() + ": " + lacks);
  });
  EXPECT_GT(applied, 0) << "the row matches nothing in the shipped data";
  EXPECT_TRUE(failures.empty()) << row.why << "\n  " << ::testing::PrintToString(failures);
}

INSTANTIATE_TEST_SUITE_P(Rows, ShippedData, ::testing::ValuesIn(kRows),
                         [](const auto& i) { return std::string(i.param.name); });

// Builds its own copy, as the shared one belongs to the other suite. The count keeps an empty or
// misplaced asset folder, which would yield no errors either, from passing.
TEST(ShippedFiles, EveryFileLoadsWithoutErrors) {
  Shipped s;
  EXPECT_GE(s.templates.size(), 1u);
  EXPECT_TRUE(s.loadErrors.empty()) << ::testing::PrintToString(s.loadErrors);
}

// What every stage needs is a template instance, and a stage's own content is written once: no
// two stage scenes share a stretch of text as long as a copied entity of any size.
TEST(ShippedFiles, NoTwoStagesShareALongStretch) {
  constexpr size_t kLong = 2000;  // characters; the shared instances of every stage take under 1000
  namespace fs = std::filesystem;
  std::vector<std::pair<std::string, std::string>> stages;
  // Takes the names from the folder, so a new stage is compared without being listed here. The
  // name must begin with "Stage", which leaves out the cards whose names merely contain it.
  for (const auto& f : fs::directory_iterator(fs::path(NH_DEFAULT_ASSETS) / "scenes"))
    if (f.path().filename().string().rfind("Stage", 0) == 0) {
      std::ifstream in(f.path());
      std::stringstream text;
      text << in.rdbuf();
      stages.emplace_back(f.path().stem().string(), text.str());
    }
  ASSERT_GE(stages.size(), 10u);
  // Rolling hashes of every kLong-character window, checked character by character on a match.
  auto windows = [&](const std::string& t, const std::function<bool(uint64_t, size_t)>& at) {
    // A text shorter than one window cannot share a stretch of that length, and the first hash
    // below would read past its end.
    if (t.size() < kLong) return;
    const uint64_t b = 1000003;
    uint64_t h = 0, top = 1;
    // With a window of 3 this gives h = t0*b*b + t1*b + t2 and top = b*b, the weight of the oldest
    // character. Both wrap modulo 2^64, which is well defined for unsigned numbers.
    for (size_t i = 0; i < kLong; ++i) h = h * b + uint8_t(t[i]), top = i ? top * b : 1;
    for (size_t i = 0;; ++i) {
      // Stops when the callback says so or when the last window is done: a text of 2001 characters
      // has windows at 0 and 1, and at 1 the sum reaches the size before the roll can read beyond
      // it.
      if (at(h, i) || i + kLong >= t.size()) return;
      // Rolls by one character: (h - t0*b*b)*b + t3 is t1*b*b + t2*b + t3, the hash of the next
      // window, at the same cost for any window length.
      h = (h - uint8_t(t[i]) * top) * b + uint8_t(t[i + kLong]);
    }
  };
  for (size_t i = 0; i < stages.size(); ++i) {
    // A multimap, because different windows of one stage can have the same hash and each of them
    // is a candidate for the comparison below.
    std::unordered_multimap<uint64_t, size_t> seen;
    windows(stages[i].second, [&](uint64_t h, size_t at) { return seen.emplace(h, at), false; });
    // Starting after i compares each pair once and never a stage with itself.
    for (size_t j = i + 1; j < stages.size(); ++j)
      windows(stages[j].second, [&](uint64_t h, size_t at) {
        auto [from, to] = seen.equal_range(h);
        for (auto it = from; it != to; ++it)
          if (stages[i].second.compare(it->second, kLong, stages[j].second, at, kLong) == 0) {
            ADD_FAILURE() << stages[i].first << " and " << stages[j].first << " share " << kLong
                          << " characters from: " << stages[j].second.substr(at, 120);
            // Ends the scan of this pair at its first shared stretch. Otherwise a copied passage
            // of 3000 characters would be reported 1001 times, once for each window inside it.
            return true;
          }
        return false;
      });
  }
}

// The shipped stage, loaded alone; the run state starts and ends as at process start.
class ShippedStage : public ::testing::TestWithParam<const char*> {
 protected:
  // A failed assertion here makes GoogleTest skip the test body, so the tests may take the stage
  // as loaded; TearDown runs in either case.
  void SetUp() override {
    Registry::instance().restoreStatics();
    assets.attach(w);
    w.setFixedStep(true);
    ASSERT_TRUE(w.loadSceneNow(GetParam())) << ::testing::PrintToString(w.takeErrors());
  }
  void TearDown() override { Registry::instance().restoreStatics(); }
  // Stands before the world for the same reason as in Shipped: it has to outlive the world
  // attached to it.
  Assets assets{{NH_DEFAULT_ASSETS}};
  World w;
};

// A ram must count as the shot-down death does: ramming every marked target of a
// shipped stage meets its objective.
TEST_P(ShippedStage, RammingTheMarkedTargetsMeetsTheObjective) {
  w.step(1.0f / 60);  // the objective counter starts from 0 on its first frame
  auto helpers = w.findAllOfType<ObjectiveHelper>(true);
  // Exactly one, since helpers[0] is read below for both the total and the stage number.
  ASSERT_EQ(helpers.size(), 1u);
  Entity* rock = w.create("Rock");  // a solid party that is not the ship
  int rammed = 0;
  for (DamageHandler* dh : w.findAllOfType<DamageHandler>(true)) {
    if (!dh->isObjective) continue;
    // Calls the handler directly, without moving bodies together, so the result does not depend on
    // positions, layers or which targets are awake.
    for (Entity* c : dh->entity().children())
      if (auto* ram = c->get<Colliderr>()) {
        ram->onSolidContact(Contact{nullptr, rock});
        ++rammed;
      }
  }
  // The counter works once a frame, so a step has to pass between the rams and reading the flag.
  w.step(1.0f / 60);
  EXPECT_GE(rammed, helpers[0]->TotalStageObj) << "every marked target has a ram handler";
  // Equality, not a minimum: a ram that counted twice or not at all would show up here even when
  // the total is still reached.
  EXPECT_EQ(ObjectiveHelper::Objectivescore, rammed);
  EXPECT_TRUE(*Variables::ObjFlag(helpers[0]->Stage));
}

// A marked target or a gun that rides at a steady height must come into play: wholly inside
// the view's height and centred below the score, where the player can see and reach it.
TEST_P(ShippedStage, TargetsAndSteadyGunsRideInsideTheViewBelowTheScore) {
  // The find is guarded because a stage without a VarHandler must end at the assertion below, not
  // in a null pointer.
  Entity* score = w.find("VarHandler") ? w.find("VarHandler")->findPath("Score") : nullptr;
  ASSERT_NE(score, nullptr);
  const float hudBottom = ElementBounds(*score).min.y;
  // Compared with the whole entity name, so a renamed or numbered gun drops out of the test unless
  // its new name is added here.
  const std::set<std::string> steadyGuns = {"Turret", "WallTurret", "Tank", "ArmouredTank", "Gunboat", "Carrier"};
  int looked = 0;
  // Going by the tag reaches the marked targets as well, because the row shootDownIsAnEnemy holds
  // every DamageHandler to the tag "Enemy".
  for (Entity* e : w.findAllWithTag("Enemy")) {
    const bool target = e->get<DamageHandler>() && e->get<DamageHandler>()->isObjective;
    if (!target && !steadyGuns.count(e->name())) continue;
    ++looked;
    const LocalRect b = ElementBounds(*e);
    const float y = (b.min.y + b.max.y) / 2;
    // The edges are held to the view but only the centre to the score: with the score from 40, a
    // span of 30..48 passes with its centre at 39, and 30..52 fails at the top of the view.
    EXPECT_TRUE(b.min.y >= -50 && b.max.y <= 50 && y < hudBottom)
        << e->name() << " at x " << e->localPosition().x << " spans y " << b.min.y << ".." << b.max.y
        << " (view -50..50, score from " << hudBottom << ")";
  }
  // Keeps the test from passing idly when tags or names change and hardly anything is looked at.
  EXPECT_GE(looked, 5);
}

// The boss fights under its bar: neither its idle bobbing nor a charge at a ship flying
// along the top edge carries its hull up behind the bar and the score.
TEST_P(ShippedStage, TheBossStaysUnderItsBar) {
  w.step(1.0f / 60);  // lays out the rects
  Entity* bar = w.find("BossBar");
  ASSERT_NE(bar, nullptr);
  const float barBottom = ElementBounds(*bar).min.y;
  constexpr float kViewTop = 50;
  int looked = 0;
  for (BossMove* bm : w.findAllOfType<BossMove>(true)) {
    Entity& e = bm->entity();
    // How far its hull (any sprite of it) reaches above the point it steers; escorts riding
    // with it are ships of their own, shot down apart from it.
    float above = 0;
    // The hull is measured relative to this point, so that its reach can be added to any height
    // the boss may steer to, not just the one it starts at.
    const float steered = WorldToCanvas(e.position()).y;
    std::function<void(Entity&)> reach = [&](Entity& x) {
      const auto* dh = x.get<DamageHandler>();
      // Returns before the children are visited, so whatever hangs under a switched-off part or an
      // escort is left out with it.
      if (!x.activeSelf() || (dh && !dh->isBOSS)) return;
      // Takes all four corners through the world matrix, so a turned or scaled sprite is measured
      // as it is drawn. A sprite of 4 by 2 gives the local corners (±2, ±1).
      if (const auto* sr = x.get<SpriteRenderer>())
        for (float sx : {-0.5f, 0.5f})
          for (float sy : {-0.5f, 0.5f})
            above = std::max(above, WorldToCanvas(x.worldMatrix().apply(Vec3(sr->size.x * sx, sr->size.y * sy, 0))).y - steered);
      for (Entity* c : x.children()) reach(*c);
    };
    reach(e);
    // A ceiling above the view counts as the top of the view, 50: a charge aims at the ship, which
    // the test takes to fly no higher than that.
    const float charge = std::min(WorldToCanvas(Vec3(0, bm->aimCeiling, 0)).y, kViewTop);
    const UpDown* ud = e.get<UpDown>();
    // Without an UpDown this is the bottom of the view, -50, so the larger of the two below is
    // then the charge unless that lies lower still.
    const float bob = ud ? WorldToCanvas(Vec3(0, ud->maxMovementu, 0)).y : -kViewTop;
    // The higher of the two motions counts, plus the hull. With a charge to 20, bobbing to 24 and
    // a hull of 10 the top is 34, which passes under a bar from 33.6 thanks to the half unit of
    // slack.
    EXPECT_LE(std::max(charge, bob) + above, barBottom + 0.5f)
        << e.name() << ": a charge reaches " << charge << ", the bobbing " << bob << ", the hull " << above
        << " above that; the bar from " << barBottom;
    ++looked;
  }
  // A stage whose boss lost its BossMove would otherwise pass with nothing measured.
  EXPECT_GE(looked, 1);
}

// Runs each of the three stage tests on each of nine scenes. The list is written out, so a new
// stage must be added here, unlike in the comparison of stage texts, which reads the folder.
INSTANTIATE_TEST_SUITE_P(Stages, ShippedStage,
                         ::testing::Values("Stage1", "Stage2", "Stage3", "Stage4", "Stage5", "Stage6", "Stage7", "Stage8", "Stage9"),
                         [](const auto& i) { return std::string(i.param); });

}  // namespace
}  // namespace nh::game
