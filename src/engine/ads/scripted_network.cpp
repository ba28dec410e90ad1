/*
 * Plays an ad network from a JSON script. parse checks the script and fills a list of outcomes for
 * each kind of ad; call then takes the next entry for each load or show and puts its outcomes on
 * line_ with a delay; advance hands out those that have come due. Parsing adds to the lists and
 * keeps the good entries of a bad script, so a script should be read once into a fresh object,
 * before any call, and the object dropped if parsing fails.
 */
#include "engine/ads/scripted_network.h"

#include <cctype>
#include <nlohmann/json.hpp>

#include "engine/core/json_read.h"

namespace nh {

namespace {

using json = nlohmann::json;

// A value as an error line shows it: short texts and numbers as they are, anything else by
// its type, so a hostile file never fills the terminal.
std::string Shown(const json& j) {
  if (j.is_number()) return NumberText(j.get<double>());
  if (j.is_boolean()) return j.get<bool>() ? "true" : "false";
  if (j.is_string()) {
    const std::string& s = j.get_ref<const std::string&>();
    std::string out;
    // Works byte by byte, and the cast keeps negative char values away from isprint, where they
    // are undefined. A text of 50 characters shows its first 40 and then "...".
    for (char c : s.substr(0, 40)) out += std::isprint(static_cast<unsigned char>(c)) ? c : '?';
    return "\"" + out + (s.size() > 40 ? "...\"" : "\"");
  }
  return JsonTypeName(j);
}

// A number of seconds from 0 to 3600, the whole text; false otherwise.
bool ParseSeconds(const std::string& text, float& out) {
  size_t used = 0;
  double v = 0;
  try {
    v = std::stod(text, &used);
  } catch (...) {
    return false;
  }
  // stod stops at the first character it cannot use, so "6.5s" is caught by used being 3 and the
  // size 4. Writing !(v >= 0) also refuses NaN, which a plain v < 0 would let through.
  if (used != text.size() || !(v >= 0) || v > 3600) return false;
  out = float(v);
  return true;
}

// A list of outcome words; with `timed`, each may be followed by the seconds it takes
// ("fail 6.5"), in place of the file's own time.
bool ReadWords(const json& j, const std::string& where, const std::vector<std::string>& allowed, bool timed,
               std::vector<std::string>& out, std::vector<std::string>& errors) {
  // Each bad entry adds its own error and the loop goes on, so one run shows all the problems of a
  // list. Good entries are kept even when the result is false.
  if (!j.is_array()) {
    errors.push_back(where + ": expected a list of outcomes");
    return false;
  }
  bool ok = true;
  for (size_t i = 0; i < j.size(); ++i) {
    const std::string at = where + "[" + std::to_string(i) + "]";
    bool known = false;
    std::string word, rest;
    if (j[i].is_string()) {
      const std::string s = j[i].get<std::string>();
      // Splits at the first space: "fail 6.5" gives the word "fail" and the rest "6.5".
      const size_t sp = s.find(' ');
      word = s.substr(0, sp);
      rest = sp == std::string::npos ? "" : s.substr(sp + 1);
      for (auto& a : allowed) known |= word == a;
    }
    // An entry that is not a string leaves known false and is reported here as well.
    if (!known) {
      std::string list;
      for (auto& a : allowed) list += (list.empty() ? "" : ", ") + a;
      errors.push_back(at + ": expected one of " + list + (timed ? " (each may take its seconds after it)" : "") + ", got " +
                       Shown(j[i]));
      ok = false;
      continue;
    }
    float seconds = 0;
    if (!rest.empty() && (!timed || !ParseSeconds(rest, seconds))) {
      errors.push_back(at + ": " + (timed ? "expected seconds from 0 to 3600 after " + word : word + " takes nothing after it") +
                       ", got " + Shown(j[i]));
      ok = false;
      continue;
    }
    // Stores the whole text with its seconds, which were parsed above only as a check; call splits
    // it again.
    out.push_back(j[i].get<std::string>());
  }
  return ok;
}

bool ReadSeconds(const json& doc, const char* key, const std::string& file, float& out, std::vector<std::string>& errors) {
  // A missing key is no error and leaves the default time in place.
  if (!doc.contains(key)) return true;
  std::string why;
  if (!JsonToFloat(doc[key], 0.f, 3600.f, out, why)) {
    errors.push_back(file + ": \"" + key + "\": expected seconds from 0 to 3600: " + why);
    return false;
  }
  return true;
}

}  // namespace

bool ScriptedNetwork::parse(const json& doc, const std::string& file, std::vector<std::string>& errors) {
  // The result compares error counts, so problems the caller's list already held do not make this
  // script fail.
  const size_t before = errors.size();
  if (!doc.is_object()) {
    errors.push_back(file + ": expected an object with interstitial, rewarded and alt outcomes");
    return false;
  }
  static const std::vector<std::string> loads = {"fill", "nofill", "fail", "never"};
  static const std::vector<std::string> interShows = {"closed", "never"};
  static const std::vector<std::string> rewardedShows = {"earned", "closed", "never"};
  static const std::vector<std::string> altShows = {"finished", "skipped", "failed"};
  for (auto& [key, value] : doc.items()) {
    const std::string at = file + ": \"" + key + "\"";
    if (key == "load") ReadSeconds(doc, "load", file, loadTime_, errors);
    else if (key == "show") ReadSeconds(doc, "show", file, showTime_, errors);
    else if (key == "interstitial" || key == "rewarded" || key == "alt") {
      if (!value.is_object()) {
        errors.push_back(at + ": expected an object");
        continue;
      }
      // inter_, rewarded_ and alt_ each keep their own position, so loads of one kind never use up
      // entries of another.
      Lists& lists = key == "interstitial" ? inter_ : key == "rewarded" ? rewarded_ : alt_;
      for (auto& [k, v] : value.items()) {
        const std::string where = at + "." + k;
        // "loads" under "alt" falls through to the unknown key error, because the second network
        // is driven by "ready" instead.
        if (k == "loads" && key != "alt") ReadWords(v, where, loads, true, lists.loads, errors);
        else if (k == "shows") ReadWords(v, where, key == "interstitial" ? interShows : key == "rewarded" ? rewardedShows : altShows, false, lists.shows, errors);
        else if (k == "ready" && key == "alt") {
          if (!v.is_array()) { errors.push_back(where + ": expected a list of true and false"); continue; }
          for (size_t i = 0; i < v.size(); ++i) {
            if (v[i].is_boolean()) altReady_.push_back(v[i].get<bool>());
            else errors.push_back(where + "[" + std::to_string(i) + "]: expected true or false, got " + Shown(v[i]));
          }
        } else if ((k == "placement" || k == "reports") && key == "alt") {
          if (v.is_string() && IsPlacementName(v.get<std::string>())) (k == "placement" ? placement_ : reports_) = v.get<std::string>();
          else errors.push_back(where + ": expected a placement name (1 to 64 letters, digits, _ - .), got " + Shown(v));
        } else {
          errors.push_back(where + ": unknown key (" + (key == "alt" ? "placement, reports, ready, shows" : "loads, shows") + ")");
        }
      }
    } else {
      errors.push_back(at + ": unknown key (load, show, interstitial, rewarded, alt)");
    }
  }
  return errors.size() == before;
}

// A file that cannot be read adds one error and changes none of the script's settings.
bool ScriptedNetwork::load(const std::string& file, std::vector<std::string>& errors) {
  json doc;
  std::string error;
  if (!ReadJsonFile(file, doc, error)) {
    errors.push_back(error);
    return false;
  }
  return parse(doc, file, errors);
}

// Moves the index only while entries remain. The list fill, nofill gives those two in turn and
// then the fallback for every later call.
std::string ScriptedNetwork::Next(const std::vector<std::string>& list, size_t& i, const char* otherwise) {
  return i < list.size() ? list[i++] : otherwise;
}

void ScriptedNetwork::altReadyStep(float after) {
  // A false entry is used up too, and schedules nothing. With the default times, a true taken at a
  // show makes the placement ready 1 + 0.5 = 1.5 seconds after that show.
  const bool ready = nextReady_ < altReady_.size() ? altReady_[nextReady_++] : false;
  if (ready) line_.at(after + loadTime_, AdOutcome::Alt(AdOutcome::What::AltReady, placement_));
}

void ScriptedNetwork::call(const AdCall& c) {
  using Op = AdCall::Op;
  using W = AdOutcome::What;
  // Recorded before it is handled, so calls that have no effect here, such as Create and Release,
  // are in the list too.
  calls_.push_back(c.toText());
  switch (c.op) {
    // Even an answer with no delay goes on the timeline and is collected through advance, not
    // handed back from inside the call.
    case Op::Initialize: line_.at(0, AdOutcome::Of(W::Initialized, AdKind::Interstitial, 0)); break;
    case Op::Create: break;
    case Op::Load: {
      Lists& l = c.kind == AdKind::Interstitial ? inter_ : rewarded_;
      // All ads of one kind draw from one list in the order of the load calls, whatever their ids.
      std::string what = Next(l.loads, l.nextLoad, "nofill");
      float after = loadTime_;
      if (const size_t sp = what.find(' '); sp != std::string::npos) {
        // For "fail 6.5", after becomes 6.5 and what is cut to "fail". Without seconds, after
        // keeps the script's load time.
        ParseSeconds(what.substr(sp + 1), after);  // checked as the script was read
        what.resize(sp);
      }
      // "never" matches none of these branches, so no answer is scheduled and the ad stays
      // loading.
      if (what == "fill") line_.at(after, AdOutcome::Of(W::Loaded, c.kind, c.ad));
      else if (what == "nofill") line_.at(after, AdOutcome::Of(W::Failed, c.kind, c.ad, "no fill"));
      else if (what == "fail") line_.at(after, AdOutcome::Of(W::Failed, c.kind, c.ad, "network error"));
      break;
    }
    case Op::Show: {
      Lists& l = c.kind == AdKind::Interstitial ? inter_ : rewarded_;
      const std::string what = Next(l.shows, l.nextShow, "closed");
      // "earned" passes this test and the next, giving a reward and then a close at the same time.
      // Earned must be added first, since AdSystem refuses a reward for an ad that is already
      // closed.
      if (what == "earned") line_.at(showTime_, AdOutcome::Of(W::Earned, c.kind, c.ad));
      if (what != "never") line_.at(showTime_, AdOutcome::Of(W::Closed, c.kind, c.ad));
      break;
    }
    case Op::Release: break;  // a shown ad still closes; a load in flight still answers (and is dropped)
    case Op::AltInitialize: altReadyStep(0); break;
    case Op::AltShow: {
      const std::string what = Next(alt_.shows, alt_.nextShow, "failed");
      const ShowResult r = what == "finished" ? ShowResult::Finished : what == "skipped" ? ShowResult::Skipped : ShowResult::Failed;
      // The placement shown and the one reported may differ; AdSystem accepts that and ends
      // whatever it is showing.
      const std::string& named = reports_.empty() ? c.text : reports_;
      line_.at(0, AdOutcome::Alt(W::AltStart, named));
      line_.at(showTime_, AdOutcome::Alt(W::AltFinish, named, r));
      altReadyStep(showTime_);  // the network loads its next video once this one is over
      break;
    }
  }
}

void ScriptedNetwork::advance(float dt, std::vector<AdOutcome>& out) { line_.advance(dt, out); }

}  // namespace nh
