// The state hash is taken as the state is walked, without building the dump: it must
// change exactly when the dump does, leaving out only what follows the clock or the
// sound device (the times; whether a voice still sounds).
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/mixer.h"
#include "engine/core/core_test_support.h"
#include "engine/core/dump.h"
#include "engine/core/state_writer.h"
#include "engine/settings/settings_store.h"
#include "engine/ui/ui.h"
#include "session/replay.h"

namespace nh {

// One field of every kind and a static of each simple kind.
class HashKinds : public Behaviour {
 public:
  int i = 1;
  float f = 0.5f;
  bool b = false;
  std::string s = "s";
  Vec2 v2{1, 2};
  Vec3 v3{1, 2, 3};
  Color c{0.5f, 0.5f, 0.5f, 1};
  EntityRef e;
  Ref<HashKinds> other;
  TemplateRef tmpl{"enemies/dart"};
  SpriteRef sprite{"ship"};
  SoundRef sound{"blip"};
  MaterialRef material{"glow"};
  SceneRef scene{"Stage1"};
  std::vector<EventBinding> events;
  std::vector<int> ints{1, 2};
  std::vector<EntityRef> refs;
  static inline int Count = 5;
  static inline float Speed = 2.5f;
  static inline bool Flag = false;
  static inline std::string Name = "start";
  static inline EntityRef Anchor;
  static void describe(Describe<HashKinds>& d) {
    d.field("i", &HashKinds::i).field("f", &HashKinds::f).field("b", &HashKinds::b).field("s", &HashKinds::s)
        .field("v2", &HashKinds::v2).field("v3", &HashKinds::v3).field("c", &HashKinds::c).field("e", &HashKinds::e)
        .field("other", &HashKinds::other).field("tmpl", &HashKinds::tmpl).field("sprite", &HashKinds::sprite)
        .field("sound", &HashKinds::sound).field("material", &HashKinds::material).field("scene", &HashKinds::scene)
        .field("events", &HashKinds::events).field("ints", &HashKinds::ints).field("refs", &HashKinds::refs)
        .method("Noop", &HashKinds::Noop)
        .staticField("Count", &HashKinds::Count).staticField("Speed", &HashKinds::Speed).staticField("Flag", &HashKinds::Flag)
        .staticField("Name", &HashKinds::Name).staticField("Anchor", &HashKinds::Anchor);
  }
  void Noop() {}
};
NH_BEHAVIOUR(HashKinds);

namespace {

using json = nlohmann::json;

// The dump as the hash must see it: the old hash's own exclusions, taken from the document.
json Covered(json d) {
  d.erase("time");
  d.erase("unscaledTime");
  for (auto& e : d["entities"])
    if (e["components"].contains("audio")) {
      e["components"]["audio"].erase("playing");
      e["components"]["audio"].erase("paused");
    }
  return d;
}

// A small world: a root with every field kind, a child, a UI element with a button and
// an image, a sound, and a settings store; statics at their process-start values
// (the test world puts them back when it ends).
struct Rig {
  coretest::TestWorld t;
  SettingsStore settings;
  Entity *root, *child, *ui;
  HashKinds* k;
  Image* image;
  Button* button;
  AudioSource* audio;
  Rig() {
    auto mixer = std::make_unique<RecordingMixer>();
    mixer->lengthOf = [](const std::string&) { return 10.f; };
    t.w.system<AudioSystem>().setMixer(std::move(mixer));
    settings.SetInt("Volume", 3);
    root = t.w.create("Root");
    child = t.w.create("Child", root);
    ui = t.w.create("Panel");
    ui->rect();
    k = root->add<HashKinds>();
    k->e = EntityRef(child);
    k->refs = {EntityRef(child)};
    k->events = {EventBinding{EntityRef(root), "HashKinds.Noop", "Root"}};
    image = ui->add<Image>();
    button = ui->add<Button>();
    audio = child->add<AudioSource>();
    audio->clip.name = "theme";
    audio->loop = true;
    t.step();
  }
  ~Rig() { SetMasterVolume(t.w, 1); }
  uint64_t hash() { return StateHash(t.w, &settings); }
  json dump() { return DumpWorld(t.w, &settings.all()); }
};

struct Change {
  const char* name;
  std::function<void(Rig&)> apply;
};

class StateHashChange : public ::testing::TestWithParam<Change> {};

// A change of one thing the dump shows changes the hash; the dump is the judge.
TEST_P(StateHashChange, ChangesTheHashAsItChangesTheDump) {
  Rig r;
  const uint64_t before = r.hash();
  const json dumped = Covered(r.dump());
  EXPECT_EQ(r.hash(), before) << "the same state hashes the same";
  GetParam().apply(r);
  ASSERT_NE(Covered(r.dump()), dumped) << "the case changes what the dump shows";
  EXPECT_NE(r.hash(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StateHashChange,
    ::testing::Values(
        Change{"IntField", [](Rig& r) { r.k->i = 2; }},
        Change{"FloatField", [](Rig& r) { r.k->f = 0.75f; }},
        Change{"FloatFieldByItsLastBit", [](Rig& r) { r.k->f = std::nextafter(r.k->f, 1.f); }},
        Change{"BoolField", [](Rig& r) { r.k->b = true; }},
        Change{"StringField", [](Rig& r) { r.k->s = "t"; }},
        Change{"StringFieldLongerByANul", [](Rig& r) { r.k->s.push_back('\0'); }},
        Change{"Vec2Field", [](Rig& r) { r.k->v2.y = 3; }},
        Change{"Vec3Field", [](Rig& r) { r.k->v3.z = 4; }},
        Change{"ColourField", [](Rig& r) { r.k->c.a = 0.5f; }},
        Change{"EntityField", [](Rig& r) { r.k->e = EntityRef(r.root); }},
        Change{"EntityFieldToNone", [](Rig& r) { r.k->e = {}; }},
        Change{"ComponentField", [](Rig& r) { r.k->other = r.k; }},
        Change{"TemplateField", [](Rig& r) { r.k->tmpl.path = "enemies/drone"; }},
        Change{"SpriteField", [](Rig& r) { r.k->sprite.name = "boss"; }},
        Change{"SoundField", [](Rig& r) { r.k->sound.name = "boom"; }},
        Change{"MaterialField", [](Rig& r) { r.k->material.name = ""; }},
        Change{"SceneField", [](Rig& r) { r.k->scene.name = "Stage2"; }},
        Change{"EventsField", [](Rig& r) { r.k->events[0].target = EntityRef(r.child); }},
        Change{"ArrayFieldElement", [](Rig& r) { r.k->ints[1] = 3; }},
        Change{"ArrayFieldLength", [](Rig& r) { r.k->ints.push_back(0); }},
        Change{"EntityArrayField", [](Rig& r) { r.k->refs.push_back(EntityRef(r.ui)); }},
        Change{"IntStatic", [](Rig& r) { HashKinds::Count = 6; }},
        Change{"FloatStatic", [](Rig& r) { HashKinds::Speed = 2.25f; }},
        Change{"BoolStatic", [](Rig& r) { HashKinds::Flag = true; }},
        Change{"StringStatic", [](Rig& r) { HashKinds::Name = "end"; }},
        Change{"EntityStatic", [](Rig& r) { HashKinds::Anchor = EntityRef(r.child); }},
        Change{"SettingValue", [](Rig& r) { r.settings.SetInt("Volume", 4); }},
        Change{"SettingAdded", [](Rig& r) { r.settings.SetInt("Music", 0); }},
        Change{"EntityName", [](Rig& r) { r.child->setName("Kid"); }},
        Change{"ParentNameInAPath", [](Rig& r) { r.root->setName("Top"); }},
        Change{"EntityTag", [](Rig& r) { r.child->setTag("Player"); }},
        Change{"EntityLayer", [](Rig& r) { r.child->setLayer(3); }},
        Change{"EntityActive", [](Rig& r) { r.child->setActive(false); }},
        Change{"EntityParent", [](Rig& r) { r.ui->setParent(r.root); }},
        Change{"EntityPosition", [](Rig& r) { r.child->setLocalPosition({0, 1, 0}); }},
        Change{"EntityRotation", [](Rig& r) { r.child->setLocalRotation(90); }},
        Change{"EntityScale", [](Rig& r) { r.child->setLocalScale({2, 2, 1}); }},
        Change{"AnchoredPosition", [](Rig& r) { r.ui->setAnchoredPosition({5, 0}); }},
        Change{"EntityAdded", [](Rig& r) { r.t.w.create("New"); }},
        Change{"ComponentEnabled", [](Rig& r) { r.image->setEnabled(false); }},
        Change{"BehaviourEnabled", [](Rig& r) { r.k->setEnabled(false); }},
        Change{"ComponentRunTimeState", [](Rig& r) { r.image->crossFadeAlpha(0.5f, 0, false); }},
        Change{"SoundsStarted", [](Rig& r) { r.audio->play(); }},
        Change{"FrameAndTheWorldStepped", [](Rig& r) { r.t.step(); }},
        Change{"TimeScale", [](Rig& r) { r.t.w.setTimeScale(0.5f); }}),
    [](const auto& i) { return std::string(i.param.name); });

// What follows the clock or the sound device: the dump shows it, the hash leaves it out.
TEST(StateHash, LeavesOutTheTimesAndWhetherAVoiceStillSounds) {
  Rig r;
  r.audio->play();
  const uint64_t playing = r.hash();
  const json shown = r.dump();
  r.audio->pause();
  json paused = r.dump();
  EXPECT_NE(paused, shown) << "the dump shows the voice paused";
  EXPECT_EQ(Covered(paused), Covered(shown));
  EXPECT_EQ(r.hash(), playing);

  // Two empty worlds a frame on, one with a longer step.
  coretest::TestWorld a, b;
  a.step(1, 1.0f / 60);
  b.step(1, 1.0f / 30);
  EXPECT_NE(DumpWorld(a.w, nullptr)["time"], DumpWorld(b.w, nullptr)["time"]);
  EXPECT_EQ(StateHash(a.w, nullptr), StateHash(b.w, nullptr));
}

// The dump and the hash walk the same writer calls: the JSON writer gives what the
// document's own types give, an object left empty can be dropped, and a value marked
// as outside the game is shown and not hashed.
TEST(StateWriters, TheJsonWriterBuildsTheDocumentAndTheHashSkipsOnlyWhatIsMarked) {
  auto write = [](StateWriter& w, bool marked, float x) {
    w.beginObject();
    w.field("n", 3);
    w.field("u", uint64_t{7});
    w.field("x", x);
    w.field("v", Vec2{1, 2});
    w.field("none", nullptr);
    w.key("empty");
    w.beginObject();
    w.endObjectOrDrop();
    if (marked) w.outsideGame();
    w.key("clock");
    w.beginArray();
    w.value(x);
    w.beginObject();
    w.endObject();
    w.endArray();
    w.field("after", "text");
    w.endObject();
  };
  JsonStateWriter j;
  write(j, true, 0.1f);
  EXPECT_EQ(j.take(), json::parse(R"({"n": 3, "u": 7, "x": 0.10000000149011612, "v": [1.0, 2.0], "none": null,
                                       "clock": [0.10000000149011612, {}], "after": "text"})"));
  auto hash = [&](bool marked, float x) {
    HashStateWriter h;
    write(h, marked, x);
    return h.hash();
  };
  EXPECT_NE(hash(false, 0.1f), hash(true, 0.1f));
  EXPECT_NE(hash(false, 0.1f), hash(false, 0.2f));
  EXPECT_NE(hash(true, 0.1f), hash(true, 0.2f)) << "the marked value alone is left out: x is hashed";
  // NaNs of either sign and any payload hash alike, as the dump shows them alike.
  EXPECT_EQ(hash(false, std::nanf("1")), hash(false, -std::nanf("2")));
}

}  // namespace
}  // namespace nh
