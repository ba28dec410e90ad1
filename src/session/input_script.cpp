#include "session/input_script.h"

#include "session/replay.h"

#include "engine/core/json_read.h"
#include "engine/core/world.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <sstream>

#include "engine/input/keys.h"

namespace nh {

using json = nlohmann::json;

namespace {
// Beyond these a number is a mistake, and would not survive the trip through an int or a float.
constexpr int kMaxFrame = 100000000;
constexpr int kMaxFinger = 1023;
constexpr float kMaxTimeScale = 100;
constexpr float kCanvasReach = 1e6f;

const char* kKinds[] = {"press", "release", "click", "axes", "back", "pointer", "call", "ad", "dump", "timeScale", "set", "key", "focus"};

// [x, y], each within -reach..reach; why says what is wrong.
bool Pair(const json& j, float reach, std::string& why) {
  float v = 0;
  if (!j.is_array() || j.size() != 2) { why = "expected [x, y], got " + JsonTypeName(j); return false; }
  return JsonToFloat(j[0], -reach, reach, v, why) && JsonToFloat(j[1], -reach, reach, v, why);
}

// A value a set may give: a number, flag or text, or a short list of numbers (vectors, colours).
bool PlainValue(const json& v) {
  if (v.is_number() || v.is_boolean() || v.is_string()) return true;
  if (!v.is_array() || v.empty() || v.size() > 4) return false;
  for (auto& x : v)
    if (!x.is_number()) return false;
  return true;
}
}  // namespace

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
    int frame = 0;
    std::string why;
    if (!a.is_object() || !a.contains("frame") || !JsonToInt(a["frame"], 0, kMaxFrame, frame, why)) {
      errors.push_back(at + ": needs \"frame\": a whole number 0.." + std::to_string(kMaxFrame) + (why.empty() ? "" : ": " + why));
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
      if (a.contains(k) && k != std::string("dump") && !IsInputText(a[k].get<std::string>())) {
        errors.push_back(at + ": \"" + k + "\" must be 1 to " + std::to_string(kMaxInputText) + " characters, no control characters");
        return false;
      }
      return true;
    };
    if (!needString("press") || !needString("release") || !needString("click") || !needString("call") ||
        !needString("ad") || !needString("dump") || !needString("on") || !needString("scene"))
      continue;
    if (a.contains("axes") && !Pair(a["axes"], 1.f, why)) {
      errors.push_back(at + ": \"axes\" must be [h, v]: " + why);
      continue;
    }
    int id = 0;
    if (a.contains("id") && !JsonToInt(a["id"], 0, kMaxFinger, id, why)) {
      errors.push_back(at + ": \"id\" must be a finger number 0.." + std::to_string(kMaxFinger) + ": " + why);
      continue;
    }
    if (a.contains("pointer")) {
      std::string p = a["pointer"].is_string() ? a["pointer"].get<std::string>() : "";
      if (p != "down" && p != "move" && p != "up") { errors.push_back(at + ": \"pointer\" must be down, move or up"); continue; }
      if (!a.contains("at") || !Pair(a["at"], kCanvasReach, why)) {
        errors.push_back(at + ": a pointer action needs \"at\": [x, y] in canvas units" + (why.empty() ? "" : ": " + why));
        continue;
      }
    }
    if (a.contains("call") && (!a.contains("on") || !a["on"].is_string())) {
      errors.push_back(at + ": a call needs \"on\": an entity name or path");
      continue;
    }
    if (a.contains("set")) {
      bool ok = a["set"].is_object() && !a["set"].empty() && a.contains("on");
      if (ok)
        for (auto& [field, value] : a["set"].items())
          ok = ok && field.find('.') != std::string::npos && IsInputText(field) && PlainValue(value);
      if (!ok) {
        errors.push_back(at + ": a set needs {\"Class.field\": value} (a number, flag, text or list of numbers) and "
                              "\"on\": an entity name or path");
        continue;
      }
    }
    float scale = 1;
    if (a.contains("timeScale") && !JsonToFloat(a["timeScale"], 0.f, kMaxTimeScale, scale, why)) {
      errors.push_back(at + ": \"timeScale\" must be a number 0.." + NumberText(kMaxTimeScale) + ": " + why);
      continue;
    }
    if (a.contains("key") && !(a["key"].is_string() && IsKeyName(a["key"].get<std::string>()))) {
      errors.push_back(at + ": \"key\" must be a key or gamepad button name");
      continue;
    }
    if (a.contains("focus") && !a["focus"].is_boolean()) { errors.push_back(at + ": \"focus\" must be true or false"); continue; }
    const size_t index = actions_.size();
    actions_.push_back({frame, a});
    ran_.push_back(false);
    if (a.contains("scene")) inScene_[{a["scene"].get<std::string>(), std::max(frame, 1)}].push_back(index);
    else if (a.contains("dump")) plainDumps_[frame].push_back(index);
    else plain_[std::max(frame, 1)].push_back(index);
  }
  return errors.size() == before;
}

bool InputScript::load(const std::string& file, std::vector<std::string>& errors) {
  json doc;
  std::string error;
  if (!ReadJsonFile(file, doc, error)) { errors.push_back(error); return false; }
  return parse(doc, file, errors);
}

std::vector<size_t> InputScript::dueAt(int frame, const std::unordered_map<int, std::vector<size_t>>& plain,
                                       int plainFrame) const {
  static const std::vector<size_t> none;
  auto p = plain.find(plainFrame);
  const std::vector<size_t>& a = p == plain.end() ? none : p->second;
  const std::vector<size_t>* b = &none;
  // A scene's frames count only in the frame that was last filled, in the scene it ran in.
  if (frame >= 1 && frame == filled_) {
    auto s = inScene_.find({scene_, sceneFrame_});
    if (s != inScene_.end()) b = &s->second;
  }
  std::vector<size_t> out;
  out.reserve(a.size() + b->size());
  std::merge(a.begin(), a.end(), b->begin(), b->end(), std::back_inserter(out));
  return out;
}

void InputScript::fill(int frame, InputRecord& record) {
  using K = InputEvent::Kind;
  // Before the frame runs: the scene it runs in is the one the last frame left.
  if (world_ && world_->sceneLoadCount() != loads_) {
    loads_ = world_->sceneLoadCount();
    sceneFrame_ = 0;
  }
  if (world_) scene_ = world_->sceneName();
  ++sceneFrame_;
  filled_ = frame;
  for (size_t index : dueAt(frame, plain_, frame)) {
    ran_[index] = true;
    const json& a = actions_[index].body;
    auto vec = [](const json& v) { return Vec2{v[0].get<float>(), v[1].get<float>()}; };
    auto axes = [](const json& v) {
      return Vec2{float(std::clamp(v[0].get<double>(), -1.0, 1.0)), float(std::clamp(v[1].get<double>(), -1.0, 1.0))};
    };
    if (a.contains("press")) record.events.push_back(InputEvent::Named(K::Press, a["press"]));
    else if (a.contains("release")) record.events.push_back(InputEvent::Named(K::Release, a["release"]));
    else if (a.contains("click")) record.events.push_back(InputEvent::Named(K::Click, a["click"]));
    else if (a.contains("axes")) record.events.push_back(InputEvent::WithAt(K::Axes, axes(a["axes"])));
    else if (a.contains("back")) record.events.push_back(InputEvent{K::Back});
    else if (a.contains("pointer")) {
      const std::string p = a["pointer"];
      K k = p == "down" ? K::PointerDown : p == "move" ? K::PointerMove : K::PointerUp;
      record.events.push_back(InputEvent::Pointer(k, a.value("id", 0), vec(a["at"])));
    } else if (a.contains("ad")) record.events.push_back(InputEvent::Named(K::Ad, a["ad"]));
    else if (a.contains("call")) {
      InputEvent e = InputEvent::Named(K::Call, a["on"]);
      e.method = a["call"];
      record.events.push_back(e);
    } else if (a.contains("set")) {
      for (auto& [field, value] : a["set"].items()) {
        InputEvent e = InputEvent::Named(K::Set, a["on"]);
        e.method = field;
        e.text = value.dump();
        record.events.push_back(e);
      }
    } else if (a.contains("timeScale")) {
      InputEvent e{K::TimeScale};
      e.value = a["timeScale"].get<float>();
      record.events.push_back(e);
    } else if (a.contains("key")) {
      // A tap: down and up within the frame, so it counts as gone down in it.
      record.events.push_back(InputEvent::Key(a["key"].get<std::string>(), true));
      record.events.push_back(InputEvent::Key(a["key"].get<std::string>(), false));
    } else if (a.contains("focus")) {
      record.events.push_back(InputEvent::FocusLost(!a["focus"].get<bool>()));
    }
  }
}

std::vector<std::string> InputScript::dumpsAt(int frame) const {
  // Frame 0: the first scene as loaded; a scene's own frame 0 is its first frame.
  std::vector<std::string> out;
  for (size_t index : dueAt(frame, plainDumps_, frame)) {
    const json& a = actions_[index].body;
    if (!a.contains("dump")) continue;
    ran_[index] = true;
    out.push_back(a["dump"].get<std::string>());
  }
  return out;
}

std::string InputScript::neverRan() const {
  std::string list;
  size_t count = 0;
  for (size_t i = 0; i < actions_.size(); ++i) {
    if (ran_[i]) continue;
    if (++count > 5) continue;  // the first few say enough
    const json& a = actions_[i].body;
    list += (list.empty() ? "" : ", ") + std::string("actions[") + std::to_string(i) + "] (" +
            (a.contains("scene") ? "frame " + std::to_string(actions_[i].frame) + " of " + a["scene"].get<std::string>()
                                 : "frame " + std::to_string(actions_[i].frame)) +
            ")";
  }
  if (count == 0) return {};
  return file_ + ": " + std::to_string(count) + " action" + (count > 1 ? "s" : "") +
         " never ran (past the run's end or in a scene it did not reach): " + list + (count > 5 ? ", ..." : "");
}

}  // namespace nh
