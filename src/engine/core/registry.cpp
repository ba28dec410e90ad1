/*
 * Loads component fields from JSON, writes them to a StateWriter, and finds classes, methods and
 * statics by name. A reader that refuses a value adds a line through LoadCtx::error and returns
 * false. References to entities cannot be resolved while the tree is still being built, so their
 * readers park a callback through LoadCtx::defer that later writes straight into the field; the
 * field's storage must stay where it is until then. The Registry methods walk the lists that
 * registration filled, and the event reader asks the same Registry whether a method exists.
 */
#include "engine/core/registry.h"

#include <climits>
#include <cmath>
#include <ostream>
#include <nlohmann/json.hpp>

#include "engine/core/entity.h"
#include "engine/core/json_read.h"
#include "engine/core/world.h"

namespace nh {

const char* FieldKindName(FieldKind k) {
  switch (k) {
    case FieldKind::Int: return "int";
    case FieldKind::Float: return "float";
    case FieldKind::Bool: return "bool";
    case FieldKind::String: return "string";
    case FieldKind::Vec2: return "vec2";
    case FieldKind::Vec3: return "vec3";
    case FieldKind::Color: return "colour";
    case FieldKind::Entity: return "entity";
    case FieldKind::Component: return "behaviour";
    case FieldKind::Template: return "template";
    case FieldKind::Sprite: return "sprite";
    case FieldKind::Sound: return "sound";
    case FieldKind::Material: return "material";
    case FieldKind::Scene: return "scene";
    case FieldKind::Events: return "events";
    case FieldKind::Array: return "array";
  }
  // Reached only by a value that is no enumerator. Without a default case in the switch, compilers
  // can warn when a new kind is left out.
  return "?";
}

// Builds "file: where: field: msg", leaving out an empty where or field together with its colon.
// Without an error list the text is dropped, and the caller learns of the failure only from the
// reader's false.
void LoadCtx::error(const std::string& field, const std::string& msg) const {
  if (!errors) return;
  std::string line = file;
  if (!where.empty()) line += ": " + where;
  if (!field.empty()) line += ": " + field;
  errors->push_back(line + ": " + msg);
}

// File, where and root are copied now, because the context may have moved on by the time the
// callback runs. Without a list the reference is dropped and the read still counts as good.
void LoadCtx::defer(const std::string& path, const std::string& field, std::function<std::string(Entity*)> set) const {
  if (!deferred) return;
  // The braces fill Deferred in declaration order, so a member added in its middle shifts the
  // values here. `slot` is the whole field set by replaceField, not the element: all references of
  // one array share it.
  deferred->push_back({path, where, field, EntityRef(root), std::move(set), file, slot});
  if (deferredSlots && slot) deferredSlots->insert(slot);
}

// Must run before the field is read, since it also sets the slot that defer records. An override
// of null parks nothing itself; without the erase, the template's old path would still be resolved
// over it.
void LoadCtx::replaceField(const void* field) {
  slot = field;
  // When a count is kept, a field absent from it has nothing parked and the search is skipped.
  // Without the count the list is searched each time.
  if (!deferred || (deferredSlots && !deferredSlots->count(field))) return;
  std::erase_if(*deferred, [field](const Deferred& d) { return d.slot == field; });
  if (deferredSlots) deferredSlots->erase(field);
}

bool FieldTraits<int>::read(int& v, const json& j, LoadCtx& c, const std::string& f) { return ReadIntIn(v, j, c, f, {}); }

void FieldTraits<int>::write(const int& v, StateWriter& out) { out.value(v); }

bool ReadIntIn(int& v, const json& j, LoadCtx& c, const std::string& f, FieldRange r) {
  std::string why;
  if (!j.is_number()) why = "expected int, got " + JsonTypeName(j);
  else if (JsonToInt(j, r.lo, r.hi, v, why)) return true;
  c.error(f, why);
  return false;
}

bool FieldTraits<float>::read(float& v, const json& j, LoadCtx& c, const std::string& f) {
  std::string why;
  if (!j.is_number()) why = "expected float, got " + JsonTypeName(j);
  else if (JsonToFloat(j, -kMaxFieldNumber, kMaxFieldNumber, v, why)) return true;
  c.error(f, why);
  return false;
}

void FieldTraits<float>::write(const float& v, StateWriter& out) { out.value(v); }

bool FieldTraits<bool>::read(bool& v, const json& j, LoadCtx& c, const std::string& f) {
  if (j.is_boolean()) { v = j.get<bool>(); return true; }
  c.error(f, "expected bool, got " + JsonTypeName(j));
  return false;
}

void FieldTraits<bool>::write(const bool& v, StateWriter& out) { out.value(v); }

bool FieldTraits<std::string>::read(std::string& v, const json& j, LoadCtx& c, const std::string& f) {
  if (j.is_string()) { v = j.get<std::string>(); return true; }
  c.error(f, "expected string, got " + JsonTypeName(j));
  return false;
}

void FieldTraits<std::string>::write(const std::string& v, StateWriter& out) { out.value(v); }

// `out` needs room for maxN floats. Elements the array does not supply keep what the caller put
// there, which is how a missing z becomes 0 and a missing alpha 1. A failure midway leaves the
// earlier ones written, so callers read into a local array and copy it on success.
bool ReadFloats(const json& j, float* out, size_t minN, size_t maxN, LoadCtx& c, const std::string& f, const char* what,
                float lo, float hi) {
  if (!j.is_array() || j.size() < minN || j.size() > maxN) {
    // An array of the wrong length gets this message too, ending in "got array".
    c.error(f, std::string("expected ") + what + ", got " + JsonTypeName(j));
    return false;
  }
  for (size_t i = 0; i < j.size(); ++i) {
    if (!j[i].is_number()) { c.error(f, std::string("expected ") + what + ", element " + std::to_string(i) + " is " + JsonTypeName(j[i])); return false; }
    std::string why;
    if (!JsonToFloat(j[i], lo, hi, out[i], why)) { c.error(f, "element " + std::to_string(i) + ": " + why); return false; }
  }
  return true;
}

bool FieldTraits<Vec2>::read(Vec2& v, const json& j, LoadCtx& c, const std::string& f) {
  float n[2] = {0, 0};
  if (!ReadFloats(j, n, 2, 2, c, f, "[x, y]")) return false;
  v = {n[0], n[1]};
  return true;
}

void FieldTraits<Vec2>::write(const Vec2& v, StateWriter& out) { out.value(v); }

bool FieldTraits<Vec3>::read(Vec3& v, const json& j, LoadCtx& c, const std::string& f) {
  // A two-element array sets z to 0; it does not keep the z that v had.
  float n[3] = {0, 0, 0};
  if (!ReadFloats(j, n, 2, 3, c, f, "[x, y] or [x, y, z]")) return false;
  v = {n[0], n[1], n[2]};
  return true;
}

void FieldTraits<Vec3>::write(const Vec3& v, StateWriter& out) { out.value(v); }

bool FieldTraits<Color>::read(Color& v, const json& j, LoadCtx& c, const std::string& f) {
  float n[4] = {0, 0, 0, 1};
  if (j.is_string()) {
    // "#rrggbb" or "#rrggbbaa"
    std::string s = j.get<std::string>();
    if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
      try {
        unsigned long x = std::stoul(s.substr(1), nullptr, 16);
        // Six digits get a full alpha appended, so both forms unpack alike: #ff8000 becomes
        // ff8000ff, giving red 1, green 128/255, blue 0 and alpha 1.
        if (s.size() == 7) x = (x << 8) | 0xff;
        v = {((x >> 24) & 0xff) / 255.f, ((x >> 16) & 0xff) / 255.f, ((x >> 8) & 0xff) / 255.f, (x & 0xff) / 255.f};
        return true;
      } catch (...) {
      }
    }
    c.error(f, "expected a colour [r, g, b, a] or \"#rrggbb\", got \"" + s + "\"");
    return false;
  }
  // Array parts must lie within 0..1, so a colour written as 0..255 is refused.
  if (!ReadFloats(j, n, 3, 4, c, f, "a colour [r, g, b] or [r, g, b, a]", 0.f, 1.f)) return false;
  v = {n[0], n[1], n[2], n[3]};
  return true;
}

void FieldTraits<Color>::write(const Color& v, StateWriter& out) { out.value(v); }

bool FieldTraits<EntityRef>::read(EntityRef& v, const json& j, LoadCtx& c, const std::string& f) {
  // Cleared before any check, so a null, an empty path or a wrong type leaves an empty handle
  // instead of the earlier target.
  v = {};
  if (j.is_null()) return true;
  if (!j.is_string()) { c.error(f, "expected an entity path, got " + JsonTypeName(j)); return false; }
  if (j.get<std::string>().empty()) return true;
  EntityRef* slot = &v;
  // The callback keeps the address of v. A handle inside a vector therefore needs the vector at
  // its final size before its elements are read.
  c.defer(j.get<std::string>(), f, [slot](Entity* e) -> std::string {
    *slot = EntityRef(e);
    return {};
  });
  return true;
}

void FieldTraits<EntityRef>::write(const EntityRef& v, StateWriter& out) { out.entityPath(v.get()); }

namespace {
// Shared by the four asset reference types. The name is cleared first, so null, an empty string
// and each error leave it empty; the first two count as "no asset" and succeed.
template <class R>
bool ReadAssetName(R& out, std::string& name, const json& j, LoadCtx& c, const std::string& f, FieldKind kind, const std::string& prefix) {
  name.clear();
  if (j.is_null()) return true;
  if (!j.is_string()) { c.error(f, std::string("expected a ") + FieldKindName(kind) + " name, got " + JsonTypeName(j)); return false; }
  std::string s = j.get<std::string>();
  // The prefix is optional in the data: "@templates/enemy" and "enemy" both store "enemy", and
  // that bare name is what assetExists sees.
  if (!prefix.empty() && s.rfind(prefix, 0) == 0) s = s.substr(prefix.size());
  if (s.empty()) return true;
  // With no assetExists set, any name is accepted unchecked.
  if (c.assetExists && !c.assetExists(kind, s)) {
    c.error(f, std::string("no ") + FieldKindName(kind) + " named \"" + s + "\"");
    return false;
  }
  name = s;
  return true;
}
}  // namespace

bool FieldTraits<TemplateRef>::read(TemplateRef& v, const json& j, LoadCtx& c, const std::string& f) {
  return ReadAssetName(v, v.path, j, c, f, FieldKind::Template, "@templates/");
}
bool FieldTraits<SpriteRef>::read(SpriteRef& v, const json& j, LoadCtx& c, const std::string& f) {
  return ReadAssetName(v, v.name, j, c, f, FieldKind::Sprite, "");
}
bool FieldTraits<SoundRef>::read(SoundRef& v, const json& j, LoadCtx& c, const std::string& f) {
  return ReadAssetName(v, v.name, j, c, f, FieldKind::Sound, "");
}
bool FieldTraits<MaterialRef>::read(MaterialRef& v, const json& j, LoadCtx& c, const std::string& f) {
  return ReadAssetName(v, v.name, j, c, f, FieldKind::Material, "");
}

namespace {
// The inverse of ReadAssetName: no asset goes out as null, and the prefix dropped on reading is
// put back, so the output can be read again.
void WriteName(bool empty, std::string_view prefix, const std::string& name, StateWriter& out) {
  if (empty) return out.value(nullptr);
  if (prefix.empty()) return out.value(name);
  std::string s;
  s.reserve(prefix.size() + name.size());
  s.append(prefix).append(name);
  out.value(s);
}
}  // namespace

void FieldTraits<TemplateRef>::write(const TemplateRef& v, StateWriter& out) { WriteName(v.empty(), "@templates/", v.path, out); }
void FieldTraits<SpriteRef>::write(const SpriteRef& v, StateWriter& out) { WriteName(v.empty(), "", v.name, out); }
void FieldTraits<SoundRef>::write(const SoundRef& v, StateWriter& out) { WriteName(v.empty(), "", v.name, out); }
void FieldTraits<MaterialRef>::write(const MaterialRef& v, StateWriter& out) { WriteName(v.empty(), "", v.name, out); }

// The name becomes part of a path, scenes/NAME.json, so dots and slashes are refused along with
// names over 64 characters. The unsigned char cast matters because isalnum is undefined for
// negative values.
bool IsSceneName(const std::string& s) {
  if (s.empty() || s.size() > 64) return false;
  for (char ch : s)
    if (!(std::isalnum(static_cast<unsigned char>(ch)) || ch == '_')) return false;
  return true;
}

std::ostream& operator<<(std::ostream& o, const SceneRef& r) { return o << r.name; }

// Unlike the asset names above, a scene may not be null or empty, and a refused value leaves the
// old name in place. The form is tested before assetExists is asked, so that function gets plain
// words only.
bool FieldTraits<SceneRef>::read(SceneRef& v, const json& j, LoadCtx& c, const std::string& f) {
  if (!j.is_string()) { c.error(f, "expected a scene name, got " + JsonTypeName(j)); return false; }
  std::string s = j.get<std::string>();
  if (!IsSceneName(s)) {
    c.error(f, "\"" + s + "\" is not a scene name (a plain word: letters, digits, _)");
    return false;
  }
  if (c.assetExists && !c.assetExists(FieldKind::Scene, s)) {
    c.error(f, "no scene named \"" + s + "\" (no scenes/" + s + ".json)");
    return false;
  }
  v.name = std::move(s);
  return true;
}

void FieldTraits<SceneRef>::write(const SceneRef& v, StateWriter& out) { out.value(v.name); }

// Reads every entry even after a bad one, so one load reports all faults. A bad entry stays in the
// list as an empty binding, which keeps the later ones at their own index, and the whole read
// returns false.
bool FieldTraits<std::vector<EventBinding>>::read(std::vector<EventBinding>& v, const json& j, LoadCtx& c, const std::string& f) {
  if (!j.is_array()) { c.error(f, "expected a list of {\"target\", \"method\"}, got " + JsonTypeName(j)); return false; }
  v.clear();
  // Sized once, up front: the parked callbacks hold &v[i], and growing the vector later would move
  // the elements.
  v.resize(j.size());
  bool ok = true;
  for (size_t i = 0; i < j.size(); ++i) {
    std::string fi = f + "[" + std::to_string(i) + "]";
    const json& e = j[i];
    if (!e.is_object() || !e.contains("method") || !e["method"].is_string()) {
      c.error(fi, "expected {\"target\": path, \"method\": \"Class.Method\"}");
      ok = false;
      continue;
    }
    bool good = true;
    // A "comment" key is allowed and ignored. Other keys are reported one by one, so a misspelt
    // "target" does not silently fall back to the default.
    for (auto& [k, val] : e.items())
      if (k != "target" && k != "method" && k != "comment") { c.error(fi + "." + k, "unknown key"); good = false; }
    // A missing or null target stands for the path ".".
    std::string target = ".";
    if (auto t = e.find("target"); t != e.end() && !t->is_null()) {
      std::string why;
      if (!JsonToString(*t, target, why)) { c.error(fi + ".target", why + " (an entity path)"); good = false; }
    }
    if (!good) { ok = false; continue; }
    std::string method = e["method"].get<std::string>();
    // The class must already be registered when data loads, or its bindings are refused here.
    if (!Registry::instance().hasMethod(method)) { c.error(fi, "no method " + method); ok = false; continue; }
    v[i].method = method;
    v[i].targetPath = target;
    EventBinding* slot = &v[i];
    // "Door.Open" gives "Door". The dot is sure to be there, as hasMethod refuses a name without
    // one.
    std::string cls = method.substr(0, method.find('.'));
    // Whether the target carries the class can be known only once the entity exists, so that check
    // waits for the callback. On failure the handle stays empty and the returned text becomes the
    // error.
    c.defer(target, fi, [slot, cls](Entity* t) -> std::string {
      const TypeInfo* ti = Registry::instance().find(cls);
      if (ti && !FindComponentOf(t, ti->isInstance)) return "target has no " + cls;
      slot->target = EntityRef(t);
      return {};
    });
  }
  return ok;
}

void FieldTraits<std::vector<EventBinding>>::write(const std::vector<EventBinding>& v, StateWriter& out) {
  out.beginArray();
  for (auto& b : v) {
    out.beginObject();
    out.key("target");
    // Written from the entity the handle holds now, not from targetPath.
    out.entityPath(b.target.get());
    out.field("method", b.method);
    out.endObject();
  }
  out.endArray();
}

// Gives the first match in component order. Destroyed components can still be in the list and are
// passed over; a null entity gives null.
Component* FindComponentOf(Entity* e, const std::function<bool(const Component&)>& isT) {
  if (!e) return nullptr;
  for (auto& c : e->components())
    if (!c->isDestroyed() && isT(*c)) return c.get();
  return nullptr;
}

void DumpComponentRef(Entity* e, StateWriter& out) { out.entityPath(e); }

// Null succeeds without touching the field, so the caller must have emptied it first, as the Ref
// reader does. An empty string is parked as a path here, where the entity reader treats it as
// null.
bool ReadComponentPath(const json& j, LoadCtx& c, const std::string& f, std::function<std::string(Entity*)> set) {
  if (j.is_null()) return true;
  if (!j.is_string()) { c.error(f, "expected an entity path, got " + JsonTypeName(j)); return false; }
  c.defer(j.get<std::string>(), f, std::move(set));
  return true;
}

// `resize` runs before the first readOne, because elements may park their own address. If j is no
// array it is not called, and the caller's vector keeps its contents.
bool ReadArray(const json& j, LoadCtx& c, const std::string& f, const std::function<void(size_t)>& resize,
               const std::function<bool(size_t, const json&, const std::string&)>& readOne) {
  if (!j.is_array()) { c.error(f, "expected an array, got " + JsonTypeName(j)); return false; }
  resize(j.size());
  bool ok = true;
  // `&=` does not short-circuit, so the elements after a bad one are still read and reported, with
  // labels such as "items[2]".
  for (size_t i = 0; i < j.size(); ++i) ok &= readOne(i, j[i], f + "[" + std::to_string(i) + "]");
  return ok;
}


// ---- registry ----

Registry& Registry::instance() {
  // Built on the first call. Types register from static initialisers in many .cpp files, whose
  // order is unspecified, so a plain global might be used before its constructor ran.
  static Registry r;
  return r;
}

// A linear search. The pointer leads into the `fields` vector, so it holds only while no field is
// added.
const FieldInfo* TypeInfo::field(const std::string& n) const {
  for (auto& f : fields)
    if (f.name == n) return &f;
  return nullptr;
}

json FieldInfo::dump(const Component& c) const {
  JsonStateWriter out;
  write(c, out);
  return out.take();
}

const MethodInfo* TypeInfo::method(const std::string& n) const {
  for (auto& m : methods)
    if (m.name == n) return &m;
  return nullptr;
}

const TypeInfo* Registry::find(const std::string& name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second;
}

// Behaviours have an empty key and are never entered in this map, so looking up "" gives null.
const TypeInfo* Registry::findByKey(const std::string& key) const {
  auto it = byKey_.find(key);
  return it == byKey_.end() ? nullptr : it->second;
}

void Registry::restoreStatics() {
  for (auto& s : statics_) s.restore();
}

// Each `keep` copies its static's present value into a closure, and the result owns those copies:
// a count of 3 kept now and raised to 7 later goes back to 3. The result can be called more than
// once.
std::function<void()> Registry::keepStatics() const {
  std::vector<std::function<void()>> back;
  back.reserve(statics_.size());
  for (auto& s : statics_)
    if (s.keep) back.push_back(s.keep());
  return [back = std::move(back)] {
    for (auto& b : back) b();
  };
}

// Only statics that are entity handles do anything here, and only when they point into w; other
// types were registered with an empty `forget`.
void Registry::forgetWorld(const World& w) {
  for (auto& s : statics_) s.forget(w);
}

// Goes in registration order, which across .cpp files C++ leaves unspecified. The caller must have
// opened an object on the writer, as dumpStatics does.
void Registry::writeStatics(StateWriter& out) const {
  for (auto& s : statics_) {
    out.key(s.name);
    s.write(out);
  }
}

void Registry::writeFields(const Component& c, StateWriter& out) const {
  // A component with no type info writes nothing, so dumpFields gives an empty object for it.
  if (!c.typeInfo()) return;
  for (auto& f : c.typeInfo()->fields) {
    out.key(f.name);
    f.write(c, out);
  }
}

json Registry::dumpStatics() const {
  JsonStateWriter out;
  out.beginObject();
  writeStatics(out);
  out.endObject();
  return out.take();
}

json Registry::dumpFields(const Component& c) const {
  JsonStateWriter out;
  out.beginObject();
  writeFields(c, out);
  out.endObject();
  return out.take();
}

// Splits at the first dot and checks names only; whether an entity has the class is left to
// invoke.
bool Registry::hasMethod(const std::string& cm) const {
  auto dot = cm.find('.');
  if (dot == std::string::npos) return false;
  const TypeInfo* t = find(cm.substr(0, dot));
  return t && t->method(cm.substr(dot + 1));
}

// True means the method was called. A registered static method also needs a component of its class
// on the target, although the call ignores it.
bool Registry::invoke(Entity& target, const std::string& cm, std::string* error) {
  auto dot = cm.find('.');
  const TypeInfo* t = dot == std::string::npos ? nullptr : find(cm.substr(0, dot));
  const MethodInfo* m = t ? t->method(cm.substr(dot + 1)) : nullptr;
  // A method can only come from a found type, so past this line t is valid as well.
  if (!m) { if (error) *error = "no method " + cm; return false; }
  // The isInstance test is what makes the static_cast inside the registered call valid, so a
  // component must not reach `call` without it.
  Component* c = FindComponentOf(&target, t->isInstance);
  if (!c) { if (error) *error = target.path() + " has no " + t->name; return false; }
  m->call(*c);
  return true;
}

}  // namespace nh
