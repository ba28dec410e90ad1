#pragma once
#include <climits>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/assets.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/json_fwd.h"
#include "engine/core/state_writer.h"
#include "engine/math/vec.h"

namespace nh {

template <class T> class Ref;

enum class FieldKind { Int, Float, Bool, String, Vec2, Vec3, Color, Entity, Component, Template, Sprite, Sound, Material, Scene, Events, Array };
const char* FieldKindName(FieldKind k);

// One entry of a button's event list: a registered method on a target entity.
struct EventBinding {
  EntityRef target;
  std::string method;  // "Class.Method"
  std::string targetPath;  // as written in the data, for the dump and errors
};

// What a field loader needs: where it is (for error lines), where errors go, and
// a place to park entity references until the whole tree exists.
struct LoadCtx {
  struct Deferred {
    std::string path, where, field;
    EntityRef root;  // relative paths start here (the template or scene being built)
    std::function<std::string(Entity*)> set;  // returns an error text, empty when fine
    std::string file;  // the file the reference was written in
    const void* slot = nullptr;  // the field it writes into
  };
  std::string file;
  std::string where;
  std::vector<std::string>* errors = nullptr;
  std::vector<Deferred>* deferred = nullptr;
  // Fields that have parked references, when the loader keeps count (saves a search
  // of the list each time a field loads).
  std::unordered_set<const void*>* deferredSlots = nullptr;
  const void* slot = nullptr;  // the field being loaded
  Entity* root = nullptr;
  std::function<bool(FieldKind, const std::string&)> assetExists;

  void error(const std::string& field, const std::string& msg) const;
  void defer(const std::string& path, const std::string& field, std::function<std::string(Entity*)> set) const;
  // A field loaded again (an instance overriding its template) takes the new value
  // whole: references parked for the old one would write into storage it replaced.
  void replaceField(const void* field);
};

// Numbers in fields stay within this, so nothing downstream meets a float at its limits.
constexpr float kMaxFieldNumber = 1e9f;

// The values an int field takes, both ends included. A field that is added up or
// counted on declares one, so the loader, --check-data and a script's set refuse what
// would carry the arithmetic past what its type holds.
struct FieldRange {
  int lo = INT_MIN, hi = INT_MAX;
};

struct FieldInfo {
  std::string name;
  FieldKind kind = FieldKind::Int;
  FieldKind elem = FieldKind::Int;  // for arrays
  std::string refType;              // component class for component references
  std::optional<FieldRange> range;  // int fields that declare one
  std::function<bool(Component&, const json&, LoadCtx&, const std::string& label)> load;  // label names it in errors
  std::function<void(const Component&, StateWriter& out)> write;
  json dump(const Component& c) const;
};

struct MethodInfo {
  std::string name;
  std::function<void(Component&)> call;
};

struct StaticInfo {
  std::string name;  // "Class.field"
  std::function<void(StateWriter& out)> write;
  std::function<void()> restore;  // back to the value at registration (process start)
  std::function<void(const World&)> forget;  // drops what it holds of a world that ends
  std::function<std::function<void()>()> keep;  // the value now, and what puts it back later
};

struct TypeInfo {
  std::string name;
  std::string key;  // component key in the data ("sprite"); empty for behaviours
  bool behaviour = false;
  std::function<std::unique_ptr<Component>()> make;
  std::function<bool(const Component&)> isInstance;
  std::vector<FieldInfo> fields;
  std::vector<MethodInfo> methods;
  // Checks values that only make sense together, once a load has set them all: an
  // error text, empty when fine.
  std::function<std::string(const Component&)> validate;
  const FieldInfo* field(const std::string& n) const;
  const MethodInfo* method(const std::string& n) const;
};

// ---- field traits: how each field type loads from JSON and is written to the state ----
// Both directions live in registry.cpp (or go through its helpers), so a class's
// describe list compiles without the JSON library's definitions.
template <class T, class Enable = void> struct FieldTraits;

template <> struct FieldTraits<int> {
  static constexpr FieldKind kind = FieldKind::Int;
  static bool read(int& v, const json& j, LoadCtx& c, const std::string& f);
  static void write(const int& v, StateWriter& out);
};
template <> struct FieldTraits<float> {
  static constexpr FieldKind kind = FieldKind::Float;
  static bool read(float& v, const json& j, LoadCtx& c, const std::string& f);
  static void write(const float& v, StateWriter& out);
};
template <> struct FieldTraits<bool> {
  static constexpr FieldKind kind = FieldKind::Bool;
  static bool read(bool& v, const json& j, LoadCtx& c, const std::string& f);
  static void write(const bool& v, StateWriter& out);
};
template <> struct FieldTraits<std::string> {
  static constexpr FieldKind kind = FieldKind::String;
  static bool read(std::string& v, const json& j, LoadCtx& c, const std::string& f);
  static void write(const std::string& v, StateWriter& out);
};
template <> struct FieldTraits<Vec2> {
  static constexpr FieldKind kind = FieldKind::Vec2;
  static bool read(Vec2& v, const json& j, LoadCtx& c, const std::string& f);
  static void write(const Vec2& v, StateWriter& out);
};
template <> struct FieldTraits<Vec3> {
  static constexpr FieldKind kind = FieldKind::Vec3;
  static bool read(Vec3& v, const json& j, LoadCtx& c, const std::string& f);
  static void write(const Vec3& v, StateWriter& out);
};
template <> struct FieldTraits<Color> {
  static constexpr FieldKind kind = FieldKind::Color;
  static bool read(Color& v, const json& j, LoadCtx& c, const std::string& f);
  static void write(const Color& v, StateWriter& out);
};
template <> struct FieldTraits<EntityRef> {
  static constexpr FieldKind kind = FieldKind::Entity;
  static bool read(EntityRef& v, const json& j, LoadCtx& c, const std::string& f);
  static void write(const EntityRef& v, StateWriter& out);
};
template <> struct FieldTraits<TemplateRef> {
  static constexpr FieldKind kind = FieldKind::Template;
  static bool read(TemplateRef& v, const json& j, LoadCtx& c, const std::string& f);
  static void write(const TemplateRef& v, StateWriter& out);
};
template <> struct FieldTraits<SpriteRef> {
  static constexpr FieldKind kind = FieldKind::Sprite;
  static bool read(SpriteRef& v, const json& j, LoadCtx& c, const std::string& f);
  static void write(const SpriteRef& v, StateWriter& out);
};
template <> struct FieldTraits<SoundRef> {
  static constexpr FieldKind kind = FieldKind::Sound;
  static bool read(SoundRef& v, const json& j, LoadCtx& c, const std::string& f);
  static void write(const SoundRef& v, StateWriter& out);
};
template <> struct FieldTraits<MaterialRef> {
  static constexpr FieldKind kind = FieldKind::Material;
  static bool read(MaterialRef& v, const json& j, LoadCtx& c, const std::string& f);
  static void write(const MaterialRef& v, StateWriter& out);
};
template <> struct FieldTraits<SceneRef> {
  static constexpr FieldKind kind = FieldKind::Scene;
  static bool read(SceneRef& v, const json& j, LoadCtx& c, const std::string& f);
  static void write(const SceneRef& v, StateWriter& out);
};
template <> struct FieldTraits<std::vector<EventBinding>> {
  static constexpr FieldKind kind = FieldKind::Events;
  static bool read(std::vector<EventBinding>& v, const json& j, LoadCtx& c, const std::string& f);
  static void write(const std::vector<EventBinding>& v, StateWriter& out);
};

// An int field read within its declared range.
bool ReadIntIn(int& v, const json& j, LoadCtx& c, const std::string& f, FieldRange r);

// Reads [x, y, ...] (minN..maxN numbers, each within lo..hi) into out; false with an error line.
bool ReadFloats(const json& j, float* out, size_t minN, size_t maxN, LoadCtx& c, const std::string& f, const char* what,
                float lo = -kMaxFieldNumber, float hi = kMaxFieldNumber);

// Resolves a component of the named class on an entity, for component references.
Component* FindComponentOf(Entity* e, const std::function<bool(const Component&)>& isT);
void DumpComponentRef(Entity* e, StateWriter& out);
// The untyped halves of the template traits below.
bool ReadComponentPath(const json& j, LoadCtx& c, const std::string& f, std::function<std::string(Entity*)> set);
bool ReadArray(const json& j, LoadCtx& c, const std::string& f, const std::function<void(size_t)>& resize,
               const std::function<bool(size_t, const json&, const std::string&)>& readOne);

template <class T> struct FieldTraits<Ref<T>> {
  static constexpr FieldKind kind = FieldKind::Component;
  static bool read(Ref<T>& v, const json& j, LoadCtx& c, const std::string& f) {
    v = nullptr;
    Ref<T>* slot = &v;
    return ReadComponentPath(j, c, f, [slot](Entity* e) -> std::string {
      T* t = e ? FindTyped(e) : nullptr;
      if (!t) return "has no component of the referenced type";
      *slot = t;
      return {};
    });
  }
  static T* FindTyped(Entity* e) {
    return static_cast<T*>(FindComponentOf(e, [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; }));
  }
  static void write(const Ref<T>& v, StateWriter& out) { DumpComponentRef(v.entity(), out); }
};

template <class E> struct FieldTraits<std::vector<E>, std::enable_if_t<!std::is_same_v<E, EventBinding>>> {
  static constexpr FieldKind kind = FieldKind::Array;
  static bool read(std::vector<E>& v, const json& j, LoadCtx& c, const std::string& f) {
    // Sized before any element is read: deferred references point into it.
    return ReadArray(j, c, f, [&v](size_t n) { v.clear(); v.resize(n); },
                     [&v, &c](size_t i, const json& e, const std::string& label) { return FieldTraits<E>::read(v[i], e, c, label); });
  }
  static void write(const std::vector<E>& v, StateWriter& out) {
    out.beginArray();
    for (const E& e : v) FieldTraits<E>::write(e, out);
    out.endArray();
  }
};

template <class T> struct ElemKind { static constexpr FieldKind value = FieldKind::Int; };
template <class E> struct ElemKind<std::vector<E>> { static constexpr FieldKind value = FieldTraits<E>::kind; };
template <> struct ElemKind<std::vector<EventBinding>> { static constexpr FieldKind value = FieldKind::Events; };

struct Registry;

// The one list of a class's fields, methods and statics.
template <class C>
class Describe {
 public:
  Describe(TypeInfo& t, Registry& r) : t_(t), r_(r) {}
  // Members of a base class count as the class's own.
  template <class F, class B>
  Describe& field(const std::string& name, F B::*member) {
    return add(name, member, std::nullopt);
  }
  // An int field with the values it may take: {lo, hi}.
  template <class F, class B>
  Describe& field(const std::string& name, F B::*member, FieldRange range) {
    static_assert(std::is_same_v<F, int>, "a range bounds an int field");
    return add(name, member, range);
  }
  Describe& method(const std::string& name, void (C::*fn)()) {
    t_.methods.push_back({name, [fn](Component& c) { (static_cast<C&>(c).*fn)(); }});
    return *this;
  }
  // A static method reachable from buttons and delayed calls.
  Describe& method(const std::string& name, void (*fn)()) {
    t_.methods.push_back({name, [fn](Component&) { fn(); }});
    return *this;
  }
  template <class F>
  Describe& staticField(const std::string& name, F* var);
  // The check of loaded values (see TypeInfo::validate).
  Describe& check(std::string (*fn)(const C&)) {
    t_.validate = [fn](const Component& c) { return fn(static_cast<const C&>(c)); };
    return *this;
  }

 private:
  template <class F, class B>
  Describe& add(const std::string& name, F B::*member, std::optional<FieldRange> range);
  TypeInfo& t_;
  Registry& r_;
};

struct Registry {
  static Registry& instance();

  template <class C>
  bool registerType(const std::string& name, bool behaviour, const std::string& key);
  const TypeInfo* find(const std::string& name) const;
  const TypeInfo* findByKey(const std::string& key) const;
  const std::vector<std::unique_ptr<TypeInfo>>& types() const { return types_; }
  const std::vector<StaticInfo>& statics() const { return statics_; }
  void addStatic(StaticInfo s) { statics_.push_back(std::move(s)); }
  // Sets every registered static back to its value at process start.
  void restoreStatics();
  // Every static as it stands now, and what puts them all back so later.
  std::function<void()> keepStatics() const;
  // Empties every static handle into w: a world that ends leaves no handle behind.
  void forgetWorld(const World& w);
  json dumpStatics() const;
  json dumpFields(const Component& c) const;
  // The same, into a writer: keyed values of the object it is writing.
  void writeStatics(StateWriter& out) const;
  void writeFields(const Component& c, StateWriter& out) const;
  // Runs "Class.Method" on a component of that class on the entity; false when missing.
  bool invoke(Entity& target, const std::string& classDotMethod, std::string* error = nullptr);
  // Whether "Class.Method" names a registered method.
  bool hasMethod(const std::string& classDotMethod) const;

 private:
  std::vector<std::unique_ptr<TypeInfo>> types_;
  std::unordered_map<std::string, TypeInfo*> byName_, byKey_;
  std::vector<StaticInfo> statics_;
};

template <class C> struct TypeTag { static inline const TypeInfo* info = nullptr; };
template <class C> const TypeInfo& TypeOf() { return *TypeTag<C>::info; }

template <class C>
template <class F, class B>
Describe<C>& Describe<C>::add(const std::string& name, F B::*member, std::optional<FieldRange> range) {
  static_assert(std::is_base_of_v<B, C>, "field of another class");
  FieldInfo fi;
  fi.name = name;
  fi.kind = FieldTraits<F>::kind;
  fi.elem = ElemKind<F>::value;
  fi.range = range;
  fi.load = [member, range](Component& c, const json& j, LoadCtx& ctx, const std::string& label) {
    F& f = static_cast<C&>(c).*member;
    ctx.replaceField(&f);
    bool ok = false;
    if constexpr (std::is_same_v<F, int>)
      ok = range ? ReadIntIn(f, j, ctx, label, *range) : FieldTraits<F>::read(f, j, ctx, label);
    else
      ok = FieldTraits<F>::read(f, j, ctx, label);
    ctx.slot = nullptr;
    return ok;
  };
  fi.write = [member](const Component& c, StateWriter& out) { FieldTraits<F>::write(static_cast<const C&>(c).*member, out); };
  t_.fields.push_back(std::move(fi));
  return *this;
}

template <class C>
template <class F>
Describe<C>& Describe<C>::staticField(const std::string& name, F* var) {
  F initial = *var;
  std::function<void(const World&)> forget = [](const World&) {};
  if constexpr (std::is_same_v<F, EntityRef>)
    forget = [var](const World& w) { if (var->world() == &w) *var = EntityRef(); };
  auto keep = [var]() -> std::function<void()> { return [var, now = *var] { *var = now; }; };
  r_.addStatic({t_.name + "." + name, [var](StateWriter& out) { FieldTraits<F>::write(*var, out); }, [var, initial] { *var = initial; },
                std::move(forget), std::move(keep)});
  return *this;
}

template <class C>
bool Registry::registerType(const std::string& name, bool behaviour, const std::string& key) {
  auto t = std::make_unique<TypeInfo>();
  t->name = name;
  t->key = key;
  t->behaviour = behaviour;
  t->make = [] { return std::unique_ptr<Component>(new C()); };
  t->isInstance = [](const Component& c) { return dynamic_cast<const C*>(&c) != nullptr; };
  TypeTag<C>::info = t.get();
  Describe<C> d(*t, *this);
  C::describe(d);
  byName_[name] = t.get();
  if (!key.empty()) byKey_[key] = t.get();
  types_.push_back(std::move(t));
  return true;
}

}  // namespace nh

// In one .cpp per class: registers it, so data, buttons and the dump can reach it.
#define NH_BEHAVIOUR(T) \
  static const bool nh_registered_##T = ::nh::Registry::instance().registerType<T>(#T, true, "")
#define NH_COMPONENT(T, KEY) \
  static const bool nh_registered_##T = ::nh::Registry::instance().registerType<T>(#T, false, KEY)
