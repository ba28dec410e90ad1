/*
 * Turns a JSON list of timed actions into input events and dump requests, and hands them out frame
 * by frame. Parsing checks each action, converts it to events once and files its index under the
 * frame it falls on, so a running frame needs only lookups. Filling a frame advances the scene
 * clock, and the dump query then reads that same clock, so dumps tied to a scene must be asked for
 * after their frame is filled and before the next one is. Both mark what came due, from which the
 * closing report names the actions that never did.
 */
#include "session/input_script.h"

#include "session/input_kinds.h"

#include "engine/core/json_read.h"
#include "engine/core/world.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <sstream>


namespace nh {

using json = nlohmann::json;

namespace {
// Beyond this a frame is a mistake, and would not survive the trip through an int.
constexpr int kMaxFrame = 100000000;

// Joins for a message: {a, b, c} gives "a, b or c", and a single key stands alone because the
// first-item test comes before the last-item one.
std::string OneOf(const std::vector<std::string>& keys) {
  std::string list;
  for (size_t i = 0; i < keys.size(); ++i) list += (i == 0 ? "" : i + 1 == keys.size() ? " or " : ", ") + keys[i];
  return list;
}
}  // namespace

// A bad action is reported and skipped while the rest are still checked, so one pass lists faults
// from the whole script. Good actions are stored even when the result is false.
bool InputScript::parse(const json& doc, const std::string& file, std::vector<std::string>& errors) {
  file_ = file;
  size_t before = errors.size();
  if (!doc.is_object() || !doc.contains("actions") || !doc["actions"].is_array()) {
    errors.push_back(file + ": expected {\"actions\": [...]}");
    return false;
  }
  const json& list = doc["actions"];
  const std::vector<std::string> kinds = ScriptKeys();
  // Frames 0 and 1 share an entry, since both run in the first frame; plain actions use the empty
  // scene name.
  std::map<std::pair<std::string, int>, size_t> perFrame;  // events by (scene, frame)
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
      if (k != "frame" && k != "on" && k != "at" && k != "id" && k != "comment" && k != "scene" && k != "dump" &&
          std::find(kinds.begin(), kinds.end(), k) == kinds.end())
        unknown = k;
    if (!unknown.empty()) {
      errors.push_back(at + ": unknown key \"" + unknown + "\"");
      continue;
    }
    std::string kind;
    int count = 0;
    // Relies on the key list naming each key once; a repeat would count one key twice and refuse a
    // good action.
    for (auto& k : kinds)
      if (a.contains(k)) { kind = k; ++count; }
    if (a.contains("dump")) { kind = "dump"; ++count; }
    if (count != 1) {
      errors.push_back(at + ": needs exactly one of " + OneOf(kinds) + " or dump");
      continue;
    }
    // A dump need only be a string; "on" and "scene" must also pass the input-text check.
    auto needString = [&](const char* k) {
      if (a.contains(k) && !a[k].is_string()) { errors.push_back(at + ": \"" + k + "\" must be a string"); return false; }
      if (a.contains(k) && k != std::string("dump") && !IsInputText(a[k].get<std::string>())) {
        errors.push_back(at + ": \"" + k + "\" must be 1 to " + std::to_string(kMaxInputText) + " characters, no control characters");
        return false;
      }
      return true;
    };
    if (!needString("dump") || !needString("on") || !needString("scene")) continue;
    std::vector<InputEvent> events;
    if (kind != "dump" && !ScriptEvents(a, kind, events, why)) {
      errors.push_back(at + ": " + why);
      continue;
    }
    // A frame holds what a replay can hold of it.
    const std::string scene = a.contains("scene") ? a["scene"].get<std::string>() : "";
    size_t& inFrame = perFrame[{scene, std::max(frame, 1)}];
    inFrame += events.size();
    // Reports only the action that crosses the limit: with 4090 events held, one adding 10 makes
    // 4100 and is named, while later ones for that frame are dropped silently.
    if (inFrame > kMaxScriptFrameEvents && inFrame - events.size() <= kMaxScriptFrameEvents)
      errors.push_back(at + ": frame " + std::to_string(frame) + (scene.empty() ? "" : " of " + scene) + " holds more than " +
                       std::to_string(kMaxScriptFrameEvents) + " events, more than a recording keeps of one frame");
    if (inFrame > kMaxScriptFrameEvents) continue;
    const size_t index = actions_.size();
    actions_.push_back({frame, a, std::move(events)});
    ran_.push_back(false);
    // Scene is tested first, so a scene's dumps share its list with its events and have to be told
    // apart when read.
    if (a.contains("scene")) inScene_[{a["scene"].get<std::string>(), std::max(frame, 1)}].push_back(index);
    else if (a.contains("dump")) plainDumps_[frame].push_back(index);
    else plain_[std::max(frame, 1)].push_back(index);
  }
  // Compared with the starting size because the caller's list may already hold errors.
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
  // Both lists ascend, as indices were appended in script order, so merging keeps that order
  // across plain and scene actions.
  std::merge(a.begin(), a.end(), b->begin(), b->end(), std::back_inserter(out));
  return out;
}

void InputScript::fill(int frame, InputRecord& record) {
  // Before the frame runs: the scene it runs in is the one the last frame left.
  if (world_ && world_->sceneLoadCount() != loads_) {
    loads_ = world_->sceneLoadCount();
    sceneFrame_ = 0;
  }
  if (world_) scene_ = world_->sceneName();
  // If a scene loads during frame 40, filling frame 41 resets the count and makes it 1 here.
  // Reloading the same scene restarts it too, as the load count is compared, not the name.
  ++sceneFrame_;
  filled_ = frame;
  for (size_t index : dueAt(frame, plain_, frame)) {
    ran_[index] = true;
    const auto& events = actions_[index].events;
    record.events.insert(record.events.end(), events.begin(), events.end());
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
    // Counting goes on past five so the total stays right: seven missed actions list five, then ",
    // ...".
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
