/*
 * Writes a world or a single entity as a sequence of keys and values into a StateWriter, and looks
 * entities up by name or path. WriteWorld puts the world's own values first and then calls
 * WriteEntity for the entities that forEach visits. The Dump functions run the same walks with a
 * JSON writer and hand back its result. Since a hash can be taken from this walk, the order of the
 * fields is part of the outcome.
 */
#include "engine/core/dump.h"

#include <nlohmann/json.hpp>

#include "engine/core/state_writer.h"
#include "engine/core/world.h"

namespace nh {

using json = nlohmann::json;

void WriteEntity(const Entity& e, StateWriter& out) {
  out.beginObject();
  out.field("id", e.id());
  out.field("name", e.name());
  out.field("tag", e.tag());
  out.field("layer", e.layer());
  out.field("active", e.activeSelf());
  out.field("activeInHierarchy", e.activeInHierarchy());
  out.field("persistent", e.persistent());
  // The entity list is flat, so the parent's id is what records the hierarchy; a root gets null.
  if (e.parent()) out.field("parent", e.parent()->id());
  else out.field("parent", nullptr);
  out.field("position", e.position());
  out.field("localPosition", e.localPosition());
  if (e.hasRect()) out.field("anchoredPosition", e.anchoredPosition());
  out.field("rotation", e.rotation());
  out.field("scale", e.localScale());
  const Registry& reg = Registry::instance();
  out.key("components");
  out.beginObject();
  for (auto& c : e.components()) {
    // Engine components go into an object under their type's key, or its name when the key is
    // empty. Behaviours are left for the second loop, whose array keeps two of the same type
    // apart.
    if (c->isDestroyed() || !c->typeInfo() || c->isBehaviour()) continue;
    const TypeInfo& t = *c->typeInfo();
    out.key(t.key.empty() ? t.name : t.key);
    out.beginObject();
    reg.writeFields(*c, out);
    out.field("enabled", c->enabled());
    c->dumpState(out);
    out.endObject();
  }
  out.endObject();
  out.key("behaviours");
  out.beginArray();
  for (auto& c : e.components()) {
    if (c->isDestroyed() || !c->typeInfo() || !c->isBehaviour()) continue;
    out.beginObject();
    out.field("type", c->typeInfo()->name);
    out.field("enabled", c->enabled());
    out.key("fields");
    out.beginObject();
    reg.writeFields(*c, out);
    out.endObject();
    // What dumpState adds gets its own object here, so its keys cannot clash with the declared
    // fields; for engine components above both share one object.
    out.key("state");
    out.beginObject();
    c->dumpState(out);
    out.endObjectOrDrop();
    out.endObject();
  }
  out.endArray();
  out.endObject();
}

void WriteWorld(World& w, const std::map<std::string, int>* settings, StateWriter& out) {
  out.beginObject();
  out.field("frame", w.time().frame);
  // The clock runs on in a window whatever the game does.
  out.outsideGame();
  out.field("time", w.time().time);
  out.outsideGame();
  out.field("unscaledTime", w.time().unscaledTime);
  out.field("timeScale", w.timeScale());
  out.field("scene", w.sceneName());
  out.key("statics");
  out.beginObject();
  Registry::instance().writeStatics(out);
  out.endObject();
  out.key("settings");
  out.beginObject();
  // Null settings still give an empty object. The map iterates in key order, so the order in which
  // settings were made does not show.
  if (settings)
    for (auto& [k, v] : *settings) out.field(k, v);
  out.endObject();
  size_t count = 0;
  out.key("entities");
  out.beginArray();
  w.forEach([&](Entity& e) {
    WriteEntity(e, out);
    ++count;
  });
  out.endArray();
  // Counted during the walk, so it can only be written after the array.
  out.field("entityCount", count);
  out.endObject();
}

json DumpEntity(const Entity& e) {
  JsonStateWriter out;
  WriteEntity(e, out);
  return out.take();
}

json DumpWorld(World& w, const std::map<std::string, int>* settings) {
  JsonStateWriter out;
  WriteWorld(w, settings, out);
  return out.take();
}

Entity* FindByNameOrPath(World& w, const std::string& s) {
  if (s.empty()) return nullptr;
  if (s.find('/') == std::string::npos) {
    if (Entity* e = w.find(s)) return e;
    Entity* found = nullptr;
    // forEach runs on after a match, so the test on found keeps the first one.
    w.forEach([&](Entity& e) { if (!found && e.name() == s) found = &e; });
    return found;
  }
  std::string p = s[0] == '/' ? s.substr(1) : s;
  size_t slash = p.find('/');
  // "Canvas/HUD/Score" splits into the root name "Canvas" and the rest "HUD/Score". Roots may
  // share a name, so when the rest is not found under one, the loop tries the next.
  std::string head = p.substr(0, slash);
  std::string rest = slash == std::string::npos ? "" : p.substr(slash + 1);  // "/Ship" is the root itself
  for (Entity* r : w.roots())
    if (r->name() == head)
      if (Entity* f = r->findPath(rest)) return f;
  return nullptr;
}

}  // namespace nh
