/*
 * Turns JSON documents found under a list of root directories into entity trees in a World, and
 * checks the same documents without a running game. Assets looks files up and caches what it
 * parsed; a Builder, made afresh for each scene load, spawn or check, walks one document and the
 * templates it includes. Entities are created with hooks held back, and references between them
 * are parked until the tree is complete. Builder::resolve must therefore run after the last build
 * and before the errors are taken or hooks are activated. Bad data adds an error line and the walk
 * goes on where it can, so one pass reports many faults and the caller decides whether to keep the
 * tree.
 */
#include "engine/data/assets.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "engine/core/entity.h"
#include "engine/core/json_read.h"
#include "engine/core/world.h"

namespace nh {

namespace fs = std::filesystem;

// One cached file. A build holds references into doc while it opens further templates, so an entry
// must neither move nor be erased until that build is done.
struct Assets::Document {
  json doc;
  std::string file;  // where it was read from
};

namespace {

// The map is a static inside the function, so it is constructed on first use. A registration that
// runs during static initialisation of another source file finds it ready, whatever the order.
std::map<std::string, Assets::Checker>& Checkers() {
  static std::map<std::string, Assets::Checker> c;
  return c;
}
// Keyed by one whole relative file name, where Checkers() is keyed by a folder whose files all get
// the same check.
std::map<std::string, Assets::Checker>& FileCheckers() {
  static std::map<std::string, Assets::Checker> c;
  return c;
}

// Builds entity trees from JSON. Hooks are held back until every reference resolves.
class Builder {
 public:
  Builder(World& w, Assets& a) : w_(w), a_(a) {}

  std::vector<std::string> errors;
  // The templates that fields of this build name (spawned later, not built here).
  std::set<std::string> templatesNamed;

  // A context for a top-level build from file.
  LoadCtx context(const std::string& file) { return makeCtx(file, "", nullptr); }
  Entity* build(const json& spec, Entity* parent, LoadCtx ctx, int depth = 0);
  // The whole tree of one template, as an instance of it with no overrides would build it.
  Entity* buildTemplate(const std::string& path, Entity* parent, const LoadCtx& ctx, int depth);
  void buildChildren(const json& list, Entity* parent, const LoadCtx& ctx, int depth);
  // One entry of a list of children (or of a scene's roots), with its repeat.
  void buildEntry(const json& c, size_t index, Entity* parent, const LoadCtx& ctx, int depth);
  // The roots already in the world (a scene load's persistent survivors): a root entry
  // marked "ifAbsent" whose name one of them has is not built.
  void keepSurvivors();
  // Resolves the parked references and checks every loaded component's values.
  void resolve();
  // The error lines, each once: a broken template instanced many times says it once.
  std::vector<std::string> takeErrors();

 private:
  // The context points back into this Builder: its error list, its parked references and, through
  // the lambda, its set of named templates. The Builder must outlive each context made here and
  // must not be moved while one is in use.
  LoadCtx makeCtx(const std::string& file, const std::string& where, Entity* root) {
    LoadCtx c;
    c.file = file;
    c.where = where;
    c.root = root;
    c.errors = &errors;
    c.deferred = &deferred_;
    c.deferredSlots = &deferredSlots_;
    // A template is noted only when its file exists; one that does not is reported by whoever
    // asked. buildSceneRoots later checks the noted ones in depth.
    c.assetExists = [this](FieldKind k, const std::string& n) {
      const bool ok = a_.assetExists(k, n);
      if (ok && k == FieldKind::Template) templatesNamed.insert(n);
      return ok;
    };
    return c;
  }
  bool roomFor(const LoadCtx& ctx, int depth);
  void applyProps(Entity& e, const json& spec, LoadCtx& ctx, bool instance, int depth);
  // The parts of applyProps: tag, layer, active and persistent; the rect; position,
  // rotation and scale; components, behaviours and an instance's field overrides.
  void applyFlags(Entity& e, const json& spec, LoadCtx& ctx);
  void applyRect(Entity& e, const json& rect, bool unplaced, LoadCtx& ctx);
  void applyPlacement(Entity& e, const json& spec, LoadCtx& ctx);
  void applyParts(Entity& e, const json& spec, LoadCtx& ctx, bool instance);
  // A name with '/' is an error (said here): a path could not tell it from a child.
  static bool NameHoldsASlash(const std::string& name, const LoadCtx& ctx);
  void loadComponent(Entity& e, const std::string& key, const json& body, LoadCtx& ctx);
  void loadBehaviour(Entity& e, const json& body, LoadCtx& ctx, size_t index);
  void loadFields(Component& c, const TypeInfo& t, const json& fields, LoadCtx& ctx);
  void loadField(Component& c, const TypeInfo& t, const std::string& k, const json& v, LoadCtx& ctx);
  void noteLoaded(Component& c, const TypeInfo& t, const LoadCtx& ctx);
  void applyOverride(Entity& root, const std::string& key, const json& value, LoadCtx& ctx);
  Entity* findAbsolute(const std::string& path);
  // How many of this build's roots named as the path's head hold the rest of it.
  size_t rootsHolding(const std::string& path);
  // The survivor that stands in for a root entry marked "ifAbsent", or nullptr to build it.
  Entity* keptFor(const json& c, size_t index, const LoadCtx& ctx);
  // The name a root entry's entity will have (an instance's own, else its template's).
  std::string entryName(const json& c);

  World& w_;
  Assets& a_;
  // Filled through the pointers in LoadCtx while fields load, and emptied together with
  // deferredSlots_ at the end of the reference pass in resolve.
  std::vector<LoadCtx::Deferred> deferred_;
  std::unordered_set<const void*> deferredSlots_;
  std::vector<EntityRef> madeRoots_;  // a scene's references name its own entities first
  std::vector<EntityRef> survivors_;  // roots there before this build
  std::map<std::string, EntityRef> kept_;  // root entries left out, by name: the survivor in their place
  const json* rootEntry_ = nullptr;   // the scene root entry being built; the only place "ifAbsent" may stand
  bool templateTop_ = false;          // the next entity built is a template's top entity
  std::vector<std::string> chain_;    // the templates being built, outermost first
  // Counts entities as they are created in build. A template instance adds nothing of its own: an
  // instance of a template with three entities counts 3, not 4.
  size_t made_ = 0;                   // entities built so far
  bool full_ = false;                 // the entity limit was reached: nothing more is built
  // Components with values to check once the tree is complete, with where their
  // values were last written (an instance's overrides name the instance).
  struct Loaded { Component* c; std::string file, where; };
  // The component pointers are raw, so resolve has to run while the entities of this build still
  // exist.
  std::vector<Loaded> loaded_;
  // Index into loaded_ by component, so that a later write to the same component updates its entry
  // and its values are checked once.
  std::unordered_map<const Component*, size_t> loadedAt_;
};

// "comment" and "//" are accepted and read nowhere, which lets data carry notes without tripping
// the unknown-key error in applyProps.
const std::set<std::string> kEntityKeys = {"name", "tag", "layer", "active", "persistent", "ifAbsent", "position", "rotation",
                                           "scale", "rect", "components", "behaviours", "children", "comment", "//"};
// Extra keys of an entry that uses a template: build reads "template", applyParts reads "fields"
// and buildEntry reads "repeat".
const std::set<std::string> kInstanceKeys = {"template", "fields", "repeat"};

// Positions and rotations from data stay where floats are still exact to a small fraction.
constexpr float kMaxPosition = 1e6f;
// Also the bound for anchors and pivots in applyRect.
constexpr float kMaxScale = 1e4f;

// [x, y] or [x, y, z]; a missing z stays as out has it.
bool ReadVec3(const json& j, Vec3& out, LoadCtx& ctx, const std::string& label, const char* what, float lo, float hi) {
  // The numbers start from out's own values and are copied back only after a successful read, so a
  // bad array leaves out as it was.
  float n[3] = {out.x, out.y, out.z};
  if (!ReadFloats(j, n, 2, 3, ctx, label, what, lo, hi)) return false;
  out = {n[0], n[1], n[2]};
  return true;
}

// Asked before an entity is made. The depth check reports each offending entry, while the entity
// limit is reported once: full_ then makes later calls fail silently and ends the loops over
// children and repeats. The top entity has depth 0, so the deepest level allowed is kMaxDepth - 1.
bool Builder::roomFor(const LoadCtx& ctx, int depth) {
  if (full_) return false;
  if (depth >= Assets::kMaxDepth) {
    ctx.error("", "entities nest deeper than " + std::to_string(Assets::kMaxDepth) + " levels");
    return false;
  }
  if (made_ >= Assets::kMaxEntities) {
    full_ = true;
    std::string via = chain_.empty() ? "" : " (templates " + chain_.front() + (chain_.size() > 1 ? " ... " + chain_.back() : "") + ")";
    ctx.error("", "builds more than " + std::to_string(Assets::kMaxEntities) + " entities" + via);
    return false;
  }
  return true;
}

// Builds one entry and what hangs below it. A plain spec creates its entity here; a spec with
// "template" builds the template's tree first and then lays its own keys over the top entity. Null
// means no entity was made; bad values inside an entity only add errors and the entity is still
// returned. ctx is taken by value because each entity extends where and may change root for its
// own subtree.
Entity* Builder::build(const json& spec, Entity* parent, LoadCtx ctx, int depth) {
  if (!spec.is_object()) {
    ctx.error("", "expected an entity object, got " + JsonTypeName(spec));
    return nullptr;
  }
  if (!roomFor(ctx, depth)) return nullptr;
  Entity* e = nullptr;
  if (auto tj = spec.find("template"); tj != spec.end()) {
    if (!tj->is_string()) { ctx.error("template", "expected a template name, got " + JsonTypeName(*tj)); return nullptr; }
    std::string path = tj->get<std::string>();
    // The prefix is 11 characters long and optional: "@templates/units/guard" and "units/guard"
    // name the same template.
    if (path.rfind("@templates/", 0) == 0) path = path.substr(11);
    // depth is passed on unchanged, because the instance and the template's top entity are one and
    // the same entity.
    e = buildTemplate(path, parent, ctx, depth);
    if (!e) return nullptr;
    // Overrides: relative paths start at the instance, errors name it as the instance is named.
    LoadCtx octx = ctx;
    auto nj = spec.find("name");
    std::string instName = nj != spec.end() && nj->is_string() ? nj->get<std::string>() : e->name();
    // Example: under "Menu", an instance named "Play" reports its errors as "Menu/Play", even when
    // the template calls its top entity something else.
    octx.where = (ctx.where.empty() ? "" : ctx.where + "/") + instName;
    octx.root = e;
    applyProps(*e, spec, octx, true, depth);
    return e;
  }
  std::string name = "Entity";
  if (auto nj = spec.find("name"); nj != spec.end()) {
    // A name of the wrong type or with a slash is reported and the entity goes on as "Entity", so
    // that the rest of its data is still read and checked.
    if (!nj->is_string()) ctx.error("name", "expected string, got " + JsonTypeName(*nj));
    else if (!NameHoldsASlash(nj->get<std::string>(), ctx)) name = nj->get<std::string>();
  }
  e = w_.createDeferred(name, parent);
  ++made_;
  // Roots that come from templates are recorded here too, by the nested build. Only the reference
  // is kept, so a rename by the instance is seen when findAbsolute compares names later.
  if (!parent) madeRoots_.push_back(EntityRef(e));
  LoadCtx ectx = ctx;
  ectx.where = (ctx.where.empty() ? "" : ctx.where + "/") + name;
  // The flag is read and cleared in one step, so only the template's top entity makes itself the
  // root of relative paths. Its children receive the same root through ectx.
  if (std::exchange(templateTop_, false)) ectx.root = e;
  applyProps(*e, spec, ectx, false, depth);
  return e;
}

// Faults in finding the template are reported against the entry that uses it; once the document is
// open, errors carry the template's own file name.
Entity* Builder::buildTemplate(const std::string& path, Entity* parent, const LoadCtx& ctx, int depth) {
  if (!Assets::IsAssetPath(path)) { ctx.error("template", "\"" + path + "\" is not a template name"); return nullptr; }
  // chain_ holds the templates now being built. With "a" including "b" and "b" including "a", the
  // chain is a, b when "a" comes up again, and the message reads a -> b -> a.
  if (std::find(chain_.begin(), chain_.end(), path) != chain_.end()) {
    std::string cycle;
    for (auto it = std::find(chain_.begin(), chain_.end(), path); it != chain_.end(); ++it) cycle += *it + " -> ";
    ctx.error("template", "\"" + path + "\" includes itself (" + cycle + path + ")");
    return nullptr;
  }
  // Needed besides the depth limit in roomFor: a template whose top entity is itself an instance
  // of another template adds to the chain but not to depth.
  if (chain_.size() >= size_t(Assets::kMaxDepth)) {
    ctx.error("template", "templates nest deeper than " + std::to_string(Assets::kMaxDepth) + " levels");
    return nullptr;
  }
  std::string rel = "templates/" + path + ".json";
  std::string err;
  const Assets::Document* doc = a_.entry(rel, &err);
  if (!doc) { ctx.error("template", err); return nullptr; }
  LoadCtx tctx = makeCtx(doc->file, "", nullptr);
  chain_.push_back(path);
  templateTop_ = true;  // the template's own references start at its top entity
  // The cached document itself: entries of the cache stay where they are while it grows.
  Entity* e = build(doc->doc, parent, tctx, depth);
  // build may return before it used the flag, for instance when the document is not an object or
  // there is no room. Left set, it would make the next unrelated entity the root of relative
  // paths.
  templateTop_ = false;
  chain_.pop_back();
  return e;
}

// Serves child lists and, with a null parent, the roots of a scene.
void Builder::buildChildren(const json& list, Entity* parent, const LoadCtx& ctx, int depth) {
  if (!list.is_array()) { ctx.error("children", "expected an array, got " + JsonTypeName(list)); return; }
  for (size_t i = 0; i < list.size() && !full_; ++i) buildEntry(list[i], i, parent, ctx, depth);
}

void Builder::buildEntry(const json& c, size_t i, Entity* parent, const LoadCtx& ctx, int depth) {
  if (!parent) {
    // applyProps compares addresses with this pointer to tell a scene's root entry from other
    // specs, so the very same json object has to be handed down to build, not a copy.
    rootEntry_ = &c;
    if (Entity* s = keptFor(c, i, ctx)) {
      // Remembers which survivor took the entry's place, so that findAbsolute can lead the scene's
      // references into it.
      kept_.try_emplace(s->name(), EntityRef(s));
      return;  // never built, so none of its hooks run
    }
  }
  long long count = 1;
  Vec3 step{};
  if (c.is_object() && c.contains("repeat")) {
    const json& r = c["repeat"];
    LoadCtx rctx = ctx;
    // Errors about the repeat name the entry by its own name, or by its position in the list when
    // it has none, since no entity exists yet.
    std::string label = c.contains("name") && c["name"].is_string() ? c["name"].get<std::string>()
                                                                    : "children[" + std::to_string(i) + "]";
    rctx.where = (ctx.where.empty() ? "" : ctx.where + "/") + label;
    std::string why;
    if (!r.is_object() || !r.contains("count")) why = "expected {\"count\": 1..10000, \"step\": [x, y]}";
    else if (!JsonToInt64(r["count"], 1, 10000, count, why)) why = "count: " + why;
    else
      for (auto& [k, v] : r.items())
        if (k != "count" && k != "step") why = "unknown key \"" + k + "\" (count, step)";
    // A faulty repeat drops the whole entry; not even a single copy is built.
    if (!why.empty()) { rctx.error("repeat", why); return; }
    if (r.contains("step")) {
      if (!ReadVec3(r["step"], step, rctx, "repeat.step", "[x, y] or [x, y, z]", -kMaxPosition, kMaxPosition)) return;
    }
  }
  // Each copy is a full build of the entry and counts toward the entity limit. The step is added
  // to the position the copy was built with: position [1, 0], count 3 and step [2, 0] give x = 1,
  // 3 and 5.
  for (long long k = 0; k < count && !full_; ++k) {
    Entity* e = build(c, parent, ctx, depth);
    if (e && k > 0) {
      const Vec3 at = e->localPosition() + step * float(k);
      // Written as a negated "within bounds" so that a NaN, which fails every comparison, is
      // refused as well.
      if (!(std::fabs(at.x) <= kMaxPosition && std::fabs(at.y) <= kMaxPosition && std::fabs(at.z) <= kMaxPosition)) {
        LoadCtx rctx = ctx;
        rctx.where = (ctx.where.empty() ? "" : ctx.where + "/") + e->name();
        rctx.error("repeat.step", "the row reaches beyond " + NumberText(kMaxPosition));
        return;
      }
      e->setLocalPosition(at);
    }
  }
}

// The order of the steps matters. The rect comes before placement, which asks hasRect to decide
// what "position" means, and components come before the overrides that look them up. Children come
// last, so an instance's "fields" reach the template's children but not the ones the instance
// itself adds.
void Builder::applyProps(Entity& e, const json& spec, LoadCtx& ctx, bool instance, int depth) {
  for (auto& [k, v] : spec.items()) {
    // "repeat" passes on a plain entity because buildEntry has dealt with it before build was
    // called.
    if (!kEntityKeys.count(k) && !(instance && kInstanceKeys.count(k)) && !(!instance && k == "repeat"))
      ctx.error(k, instance ? "unknown key in a template instance" : "unknown entity key");
  }
  // Whether an entity exists is a question about the world's roots, asked once per scene entry.
  if (spec.contains("ifAbsent") && &spec != rootEntry_)
    ctx.error("ifAbsent", chain_.empty() ? "only a scene's root entry can be left out when its name exists"
                                         : "not in a template: put it on the scene's entry that uses the template");
  // Only an instance is renamed here; a plain entity got its name when it was created. Renaming
  // before the rest lets later messages that use the entity's path show the new name.
  if (instance && spec.contains("name") && spec["name"].is_string()) {
    const std::string& name = spec["name"].get_ref<const std::string&>();
    if (!NameHoldsASlash(name, ctx)) e.setName(name);
  }
  applyFlags(e, spec, ctx);
  if (spec.contains("rect")) applyRect(e, spec["rect"], !spec.contains("position"), ctx);
  applyPlacement(e, spec, ctx);
  applyParts(e, spec, ctx, instance);
  if (spec.contains("children")) buildChildren(spec["children"], &e, ctx, depth + 1);
}

bool Builder::NameHoldsASlash(const std::string& name, const LoadCtx& ctx) {
  if (name.find('/') == std::string::npos) return false;
  ctx.error("name", "\"" + name + "\" holds '/', which parts the names of a path: no reference could tell it from a child");
  return true;
}

// Each value is set only when it was read without error, so a bad or absent key leaves what the
// entity had, which for an instance is the template's value.
void Builder::applyFlags(Entity& e, const json& spec, LoadCtx& ctx) {
  if (spec.contains("tag")) {
    std::string t;
    if (FieldTraits<std::string>::read(t, spec["tag"], ctx, "tag")) e.setTag(t);
  }
  if (spec.contains("layer")) {
    int l = 0;
    std::string why;
    if (!JsonToInt(spec["layer"], 0, 31, l, why)) ctx.error("layer", "must be 0..31: " + why);
    else e.setLayer(l);
  }
  if (spec.contains("active")) {
    bool a = true;
    if (FieldTraits<bool>::read(a, spec["active"], ctx, "active")) e.setActive(a);
  }
  if (spec.contains("persistent")) {
    bool p = false;
    // Only true has an effect. The parent test also catches a template marked persistent that is
    // used as a child of another entity.
    if (FieldTraits<bool>::read(p, spec["persistent"], ctx, "persistent") && p) {
      if (e.parent()) ctx.error("persistent", "only a root entity can survive scene loads");
      else e.markPersistent();
    }
  }
}

// Keys are applied one by one onto the rect as it stands, so an instance that gives only "size"
// keeps the template's anchors. unplaced tells that the spec has no "position" either; only then
// does an absent "anchoredPosition" mean {0, 0}, as applyPlacement will not set one.
void Builder::applyRect(Entity& e, const json& r, bool unplaced, LoadCtx& ctx) {
  if (!r.is_object()) {
    ctx.error("rect", "expected an object, got " + JsonTypeName(r));
    return;
  }
  RectTransform& rt = e.rect();
  // Writes out only on success, so a bad pair keeps the former value and the remaining keys are
  // still read.
  auto vec2 = [&](const json& v, const char* label, Vec2& out, float lo, float hi) {
    float n[2];
    if (!ReadFloats(v, n, 2, 2, ctx, label, "[x, y]", lo, hi)) return false;
    out = {n[0], n[1]};
    return true;
  };
  for (auto& [k, v] : r.items()) {
    if (k == "anchorMin") vec2(v, "rect.anchorMin", rt.anchorMin, -kMaxScale, kMaxScale);
    else if (k == "anchorMax") vec2(v, "rect.anchorMax", rt.anchorMax, -kMaxScale, kMaxScale);
    else if (k == "anchor") { Vec2 a; if (vec2(v, "rect.anchor", a, -kMaxScale, kMaxScale)) rt.anchorMin = rt.anchorMax = a; }
    else if (k == "pivot") vec2(v, "rect.pivot", rt.pivot, -kMaxScale, kMaxScale);
    else if (k == "size") vec2(v, "rect.size", rt.size, -kMaxPosition, kMaxPosition);
    else if (k == "anchoredPosition") {
      Vec2 a;
      if (vec2(v, "rect.anchoredPosition", a, -kMaxPosition, kMaxPosition)) e.setAnchoredPosition(a);
    } else ctx.error("rect." + k, "unknown rect key");
  }
  // Along an axis whose anchors meet, the size is the size; where they stretch it is
  // what is added to the stretch, and may take some away.
  for (int axis = 0; axis < 2; ++axis) {
    // Checked after all keys are in, since it depends on the final anchors and size, inherited
    // ones included. A width of -20 is an error with both x anchors at 0.5, but with anchors at 0
    // and 1 it means 20 less than the stretch. Only the first failing axis is reported.
    const float lo = axis ? rt.anchorMin.y : rt.anchorMin.x, hi = axis ? rt.anchorMax.y : rt.anchorMax.x;
    const float size = axis ? rt.size.y : rt.size.x;
    if (lo == hi && size < 0) {
      ctx.error("rect.size", std::string(axis ? "height " : "width ") + NumberText(size) + " is below 0 (the anchors do not stretch it)");
      break;
    }
  }
  // Unplaced elements sit at their anchor point.
  if (!r.contains("anchoredPosition") && unplaced) e.setAnchoredPosition({0, 0});
}

void Builder::applyPlacement(Entity& e, const json& spec, LoadCtx& ctx) {
  if (spec.contains("position")) {
    // Read into a fresh vector, not the current position, so an instance's [x, y] does not keep
    // the template's z.
    Vec3 p{};
    if (ReadVec3(spec["position"], p, ctx, "position", "[x, y] or [x, y, z]", -kMaxPosition, kMaxPosition)) {
      if (e.hasRect()) {
        e.setAnchoredPosition(p.xy());
        // On an entity with a rect, x and y are the anchored position. The local position is read
        // back after that was set, so that writing z does not disturb the x and y it produced.
        Vec3 lp = e.localPosition();
        e.setLocalPosition({lp.x, lp.y, p.z});
      } else {
        e.setLocalPosition(p);
      }
    }
  }
  if (spec.contains("rotation")) {
    float r = 0;
    std::string why;
    if (!JsonToFloat(spec["rotation"], -kMaxPosition, kMaxPosition, r, why)) ctx.error("rotation", why + " (degrees)");
    else e.setLocalRotation(r);
  }
  if (spec.contains("scale")) {
    const json& s = spec["scale"];
    // Axes that are not given stay at 1: the number 2 becomes 2, 2, 1 and the array [2, 3] becomes
    // 2, 3, 1.
    Vec3 v{1, 1, 1};
    bool ok = false;
    if (s.is_number()) {
      std::string why;
      ok = JsonToFloat(s, -kMaxScale, kMaxScale, v.x, why);
      if (!ok) ctx.error("scale", why);
      v.y = v.x;
    } else {
      ok = ReadVec3(s, v, ctx, "scale", "a number, [x, y] or [x, y, z]", -kMaxScale, kMaxScale);
    }
    // A zero scale flattens the entity to nothing: it could never be seen or touched.
    if (ok && (v.x == 0 || v.y == 0 || v.z == 0)) ctx.error("scale", "must not be 0");
    else if (ok) e.setLocalScale(v);
  }
}

// Components are keyed by type in an object, while behaviours are an array, so one entity can
// carry several of the same class. Overrides run last and can also reach parts added just above.
void Builder::applyParts(Entity& e, const json& spec, LoadCtx& ctx, bool instance) {
  if (spec.contains("components")) {
    const json& cs = spec["components"];
    if (!cs.is_object()) ctx.error("components", "expected an object of components, got " + JsonTypeName(cs));
    else
      for (auto& [k, v] : cs.items()) loadComponent(e, k, v, ctx);
  }
  if (spec.contains("behaviours")) {
    const json& bs = spec["behaviours"];
    if (!bs.is_array()) ctx.error("behaviours", "expected an array, got " + JsonTypeName(bs));
    else
      for (size_t i = 0; i < bs.size(); ++i) loadBehaviour(e, bs[i], ctx, i);
  }
  if (instance && spec.contains("fields")) {
    const json& fs = spec["fields"];
    if (!fs.is_object()) ctx.error("fields", "expected an object of \"Class.field\": value, got " + JsonTypeName(fs));
    else
      for (auto& [k, v] : fs.items()) applyOverride(e, k, v, ctx);
  }
}

void Builder::loadFields(Component& c, const TypeInfo& t, const json& fields, LoadCtx& ctx) {
  if (!fields.is_object()) { ctx.error(t.name, "expected an object of fields, got " + JsonTypeName(fields)); return; }
  for (auto& [k, v] : fields.items()) loadField(c, t, k, v, ctx);
}

// "enabled" is handled here for every type, ahead of the registered fields. The component is noted
// before the value is read, so that even a failed write points the later check at the right place.
void Builder::loadField(Component& c, const TypeInfo& t, const std::string& k, const json& v, LoadCtx& ctx) {
  noteLoaded(c, t, ctx);
  if (k == "enabled") {
    bool on = true;
    if (FieldTraits<bool>::read(on, v, ctx, t.name + ".enabled")) c.setEnabled(on);
    return;
  }
  const FieldInfo* f = t.field(k);
  if (!f) { ctx.error(t.name + "." + k, "unknown field"); return; }
  f->load(c, v, ctx, t.name + "." + k);
}

void Builder::noteLoaded(Component& c, const TypeInfo& t, const LoadCtx& ctx) {
  if (!t.validate) return;
  // The index is loaded_.size() before the push, so the push must follow at once for a fresh
  // entry. If a template sets a size and an instance overrides it, the entry moves to the
  // instance, which is where a bad combination is then reported.
  auto [it, fresh] = loadedAt_.try_emplace(&c, loaded_.size());
  if (fresh) loaded_.push_back({&c, ctx.file, ctx.where});
  else loaded_[it->second].file = ctx.file, loaded_[it->second].where = ctx.where;
}

// Tries the registered key first and the class name second. Behaviours are refused here; they
// belong in the "behaviours" array.
void Builder::loadComponent(Entity& e, const std::string& key, const json& body, LoadCtx& ctx) {
  const TypeInfo* t = Registry::instance().findByKey(key);
  if (!t) t = Registry::instance().find(key);
  if (!t || t->behaviour) { ctx.error(key, "unknown component"); return; }
  Component* c = nullptr;
  // A component of exactly this type is reused, so an instance that lists one edits the template's
  // copy instead of adding a second.
  for (auto& have : e.components())
    if (have->typeInfo() == t) c = have.get();
  if (!c) c = e.addByType(*t);
  // Noted even when the body has no fields, so that an entry of {} still gets its default values
  // checked.
  noteLoaded(*c, *t, ctx);
  loadFields(*c, *t, body, ctx);
}

// Adds a new behaviour on each call, also on an instance whose template already has one of that
// class. To change an existing behaviour, data uses "fields" instead.
void Builder::loadBehaviour(Entity& e, const json& body, LoadCtx& ctx, size_t index) {
  std::string at = "behaviours[" + std::to_string(index) + "]";
  if (!body.is_object() || !body.contains("type") || !body["type"].is_string()) {
    ctx.error(at, "expected {\"type\": \"Class\", \"enabled\": bool, \"fields\": {...}}");
    return;
  }
  std::string type = body["type"].get<std::string>();
  const TypeInfo* t = Registry::instance().find(type);
  if (!t || !t->behaviour) { ctx.error(at, "unknown behaviour " + type); return; }
  for (auto& [k, v] : body.items())
    if (k != "type" && k != "enabled" && k != "fields" && k != "comment") ctx.error(at + "." + k, "unknown key");
  Component* c = e.addByType(*t);
  if (body.contains("enabled")) {
    bool on = true;
    if (FieldTraits<bool>::read(on, body["enabled"], ctx, type + ".enabled")) c->setEnabled(on);
  }
  if (body.contains("fields")) loadFields(*c, *t, body["fields"], ctx);
}

// Example: "Door/Handle:Lock.open" goes to the child Door/Handle, finds its Lock and loads the
// field open. Without a colon the target is the instance's top entity.
void Builder::applyOverride(Entity& root, const std::string& key, const json& value, LoadCtx& ctx) {
  Entity* target = &root;
  std::string spec = key;
  if (auto colon = key.find(':'); colon != std::string::npos) {
    target = root.findPath(key.substr(0, colon));
    spec = key.substr(colon + 1);
    if (!target) { ctx.error("fields." + key, "no child " + key.substr(0, colon)); return; }
  }
  // Searched only in the part after the colon, so dots in child names do no harm.
  auto dot = spec.find('.');
  if (dot == std::string::npos) { ctx.error("fields." + key, "expected \"Class.field\""); return; }
  std::string cls = spec.substr(0, dot), field = spec.substr(dot + 1);
  const TypeInfo* t = Registry::instance().find(cls);
  if (!t) t = Registry::instance().findByKey(cls);
  if (!t) { ctx.error("fields." + key, "unknown class " + cls); return; }
  Component* c = FindComponentOf(target, t->isInstance);
  if (!c) { ctx.error("fields." + key, target->path() + " has no " + t->name); return; }
  LoadCtx cctx = ctx;
  // Errors name the child, but root stays the instance: a reference given as the value still
  // starts its relative path there.
  if (target != &root) cctx.where += "/" + key.substr(0, key.find(':'));
  loadField(*c, *t, field, value, cctx);
}

// Has to run before the first root is built, or the scene's own roots would count as survivors.
// Only scene builds call it.
void Builder::keepSurvivors() {
  survivors_.clear();
  for (Entity* r : w_.roots()) survivors_.push_back(EntityRef(r));
}

// Follows the chain of templates to the first string name without building anything: {"template":
// "hud"} takes the name written in templates/hud.json. An empty result means the chain is broken
// somewhere. The loop is bounded, so templates that include each other also end here.
std::string Builder::entryName(const json& c) {
  const json* spec = &c;
  for (int d = 0; d <= Assets::kMaxDepth; ++d) {
    if (auto n = spec->find("name"); n != spec->end() && n->is_string()) return n->get<std::string>();
    auto t = spec->find("template");
    if (t == spec->end()) return "Entity";
    if (!t->is_string()) return {};
    std::string path = t->get<std::string>();
    if (path.rfind("@templates/", 0) == 0) path = path.substr(11);
    if (!Assets::IsAssetPath(path)) return {};
    const Assets::Document* doc = a_.entry("templates/" + path + ".json", nullptr);
    if (!doc || !doc->doc.is_object()) return {};
    spec = &doc->doc;
  }
  return {};
}

// Null means "build it", which is also the answer when "ifAbsent" is false, malformed or combined
// with a repeat; the last two are reported as well.
Entity* Builder::keptFor(const json& c, size_t i, const LoadCtx& ctx) {
  if (!c.is_object()) return nullptr;
  auto it = c.find("ifAbsent");
  if (it == c.end()) return nullptr;
  LoadCtx rctx = ctx;
  std::string label = c.contains("name") && c["name"].is_string() ? c["name"].get<std::string>() : entryName(c);
  rctx.where = label.empty() ? "entities[" + std::to_string(i) + "]" : label;
  bool on = false;
  if (!FieldTraits<bool>::read(on, *it, rctx, "ifAbsent")) return nullptr;
  if (c.contains("repeat")) {
    rctx.error("ifAbsent", "not with a repeat: a row has no one name to look for");
    return nullptr;
  }
  if (!on) return nullptr;
  const std::string name = entryName(c);
  if (name.empty()) return nullptr;  // its template is broken: building it says how
  for (const EntityRef& r : survivors_)
    if (Entity* s = w_.resolve(r); s && s->name() == name) return s;
  return nullptr;
}

// "/Menu/Play" and "Menu/Play" both split into head "Menu" and rest "Play". This build's roots are
// tried first, then the survivor standing in for an entry, and last the world's other roots, which
// lets a spawned template refer to the scene around it. A root of the right name that lacks the
// rest does not end the search.
Entity* Builder::findAbsolute(const std::string& path) {
  std::string p = path[0] == '/' ? path.substr(1) : path;
  size_t slash = p.find('/');
  std::string head = p.substr(0, slash);
  std::string rest = slash == std::string::npos ? "" : p.substr(slash + 1);
  for (const EntityRef& ref : madeRoots_)
    if (Entity* r = w_.resolve(ref); r && r->name() == head)
      if (Entity* f = r->findPath(rest)) return f;
  // An entry left out is the survivor of its name: its paths lead into that one only.
  if (auto k = kept_.find(head); k != kept_.end()) {
    Entity* r = w_.resolve(k->second);
    return r ? r->findPath(rest) : nullptr;
  }
  for (Entity* r : w_.roots())
    if (r->name() == head)
      if (Entity* f = r->findPath(rest)) return f;
  return nullptr;
}

// Counts this build's own roots only; a root of the same name from elsewhere in the world does not
// make a reference ambiguous.
size_t Builder::rootsHolding(const std::string& path) {
  std::string p = path[0] == '/' ? path.substr(1) : path;
  const size_t slash = p.find('/');
  const std::string head = p.substr(0, slash), rest = slash == std::string::npos ? "" : p.substr(slash + 1);
  size_t n = 0;
  for (const EntityRef& ref : madeRoots_)
    if (Entity* r = w_.resolve(ref); r && r->name() == head && r->findPath(rest)) ++n;
  return n;
}

// Call once, after the last build: paths may point at entities that come later in the document
// than the field naming them. References are set first, then the components' values are checked,
// so a check sees complete components.
void Builder::resolve() {
  for (auto& d : deferred_) {
    Entity* e = nullptr;
    // A path without a leading slash starts at its parked root, which is the template or instance
    // top. If nothing is there, the path is tried as an absolute one below.
    if (!d.path.empty() && d.path[0] != '/')
      if (Entity* root = w_.resolve(d.root)) e = root->findPath(d.path);
    bool absolute = false;
    if (!e && !d.path.empty()) {
      e = findAbsolute(d.path);
      absolute = true;
    }
    std::string line = (d.file.empty() ? "" : d.file + ": ") + (d.where.empty() ? "" : d.where + ": ");
    if (e && absolute) {
      // Two roots of one name that both hold the path: the reference could mean either.
      if (const size_t n = rootsHolding(d.path); n > 1) {
        errors.push_back(line + d.field + ": \"" + d.path + "\" leads into " + std::to_string(n) +
                         " roots of one name; rename all but one");
        continue;
      }
    }
    if (!e) {
      std::string head = d.path.substr(d.path[0] == '/' ? 1 : 0);
      head = head.substr(0, head.find('/'));
      // The hint is added only where the search could have gone into the survivor: an absolute
      // path, or a relative one whose starting entity does not exist.
      const bool kept = (d.path[0] == '/' || !w_.resolve(d.root)) && kept_.count(head);
      errors.push_back(line + d.field + ": no entity at \"" + d.path + "\"" +
                       (kept ? " (the " + head + " kept from before this scene has none there)" : ""));
      continue;
    }
    // The setter answers with a complaint, or an empty string when it took the entity.
    std::string why = d.set(e);
    if (!why.empty()) errors.push_back(line + d.field + ": \"" + d.path + "\" " + why);
  }
  deferred_.clear();
  deferredSlots_.clear();
  // Values that only make sense together (a collider's shape and its sizes), once all are in.
  for (const Loaded& l : loaded_) {
    const TypeInfo* t = l.c->typeInfo();
    if (!t || !t->validate) continue;
    std::string why = t->validate(*l.c);
    if (why.empty()) continue;
    errors.push_back(l.file + ": " + (l.where.empty() ? "" : l.where + ": ") + (t->key.empty() ? t->name : t->key) + ": " + why);
  }
  loaded_.clear();
  loadedAt_.clear();
}

std::vector<std::string> Builder::takeErrors() {
  std::vector<std::string> out;
  std::unordered_set<std::string> seen;
  // The set copies the line before it is moved out, and the first occurrence keeps its place in
  // the order.
  for (auto& e : errors)
    if (seen.insert(e).second) out.push_back(std::move(e));
  errors.clear();
  return out;
}

}  // namespace

// ---- Assets ----

Assets::Assets(std::vector<fs::path> roots) : roots_(std::move(roots)) {}
// Defined here, where Document is a complete type and the cache that holds it can be destroyed.
Assets::~Assets() = default;

// The World keeps plain pointers to this object, as store and as loader, so it must outlive the
// World's use of them.
void Assets::attach(World& w) { w.setAssets(this, this); }

// Registering a folder again replaces its former checker.
void Assets::RegisterChecker(const std::string& folder, Checker c) { Checkers()[folder] = std::move(c); }
void Assets::RegisterFileChecker(const std::string& rel, Checker c) { FileCheckers()[rel] = std::move(c); }

// Roots are tried in order and the first hit wins, so a file in an earlier root hides one of the
// same name in a later root. With the error_code overloads, a failed lookup counts as "not here"
// and does not throw.
std::optional<fs::path> Assets::file(const std::string& rel) const {
  for (auto& r : roots_) {
    fs::path p = r / rel;
    std::error_code ec;
    // Something that is there but no plain file (a FIFO, a device) is still the asset of that
    // name: reading it says so, rather than falling through to "no file".
    if (fs::exists(p, ec) && !fs::is_directory(p, ec)) return p;
  }
  return std::nullopt;
}

// Successful reads are cached until forget; failures are not, so a file that appears or is
// repaired later is read on the next call. error may be null.
const Assets::Document* Assets::entry(const std::string& rel, std::string* error) {
  if (auto it = docs_.find(rel); it != docs_.end()) return &it->second;
  auto f = file(rel);
  if (!f) { if (error) *error = "no file " + rel; return nullptr; }
  Document d;
  std::string err;
  if (!ReadJsonFile(*f, d.doc, err)) { if (error) *error = err; return nullptr; }
  d.file = f->string();
  return &docs_.emplace(rel, std::move(d)).first->second;
}

const json* Assets::document(const std::string& rel, std::string* error) {
  const Document* d = entry(rel, error);
  return d ? &d->doc : nullptr;
}

// Merges the folder's .json files from all roots. The set sorts the names and drops duplicates, so
// a file present in two roots is listed once.
std::vector<std::string> Assets::list(const std::string& folder, bool recursive) const {
  std::set<std::string> names;
  for (auto& r : roots_) {
    fs::path base = r / folder;
    std::error_code ec;
    if (!fs::is_directory(base, ec)) continue;
    auto add = [&](const fs::directory_entry& de) {
      std::error_code dec;
      if (de.is_directory(dec) || de.path().extension() != ".json") return;
      fs::path relp = fs::relative(de.path(), base);
      // Only the extension goes; subfolders stay in the name with forward slashes. Under
      // "templates", units/guard.json is listed as "units/guard", the form that IsAssetPath
      // accepts.
      relp.replace_extension();
      names.insert(relp.generic_string());
    };
    if (recursive)
      for (auto& de : fs::recursive_directory_iterator(base, ec)) add(de);
    else
      for (auto& de : fs::directory_iterator(base, ec)) add(de);
  }
  return {names.begin(), names.end()};
}

bool Assets::IsPlainWord(const std::string& s) { return IsSceneName(s); }

// Accepts parts of letters, digits, '_' and '-' joined by single slashes. No dot is allowed, so
// ".." cannot climb out of the asset folder, and an empty part rules out "/a", "a//b" and "a/".
bool Assets::IsAssetPath(const std::string& s) {
  if (s.empty() || s.size() > 200) return false;
  size_t start = 0;
  while (true) {
    size_t slash = s.find('/', start);
    std::string part = s.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    // The cast matters: isalnum is undefined for negative values, which a plain char can hold for
    // bytes above 127.
    for (char c : part)
      if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-')) return false;
    if (part.empty()) return false;
    if (slash == std::string::npos) return true;
    start = slash + 1;
  }
}

// Stricter than assetExists: the document is parsed, so a scene with broken JSON counts as not
// there and why says what is wrong. The parsed result stays cached for the load.
bool Assets::sceneExists(const std::string& name, std::string* why) {
  if (!IsPlainWord(name)) {
    if (why) *why = "scene name \"" + name + "\" is not a plain word (letters, digits, _)";
    return false;
  }
  std::string err;
  if (!document("scenes/" + name + ".json", &err)) {
    if (why) *why = "scene " + name + ": " + err;
    return false;
  }
  return true;
}

// Looks only for the file and does not parse it. Both answers are remembered until forget, misses
// included. Field kinds without a folder have nothing to look up and pass.
bool Assets::assetExists(FieldKind kind, const std::string& name) const {
  std::string folder;
  switch (kind) {
    case FieldKind::Template: folder = "templates"; break;
    case FieldKind::Sprite: folder = "sprites"; break;
    case FieldKind::Sound: folder = "sounds"; break;
    case FieldKind::Material: folder = "materials"; break;
    case FieldKind::Scene: folder = "scenes"; break;
    default: return true;
  }
  if (kind == FieldKind::Scene ? !IsPlainWord(name) : !IsAssetPath(name)) return false;
  std::string rel = folder + "/" + name + ".json";
  auto it = exists_.find(rel);
  if (it != exists_.end()) return it->second;
  bool ok = file(rel).has_value();
  exists_[rel] = ok;
  return ok;
}

namespace {
// Builds the roots of one scene with hooks still held back. They are returned even when errors
// were added, so the caller must look at errors before it activates them.
std::vector<Entity*> BuildSceneRoots(World& w, Assets& a, const json& doc, const std::string& file, std::vector<std::string>& errors,
                                     std::set<std::string>* templatesNamed = nullptr) {
  Builder b(w, a);
  std::vector<Entity*> made;
  LoadCtx ctx = b.context(file);
  const json* list = &doc;
  // The document may be the bare list itself or an object that holds it under "entities".
  if (doc.is_object() && doc.contains("entities")) list = &doc["entities"];
  if (!list->is_array()) {
    b.errors.push_back(file + ": expected a list of entities (or {\"entities\": [...]})");
  } else {
    // New roots are appended in creation order, so those from this index on belong to this build.
    size_t before = w.roots().size();
    b.keepSurvivors();
    // Roots are built as children are, so repeats work on them as well.
    b.buildChildren(*list, nullptr, ctx, 0);
    for (size_t i = before; i < w.roots().size(); ++i) made.push_back(w.roots()[i]);
  }
  b.resolve();
  // A line that does not begin with the scene's file gets it in front, so a fault inside a
  // template shows both the scene and the template.
  for (auto& e : b.takeErrors()) errors.push_back(e.rfind(file, 0) == 0 ? e : file + ": " + e);
  if (templatesNamed) *templatesNamed = b.templatesNamed;
  return made;
}
}  // namespace

std::vector<Entity*> Assets::buildSceneRoots(World& w, const std::string& name, std::vector<std::string>& errors) {
  std::string rel = "scenes/" + name + ".json";
  std::string err;
  const Document* doc = entry(rel, &err);
  if (!doc) { errors.push_back(err); return {}; }
  std::set<std::string> named;
  std::vector<Entity*> made = BuildSceneRoots(w, *this, doc->doc, doc->file, errors, &named);
  // A template the scene would spawn later is held to what --check-data holds it to, now:
  // a broken one stops the load instead of failing at every spawn.
  if (errors.empty()) {
    // Shared by all the named templates, so one that several of them spawn is checked once.
    std::set<std::string> seen;
    for (auto& t : named)
      for (auto& e : templateErrorsDeep(t, seen))
        if (std::find(errors.begin(), errors.end(), e) == errors.end()) errors.push_back(e);
  }
  return made;
}

// The verdict on a template and the names it spawns are kept until forget, so repeated scene loads
// do not build each template again just to check it.
const std::vector<std::string>& Assets::templateErrors(const std::string& path, std::set<std::string>* named) {
  auto it = templateChecks_.find(path);
  if (it == templateChecks_.end()) {
    TemplateCheck c;
    c.errors = checkTemplate(path, &c.named);
    it = templateChecks_.emplace(path, std::move(c)).first;
  }
  if (named) *named = it->second.named;
  return it->second.errors;
}

std::vector<std::string> Assets::templateErrorsDeep(const std::string& path, std::set<std::string>& seen) {
  std::vector<std::string> out;
  // Templates may spawn each other, unlike inclusion, where a cycle is an error. If A names B and
  // B names A, the second visit to A returns nothing and the walk ends.
  if (!seen.insert(path).second) return out;
  std::set<std::string> named;
  out = templateErrors(path, &named);
  for (auto& t : named)
    for (auto& e : templateErrorsDeep(t, seen)) out.push_back(e);
  return out;
}

// Builds, resolves, places and only then activates. A null pos or rot leaves the placement the
// template gives. All errors go to the World, and any error at all means nothing is spawned.
Entity* Assets::instantiate(World& w, const TemplateRef& t, const Vec3* pos, const float* rot, Entity* parent) {
  if (t.empty()) { w.reportError("instantiate: empty template reference"); return nullptr; }
  Builder b(w, *this);
  LoadCtx ctx = b.context("instantiate " + t.path);
  Entity* e = b.buildTemplate(t.path, parent, ctx, 0);
  b.resolve();
  auto errors = b.takeErrors();
  for (auto& line : errors) w.reportError(line);
  if (!e) return nullptr;
  if (!errors.empty()) {
    // Half a tree would run its hooks with pieces missing: nothing is spawned.
    w.discardBuilt(e);
    return nullptr;
  }
  // Set before activateBuilt, so that creation hooks already see the final position and rotation.
  if (pos) e->setPosition(*pos);
  if (rot) e->setRotation(*rot);
  w.activateBuilt(e);
  return e;
}

std::vector<std::string> Assets::checkScene(const std::string& name) {
  std::vector<std::string> errors;
  std::string rel = "scenes/" + name + ".json";
  if (!IsPlainWord(name)) { errors.push_back(rel + ": scene name \"" + name + "\" is not a plain word (letters, digits, _)"); return errors; }
  std::string err;
  const Document* doc = entry(rel, &err);
  if (!doc) { errors.push_back(err); return errors; }
  {
    // A throwaway World that receives the real assets. It has no roots yet, so entries marked
    // "ifAbsent" are built and checked too. Templates the scene only names are not followed here;
    // checkAll visits them through its own list.
    World scratch;
    attach(scratch);
    BuildSceneRoots(scratch, *this, doc->doc, doc->file, errors);
  }
  return errors;
}

std::vector<std::string> Assets::checkTemplate(const std::string& path, std::set<std::string>* templatesNamed) {
  std::vector<std::string> errors;
  std::string rel = "templates/" + path + ".json";
  if (!IsAssetPath(path)) { errors.push_back(rel + ": not a valid template name"); return errors; }
  {
    World scratch;
    attach(scratch);
    Builder b(scratch, *this);
    // Falls back to the relative name when there is no file, so that the error still says which
    // template was meant.
    auto f = file(rel);
    LoadCtx ctx = b.context(f ? f->string() : rel);
    b.buildTemplate(path, nullptr, ctx, 0);
    b.resolve();
    // Lines that already name some .json file are left alone; the others get this template's file
    // in front.
    for (auto& e : b.takeErrors()) errors.push_back(e.rfind(ctx.file, 0) == 0 || e.find(".json") != std::string::npos ? e : ctx.file + ": " + e);
    if (templatesNamed) *templatesNamed = b.templatesNamed;
  }
  return errors;
}

std::vector<std::string> Assets::checkAll() {
  std::vector<std::string> errors;
  // Scenes are listed without subfolders because a scene name is a plain word and cannot hold a
  // slash; templates and the checked folders are listed in depth.
  for (auto& s : list("scenes", false))
    for (auto& e : checkScene(s)) errors.push_back(e);
  for (auto& t : list("templates", true))
    for (auto& e : checkTemplate(t)) errors.push_back(e);
  for (auto& [folder, check] : Checkers())
    for (auto& name : list(folder, true)) {
      std::string err;
      const Document* doc = entry(folder + "/" + name + ".json", &err);
      if (!doc) { errors.push_back(err); continue; }
      for (auto& e : check(doc->doc, name)) errors.push_back(doc->file + ": " + e);
    }
  for (auto& [rel, check] : FileCheckers()) {
    if (!file(rel)) continue;  // each says what its file's absence means
    std::string err;
    const Document* doc = entry(rel, &err);
    if (!doc) { errors.push_back(err); continue; }
    for (auto& e : check(doc->doc, rel)) errors.push_back(doc->file + ": " + e);
  }
  // A broken template met by several scenes and by its own check says so once.
  std::vector<std::string> once;
  std::unordered_set<std::string> seen;
  for (auto& e : errors)
    if (seen.insert(e).second) once.push_back(std::move(e));
  return once;
}

// An empty result can also mean that no checker is registered for the file or that the file does
// not exist.
std::vector<std::string> Assets::checkFile(const std::string& rel) {
  std::vector<std::string> errors;
  auto it = FileCheckers().find(rel);
  if (it == FileCheckers().end() || !file(rel)) return errors;
  std::string err;
  const Document* doc = entry(rel, &err);
  if (!doc) { errors.push_back(err); return errors; }
  for (auto& e : it->second(doc->doc, rel)) errors.push_back(doc->file + ": " + e);
  return errors;
}

// Drops one document but every remembered lookup and template check, because a template's verdict
// may rest on other files it includes or names. Pointers that entry or document gave out for rel
// are dangling afterwards, so this must not be called during a build.
void Assets::forget(const std::string& rel) {
  docs_.erase(rel);
  exists_.clear();
  templateChecks_.clear();
}

}  // namespace nh
