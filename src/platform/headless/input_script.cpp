/*
 * Replays timed actions from a JSON script. load reads the file and hands it to parse, which
 * checks each action and stores the valid ones; apply then carries out those due on a given frame
 * through the ScriptActions hooks, the entity registry or the world. Dumps take a separate path:
 * dumpsAt reports their names and apply does nothing for them. The checks in parse matter later,
 * since apply reads the stored JSON without testing its types again.
 */
#include "platform/headless/input_script.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>

#include "engine/core/dump.h"
#include "engine/core/json_read.h"
#include "engine/core/world.h"
#include "engine/input/script_actions.h"

namespace nh {

using json = nlohmann::json;

namespace {
// Beyond these a number is a mistake, and would not survive the trip through an int or a float.
constexpr int kMaxFrame = 100000000;
constexpr int kMaxFinger = 1023;
constexpr float kMaxTimeScale = 100;
constexpr float kCanvasReach = 1e6f;

const char* kKinds[] = {"press", "release", "click", "axes", "back", "pointer", "call", "ad", "dump", "timeScale"};

// [x, y], each within -reach..reach; why says what is wrong.
bool Pair(const json& j, float reach, std::string& why) {
  // Only a target for the range checks; apply reads the numbers from the JSON again.
  float v = 0;
  if (!j.is_array() || j.size() != 2) { why = "expected [x, y], got " + JsonTypeName(j); return false; }
  return JsonToFloat(j[0], -reach, reach, v, why) && JsonToFloat(j[1], -reach, reach, v, why);
}
}  // namespace

// A bad action is reported and skipped while the rest are still checked, so one pass lists errors
// across the whole script. Valid actions are stored even when the result is false, and a second
// call adds to those already held.
bool InputScript::parse(const json& doc, const std::string& file, std::vector<std::string>& errors) {
  file_ = file;
  // The caller's list may already hold messages, so success means that this call added none.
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
    // A misspelt key is refused rather than ignored; with several unknown keys the message names
    // the last one visited.
    for (auto& [k, v] : a.items())
      if (k != "frame" && k != "on" && k != "at" && k != "id" && k != "comment" &&
          std::find(std::begin(kKinds), std::end(kKinds), k) == std::end(kKinds))
        unknown = k;
    if (!unknown.empty()) {
      errors.push_back(at + ": unknown key \"" + unknown + "\"");
      continue;
    }
    int kinds = 0;
    // An action with both press and release counts 2, and one with only a comment counts 0. Both
    // are refused, so apply can act on the first kind it finds.
    for (const char* k : kKinds) kinds += a.contains(k) ? 1 : 0;
    if (kinds != 1) {
      errors.push_back(at + ": needs exactly one of press, release, click, axes, back, pointer, call, ad, dump, timeScale");
      continue;
    }
    // An absent key passes, so the same test can run over each text key whatever the action's
    // kind.
    auto needString = [&](const char* k) {
      if (a.contains(k) && !a[k].is_string()) { errors.push_back(at + ": \"" + k + "\" must be a string"); return false; }
      return true;
    };
    if (!needString("press") || !needString("release") || !needString("click") || !needString("call") ||
        !needString("ad") || !needString("dump") || !needString("on"))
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
      // A value that is not a string becomes empty text and fails the next test with the same
      // message.
      std::string p = a["pointer"].is_string() ? a["pointer"].get<std::string>() : "";
      if (p != "down" && p != "move" && p != "up") { errors.push_back(at + ": \"pointer\" must be down, move or up"); continue; }
      if (!a.contains("at") || !Pair(a["at"], kCanvasReach, why)) {
        errors.push_back(at + ": a pointer action needs \"at\": [x, y] in canvas units" + (why.empty() ? "" : ": " + why));
        continue;
      }
    }
    if (a.contains("call") && !a.contains("on")) {
      errors.push_back(at + ": a call needs \"on\": an entity name or path");
      continue;
    }
    float scale = 1;
    if (a.contains("timeScale") && !JsonToFloat(a["timeScale"], 0.f, kMaxTimeScale, scale, why)) {
      errors.push_back(at + ": \"timeScale\" must be a number 0.." + NumberText(kMaxTimeScale) + ": " + why);
      continue;
    }
    actions_.push_back({frame, a});
  }
  return errors.size() == before;
}

bool InputScript::load(const std::string& file, std::vector<std::string>& errors) {
  json doc;
  std::string error;
  if (!ReadJsonFile(file, doc, error)) { errors.push_back(error); return false; }
  return parse(doc, file, errors);
}

void InputScript::apply(World& w, int frame) {
  for (auto& act : actions_) {
    // Frame 0 is treated as 1, so an action written for frame 0 runs on the call for frame 1.
    // Several actions due together run in script order.
    if (std::max(act.frame, 1) != frame) continue;
    const json& a = act.body;
    std::string err;
    // A hook that is not set turns the action into a reported error instead of a call.
    auto missing = [&](const char* what) { err = std::string("nothing to act on: ") + what + " is not available"; };
    if (a.contains("press") || a.contains("release") || a.contains("click")) {
      std::string kind = a.contains("press") ? "press" : a.contains("release") ? "release" : "click";
      // The hook returns an error text; an empty one counts as success.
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
    } else if (a.contains("timeScale")) {
      w.setTimeScale(a["timeScale"].get<float>());
    }
    // Each failing action adds one to failures_ and does not stop the actions after it.
    if (!err.empty()) {
      ++failures_;
      w.reportError(file_ + ": frame " + std::to_string(frame) + ": " + err);
    }
  }
}

std::vector<std::string> InputScript::dumpsAt(int frame) const {
  std::vector<std::string> out;
  // The frame is compared as written, without apply's lift from 0 to 1, so a dump at frame 0 is
  // returned only for frame 0.
  for (auto& a : actions_)
    if (a.body.contains("dump") && a.frame == frame) out.push_back(a.body["dump"].get<std::string>());
  return out;
}

int InputScript::lastFrame() const {
  // Stays 0 for an empty script; dumps count towards the maximum like the other actions.
  int f = 0;
  for (auto& a : actions_) f = std::max(f, a.frame);
  return f;
}

}  // namespace nh
