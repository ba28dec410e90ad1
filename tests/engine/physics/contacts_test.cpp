/*
 * Checks which colliders touch, when each contact is reported, and how much work a phase does to
 * find out. Most tests build a small world, run it in fixed steps and compare the hook calls,
 * logged with their frame numbers, with an expected list. Others ask the physics system directly:
 * tables of shapes under transforms, shapes and layer files that must be refused, and counts of
 * overlaps and comparisons. Large crowds then check that the broad phases agree and that the pair
 * limit holds. The behaviours that record hooks write into storage owned by the test, so that
 * storage must be there while the world steps.
 */
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/state_writer.h"
#include "engine/core/world.h"
#include "engine/data/assets.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_system.h"

namespace nh {

// Writes one line per contact hook into its scene's log, then runs an optional
// action, so a case can destroy or switch things off from inside a hook.
class ContactRecorder : public Behaviour {
 public:
  static void describe(Describe<ContactRecorder>&) {}
  // Not owned. While it is null nothing is written, but the action below still runs.
  std::vector<std::string>* log = nullptr;
  // Runs after the line is written, so the log has the contact even when the action destroys or
  // switches off one of its sides.
  std::function<void(ContactRecorder& self, Collider& other)> then;

  void onTrigger(Collider& other) override {
    write(entity().name() + " trigger " + other.entity().name());
    if (then) then(*this, other);
  }
  void onSolidContact(const Contact& c) override {
    // The party is the other side's body root, or the other entity itself if it has no body. It
    // can therefore differ from the collider's own entity.
    write(entity().name() + " solid " + c.collider->entity().name() + " party " + (c.other ? c.other->name() : "none"));
    if (then) then(*this, *c.collider);
  }

 private:
  void write(const std::string& line) {
    // The frame number comes first, which lets one list tell both what happened and when.
    if (log) log->push_back(std::to_string(world().time().frame) + " " + line);
  }
};
NH_BEHAVIOUR(ContactRecorder);

// Counts the hooks each pair of entities got, for crowds too big to log.
class PairCounter : public Behaviour {
 public:
  static void describe(Describe<PairCounter>&) {}
  std::map<std::pair<uint32_t, uint32_t>, int>* seen = nullptr;
  void onTrigger(Collider& other) override { count(other); }
  void onSolidContact(const Contact& c) override { count(*c.collider); }

 private:
  void count(Collider& other) {
    const uint32_t a = entity().id(), b = other.entity().id();
    // The smaller id goes first, so both sides of a pair count into the same entry. A contact
    // reported once to each side therefore counts 2.
    ++(*seen)[{std::min(a, b), std::max(a, b)}];
  }
};
NH_BEHAVIOUR(PairCounter);

namespace {

// Radius matters for circles and size for boxes. A polygon's points are not part of this and have
// to be set on the collider before the next step.
struct Spec {
  std::string shape = "circle";
  float radius = 1;
  Vec2 size{2, 2};
  bool trigger = false;
  bool body = true;   // the entity is its own body root
  int layer = 0;
  Entity* parent = nullptr;
};

// A world on the fixed step with a log the recorders write into.
// Runs a function in the input phase, where the frame's input record is applied.
struct InInputPhase : EngineSystem {
  // The world makes its systems itself and hands them the world, so the function to run is set
  // afterwards through system<InInputPhase>().
  explicit InInputPhase(World&) {}
  std::function<void(World&)> run;
  void inputPhase(World& w) override {
    if (run) run(w);
  }
  int order() const override { return SystemOrder::kInputRecord; }
};

struct Scene {
  World w;
  std::vector<std::string> log;
  Scene() {
    w.setFixedStep(true);
    w.errorSink = [](const std::string&) {};  // the cases read them with takeErrors
  }
  PhysicsSystem& physics() { return w.system<PhysicsSystem>(); }

  Entity* add(const std::string& name, Vec2 pos, Spec s = {}) {
    Entity* e = w.create(name, s.parent);
    e->setLocalPosition({pos.x, pos.y, 0});
    e->setLayer(s.layer);
    // Without this the entity belongs to the nearest body above it, or to none. Both situations
    // are tested below.
    if (s.body) e->add<Body>();
    auto* c = e->add<Collider>();
    c->shape = s.shape;
    c->radius = s.radius;
    c->size = s.size;
    c->trigger = s.trigger;
    // The recorder keeps a pointer into this scene, so a Scene must stay where it was made and not
    // be copied or moved.
    e->add<ContactRecorder>()->log = &log;
    return e;
  }
  // Gives the first entity with that name, or null. The helpers below use the result unchecked, so
  // a script may pass them only names that exist at that moment.
  Entity* get(const std::string& name) {
    Entity* e = nullptr;
    w.forEach([&](Entity& x) { if (!e && x.name() == name) e = &x; });
    return e;
  }
  Collider& collider(const std::string& name) { return *get(name)->get<Collider>(); }
  ContactRecorder& recorder(const std::string& name) { return *get(name)->get<ContactRecorder>(); }
  void move(const std::string& name, Vec2 pos) { get(name)->setLocalPosition({pos.x, pos.y, 0}); }
  // Each call is one frame, and the first is frame 1. The numbers in the expected lines count from
  // there.
  void step(int n = 1) {
    for (int i = 0; i < n; ++i) w.step(1.0f / 60.0f);
  }
};

// ---------------------------------------------------------------------------
// Contact life cycle: each case runs a script and lists the hook lines it must
// produce ("frame entity hook other [party p]"), in any order.

struct ContactCase {
  const char* name;
  std::function<void(Scene&)> script;
  // One line for each side that hears the contact, so an ordinary contact takes two lines.
  std::vector<std::string> expected;
};

// Built on first use and kept for the whole run.
const std::vector<ContactCase>& ContactCases() {
  static const std::vector<ContactCase> cases = {
      {"beginReportedOnce",
       [](Scene& s) {
         // Circles have radius 1 unless told otherwise, so two of them touch while their centres
         // are less than 2 apart. The distances in the cases below rest on this: 1.5 touches,
         // while 3 and 5 do not.
         s.add("A", {0, 0});
         s.add("B", {1.5f, 0});
         s.step(4);
       },
       {"1 A solid B party B", "1 B solid A party A"}},
      {"reBeginAfterSeparation",
       [](Scene& s) {
         s.add("A", {0, 0});
         s.add("B", {1.5f, 0});
         s.step();
         // At a distance of 5 the contact ends in frame 2. That end is what allows a second report
         // in frame 3, when B is back at 1.9.
         s.move("B", {5, 0});
         s.step();
         s.move("B", {1.9f, 0});
         s.step(2);
       },
       {"1 A solid B party B", "1 B solid A party A", "3 A solid B party B", "3 B solid A party A"}},
      {"movingApartAndStillTouchingIsOneContact",
       [](Scene& s) {
         s.add("A", {0, 0});
         s.add("B", {0.5f, 0});
         // Each distance is below 2, so the contact never ends and must not be reported again,
         // however much B moves.
         for (float x : {0.8f, 1.2f, 1.6f, 1.99f}) {
           s.step();
           s.move("B", {x, 0});
         }
         s.step();
       },
       {"1 A solid B party B", "1 B solid A party A"}},
      {"triggerEitherSideMakesBothTriggers",
       [](Scene& s) {
         // One trigger is enough: both sides get onTrigger and neither gets onSolidContact.
         s.add("A", {0, 0}, {.trigger = true});
         s.add("B", {1.5f, 0});
         s.step(2);
       },
       {"1 A trigger B", "1 B trigger A"}},
      {"collidersOfOneBodyNeverTouch",
       [](Scene& s) {
         // Hull and Wing have no body of their own and so share the ship's, which is why no line
         // pairs them. What they touch hears of them with Ship as the party.
         Entity* ship = s.w.create("Ship");
         ship->add<Body>();
         s.add("Hull", {0, 0}, {.body = false, .parent = ship});
         s.add("Wing", {0.5f, 0}, {.body = false, .parent = ship});
         // A collider with a body of its own below the ship is another body.
         s.add("Pod", {-0.5f, 0}, {.body = true, .parent = ship});
         // Bodiless, so it touches every collider that has a body, inherited or own.
         s.add("Loose", {0, 1.5f}, {.body = false});
         s.step(2);
       },
       {"1 Hull solid Pod party Pod", "1 Pod solid Hull party Ship", "1 Wing solid Pod party Pod",
        "1 Pod solid Wing party Ship", "1 Hull solid Loose party Loose", "1 Loose solid Hull party Ship",
        "1 Wing solid Loose party Loose", "1 Loose solid Wing party Ship", "1 Pod solid Loose party Loose",
        "1 Loose solid Pod party Pod"}},
      {"twoBodilessNeverTouch",
       [](Scene& s) {
         // A and B overlap too, but a pair needs a body on at least one side. C has one and meets
         // both.
         s.add("A", {0, 0}, {.body = false});
         s.add("B", {0.5f, 0}, {.body = false});
         s.add("C", {-0.5f, 0});
         s.step(2);
       },
       {"1 A solid C party C", "1 C solid A party A", "1 B solid C party C", "1 C solid B party B"}},
      {"layerMatrixRespected",
       [](Scene& s) {
         LayerMatrix m;
         // Given in one order but valid for both. C is on layer 5, which collides with 3 and 4, so
         // A and B each meet C while ignoring one another.
         m.setCollides(3, 4, false);
         s.physics().setLayers(m);
         s.add("A", {0, 0}, {.layer = 3});
         s.add("B", {0.5f, 0}, {.layer = 4});
         s.add("C", {-0.5f, 0}, {.layer = 5});
         s.step(2);
         s.get("B")->setLayer(5);  // now it may touch A: the contact begins
         s.step(2);
       },
       {"1 A solid C party C", "1 C solid A party A", "1 B solid C party C", "1 C solid B party B",
        "3 A solid B party B", "3 B solid A party A"}},
      {"createdOverlapping",
       [](Scene& s) {
         s.add("A", {0, 0});
         s.step(2);
         // The first two frames are over by now, so the contact begins in frame 3, the first phase
         // that sees B.
         s.add("B", {0.5f, 0});
         s.step(2);
       },
       {"3 A solid B party B", "3 B solid A party A"}},
      {"switchedOnOverlapping",
       [](Scene& s) {
         s.add("A", {0, 0});
         s.add("B", {0.5f, 0});
         // B is off in frames 1 and 2, on in 3, off in 4 and on in 5. Switching off ends the
         // contact, so each return is a new one.
         s.collider("B").setEnabled(false);
         s.step(2);
         s.collider("B").setEnabled(true);
         s.step();
         s.collider("B").setEnabled(false);
         s.step();
         s.collider("B").setEnabled(true);
         s.step();
       },
       {"3 A solid B party B", "3 B solid A party A", "5 A solid B party B", "5 B solid A party A"}},
      {"switchedOffAndOnBetweenPhasesBeginsAgain",
       [](Scene& s) {
         s.add("A", {0, 0});
         s.add("B", {0.5f, 0});
         s.step();
         // No phase runs between the two calls, so comparing the state at two phases would show no
         // change. The contact must still count as ended and begin again in frame 2.
         s.collider("B").setEnabled(false);
         s.collider("B").setEnabled(true);
         s.step(2);
       },
       {"1 A solid B party B", "1 B solid A party A", "2 A solid B party B", "2 B solid A party A"}},
      {"entityActivatedOverlapping",
       [](Scene& s) {
         s.add("A", {0, 0}, {.trigger = true});
         s.add("B", {0.5f, 0});
         // An inactive entity takes its collider out just as a disabled collider does.
         s.get("B")->setActive(false);
         s.step(2);
         s.get("B")->setActive(true);
         s.step(2);
       },
       {"3 A trigger B", "3 B trigger A"}},
      {"switchedOffBehaviourHearsNothing",
       [](Scene& s) {
         s.add("A", {0, 0});
         s.add("B", {0.5f, 0});
         // Only the recorder is off. A's collider still takes part, so B hears of the contact.
         s.recorder("A").setEnabled(false);
         s.step(2);
       },
       {"1 B solid A party A"}},
      // A destroyed entity stays until the end of the frame: every contact that
      // begins in that frame still reaches both sides, none after it.
      {"destroyedInsideItsOwnHookStillMeetsTheRest",
       // A shot that removes itself on its first contact hits both targets it overlaps.
       [](Scene& s) {
         s.add("E1", {0, 0});
         s.add("E2", {0.4f, 0});
         // The shot overlaps both targets at once: its centre is about 0.54 from each, and the
         // radii add up to 1.3.
         s.add("Shot", {0.2f, 0.5f}, {.radius = 0.3f, .trigger = true});
         // The action runs on both contacts, so the shot is queued for removal a second time. That
         // must do no harm.
         s.recorder("Shot").then = [](ContactRecorder& self, Collider&) { self.world().destroy(&self.entity()); };
         s.step(3);
       },
       {"1 E1 trigger Shot", "1 Shot trigger E1", "1 E2 trigger Shot", "1 Shot trigger E2", "1 E1 solid E2 party E2",
        "1 E2 solid E1 party E1"}},
      {"otherDestroyedInsideHookStillHearsIt",
       [](Scene& s) {
         s.add("A", {0, 0});
         s.add("B", {1.5f, 0});
         s.add("C", {-1.5f, 0});
         s.recorder("A").then = [](ContactRecorder& self, Collider& other) {
           // The name check keeps C out of it, as A's hook runs for both neighbours.
           if (other.entity().name() == "B") self.world().destroy(&other.entity());
         };
         s.step(3);
       },
       {"1 A solid B party B", "1 B solid A party A", "1 A solid C party C", "1 C solid A party A"}},
      {"parentOfOtherDestroyedInsideHook",
       // The subtree goes at the end of the frame too: the child still hears of it.
       [](Scene& s) {
         Entity* group = s.w.create("Group");
         s.add("A", {0, 0});
         s.add("B", {1.5f, 0}, {.parent = group});
         s.recorder("A").then = [](ContactRecorder& self, Collider& other) {
           // B has a body of its own, so the party is B and not Group, but removing Group takes B
           // along.
           self.world().destroy(other.entity().parent());
         };
         s.step(2);
       },
       {"1 A solid B party B", "1 B solid A party A"}},
      {"rammerDestroyedOnFirstContactMeetsBoth",
       // Whichever side handles the contact, a ship that dies on its first ram
       // still rams the second enemy of that frame.
       [](Scene& s) {
         s.add("Ship", {0, 0});
         // The enemies are 3 apart and do not touch each other, so only the ship's contacts are
         // listed.
         s.add("E1", {0, 1.5f});
         s.add("E2", {0, -1.5f});
         // Here the enemies do the destroying, and not the ship as in the shot case above. The
         // result must not depend on which side queues the removal.
         s.recorder("E1").then = [](ContactRecorder& self, Collider& other) { self.world().destroy(&other.entity()); };
         s.recorder("E2").then = [](ContactRecorder& self, Collider& other) { self.world().destroy(&other.entity()); };
         s.step(3);
       },
       {"1 Ship solid E1 party E1", "1 E1 solid Ship party Ship", "1 Ship solid E2 party E2",
        "1 E2 solid Ship party Ship"}},
      {"destroyedEarlierInTheFrameStillMeets",
       // Queued before the physics phase of the same frame (input, start phase).
       [](Scene& s) {
         s.add("A", {0, 0});
         s.add("B", {5, 0});
         s.step();
         s.move("B", {1.5f, 0});
         s.w.system<InInputPhase>().run = [&s](World& w) {
           // The input phase comes before physics, so B is already queued for removal when the
           // contact is found in frame 2. The test for null is needed because B no longer exists
           // in frame 3.
           if (Entity* b = s.get("B"); b && w.time().frame == 2) w.destroy(b);
         };
         s.step(3);
       },
       {"2 A solid B party B", "2 B solid A party A"}},
      {"destroyQueuedBeforeTheFrameTakesNoPart",
       // Queued outside a frame (as a scene load's creation hooks do): it is gone
       // from the next frame on, though it is removed only at that frame's end.
       [](Scene& s) {
         s.add("A", {0, 0});
         s.add("B", {5, 0});
         s.step();
         s.move("B", {1.5f, 0});
         // The difference from the case above is only the moment: this call falls between two
         // frames, so frame 2 starts with B already queued and reports nothing.
         s.w.destroy(s.get("B"));
         s.step(2);
       },
       {}},
      {"switchedOffInsideHook",
       [](Scene& s) {
         s.add("A", {0, 0});
         s.add("B", {1.5f, 0});
         s.add("C", {-1.5f, 0});
         s.recorder("A").then = [](ContactRecorder& self, Collider&) {
           // Switching off works at once, unlike destroying: the contact being reported still
           // reaches B, but the one with C is dropped. The expected list relies on B being handled
           // before C.
           self.entity().get<Collider>()->setEnabled(false);
         };
         s.step(2);
       },
       {"1 A solid B party B", "1 B solid A party A"}},
      {"createdInsideHookOverlappingWaitsForNextPhase",
       [](Scene& s) {
         s.add("A", {0, 0});
         s.add("B", {1.5f, 0});
         s.recorder("A").then = [&s](ContactRecorder&, Collider& other) {
           // A also hears of N in frame 2. Without the name check it would then create yet another
           // N.
           if (other.entity().name() == "B") s.add("N", {0, 0});
         };
         s.step(3);
       },
       {"1 A solid B party B", "1 B solid A party A", "2 A solid N party N", "2 N solid A party A",
        "2 B solid N party N", "2 N solid B party B"}},
      {"otherPartyIsTheBodyRoot",
       [](Scene& s) {
         Entity* ship = s.w.create("Ship");
         ship->add<Body>();
         // An entity without a body between the hull and the ship. The search for the body root
         // has to go past it.
         Entity* mid = s.w.create("Frame", ship);
         s.add("Hull", {0, 0}, {.body = false, .parent = mid});
         s.add("Rock", {1.5f, 0});
         // Plain touches Rock but is 3 away from Hull. Having no body, it is named as the party
         // itself.
         s.add("Plain", {3, 0}, {.body = false});
         s.step(2);
       },
       {"1 Hull solid Rock party Rock", "1 Rock solid Hull party Ship", "1 Rock solid Plain party Plain",
        "1 Plain solid Rock party Rock"}},
      {"bodyAddedLaterMakesThemTouch",
       [](Scene& s) {
         Entity* group = s.w.create("Group");
         s.add("A", {0, 0}, {.body = false});
         s.add("B", {0.5f, 0}, {.body = false, .parent = group});
         s.step(2);
         // A still has no body, so this single body on B's side is what allows the pair from frame
         // 3 on.
         group->add<Body>();  // on B's parent: B now belongs to the group
         s.step(2);
       },
       {"3 A solid B party Group", "3 B solid A party A"}},
      {"movedIntoTheOtherBodyStopsTouching",
       [](Scene& s) {
         Entity* ship = s.w.create("Ship");
         ship->add<Body>();
         s.add("Hull", {0, 0}, {.body = false, .parent = ship});
         s.add("Rock", {1.5f, 0}, {.body = false});
         s.step();
         // The ship is at the origin, so Rock's place in the world is the same under it and
         // outside it. Only the change of body ends the contact in frame 2 and starts it again in
         // frame 3.
         s.get("Rock")->setParent(ship);  // same body as the hull now
         s.step();
         s.get("Rock")->setParent(nullptr);
         s.step();
       },
       {"1 Hull solid Rock party Rock", "1 Rock solid Hull party Ship", "3 Hull solid Rock party Rock",
        "3 Rock solid Hull party Ship"}},
      {"shapeEditedIntoContact",
       [](Scene& s) {
         s.add("A", {0, 0}, {.radius = 0.2f});
         s.add("B", {1.5f, 0}, {.shape = "polygon", .body = true});
         // Points are relative to the entity at x 1.5, so the leftmost corner is at 1.5, far from
         // A's radius of 0.2.
         s.collider("B").points = {{0, -1, 0}, {1, 0, 0}, {0, 1, 0}};
         s.step(2);
         s.collider("B").points[1].x = 1;  // unchanged: still apart
         // -1.4 + 1.5 puts the corner at 0.1, inside the radius of 0.2. Fields are written
         // directly, so the next phase has to notice the edit by itself.
         s.collider("B").points[0] = {-1.4f, 0, 0};  // a corner now reaches into A
         s.step(2);
         // 0.05 is less than the corner's distance of 0.1, so the contact ends in frame 5 and can
         // begin again in frame 6.
         s.collider("A").radius = 0.05f;  // apart again...
         s.step();
         s.collider("A").radius = 1;  // ...and touching once more
         s.step();
       },
       {"3 A solid B party B", "3 B solid A party A", "6 A solid B party B", "6 B solid A party A"}},
      {"farAwayOrBrokenPositionsTouchNothing",
       [](Scene& s) {
         // Not-a-number and huge coordinates must neither touch anything nor disturb the ordinary
         // pair beside them.
         s.add("Lost", {std::nanf(""), 0});
         s.add("Far", {1e30f, -1e30f});
         s.add("Near", {0, 0});
         s.add("Next", {1.5f, 0});
         s.step(2);
       },
       {"1 Near solid Next party Next", "1 Next solid Near party Near"}},
      {"twoContactsOfOneEntityInOneFrame",
       [](Scene& s) {
         s.add("Ship", {0, 0}, {.trigger = true});
         // The bullets are 3 apart with radii of 0.6, so they miss each other, while each overlaps
         // the ship.
         s.add("Bullet1", {1.5f, 0}, {.radius = 0.6f});
         s.add("Bullet2", {-1.5f, 0}, {.radius = 0.6f});
         s.step(2);
       },
       {"1 Ship trigger Bullet1", "1 Bullet1 trigger Ship", "1 Ship trigger Bullet2", "1 Bullet2 trigger Ship"}},
      // Contacts follow game time: none begins at time scale 0.
      {"frozenBeginsNothingUntilTimeResumes",
       [](Scene& s) {
         // Frames are still counted at time scale 0, so three frozen steps put the first contact
         // in frame 4.
         s.w.setTimeScale(0);
         s.add("A", {0, 0});
         s.add("B", {1.5f, 0});
         s.step(3);
         s.w.setTimeScale(1);
         s.step(2);
       },
       {"4 A solid B party B", "4 B solid A party A"}},
      {"overlapStartedWhileFrozenBeginsOnceOnResume",
       [](Scene& s) {
         s.add("A", {0, 0}, {.trigger = true});
         s.add("B", {5, 0});
         s.step();
         s.w.setTimeScale(0);
         for (float x : {3.f, 1.5f, 1.f}) {  // grows or moves into it by per-frame steps
           s.move("B", {x, 0});
           s.step();
         }
         // Any time scale above 0 resumes contacts, not only 1. The overlap has existed since
         // frame 3 but is reported in frame 5, the first one that runs.
         s.w.setTimeScale(0.5f);
         s.step(3);
       },
       {"5 A trigger B", "5 B trigger A"}},
      {"overlapStartedAndEndedWhileFrozenNeverBegins",
       [](Scene& s) {
         s.add("A", {0, 0});
         s.add("B", {5, 0});
         s.step();
         s.w.setTimeScale(0);
         s.move("B", {1.5f, 0});
         s.step(2);
         // B is gone again before time resumes, so the overlap leaves no trace.
         s.move("B", {5, 0});
         s.step();
         s.w.setTimeScale(1);
         s.step(2);
       },
       {}},
      {"contactFromBeforeTheFreezeDoesNotBeginAgain",
       [](Scene& s) {
         s.add("A", {0, 0});
         s.add("B", {1.5f, 0});
         s.step();
         s.w.setTimeScale(0);
         // The contact from frame 1 has to be remembered through the frozen frames, or it would
         // look new in frame 5.
         s.step(3);
         s.w.setTimeScale(1);
         s.step(2);
       },
       {"1 A solid B party B", "1 B solid A party A"}},
  };
  return cases;
}

// GoogleTest finds this by its signature and prints the name of the case in place of the raw bytes
// of the struct.
void PrintTo(const ContactCase& c, std::ostream* os) { *os << c.name; }

class Contacts : public ::testing::TestWithParam<ContactCase> {};

TEST_P(Contacts, HooksMatch) {
  const ContactCase& c = GetParam();
  Scene s;
  c.script(s);
  std::vector<std::string> got = s.log, want = c.expected;
  // Both lists are sorted because the order of hooks within a frame is not promised. Repeats still
  // count, so a contact reported twice fails.
  std::sort(got.begin(), got.end());
  std::sort(want.begin(), want.end());
  EXPECT_EQ(got, want);
}

INSTANTIATE_TEST_SUITE_P(Cases, Contacts, ::testing::ValuesIn(ContactCases()),
                         [](const auto& i) { return std::string(i.param.name); });

// ---------------------------------------------------------------------------
// Shapes under transforms: a target collider and a tiny probe circle at a world
// point; the probe touches the target or not.

struct ShapeCase {
  const char* name;
  std::string shape;
  Vec2 size{1, 1};
  float radius = 0.5f;
  std::vector<Vec3> points{};
  Vec2 offset{0, 0};
  Vec3 position{0, 0, 0};
  float rotation = 0;
  Vec3 scale{1, 1, 1};
  // The parent's scale applies after the child's rotation. For the triangle turned by 90 under a
  // parent scaled 2 in x, the far corners are (-4, 0) and (0, 2). Scaling first would give (-2, 0)
  // and (0, 4), and the two probes of those cases would swap their answers.
  Vec3 parentScale{1, 1, 1};
  float parentRotation = 0;
  // In world units, while the position above is local to the parent.
  Vec2 probe;
  bool touches;
};

const std::vector<Vec3> kTriangle{{0, 0, 0}, {2, 0, 0}, {0, 2, 0}};
// The same triangle wound the other way. Both windings must work, and a mirroring scale turns one
// into the other.
const std::vector<Vec3> kTriangleClockwise{{0, 0, 0}, {0, 2, 0}, {2, 0, 0}};

void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.name; }

class Shapes : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(Shapes, ProbeTouchesOrNot) {
  const ShapeCase& c = GetParam();
  Scene s;
  Entity* parent = s.w.create("Parent");
  parent->setLocalScale(c.parentScale);
  parent->setLocalRotation(c.parentRotation);
  Entity* target = s.add("Target", {c.position.x, c.position.y}, {.parent = parent});
  target->setLocalRotation(c.rotation);
  target->setLocalScale(c.scale);
  auto& col = *target->get<Collider>();
  col.shape = c.shape;
  col.size = c.size;
  col.radius = c.radius;
  col.points = c.points;
  col.offset = c.offset;
  // The probe has a radius of 0.01, so it reaches that far past its centre. The close cases take
  // this into account.
  Entity* probe = s.add("Probe", c.probe, {.radius = 0.01f});
  s.step();
  EXPECT_TRUE(s.w.takeErrors().empty());
  // Asks for the state after the phase rather than reading the log, so a case needs nothing but
  // yes or no.
  EXPECT_EQ(s.physics().touching(col, *probe->get<Collider>()), c.touches);
}

// Most cases come in pairs, one probe just inside and one just outside, so a transform that is
// skipped fails one of them. For the unit box turned by 45 the edge is 0.5 from the centre along
// the diagonal. A probe at 0.3571 in x and y is 0.505 out and reaches 0.495, a touch; at 0.3642 it
// is 0.515 out and reaches only 0.505, a miss.
INSTANTIATE_TEST_SUITE_P(
    Cases, Shapes,
    ::testing::Values(
        ShapeCase{.name = "boxInside", .shape = "box", .size = {2, 1}, .probe = {0.95f, 0}, .touches = true},
        ShapeCase{.name = "boxAbove", .shape = "box", .size = {2, 1}, .probe = {0, 0.6f}, .touches = false},
        // Box2D pads polygons with a skin; the test must not.
        // Turned, so the boxes' bounds overlap: the probe sits 0.005 off the edge.
        ShapeCase{.name = "boxGapSmallerThanASkin", .shape = "box", .rotation = 45, .probe = {0.3642f, 0.3642f}, .touches = false},
        ShapeCase{.name = "boxRotatedEdgeTouched", .shape = "box", .rotation = 45, .probe = {0.3571f, 0.3571f}, .touches = true},
        ShapeCase{.name = "boxRotatedAlong", .shape = "box", .size = {2, 1}, .rotation = 90, .probe = {0, 0.95f}, .touches = true},
        ShapeCase{.name = "boxRotatedAcross", .shape = "box", .size = {2, 1}, .rotation = 90, .probe = {0.95f, 0}, .touches = false},
        ShapeCase{.name = "boxScaledWide", .shape = "box", .scale = {3, 1, 1}, .probe = {1.45f, 0}, .touches = true},
        ShapeCase{.name = "boxScaledWideNotTall", .shape = "box", .scale = {3, 1, 1}, .probe = {0, 0.6f}, .touches = false},
        // The corner of a diagonal bar's bounding box is empty.
        ShapeCase{.name = "boxDiagonalEmptyCorner", .shape = "box", .size = {4, 0.2f}, .rotation = 45, .probe = {1, -1}, .touches = false},
        ShapeCase{.name = "boxDiagonalOnBar", .shape = "box", .size = {4, 0.2f}, .rotation = 45, .probe = {1, 1}, .touches = true},
        ShapeCase{.name = "boxOffsetTurnsWithEntity", .shape = "box", .offset = {2, 0}, .rotation = 90, .probe = {0, 2}, .touches = true},
        ShapeCase{.name = "boxOffsetNotLeftBehind", .shape = "box", .offset = {2, 0}, .rotation = 90, .probe = {2, 0}, .touches = false},
        ShapeCase{.name = "boxOffsetScaled", .shape = "box", .offset = {2, 0}, .scale = {2, 2, 1}, .probe = {4.9f, 0}, .touches = true},
        // Canvas units: a 10 x 10 box at x 50 under a 0.1 parent spans 4.5..5.5.
        ShapeCase{.name = "boxInCanvasUnitsEdge", .shape = "box", .size = {10, 10}, .position = {50, 0, 0}, .parentScale = {0.1f, 0.1f, 1}, .probe = {5.48f, 0}, .touches = true},
        ShapeCase{.name = "boxInCanvasUnitsBeyond", .shape = "box", .size = {10, 10}, .position = {50, 0, 0}, .parentScale = {0.1f, 0.1f, 1}, .probe = {5.6f, 0}, .touches = false},
        ShapeCase{.name = "boxParentRotated", .shape = "box", .size = {2, 1}, .position = {3, 0, 0}, .parentRotation = 90, .probe = {0, 3.95f}, .touches = true},
        ShapeCase{.name = "boxParentRotatedNotUnturned", .shape = "box", .size = {2, 1}, .position = {3, 0, 0}, .parentRotation = 90, .probe = {3, 0}, .touches = false},
        ShapeCase{.name = "circleScaled", .shape = "circle", .scale = {3, 3, 1}, .probe = {1.45f, 0}, .touches = true},
        ShapeCase{.name = "circleScaledBeyond", .shape = "circle", .scale = {3, 3, 1}, .probe = {1.6f, 0}, .touches = false},
        ShapeCase{.name = "circleUnevenScaleTakesLarger", .shape = "circle", .scale = {1, 3, 1}, .probe = {1.45f, 0}, .touches = true},
        ShapeCase{.name = "circleParentScale", .shape = "circle", .radius = 5, .position = {20, 0, 0}, .parentScale = {0.1f, 0.1f, 1}, .probe = {2.45f, 0}, .touches = true},
        ShapeCase{.name = "circleParentScaleBeyond", .shape = "circle", .radius = 5, .position = {20, 0, 0}, .parentScale = {0.1f, 0.1f, 1}, .probe = {2.6f, 0}, .touches = false},
        ShapeCase{.name = "circleOffsetRotatedScaled", .shape = "circle", .offset = {1, 0}, .rotation = 90, .scale = {2, 2, 1}, .probe = {0, 2.95f}, .touches = true},
        ShapeCase{.name = "circleOffsetRotatedScaledNotAtOffset", .shape = "circle", .offset = {1, 0}, .rotation = 90, .scale = {2, 2, 1}, .probe = {2, 0}, .touches = false},
        ShapeCase{.name = "polygonInside", .shape = "polygon", .points = kTriangle, .probe = {0.5f, 0.5f}, .touches = true},
        ShapeCase{.name = "polygonPastHypotenuse", .shape = "polygon", .points = kTriangle, .probe = {1.1f, 1.1f}, .touches = false},
        ShapeCase{.name = "polygonClockwise", .shape = "polygon", .points = kTriangleClockwise, .probe = {0.5f, 0.5f}, .touches = true},
        ShapeCase{.name = "polygonClockwisePast", .shape = "polygon", .points = kTriangleClockwise, .probe = {1.1f, 1.1f}, .touches = false},
        ShapeCase{.name = "polygonRotated", .shape = "polygon", .points = kTriangle, .rotation = 180, .probe = {-0.5f, -0.5f}, .touches = true},
        ShapeCase{.name = "polygonRotatedNotUnturned", .shape = "polygon", .points = kTriangle, .rotation = 180, .probe = {0.5f, 0.5f}, .touches = false},
        ShapeCase{.name = "polygonMirrored", .shape = "polygon", .points = kTriangle, .scale = {-1, 1, 1}, .probe = {-0.5f, 0.5f}, .touches = true},
        ShapeCase{.name = "polygonMirroredNotUnmirrored", .shape = "polygon", .points = kTriangle, .scale = {-1, 1, 1}, .probe = {0.5f, 0.5f}, .touches = false},
        ShapeCase{.name = "polygonScaledUneven", .shape = "polygon", .points = kTriangle, .scale = {2, 0.5f, 1}, .probe = {3, 0.2f}, .touches = true},
        ShapeCase{.name = "polygonScaledUnevenPast", .shape = "polygon", .points = kTriangle, .scale = {2, 0.5f, 1}, .probe = {0.2f, 1.5f}, .touches = false},
        ShapeCase{.name = "polygonRotatedThenUnevenParent", .shape = "polygon", .points = kTriangle, .rotation = 90, .parentScale = {2, 1, 1}, .probe = {-3, 0.1f}, .touches = true},
        ShapeCase{.name = "polygonRotatedThenUnevenParentPast", .shape = "polygon", .points = kTriangle, .rotation = 90, .parentScale = {2, 1, 1}, .probe = {-0.5f, 1.8f}, .touches = false}),
    [](const auto& i) { return std::string(i.param.name); });

// Fields that make no usable shape: one error naming the entity, no contacts.
struct BadShapeCase {
  const char* name;
  std::string shape;
  Vec2 size{1, 1};
  float radius = 0.5f;
  std::vector<Vec3> points{};
  // A part of the expected message, without the path of the entity, which is checked separately.
  const char* error;
};

void PrintTo(const BadShapeCase& c, std::ostream* os) { *os << c.name; }

class BadShapes : public ::testing::TestWithParam<BadShapeCase> {};

TEST_P(BadShapes, ReportedOnceAndTouchNothing) {
  const BadShapeCase& c = GetParam();
  Scene s;
  // A parent is needed to see that the error gives the path Holder/Odd and not just the name.
  Entity* holder = s.w.create("Holder");
  Entity* e = s.add("Odd", {0, 0}, {.parent = holder});
  auto& col = *e->get<Collider>();
  col.shape = c.shape;
  col.size = c.size;
  col.radius = c.radius;
  col.points = c.points;
  // Placed right on top of the odd shape, so an empty log shows that the shape was left out.
  s.add("Probe", {0, 0}, {.radius = 0.5f});
  s.step(3);
  auto errors = s.w.takeErrors();
  // Three phases have run, and each met the same bad fields, but the error may appear only once.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("Holder/Odd"), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find(c.error), std::string::npos) << errors[0];
  EXPECT_TRUE(s.log.empty());
  // Fixed fields take effect on the next phase.
  col.shape = "circle";
  col.radius = 0.5f;
  s.step();
  // One contact, heard by both sides.
  EXPECT_EQ(s.log.size(), 2u);
}

// The tiny box has sides above 0, but their product, 1e-60, is too small for a float. The last
// polygon is convex with nine real corners, so none of them can be dropped to make it fit.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadShapes,
    ::testing::Values(
        BadShapeCase{.name = "unknownShape", .shape = "hexagon", .error = "unknown shape \"hexagon\""},
        BadShapeCase{.name = "flatBox", .shape = "box", .size = {2, 0}, .error = "box size"},
        BadShapeCase{.name = "tinyBox", .shape = "box", .size = {1e-30f, 1e-30f}, .error = "too small to have an area"},
        BadShapeCase{.name = "zeroCircle", .shape = "circle", .radius = 0, .error = "circle radius"},
        BadShapeCase{.name = "twoPointPolygon", .shape = "polygon", .points = {{0, 0, 0}, {1, 0, 0}}, .error = "at least 3 points"},
        BadShapeCase{.name = "polygonOnALine", .shape = "polygon", .points = {{0, 0, 0}, {1, 1, 0}, {2, 2, 0}}, .error = "no area"},
        BadShapeCase{.name = "polygonTooManyCorners", .shape = "polygon",
                     .points = {{1, 0, 0}, {0.8f, 0.6f, 0}, {0.3f, 0.95f, 0}, {-0.3f, 0.95f, 0}, {-0.8f, 0.6f, 0},
                                {-1, 0, 0}, {-0.8f, -0.6f, 0}, {-0.3f, -0.95f, 0}, {0.3f, -0.95f, 0}},
                     .error = "9 corners"}),
    [](const auto& i) { return std::string(i.param.name); });

// ---------------------------------------------------------------------------
// The layer file, read through the world's assets.

struct LayerFileCase {
  const char* name;
  const char* text;  // nullptr: no file
  const char* error; // nullptr: none expected
  // True for each faulty file, even the one that lists [8, 9] correctly before a bad entry: a file
  // with an error is ignored as a whole and all layers go on colliding.
  bool eightMeetsNine;
};

void PrintTo(const LayerFileCase& c, std::ostream* os) { *os << c.name; }

class LayerFile : public ::testing::TestWithParam<LayerFileCase> {};

TEST_P(LayerFile, LoadsOrSaysWhy) {
  const LayerFileCase& c = GetParam();
  namespace fs = std::filesystem;
  // Each case has its own folder, so cases that run at the same time do not meet. Whatever an
  // aborted run left there is removed first.
  fs::path dir = fs::path(::testing::TempDir()) / (std::string("nh_layers_") + c.name);
  fs::remove_all(dir);
  fs::create_directories(dir);
  // The stream is a temporary and closes at the end of this statement, so the text is on disk
  // before the assets look for it.
  if (c.text) std::ofstream(dir / "physics.json") << c.text;
  Assets assets({dir});
  Scene s;
  assets.attach(s.w);
  s.add("A", {0, 0}, {.layer = 8});
  s.add("B", {0.5f, 0}, {.layer = 9});
  s.step(2);
  auto errors = s.w.takeErrors();
  if (c.error) {
    ASSERT_EQ(errors.size(), 1u) << "one line, once";
    EXPECT_NE(errors[0].find("physics.json"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(c.error), std::string::npos) << errors[0];
  } else {
    // The message is built only if the check fails, and then there is an errors[0] to print.
    EXPECT_TRUE(errors.empty()) << errors[0];
  }
  EXPECT_EQ(s.physics().layers().collides(8, 9), c.eightMeetsNine);
  // The file is tested by its effect as well as its content: A and B overlap, so they give two
  // lines or none.
  EXPECT_EQ(s.log.size(), c.eightMeetsNine ? 2u : 0u);
  fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LayerFile,
    ::testing::Values(LayerFileCase{"noFile", nullptr, nullptr, true},
                      LayerFileCase{"ignoredPair", R"({"ignore": [[9, 8]]})", nullptr, false},
                      LayerFileCase{"otherPairIgnored", R"({"ignore": [[8, 8], [3, 9]]})", nullptr, true},
                      LayerFileCase{"emptyList", R"({"ignore": []})", nullptr, true},
                      LayerFileCase{"brokenJson", R"({"ignore": [[8, 9])", "physics.json", true},
                      LayerFileCase{"layerOutOfRange", R"({"ignore": [[8, 9], [8, 32]]})", "ignore[1][1]: layer 32 is outside 0..31", true},
                      LayerFileCase{"notAPair", R"({"ignore": [[8, 9, 10]]})", "ignore[0]: expected a pair", true},
                      LayerFileCase{"layerAsText", R"({"ignore": [["8", 9]]})", "ignore[0][0]: expected a layer number", true},
                      LayerFileCase{"unknownKey", R"({"ignore": [], "collide": []})", "unknown key \"collide\"", true},
                      LayerFileCase{"notAnObject", R"([[8, 9]])", "expected an object", true}),
    [](const auto& i) { return std::string(i.param.name); });

TEST(LayerFile, TheGamesOwnFileLoads) {
  Assets assets({NH_DEFAULT_ASSETS});
  Scene s;
  assets.attach(s.w);
  // A missing file is no error, as the noFile case shows, so without this check the test would
  // pass with nothing to load.
  ASSERT_TRUE(assets.file("physics.json"));
  // No step runs in this test. The layers are asked for directly, so that a complaint about the
  // file can come up.
  s.physics().layers();
  EXPECT_EQ(s.w.takeErrors(), std::vector<std::string>{});
}

// ---------------------------------------------------------------------------
// The broad phases must find exactly the same contacts: a crowd of mixed shapes,
// sizes (some huge), bodies shared and missing, and layers, moving for a while.

// With far set, two more shapes touch each other a hundred thousand canvas units
// away: the grid spans both places and keeps only the cells in use.
std::vector<std::string> CrowdLog(BroadPhase broad, int* overlapsSeen, bool far = false, size_t* mostBoxTests = nullptr) {
  Scene s;
  s.physics().setBroadPhase(broad);
  LayerMatrix m;
  m.setCollides(1, 2, false);
  m.setCollides(3, 3, false);
  s.physics().setLayers(m);
  // A fixed seed gives each broad phase the same crowd. The crowd depends on the order of the
  // draws, so no draw may depend on the broad phase.
  std::mt19937 rng(7);
  auto uni = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); };
  Entity* canvas = s.w.create("Canvas");
  // Positions and sizes below are in canvas units, a tenth of a world unit.
  canvas->setLocalScale({0.1f, 0.1f, 1});
  std::vector<Entity*> shared;
  for (int i = 0; i < 6; ++i) {
    Entity* b = s.w.create("Group" + std::to_string(i), canvas);
    b->add<Body>();
    shared.push_back(b);
  }
  std::vector<std::pair<Entity*, Vec2>> movers;
  for (int i = 0; i < 400; ++i) {
    int kind = i % 3;
    Spec spec;
    spec.shape = kind == 0 ? "circle" : kind == 1 ? "box" : "polygon";
    // Only circles use the radius, so the huge ones are those with i = 0, 150 and 300. The long
    // boxes of the next line are i = 1, 151 and 301.
    spec.radius = i % 50 == 0 ? uni(15, 30) : uni(0.3f, 1.5f);
    spec.size = i % 50 == 1 ? Vec2{uni(20, 40), uni(1, 3)} : Vec2{uni(0.5f, 3), uni(0.5f, 3)};
    spec.trigger = i % 4 == 0;
    spec.body = i % 7 != 0;
    spec.layer = int(rng() % 5);
    // A shape joins a group's body only if it has none of its own, which takes a multiple of both
    // 7 and 11, such as 77. The other children of a group keep their own body.
    spec.parent = i % 11 == 0 ? shared[rng() % shared.size()] : canvas;
    Entity* e = s.add(fmt::format("c{}", i), {uni(-60, 60), uni(-35, 35)}, spec);
    if (kind == 2) {
      float r = uni(0.4f, 1.6f);
      std::vector<Vec3> pts;
      // Gives 3 to 8 corners; nine are refused, as the bad shapes above show.
      int n = 3 + int(rng() % 6);
      for (int k = 0; k < n; ++k) {
        // Corners evenly spaced on a circle make a convex polygon that has an area.
        float a = 2 * kPi * k / n;
        pts.push_back({r * std::cos(a), r * std::sin(a), 0});
      }
      e->get<Collider>()->points = pts;
    }
    e->setLocalRotation(uni(0, 360));
    movers.push_back({e, {uni(-2, 2), uni(-2, 2)}});
  }
  if (far) {
    // The two are about 1.4 canvas units apart with radii of 1, so they touch from the first frame
    // and stay in contact.
    s.add("Far1", {1e5f, 0}, {.parent = canvas});
    s.add("Far2", {1e5f + 1, 1}, {.parent = canvas});
  }
  *overlapsSeen = 0;
  if (mostBoxTests) *mostBoxTests = 0;
  for (int frame = 0; frame < 40; ++frame) {
    s.step();
    *overlapsSeen += int(s.physics().overlapCount());
    // Over the limit some pairs are left out, and then the broad phases could rightly differ. The
    // comparison needs the crowd to stay below it.
    EXPECT_FALSE(s.physics().overBudgetLastPhase());
    if (mostBoxTests) *mostBoxTests = std::max(*mostBoxTests, s.physics().boxTestsLastPhase());
    for (auto& [e, v] : movers) {
      Vec3 p = e->localPosition();
      e->setLocalPosition({p.x + v.x, p.y + v.y, 0});
      // Turning the shapes as well changes the bounds of boxes and polygons from frame to frame.
      e->setLocalRotation(e->localRotation() + v.x * 10);
      if (std::fabs(p.x) > 60) v.x = -v.x;
      if (std::fabs(p.y) > 35) v.y = -v.y;
    }
  }
  // The broad phases may find the pairs of a frame in different orders, so only the sorted lists
  // can be compared.
  std::sort(s.log.begin(), s.log.end());
  return s.log;
}

TEST(BroadPhases, AgreeOnEveryContact) {
  for (bool far : {false, true}) {
    SCOPED_TRACE(far ? "with two far away" : "together");
    int overlapsGrid = 0, overlapsTree = 0, overlapsAll = 0;
    size_t gridBoxTests = 0;
    // Comparing each pair is the simplest method and serves as the reference for the other two.
    auto all = CrowdLog(BroadPhase::AllPairs, &overlapsAll, far);
    auto grid = CrowdLog(BroadPhase::Grid, &overlapsGrid, far, &gridBoxTests);
    auto tree = CrowdLog(BroadPhase::Tree, &overlapsTree, far);
    // Three empty logs would agree as well, so the reference has to contain enough contacts.
    ASSERT_GT(all.size(), 500u) << "the crowd should meet a lot";
    EXPECT_EQ(grid, all);
    EXPECT_EQ(tree, all);
    // The log shows only where contacts begin. The sum of overlaps over all frames also catches
    // one that ends too early or too late.
    EXPECT_EQ(overlapsGrid, overlapsAll);
    EXPECT_EQ(overlapsTree, overlapsAll);
    EXPECT_EQ(std::count(all.begin(), all.end(), "1 Far1 solid Far2 party Far2"), far ? 1 : 0);
    // Far away shapes must not make the crowd share a few big cells.
    EXPECT_LT(gridBoxTests, 10000u);
  }
}

// The dump shows how many contacts each collider is in.
TEST(PhysicsQueries, CountsFollowOverlaps) {
  Scene s;
  s.add("A", {0, 0});
  s.add("B", {1.5f, 0});
  s.add("C", {-1.5f, 0});
  s.step();
  // A meets B and C, which are 3 apart and do not meet each other: two contacts, counted 2 for A
  // and 1 for B.
  EXPECT_EQ(s.physics().overlapCount(), 2u);
  EXPECT_EQ(s.physics().overlapsOf(s.collider("A")), 2);
  EXPECT_EQ(s.physics().overlapsOf(s.collider("B")), 1);
  JsonStateWriter w;
  // The collider writes only its own entries, so the caller has to open and close the object
  // around them.
  w.beginObject();
  s.collider("A").dumpState(w);
  w.endObject();
  EXPECT_EQ(w.take()["touching"], 2);
  s.collider("C").setEnabled(false);
  // No step has run since C was switched off. The queries must already leave it out and still keep
  // the contact with B.
  EXPECT_EQ(s.physics().overlapsOf(s.collider("A")), 1);
  EXPECT_FALSE(s.physics().touching(s.collider("A"), s.collider("C")));
  EXPECT_TRUE(s.physics().touching(s.collider("A"), s.collider("B")));
  // A new collider takes the freed place before the next phase: it is in no contact.
  s.add("D", {40, 0});
  EXPECT_EQ(s.physics().overlapsOf(s.collider("D")), 0);
  EXPECT_EQ(s.physics().overlapsOf(s.collider("A")), 1);
  EXPECT_EQ(s.physics().overlapsOf(s.collider("B")), 1);
  s.step();
  EXPECT_EQ(s.physics().overlapsOf(s.collider("D")), 0);
  EXPECT_EQ(s.physics().overlapCount(), 1u);
}

// ---------------------------------------------------------------------------
// Crowds on one spot: the work of a phase stays bounded.

struct Crowd {
  // Like the scene's own add, but with counters in place of the log, since a log of tens of
  // thousands of contacts would be slow to compare. Shapes are always circles here, so the shape
  // and size of a Spec have no effect.
  Scene s;
  std::map<std::pair<uint32_t, uint32_t>, int> seen;
  std::vector<Entity*> members;

  Entity* add(const std::string& name, Vec2 pos, Spec spec) {
    Entity* e = s.w.create(name, spec.parent);
    e->setLocalPosition({pos.x, pos.y, 0});
    e->setLayer(spec.layer);
    if (spec.body) e->add<Body>();
    auto* c = e->add<Collider>();
    c->shape = "circle";
    c->radius = spec.radius;
    c->trigger = spec.trigger;
    e->add<PairCounter>()->seen = &seen;
    return e;
  }
  // count circles of radius 1 within 0.5 of the origin: each overlaps all the others.
  void pile(int count, Spec spec) {
    // Two members are at most 1.41 apart, the diagonal of the square they are drawn from, and
    // touch below 2. So each really meets all the others wherever the rules allow it.
    std::mt19937 rng(11);
    auto uni = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); };
    for (int i = 0; i < count; ++i) members.push_back(add(fmt::format("p{}", i), {uni(-0.5f, 0.5f), uni(-0.5f, 0.5f)}, spec));
  }
};

// Shapes that may not touch each other, all on one spot, and three probes that
// meet every one of them: each pile member is compared with the probes only.
struct ApartCase {
  const char* name;
  Spec pile;
  // Puts the whole pile under one entity with a body. It works only if the members have none of
  // their own, so such a case also sets body to false.
  bool sharedBody = false;
};

void PrintTo(const ApartCase& c, std::ostream* os) { *os << c.name; }

class PileApart : public ::testing::TestWithParam<ApartCase> {};

TEST_P(PileApart, ComparesOnlyWhatMayTouch) {
  // A pile of 10,000 has 49,995,000 pairs within itself. The three probes add 30,000 true
  // contacts, which is below the limit on held pairs.
  constexpr int kPile = 10000, kProbes = 3;
  Crowd c;
  LayerMatrix m;
  m.setCollides(0, 0, false);  // as the game's default layer
  // The probes overlap one another too. Keeping their layer from meeting itself leaves exactly one
  // contact per member and probe.
  m.setCollides(1, 1, false);
  c.s.physics().setLayers(m);
  Spec pile = GetParam().pile;
  if (GetParam().sharedBody) {
    pile.parent = c.s.w.create("Ship");
    pile.parent->add<Body>();
  }
  c.pile(kPile, pile);
  for (int i = 0; i < kProbes; ++i) c.add(fmt::format("probe{}", i), {0.1f * i, 0}, {.trigger = true, .layer = 1});
  // The second frame holds the same contacts, so it checks that keeping them costs no more than
  // finding them.
  for (int frame = 0; frame < 2; ++frame) {
    c.s.step();
    EXPECT_FALSE(c.s.physics().overBudgetLastPhase());
    EXPECT_EQ(c.s.physics().overlapCount(), size_t(kPile * kProbes));
    // At most twice the true contacts, or 60,000 comparisons. Even a small share of the pairs
    // inside the pile would go past that.
    EXPECT_LE(c.s.physics().boxTestsLastPhase(), size_t(2 * kPile * kProbes)) << "compared pairs that may not touch";
  }
  EXPECT_EQ(c.seen.size(), size_t(kPile * kProbes));
  EXPECT_TRUE(c.s.w.takeErrors().empty());
}

// Four reasons why a pile may not touch itself: a layer that ignores itself, with triggers and
// with solids, no bodies at all, and one shared body. Layer 2 does meet itself, so in the middle
// two cases only the bodies keep the members apart.
INSTANTIATE_TEST_SUITE_P(
    Cases, PileApart,
    ::testing::Values(ApartCase{"layerIgnoresItself", {.trigger = true, .layer = 0}},
                      ApartCase{"bodiless", {.trigger = true, .body = false, .layer = 2}},
                      ApartCase{"oneBody", {.body = false, .layer = 2}, true},
                      ApartCase{"solidBodiesOnTheDefaultLayer", {.layer = 0}}),
    [](const auto& i) { return std::string(i.param.name); });

// Shapes that all meet: n(n-1)/2 true contacts, more than a phase holds. The
// ones held are kept until they end, the rest begin once there is room, and
// none is reported twice.
TEST(PileMeeting, HoldsAtMostTheBoundAndReportsEachContactOnce) {
  constexpr int kPile = 600;  // 179,700 overlapping pairs
  constexpr size_t kMax = PhysicsSystem::kMaxPairs;
  // Makes sure that the pile stays well over the limit if the limit is ever raised; otherwise the
  // test would no longer reach it.
  static_assert(size_t(kPile) * (kPile - 1) / 2 > 2 * kMax);
  Crowd c;
  c.pile(kPile, {.trigger = true});
  c.s.step();
  PhysicsSystem& ph = c.s.physics();
  EXPECT_TRUE(ph.overBudgetLastPhase());
  EXPECT_EQ(ph.overlapCount(), kMax);
  EXPECT_EQ(ph.begunLastPhase(), kMax);
  // The exact tests are bounded as well, so the phase has to stop looking when it is full rather
  // than test all 179,700 pairs and drop the rest.
  EXPECT_LE(ph.exactTestsLastPhase(), 2 * kMax);
  auto errors = c.s.w.takeErrors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("more than 65536 overlapping pairs"), std::string::npos) << errors[0];

  // While the pile stands, the same contacts are held: none ends, none begins.
  for (int frame = 0; frame < 3; ++frame) {
    // All members move by the same step, so each overlap remains while each shape has changed.
    // Held contacts must survive this and not be swapped for waiting ones.
    for (Entity* e : c.members) e->setLocalPosition(e->localPosition() + Vec3{0.01f, 0, 0});
    c.s.step();
    EXPECT_EQ(ph.overlapCount(), kMax);
    EXPECT_EQ(ph.begunLastPhase(), 0u);
  }
  EXPECT_TRUE(c.s.w.takeErrors().empty()) << "said once";

  // The pile thins out to 200 that stay: their 19,900 contacts are all held now,
  // those that had no room beginning late, each once.
  constexpr int kStay = 200;
  // Members sent away are 5 apart and have radius 1, so they touch neither each other nor those
  // that stay.
  for (int i = kStay; i < kPile; ++i) c.members[i]->setLocalPosition({100.f + 5 * i, 0, 0});
  // Two steps give the waiting contacts a phase in which the room left by the ended ones is free.
  c.s.step(2);
  EXPECT_FALSE(ph.overBudgetLastPhase());
  // 200 * 199 / 2 = 19,900, well below the limit, so nothing may be missing any more.
  EXPECT_EQ(ph.overlapCount(), size_t(kStay * (kStay - 1) / 2));
  for (int i = 0; i < kStay; ++i)
    for (int j = i + 1; j < kStay; ++j) {
      const uint32_t a = c.members[i]->id(), b = c.members[j]->id();
      // The key must be ordered as PairCounter orders it, smaller id first, or the pair would not
      // be found.
      auto it = c.seen.find({std::min(a, b), std::max(a, b)});
      ASSERT_NE(it, c.seen.end()) << "never began: " << i << " " << j;
      EXPECT_EQ(it->second, 2) << "one contact, one hook a side: " << i << " " << j;
    }
  // Covers the pairs that have ended too: whatever began at any time was told once to each side.
  for (const auto& [pair, hooks] : c.seen) EXPECT_EQ(hooks, 2);
  EXPECT_TRUE(c.s.w.takeErrors().empty());
}

}  // namespace
}  // namespace nh
