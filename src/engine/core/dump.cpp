#include "engine/core/dump.h"

#include <nlohmann/json.hpp>

#include "engine/core/world.h"

namespace nh {

using json = nlohmann::json;

namespace {
json V3(Vec3 v) { return json::array({v.x, v.y, v.z}); }
}

json DumpEntity(const Entity& e) {
  json o;
  o["id"] = e.id();
  o["name"] = e.name();
  o["tag"] = e.tag();
  o["layer"] = e.layer();
  o["active"] = e.activeSelf();
  o["activeInHierarchy"] = e.activeInHierarchy();
  o["persistent"] = e.persistent();
  o["parent"] = e.parent() ? json(e.parent()->id()) : json();
  o["position"] = V3(e.position());
  o["localPosition"] = V3(e.localPosition());
  if (e.hasRect()) {
    Vec2 a = e.anchoredPosition();
    o["anchoredPosition"] = json::array({a.x, a.y});
  }
  o["rotation"] = e.rotation();
  o["scale"] = V3(e.localScale());
  json comps = json::object();
  json behs = json::array();
  for (auto& c : e.components()) {
    if (c->isDestroyed() || !c->typeInfo()) continue;
    json fields = Registry::instance().dumpFields(*c);
    if (c->isBehaviour()) {
      json b = {{"type", c->typeInfo()->name}, {"enabled", c->enabled()}, {"fields", fields}};
      json extra = json::object();
      c->dumpState(extra);
      if (!extra.empty()) b["state"] = extra;
      behs.push_back(b);
    } else {
      fields["enabled"] = c->enabled();
      c->dumpState(fields);
      comps[c->typeInfo()->key.empty() ? c->typeInfo()->name : c->typeInfo()->key] = fields;
    }
  }
  o["components"] = comps;
  o["behaviours"] = behs;
  return o;
}

json DumpWorld(World& w, const std::map<std::string, int>* settings) {
  json o;
  o["frame"] = w.time().frame;
  o["time"] = w.time().time;
  o["unscaledTime"] = w.time().unscaledTime;
  o["timeScale"] = w.timeScale();
  o["scene"] = w.sceneName();
  o["statics"] = Registry::instance().dumpStatics();
  json s = json::object();
  if (settings)
    for (auto& [k, v] : *settings) s[k] = v;
  o["settings"] = s;
  json list = json::array();
  w.forEach([&](Entity& e) { list.push_back(DumpEntity(e)); });
  o["entityCount"] = list.size();
  o["entities"] = std::move(list);
  return o;
}

Entity* FindByNameOrPath(World& w, const std::string& s) {
  if (s.empty()) return nullptr;
  if (s.find('/') == std::string::npos) {
    if (Entity* e = w.find(s)) return e;
    Entity* found = nullptr;
    w.forEach([&](Entity& e) { if (!found && e.name() == s) found = &e; });
    return found;
  }
  std::string p = s[0] == '/' ? s.substr(1) : s;
  size_t slash = p.find('/');
  std::string head = p.substr(0, slash);
  std::string rest = slash == std::string::npos ? "" : p.substr(slash + 1);  // "/Ship" is the root itself
  for (Entity* r : w.roots())
    if (r->name() == head)
      if (Entity* f = r->findPath(rest)) return f;
  return nullptr;
}

}  // namespace nh
