#include "engine/data/assets.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <utility>

#include "engine/core/entity.h"
#include "engine/core/world.h"

namespace nh {

namespace fs = std::filesystem;

namespace {

std::map<std::string, Assets::Checker>& Checkers() {
  static std::map<std::string, Assets::Checker> c;
  return c;
}

// Builds entity trees from JSON. Hooks are held back until every reference resolves.
class Builder {
 public:
  Builder(World& w, Assets& a) : w_(w), a_(a) {}

  std::vector<std::string> errors;

  // A context for a top-level build from file.
  LoadCtx context(const std::string& file) { return makeCtx(file, "", nullptr); }
  Entity* build(const json& spec, Entity* parent, LoadCtx ctx, int depth = 0);
  void buildChildren(const json& list, Entity* parent, const LoadCtx& ctx, int depth);
  void resolve();

 private:
  LoadCtx makeCtx(const std::string& file, const std::string& where, Entity* root) {
    LoadCtx c;
    c.file = file;
    c.where = where;
    c.root = root;
    c.errors = &errors;
    c.deferred = &deferred_;
    c.assetExists = [this](FieldKind k, const std::string& n) { return a_.assetExists(k, n); };
    return c;
  }
  void applyProps(Entity& e, const json& spec, LoadCtx& ctx, bool instance, int depth);
  void loadComponent(Entity& e, const std::string& key, const json& body, LoadCtx& ctx);
  void loadBehaviour(Entity& e, const json& body, LoadCtx& ctx, size_t index);
  void loadFields(Component& c, const TypeInfo& t, const json& fields, LoadCtx& ctx);
  void applyOverride(Entity& root, const std::string& key, const json& value, LoadCtx& ctx);
  Entity* findAbsolute(const std::string& path);

  World& w_;
  Assets& a_;
  std::vector<LoadCtx::Deferred> deferred_;
  std::vector<EntityRef> madeRoots_;  // a scene's references name its own entities first
  bool templateTop_ = false;          // the next entity built is a template's top entity
};

const std::set<std::string> kEntityKeys = {"name", "tag", "layer", "active", "persistent", "position", "rotation",
                                           "scale", "rect", "components", "behaviours", "children", "comment", "//"};
const std::set<std::string> kInstanceKeys = {"template", "fields", "repeat"};

Entity* Builder::build(const json& spec, Entity* parent, LoadCtx ctx, int depth) {
  if (!spec.is_object()) {
    ctx.error("", "expected an entity object, got " + JsonTypeName(spec));
    return nullptr;
  }
  if (depth > 32) {
    ctx.error("template", "templates nest too deep (a template that includes itself?)");
    return nullptr;
  }
  Entity* e = nullptr;
  if (spec.contains("template")) {
    const json& tj = spec["template"];
    if (!tj.is_string()) { ctx.error("template", "expected a template name, got " + JsonTypeName(tj)); return nullptr; }
    std::string path = tj.get<std::string>();
    if (path.rfind("@templates/", 0) == 0) path = path.substr(11);
    if (!Assets::IsAssetPath(path)) { ctx.error("template", "\"" + path + "\" is not a template name"); return nullptr; }
    std::string rel = "templates/" + path + ".json";
    std::string err;
    const json* doc = a_.document(rel, &err);
    if (!doc) { ctx.error("template", err); return nullptr; }
    auto f = a_.file(rel);
    LoadCtx tctx = makeCtx(f ? f->string() : rel, "", nullptr);
    json docCopy = *doc;  // the cache may grow while we build
    templateTop_ = true;  // the template's own references start at its top entity
    e = build(docCopy, parent, tctx, depth + 1);
    templateTop_ = false;
    if (!e) return nullptr;
    // Overrides: relative paths start at the instance, errors name it as the instance is named.
    LoadCtx octx = ctx;
    std::string instName = spec.contains("name") && spec["name"].is_string() ? spec["name"].get<std::string>() : e->name();
    octx.where = (ctx.where.empty() ? "" : ctx.where + "/") + instName;
    octx.root = e;
    applyProps(*e, spec, octx, true, depth);
    return e;
  }
  std::string name = "Entity";
  if (spec.contains("name")) {
    if (spec["name"].is_string()) name = spec["name"].get<std::string>();
    else ctx.error("name", "expected string, got " + JsonTypeName(spec["name"]));
  }
  e = w_.createDeferred(name, parent);
  if (!parent) madeRoots_.push_back(EntityRef(e));
  LoadCtx ectx = ctx;
  ectx.where = (ctx.where.empty() ? "" : ctx.where + "/") + name;
  if (std::exchange(templateTop_, false)) ectx.root = e;
  applyProps(*e, spec, ectx, false, depth);
  return e;
}

void Builder::buildChildren(const json& list, Entity* parent, const LoadCtx& ctx, int depth) {
  if (!list.is_array()) { ctx.error("children", "expected an array, got " + JsonTypeName(list)); return; }
  for (size_t i = 0; i < list.size(); ++i) {
    const json& c = list[i];
    int count = 1;
    Vec3 step{};
    if (c.is_object() && c.contains("repeat")) {
      const json& r = c["repeat"];
      LoadCtx rctx = ctx;
      std::string label = c.contains("name") && c["name"].is_string() ? c["name"].get<std::string>()
                                                                      : "children[" + std::to_string(i) + "]";
      rctx.where = (ctx.where.empty() ? "" : ctx.where + "/") + label;
      if (!r.is_object() || !r.contains("count") || !r["count"].is_number_integer() || r["count"].get<int>() < 1 ||
          r["count"].get<int>() > 10000) {
        rctx.error("repeat", "expected {\"count\": 1..10000, \"step\": [x, y]}");
        continue;
      }
      count = r["count"].get<int>();
      if (r.contains("step") && !FieldTraits<Vec3>::read(step, r["step"], rctx, "repeat.step")) continue;
    }
    for (int k = 0; k < count; ++k) {
      Entity* e = build(c, parent, ctx, depth);
      if (e && k > 0) e->setLocalPosition(e->localPosition() + step * float(k));
    }
  }
}

void Builder::applyProps(Entity& e, const json& spec, LoadCtx& ctx, bool instance, int depth) {
  for (auto& [k, v] : spec.items()) {
    if (!kEntityKeys.count(k) && !(instance && kInstanceKeys.count(k)) && !(!instance && k == "repeat"))
      ctx.error(k, instance ? "unknown key in a template instance" : "unknown entity key");
  }
  if (instance && spec.contains("name") && spec["name"].is_string()) e.setName(spec["name"].get<std::string>());
  if (spec.contains("tag")) {
    std::string t;
    if (FieldTraits<std::string>::read(t, spec["tag"], ctx, "tag")) e.setTag(t);
  }
  if (spec.contains("layer")) {
    int l = 0;
    if (FieldTraits<int>::read(l, spec["layer"], ctx, "layer")) {
      if (l < 0 || l > 31) ctx.error("layer", "must be 0..31, got " + std::to_string(l));
      else e.setLayer(l);
    }
  }
  if (spec.contains("active")) {
    bool a = true;
    if (FieldTraits<bool>::read(a, spec["active"], ctx, "active")) e.setActive(a);
  }
  if (spec.contains("persistent")) {
    bool p = false;
    if (FieldTraits<bool>::read(p, spec["persistent"], ctx, "persistent") && p) {
      if (e.parent()) ctx.error("persistent", "only a root entity can survive scene loads");
      else e.markPersistent();
    }
  }
  if (spec.contains("rect")) {
    const json& r = spec["rect"];
    if (!r.is_object()) ctx.error("rect", "expected an object, got " + JsonTypeName(r));
    else {
      RectTransform& rt = e.rect();
      for (auto& [k, v] : r.items()) {
        if (k == "anchorMin") FieldTraits<Vec2>::read(rt.anchorMin, v, ctx, "rect.anchorMin");
        else if (k == "anchorMax") FieldTraits<Vec2>::read(rt.anchorMax, v, ctx, "rect.anchorMax");
        else if (k == "anchor") { Vec2 a; if (FieldTraits<Vec2>::read(a, v, ctx, "rect.anchor")) rt.anchorMin = rt.anchorMax = a; }
        else if (k == "pivot") FieldTraits<Vec2>::read(rt.pivot, v, ctx, "rect.pivot");
        else if (k == "size") FieldTraits<Vec2>::read(rt.size, v, ctx, "rect.size");
        else if (k == "anchoredPosition") {
          Vec2 a;
          if (FieldTraits<Vec2>::read(a, v, ctx, "rect.anchoredPosition")) e.setAnchoredPosition(a);
        } else ctx.error("rect." + k, "unknown rect key");
      }
      // Unplaced elements sit at their anchor point.
      if (!r.contains("anchoredPosition") && !spec.contains("position")) e.setAnchoredPosition({0, 0});
    }
  }
  if (spec.contains("position")) {
    Vec3 p;
    if (FieldTraits<Vec3>::read(p, spec["position"], ctx, "position")) {
      if (e.hasRect()) {
        e.setAnchoredPosition(p.xy());
        Vec3 lp = e.localPosition();
        e.setLocalPosition({lp.x, lp.y, p.z});
      } else {
        e.setLocalPosition(p);
      }
    }
  }
  if (spec.contains("rotation")) {
    float r = 0;
    if (FieldTraits<float>::read(r, spec["rotation"], ctx, "rotation")) e.setLocalRotation(r);
  }
  if (spec.contains("scale")) {
    const json& s = spec["scale"];
    if (s.is_number()) e.setLocalScale({s.get<float>(), s.get<float>(), 1});
    else {
      Vec3 v{1, 1, 1};
      if (s.is_array() && s.size() == 2 && s[0].is_number() && s[1].is_number()) v = {s[0].get<float>(), s[1].get<float>(), 1};
      else FieldTraits<Vec3>::read(v, s, ctx, "scale");
      e.setLocalScale(v);
    }
  }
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
  if (spec.contains("children")) buildChildren(spec["children"], &e, ctx, depth);
}

void Builder::loadFields(Component& c, const TypeInfo& t, const json& fields, LoadCtx& ctx) {
  if (!fields.is_object()) { ctx.error(t.name, "expected an object of fields, got " + JsonTypeName(fields)); return; }
  for (auto& [k, v] : fields.items()) {
    if (k == "enabled") {
      bool on = true;
      if (FieldTraits<bool>::read(on, v, ctx, t.name + ".enabled")) c.setEnabled(on);
      continue;
    }
    const FieldInfo* f = t.field(k);
    if (!f) { ctx.error(t.name + "." + k, "unknown field"); continue; }
    f->load(c, v, ctx, t.name + "." + k);
  }
}

void Builder::loadComponent(Entity& e, const std::string& key, const json& body, LoadCtx& ctx) {
  const TypeInfo* t = Registry::instance().findByKey(key);
  if (!t) t = Registry::instance().find(key);
  if (!t || t->behaviour) { ctx.error(key, "unknown component"); return; }
  Component* c = nullptr;
  for (auto& have : e.components())
    if (have->typeInfo() == t) c = have.get();
  if (!c) c = e.addByType(*t);
  loadFields(*c, *t, body, ctx);
}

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

void Builder::applyOverride(Entity& root, const std::string& key, const json& value, LoadCtx& ctx) {
  Entity* target = &root;
  std::string spec = key;
  if (auto colon = key.find(':'); colon != std::string::npos) {
    target = root.findPath(key.substr(0, colon));
    spec = key.substr(colon + 1);
    if (!target) { ctx.error("fields." + key, "no child " + key.substr(0, colon)); return; }
  }
  auto dot = spec.find('.');
  if (dot == std::string::npos) { ctx.error("fields." + key, "expected \"Class.field\""); return; }
  std::string cls = spec.substr(0, dot), field = spec.substr(dot + 1);
  const TypeInfo* t = Registry::instance().find(cls);
  if (!t) t = Registry::instance().findByKey(cls);
  if (!t) { ctx.error("fields." + key, "unknown class " + cls); return; }
  Component* c = FindComponentOf(target, t->isInstance);
  if (!c) { ctx.error("fields." + key, target->path() + " has no " + t->name); return; }
  LoadCtx cctx = ctx;
  if (target != &root) cctx.where += "/" + key.substr(0, key.find(':'));
  loadFields(*c, *t, json{{field, value}}, cctx);
}

Entity* Builder::findAbsolute(const std::string& path) {
  std::string p = path[0] == '/' ? path.substr(1) : path;
  size_t slash = p.find('/');
  std::string head = p.substr(0, slash);
  std::string rest = slash == std::string::npos ? "" : p.substr(slash + 1);
  for (const EntityRef& ref : madeRoots_)
    if (Entity* r = w_.resolve(ref); r && r->name() == head)
      if (Entity* f = r->findPath(rest)) return f;
  for (Entity* r : w_.roots())
    if (r->name() == head)
      if (Entity* f = r->findPath(rest)) return f;
  return nullptr;
}

void Builder::resolve() {
  for (auto& d : deferred_) {
    Entity* e = nullptr;
    if (!d.path.empty() && d.path[0] != '/')
      if (Entity* root = w_.resolve(d.root)) e = root->findPath(d.path);
    if (!e && !d.path.empty()) e = findAbsolute(d.path);
    std::string line = (d.file.empty() ? "" : d.file + ": ") + (d.where.empty() ? "" : d.where + ": ");
    if (!e) { errors.push_back(line + d.field + ": no entity at \"" + d.path + "\""); continue; }
    std::string why = d.set(e);
    if (!why.empty()) errors.push_back(line + d.field + ": \"" + d.path + "\" " + why);
  }
  deferred_.clear();
}

}  // namespace

// ---- Assets ----

Assets::Assets(std::vector<fs::path> roots) : roots_(std::move(roots)) {}
Assets::~Assets() = default;

void Assets::attach(World& w) { w.setAssets(this, this); }

void Assets::RegisterChecker(const std::string& folder, Checker c) { Checkers()[folder] = std::move(c); }

std::optional<fs::path> Assets::file(const std::string& rel) const {
  for (auto& r : roots_) {
    fs::path p = r / rel;
    std::error_code ec;
    if (fs::is_regular_file(p, ec)) return p;
  }
  return std::nullopt;
}

const json* Assets::document(const std::string& rel, std::string* error) {
  if (auto it = docs_.find(rel); it != docs_.end()) return &it->second;
  auto f = file(rel);
  if (!f) { if (error) *error = "no file " + rel; return nullptr; }
  std::ifstream in(*f, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  try {
    json j = json::parse(ss.str());
    return &docs_.emplace(rel, std::move(j)).first->second;
  } catch (const json::parse_error& e) {
    std::string what = e.what();
    if (auto p = what.find("] "); p != std::string::npos) what = what.substr(p + 2);
    if (error) *error = f->string() + ": " + what;
    return nullptr;
  }
}

std::vector<std::string> Assets::list(const std::string& folder, bool recursive) const {
  std::set<std::string> names;
  for (auto& r : roots_) {
    fs::path base = r / folder;
    std::error_code ec;
    if (!fs::is_directory(base, ec)) continue;
    auto add = [&](const fs::directory_entry& de) {
      if (!de.is_regular_file() || de.path().extension() != ".json") return;
      fs::path relp = fs::relative(de.path(), base);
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

bool Assets::IsPlainWord(const std::string& s) {
  if (s.empty() || s.size() > 64) return false;
  for (char c : s)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
  return true;
}

bool Assets::IsAssetPath(const std::string& s) {
  if (s.empty() || s.size() > 200) return false;
  size_t start = 0;
  while (true) {
    size_t slash = s.find('/', start);
    std::string part = s.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    for (char c : part)
      if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-')) return false;
    if (part.empty()) return false;
    if (slash == std::string::npos) return true;
    start = slash + 1;
  }
}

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

bool Assets::assetExists(FieldKind kind, const std::string& name) const {
  std::string folder;
  switch (kind) {
    case FieldKind::Template: folder = "templates"; break;
    case FieldKind::Sprite: folder = "sprites"; break;
    case FieldKind::Sound: folder = "sounds"; break;
    case FieldKind::Material: folder = "materials"; break;
    default: return true;
  }
  if (!IsAssetPath(name)) return false;
  std::string rel = folder + "/" + name + ".json";
  auto it = exists_.find(rel);
  if (it != exists_.end()) return it->second;
  bool ok = file(rel).has_value();
  exists_[rel] = ok;
  return ok;
}

namespace {
std::vector<Entity*> BuildSceneRoots(World& w, Assets& a, const json& doc, const std::string& file, std::vector<std::string>& errors) {
  Builder b(w, a);
  std::vector<Entity*> made;
  LoadCtx ctx = b.context(file);
  const json* list = &doc;
  if (doc.is_object() && doc.contains("entities")) list = &doc["entities"];
  if (!list->is_array()) {
    b.errors.push_back(file + ": expected a list of entities (or {\"entities\": [...]})");
  } else {
    size_t before = w.roots().size();
    // Roots go through the children path, so repeats work on them as well.
    for (size_t i = 0; i < list->size(); ++i) {
      json one = json::array({(*list)[i]});
      b.buildChildren(one, nullptr, ctx, 0);
    }
    for (size_t i = before; i < w.roots().size(); ++i) made.push_back(w.roots()[i]);
  }
  b.resolve();
  for (auto& e : b.errors) errors.push_back(e.rfind(file, 0) == 0 ? e : file + ": " + e);
  return made;
}
}  // namespace

std::vector<Entity*> Assets::buildSceneRoots(World& w, const std::string& name, std::vector<std::string>& errors) {
  std::string rel = "scenes/" + name + ".json";
  std::string err;
  const json* doc = document(rel, &err);
  if (!doc) { errors.push_back(err); return {}; }
  json copy = *doc;
  return BuildSceneRoots(w, *this, copy, file(rel)->string(), errors);
}

Entity* Assets::instantiate(World& w, const TemplateRef& t, const Vec3* pos, const float* rot, Entity* parent) {
  if (t.empty()) { w.reportError("instantiate: empty template reference"); return nullptr; }
  Builder b(w, *this);
  LoadCtx ctx = b.context("instantiate " + t.path);
  Entity* e = b.build(json{{"template", t.path}}, parent, ctx);
  b.resolve();
  for (auto& line : b.errors) w.reportError(line);
  if (!e) return nullptr;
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
  const json* doc = document(rel, &err);
  if (!doc) { errors.push_back(err); return errors; }
  {
    World scratch;
    attach(scratch);
    BuildSceneRoots(scratch, *this, *doc, file(rel)->string(), errors);
  }
  return errors;
}

std::vector<std::string> Assets::checkTemplate(const std::string& path) {
  std::vector<std::string> errors;
  std::string rel = "templates/" + path + ".json";
  if (!IsAssetPath(path)) { errors.push_back(rel + ": not a valid template name"); return errors; }
  {
    World scratch;
    attach(scratch);
    Builder b(scratch, *this);
    LoadCtx ctx = b.context(file(rel) ? file(rel)->string() : rel);
    b.build(json{{"template", path}}, nullptr, ctx);
    b.resolve();
    for (auto& e : b.errors) errors.push_back(e.rfind(ctx.file, 0) == 0 || e.find(".json") != std::string::npos ? e : ctx.file + ": " + e);
  }
  return errors;
}

std::vector<std::string> Assets::checkAll() {
  std::vector<std::string> errors;
  for (auto& s : list("scenes", false))
    for (auto& e : checkScene(s)) errors.push_back(e);
  for (auto& t : list("templates", true))
    for (auto& e : checkTemplate(t)) errors.push_back(e);
  for (auto& [folder, check] : Checkers())
    for (auto& name : list(folder, true)) {
      std::string err;
      std::string rel = folder + "/" + name + ".json";
      const json* doc = document(rel, &err);
      if (!doc) { errors.push_back(err); continue; }
      for (auto& e : check(*doc, name)) errors.push_back(file(rel)->string() + ": " + e);
    }
  return errors;
}

}  // namespace nh
