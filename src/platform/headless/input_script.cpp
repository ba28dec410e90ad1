#include "platform/headless/input_script.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>

#include "engine/core/dump.h"
#include "engine/core/world.h"
#include "engine/input/script_actions.h"
#include "engine/ui/keys.h"
#include "engine/ui/ui_system.h"

namespace nh {

using json = nlohmann::json;

namespace {
const char* kKinds[] = {"press", "release", "click", "axes", "back", "pointer", "call", "ad", "dump", "timeScale", "set", "key", "focus"};

// {"set": {"Class.field": value, ...}, "on": entity}: plain fields only (numbers, flags,
// text, vectors, colours); references need the loader's resolution.
std::string SetFields(World& w, const std::string& on, const json& fields) {
  Entity* e = FindByNameOrPath(w, on);
  if (!e) return "no entity " + on;
  for (auto& [key, value] : fields.items()) {
    auto dot = key.find('.');
    const TypeInfo* t = dot == std::string::npos ? nullptr : Registry::instance().find(key.substr(0, dot));
    const FieldInfo* f = t ? t->field(key.substr(dot + 1)) : nullptr;
    if (!f) return "set: no field " + key;
    if (f->kind == FieldKind::Entity || f->kind == FieldKind::Component || f->kind == FieldKind::Template ||
        f->kind == FieldKind::Sprite || f->kind == FieldKind::Sound || f->kind == FieldKind::Material ||
        f->kind == FieldKind::Events || f->kind == FieldKind::Array)
      return "set: " + key + " is a reference or list; only plain fields can be set";
    Component* c = FindComponentOf(e, t->isInstance);
    if (!c) return "set: " + on + " has no " + t->name;
    std::vector<std::string> errors;
    LoadCtx ctx;
    ctx.file = "set";
    ctx.where = on;
    ctx.errors = &errors;
    if (!f->load(*c, value, ctx, key) || !errors.empty()) return errors.empty() ? "set: " + key + " not set" : errors[0];
  }
  return {};
}
}

bool InputScript::parse(const json& doc, const std::string& file, std::vector<std::string>& errors) {
  file_ = file;
  size_t before = errors.size();
  if (!doc.is_object() || !doc.contains("actions") || !doc["actions"].is_array()) {
    errors.push_back(file + ": expected {\"actions\": [...]}");
    return false;
  }
  const json& list = doc["actions"];
  for (size_t i = 0; i < list.size(); ++i) {
    const json& a = list[i];
    std::string at = file + ": actions[" + std::to_string(i) + "]";
    if (!a.is_object() || !a.contains("frame") || !a["frame"].is_number_integer() || a["frame"].get<int>() < 0) {
      errors.push_back(at + ": needs \"frame\": a whole number from 0");
      continue;
    }
    std::string unknown;
    for (auto& [k, v] : a.items())
      if (k != "frame" && k != "on" && k != "at" && k != "id" && k != "comment" && k != "scene" &&
          std::find(std::begin(kKinds), std::end(kKinds), k) == std::end(kKinds))
        unknown = k;
    if (!unknown.empty()) {
      errors.push_back(at + ": unknown key \"" + unknown + "\"");
      continue;
    }
    int kinds = 0;
    for (const char* k : kKinds) kinds += a.contains(k) ? 1 : 0;
    if (kinds != 1) {
      errors.push_back(at + ": needs exactly one of press, release, click, axes, back, pointer, call, ad, dump, timeScale, set, key, focus");
      continue;
    }
    auto needString = [&](const char* k) {
      if (a.contains(k) && !a[k].is_string()) { errors.push_back(at + ": \"" + k + "\" must be a string"); return false; }
      return true;
    };
    if (!needString("press") || !needString("release") || !needString("click") || !needString("call") ||
        !needString("ad") || !needString("dump") || !needString("scene"))
      continue;
    if (a.contains("axes") && (!a["axes"].is_array() || a["axes"].size() != 2 || !a["axes"][0].is_number() || !a["axes"][1].is_number())) {
      errors.push_back(at + ": \"axes\" must be [h, v]");
      continue;
    }
    if (a.contains("pointer")) {
      std::string p = a["pointer"].is_string() ? a["pointer"].get<std::string>() : "";
      if (p != "down" && p != "move" && p != "up") { errors.push_back(at + ": \"pointer\" must be down, move or up"); continue; }
      if (!a.contains("at") || !a["at"].is_array() || a["at"].size() != 2 || !a["at"][0].is_number() || !a["at"][1].is_number()) {
        errors.push_back(at + ": a pointer action needs \"at\": [x, y] in canvas units");
        continue;
      }
    }
    if (a.contains("call") && (!a.contains("on") || !a["on"].is_string())) {
      errors.push_back(at + ": a call needs \"on\": an entity name or path");
      continue;
    }
    if (a.contains("set") && (!a["set"].is_object() || !a.contains("on") || !a["on"].is_string())) {
      errors.push_back(at + ": a set needs {\"Class.field\": value} and \"on\": an entity name or path");
      continue;
    }
    if (a.contains("key") && !(a["key"].is_string() && IsKeyName(a["key"].get<std::string>()))) {
      errors.push_back(at + ": \"key\" must be a key or gamepad button name");
      continue;
    }
    if (a.contains("focus") && !a["focus"].is_boolean()) { errors.push_back(at + ": \"focus\" must be true or false"); continue; }
    if (a.contains("timeScale") && !a["timeScale"].is_number()) { errors.push_back(at + ": \"timeScale\" must be a number"); continue; }
    actions_.push_back({a["frame"].get<int>(), a});
  }
  return errors.size() == before;
}

bool InputScript::load(const std::string& file, std::vector<std::string>& errors) {
  std::ifstream in(file, std::ios::binary);
  if (!in) { errors.push_back(file + ": cannot be read"); return false; }
  std::stringstream ss;
  ss << in.rdbuf();
  try {
    return parse(json::parse(ss.str()), file, errors);
  } catch (const json::parse_error& e) {
    std::string what = e.what();
    if (auto p = what.find("] "); p != std::string::npos) what = what.substr(p + 2);
    errors.push_back(file + ": " + what);
    return false;
  }
}

bool InputScript::due(const Action& a, int frame) const {
  if (!a.body.contains("scene")) return std::max(a.frame, 1) == frame;
  return frame >= 1 && a.body["scene"] == scene_ && std::max(a.frame, 1) == sceneFrame_;
}

void InputScript::apply(World& w, int frame) {
  if (w.sceneLoadCount() != loads_) {
    loads_ = w.sceneLoadCount();
    sceneFrame_ = 0;
  }
  scene_ = w.sceneName();
  ++sceneFrame_;
  for (auto& act : actions_) {
    if (!due(act, frame)) continue;
    const json& a = act.body;
    std::string err;
    auto missing = [&](const char* what) { err = std::string("nothing to act on: ") + what + " is not available"; };
    if (a.contains("press") || a.contains("release") || a.contains("click")) {
      std::string kind = a.contains("press") ? "press" : a.contains("release") ? "release" : "click";
      if (ScriptActions::button) err = ScriptActions::button(w, kind, a[kind].get<std::string>());
      else missing("the UI layer");
    } else if (a.contains("axes")) {
      if (ScriptActions::axes) err = ScriptActions::axes(w, a["axes"][0].get<float>(), a["axes"][1].get<float>());
      else missing("input");
    } else if (a.contains("back")) {
      if (ScriptActions::back) err = ScriptActions::back(w);
      else missing("input");
    } else if (a.contains("pointer")) {
      if (ScriptActions::pointer)
        err = ScriptActions::pointer(w, a["pointer"].get<std::string>(), a.value("id", 0),
                                     {a["at"][0].get<float>(), a["at"][1].get<float>()});
      else missing("the UI layer");
    } else if (a.contains("ad")) {
      if (ScriptActions::ad) err = ScriptActions::ad(w, a["ad"].get<std::string>());
      else missing("the ad layer");
    } else if (a.contains("call")) {
      Entity* e = FindByNameOrPath(w, a["on"].get<std::string>());
      if (!e) err = "no entity " + a["on"].get<std::string>();
      else Registry::instance().invoke(*e, a["call"].get<std::string>(), &err);
    } else if (a.contains("set")) {
      err = SetFields(w, a["on"].get<std::string>(), a["set"]);
    } else if (a.contains("timeScale")) {
      w.setTimeScale(a["timeScale"].get<float>());
    } else if (a.contains("key")) {
      // A tap: down on this frame, up by the next.
      UiSystem& ui = w.system<UiSystem>();
      ui.keyDown(a["key"].get<std::string>());
      ui.keyUp(a["key"].get<std::string>());
    } else if (a.contains("focus")) {
      w.notifyAppPause(!a["focus"].get<bool>());  // the window losing focus, or getting it back
    }
    if (!err.empty()) {
      ++failures_;
      w.reportError(file_ + ": frame " + std::to_string(frame) + ": " + err);
    }
  }
}

std::vector<std::string> InputScript::dumpsAt(int frame) const {
  std::vector<std::string> out;
  for (auto& a : actions_) {
    if (!a.body.contains("dump")) continue;
    // Frame 0: the first scene as loaded; a scene's own frame 0 is its first frame.
    if (a.body.contains("scene") ? (frame >= 1 && due(a, frame)) : a.frame == frame)
      out.push_back(a.body["dump"].get<std::string>());
  }
  return out;
}

int InputScript::lastFrame() const {
  int f = 0;
  for (auto& a : actions_) f = std::max(f, a.frame);
  return f;
}

}  // namespace nh
