// The type registry: one walk over every registered class (engine, game and test
// ones alike), and the statics that tests restore.
#include <nlohmann/json.hpp>
#include <set>

#include "engine/core/core_test_support.h"
#include "engine/core/dump.h"

namespace nh {

// A field of every kind, so the walk covers each kind even before the game uses it.
class CoreKinds : public Behaviour {
 public:
  int i = 1;
  // The walk adds 3 to the current value, so the default 2 becomes 5, the top of the -5..5 range
  // given in describe. Keep the default inside that range: the walk checks a sample against the
  // upper end only.
  int counted = 2;  // a range of its own
  float f = 0.5f;
  bool b = false;
  std::string s = "s";
  Vec2 v2;
  Vec3 v3;
  Color c;
  EntityRef e;
  Ref<coretest::CoreProbe> probe;
  TemplateRef tmpl;
  SpriteRef sprite;
  SoundRef sound;
  MaterialRef material;
  std::vector<EventBinding> events;
  std::vector<int> ints;
  std::vector<EntityRef> entities;
  std::vector<Ref<coretest::CoreProbe>> probes;
  // The tests below compare these statics with the literal start values 5, 2.5, "start" and false,
  // so a new initializer here needs the same change there.
  static inline int Count = 5;
  static inline float Speed = 2.5f;
  static inline std::string Name = "start";
  static inline bool Flag = false;
  static inline EntityRef Anchor;
  static void describe(Describe<CoreKinds>& d) {
    d.field("i", &CoreKinds::i).field("counted", &CoreKinds::counted, {-5, 5})
        .field("f", &CoreKinds::f).field("b", &CoreKinds::b).field("s", &CoreKinds::s)
        .field("v2", &CoreKinds::v2).field("v3", &CoreKinds::v3).field("c", &CoreKinds::c).field("e", &CoreKinds::e)
        .field("probe", &CoreKinds::probe).field("tmpl", &CoreKinds::tmpl).field("sprite", &CoreKinds::sprite)
        .field("sound", &CoreKinds::sound).field("material", &CoreKinds::material).field("events", &CoreKinds::events)
        .field("ints", &CoreKinds::ints).field("entities", &CoreKinds::entities).field("probes", &CoreKinds::probes)
        .method("Reset", &CoreKinds::Reset)
        .staticField("Count", &CoreKinds::Count).staticField("Speed", &CoreKinds::Speed)
        .staticField("Name", &CoreKinds::Name).staticField("Flag", &CoreKinds::Flag)
        .staticField("Anchor", &CoreKinds::Anchor);
  }
  // Sets 0 and not the start value 5, so a test can tell from Count alone whether the method ran.
  static void Reset() { Count = 0; }
};
NH_BEHAVIOUR(CoreKinds);

namespace coretest {
namespace {

// The walk also uses this name as the value of reference fields. A component reference needs a
// target that carries the wanted type, and the hub has one of each.
constexpr const char* kHub = "Hub";  // holds one component of every registered type

// Gives the first registered method as "Class.method", the form an event binding names it in. The
// result would be empty if no type had a method, but CoreKinds registers Reset.
std::string AnyMethod() {
  for (auto& t : Registry::instance().types())
    if (!t->methods.empty()) return t->name + "." + t->methods.front().name;
  return {};
}

// A value of the field's kind (for scalars: different from the current one) and
// what the dump must then show.
json Sample(FieldKind kind, const json& current) {
  switch (kind) {
    // Array elements come in with a null current value, which counts as 0 here and gives 3.
    case FieldKind::Int: return (current.is_number_integer() ? current.get<int>() : 0) + 3;
    // The sum is rounded to float before it is widened, because the field stores a float and the
    // dump is compared exactly. A current 0.5 gives 2.0.
    case FieldKind::Float: return double(float((current.is_number() ? current.get<float>() : 0.f) + 1.5f));
    case FieldKind::Bool: return !(current.is_boolean() && current.get<bool>());
    case FieldKind::String: return (current.is_string() ? current.get<std::string>() : std::string()) + "x";
    // The numbers in the vector and color samples are sums of powers of two, so they pass through
    // float unchanged and the dump can be compared with ==.
    case FieldKind::Vec2: return json::array({1.5, -2.0});
    case FieldKind::Vec3: return json::array({1.5, -2.0, 0.25});
    case FieldKind::Color: return json::array({0.25, 0.5, 0.75, 0.125});
    case FieldKind::Entity:
    case FieldKind::Component: return kHub;
    case FieldKind::Template: return "@templates/sample";
    case FieldKind::Sprite:
    case FieldKind::Sound:
    case FieldKind::Material: return "sample";
    case FieldKind::Scene: return "Sample";
    // One binding in a list. The method must be a registered one, hence AnyMethod and not a
    // made-up name.
    case FieldKind::Events: return json::array({{{"target", kHub}, {"method", AnyMethod()}}});
    case FieldKind::Array: return json::array();  // filled by the caller from the element kind
  }
  // Reached only by a kind the switch does not list. With no default label, the compiler can warn
  // when a new kind is added to the enum.
  return nullptr;
}

TEST(Registry, NamesAndKeysAreUnique) {
  std::set<std::string> names, keys;
  for (auto& t : Registry::instance().types()) {
    EXPECT_TRUE(names.insert(t->name).second) << "type name registered twice: " << t->name;
    // Several types may have an empty key, so only keys that are set have to be unique and lead
    // back to their type.
    if (!t->key.empty()) { EXPECT_TRUE(keys.insert(t->key).second) << "component key registered twice: " << t->key; }
    EXPECT_EQ(Registry::instance().find(t->name), t.get()) << t->name;
    if (!t->key.empty()) {
      EXPECT_EQ(Registry::instance().findByKey(t->key), t.get()) << t->key;
      EXPECT_FALSE(t->behaviour) << t->name << ": a behaviour has no component key";
    }
    std::set<std::string> fields, methods;
    for (auto& f : t->fields) EXPECT_TRUE(fields.insert(f.name).second) << t->name << "." << f.name << " declared twice";
    for (auto& m : t->methods) {
      EXPECT_TRUE(methods.insert(m.name).second) << t->name << "." << m.name << " declared twice";
      EXPECT_TRUE(Registry::instance().hasMethod(t->name + "." + m.name)) << t->name << "." << m.name;
      EXPECT_TRUE(bool(m.call)) << t->name << "." << m.name;
    }
  }
  // Three ways to miss: a known class with an unknown method, an unknown class, and a name with no
  // dot.
  EXPECT_FALSE(Registry::instance().hasMethod("CoreKinds.NoSuchMethod"));
  EXPECT_FALSE(Registry::instance().hasMethod("NoSuchClass.Reset"));
  EXPECT_FALSE(Registry::instance().hasMethod("CoreKinds"));
}

TEST(Registry, EveryFieldOfEveryTypeLoadsASampleAndDumpsIt) {
  TestWorld t;
  Entity* hub = t.w.createDeferred(kHub, nullptr);  // no hooks: types are made, not run
  for (auto& type : Registry::instance().types()) {
    ASSERT_TRUE(type->make) << type->name;
    // Components are added in registry order, and the second loop relies on that: it pairs the
    // n-th type with the hub's n-th component. Adding anything else to the hub in between would
    // shift the pairs.
    Component* c = hub->addByType(*type);
    ASSERT_NE(c, nullptr) << type->name;
    EXPECT_TRUE(type->isInstance(*c)) << type->name;
    EXPECT_EQ(c->isBehaviour(), type->behaviour) << type->name;
  }
  std::set<FieldKind> kinds;
  size_t i = 0, ranged = 0;
  for (auto& type : Registry::instance().types()) {
    Component& c = *hub->components()[i++];
    for (auto& f : type->fields) {
      const std::string label = type->name + "." + f.name;
      SCOPED_TRACE(label + " (" + FieldKindName(f.kind) + ")");
      kinds.insert(f.kind);
      json sample = Sample(f.kind, f.dump(c));
      // A sample above the range falls back to the lower end. With -5..5 a current value of 4
      // would give 7, so -5 is loaded instead. Reading the sample as an integer means that a range
      // belongs on a number field.
      if (f.range && !(sample.get<long long>() <= f.range->hi)) sample = f.range->lo;
      // Arrays are tried with a single element made from the element kind, so an int list is
      // loaded as [3].
      if (f.kind == FieldKind::Array) sample.push_back(Sample(f.elem, nullptr));
      std::vector<std::string> errors;
      std::vector<LoadCtx::Deferred> deferred;
      LoadCtx ctx;
      ctx.file = "walk";
      ctx.errors = &errors;
      ctx.deferred = &deferred;
      EXPECT_TRUE(f.load(c, sample, ctx, label)) << Joined(errors);
      // Loading a reference only queues its path and a setter. The references are resolved here,
      // before the dump, or the field would not show its target yet. The setter returns an error
      // text, empty on success.
      for (auto& d : deferred) {
        Entity* target = FindByNameOrPath(t.w, d.path);
        ASSERT_NE(target, nullptr) << d.path;
        EXPECT_EQ(d.set(target), "") << "reference " << d.path;
      }
      EXPECT_TRUE(errors.empty()) << Joined(errors);
      EXPECT_EQ(f.dump(c), sample);
      EXPECT_EQ(Registry::instance().dumpFields(c).at(f.name), sample);

      // A value of no field kind is refused with a line naming the field.
      errors.clear();
      // The same context is used again, so the errors are cleared first; exactly one new line must
      // then appear.
      EXPECT_FALSE(f.load(c, json::object({{"wrong", 1}}), ctx, label));
      ASSERT_EQ(errors.size(), 1u) << Joined(errors);
      EXPECT_NE(errors[0].find(label), std::string::npos) << errors[0];

      // A declared range holds both its ends and nothing past either.
      if (!f.range) continue;
      // Counted so that the range checks cannot pass merely because no type declares a range.
      ++ranged;
      const FieldRange r = *f.range;
      ASSERT_LE(r.lo, r.hi);
      for (long long end : {r.lo, r.hi}) {
        errors.clear();
        EXPECT_TRUE(f.load(c, end, ctx, label)) << Joined(errors);
        EXPECT_EQ(f.dump(c), end);
      }
      const std::string span = std::to_string(r.lo) + ".." + std::to_string(r.hi);
      // Widened before the step past the end, so a range that reaches the limit of int does not
      // overflow here.
      for (long long past : {(long long)r.lo - 1, (long long)r.hi + 1}) {
        errors.clear();
        EXPECT_FALSE(f.load(c, past, ctx, label)) << past;
        ASSERT_EQ(errors.size(), 1u) << Joined(errors);
        // For CoreKinds.counted the line must contain "CoreKinds.counted: -6 is outside -5..5",
        // and the same with 6 for the other end.
        EXPECT_NE(errors[0].find(label + ": " + std::to_string(past) + " is outside " + span), std::string::npos) << errors[0];
      }
    }
  }
  EXPECT_GT(ranged, 0u) << "no field declares a range";
  for (FieldKind k : {FieldKind::Int, FieldKind::Float, FieldKind::Bool, FieldKind::String, FieldKind::Vec2,
                      FieldKind::Vec3, FieldKind::Color, FieldKind::Entity, FieldKind::Component, FieldKind::Template,
                      FieldKind::Sprite, FieldKind::Sound, FieldKind::Material, FieldKind::Scene, FieldKind::Events, FieldKind::Array})
    EXPECT_TRUE(kinds.count(k)) << "no field of kind " << FieldKindName(k);
}

// ---- statics ----

TEST(RegistryStatics, RestoreGivesProcessStartValues) {
  Registry& r = Registry::instance();
  // Statics live as long as the process and an earlier test may have changed them, so the start
  // values are put back before they are read.
  r.restoreStatics();
  const json atStart = r.dumpStatics();
  EXPECT_EQ(atStart.at("CoreKinds.Count"), 5);
  EXPECT_EQ(atStart.at("CoreKinds.Speed"), 2.5);
  EXPECT_EQ(atStart.at("CoreKinds.Name"), "start");
  EXPECT_EQ(atStart.at("CoreKinds.Flag"), false);
  std::set<std::string> names;
  for (auto& s : r.statics()) EXPECT_TRUE(names.insert(s.name).second) << "static registered twice: " << s.name;

  CoreKinds::Count = 9;
  CoreKinds::Speed = -1;
  CoreKinds::Name = "changed";
  CoreKinds::Flag = true;
  EXPECT_EQ(r.dumpStatics().at("CoreKinds.Count"), 9);
  EXPECT_EQ(r.dumpStatics().at("CoreKinds.Name"), "changed");
  r.restoreStatics();
  EXPECT_EQ(CoreKinds::Count, 5);
  EXPECT_EQ(CoreKinds::Speed, 2.5f);
  EXPECT_EQ(CoreKinds::Name, "start");
  EXPECT_FALSE(CoreKinds::Flag);
  // Compares the whole dump, so a restore that disturbed a static of any other class would show
  // too.
  EXPECT_EQ(r.dumpStatics(), atStart);
}

TEST(RegistryStatics, AStaticHandleIntoAWorldThatEndsIsEmpty) {
  uint32_t slot = 0;
  {
    World a;
    Entity* e = a.create("Anchor");
    slot = e->slot();
    CoreKinds::Anchor = e;
    ASSERT_EQ(CoreKinds::Anchor.get(), e);
    EXPECT_EQ(Registry::instance().dumpStatics().at("CoreKinds.Anchor"), "Anchor");
  }
  EXPECT_TRUE(CoreKinds::Anchor.isNull()) << "not left pointing at the world that ended";
  EXPECT_TRUE(Registry::instance().dumpStatics().at("CoreKinds.Anchor").is_null());
  World b;
  Entity* other = b.create("Other");
  // The next check means something only if the slot is reused: a handle that remembered just its
  // slot would now find Other.
  ASSERT_EQ(other->slot(), slot) << "the same slot and generation in a new world";
  EXPECT_EQ(CoreKinds::Anchor.get(), nullptr);
  CoreKinds::Anchor = other;
  World c;  // a world that ends elsewhere leaves b's handle alone
  EXPECT_EQ(CoreKinds::Anchor.get(), other);
  // The static outlives this test and its worlds, so it is emptied by hand.
  CoreKinds::Anchor = {};
}

TEST(RegistryStatics, StaticMethodIsReachableByName) {
  TestWorld t;
  Entity* e = t.w.create("E");
  // Although Reset is static, invoke looks for a CoreKinds on the entity. Without this component
  // the call fails, as the NoSuchComponent case below shows.
  e->add<CoreKinds>();
  std::string err;
  ASSERT_TRUE(Registry::instance().invoke(*e, "CoreKinds.Reset", &err)) << err;
  // Count is left at 0 here, while the RegistryInvoke cases expect 5, so the statics have to be
  // restored before those run.
  EXPECT_EQ(CoreKinds::Count, 0);
}

struct InvokeErrorCase {
  const char* what;
  const char* method;
  bool withComponent;
  const char* mentions;
};

class RegistryInvoke : public ::testing::TestWithParam<InvokeErrorCase> {};

// Each case must fail with a message that contains the given text. Count still being 5 shows that
// Reset did not run on the way, since it would have left 0.
TEST_P(RegistryInvoke, MissingTargetsAreErrorsNotCrashes) {
  const InvokeErrorCase& c = GetParam();
  TestWorld t;
  Entity* e = t.w.create("Target");
  if (c.withComponent) e->add<CoreKinds>();
  std::string err;
  EXPECT_FALSE(Registry::instance().invoke(*e, c.method, &err));
  EXPECT_NE(err.find(c.mentions), std::string::npos) << err;
  EXPECT_EQ(CoreKinds::Count, 5) << "nothing ran";
}

// The first three cases give the entity its component, so only the name can be at fault. The last
// has a valid name and no component, and there the message has to name the entity.
INSTANTIATE_TEST_SUITE_P(Cases, RegistryInvoke,
                         ::testing::Values(InvokeErrorCase{"UnknownMethod", "CoreKinds.Nope", true, "CoreKinds.Nope"},
                                           InvokeErrorCase{"UnknownClass", "Nope.Reset", true, "Nope.Reset"},
                                           InvokeErrorCase{"NoDot", "Reset", true, "Reset"},
                                           InvokeErrorCase{"NoSuchComponent", "CoreKinds.Reset", false, "Target"}),
                         [](const auto& i) { return std::string(i.param.what); });

}  // namespace
}  // namespace coretest
}  // namespace nh
