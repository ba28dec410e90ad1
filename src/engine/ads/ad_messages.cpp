/*
 * Writes ad calls and ad outcomes as single lines of text, and reads outcome lines back into
 * structures. Both toText methods build their lines from the kind and result names; Parse takes a
 * line apart word by word through Word and compares against literals of its own. A word changed on
 * the writing side therefore has to change in Parse too, or written lines no longer read back.
 * Calls are only written here, never parsed.
 */
#include "engine/ads/ad_messages.h"

#include <cctype>

#include <charconv>

namespace nh {

bool IsPlacementName(std::string_view s) {
  if (s.empty() || s.size() > 64) return false;
  // Without the cast a negative char would go to isalnum, which is undefined; bytes above 127 are
  // negative where char is signed.
  for (char c : s)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-' && c != '.') return false;
  return true;
}


const char* AdKindName(AdKind k) { return k == AdKind::Interstitial ? "interstitial" : "rewarded"; }

const char* ShowResultName(ShowResult r) {
  switch (r) {
    case ShowResult::Failed: return "failed";
    case ShowResult::Skipped: return "skipped";
    case ShowResult::Finished: return "finished";
  }
  // Reached only by a value outside the enum, since each named result returns above.
  return "?";
}

std::string AdCall::toText() const {
  const std::string id = std::to_string(ad);
  switch (op) {
    case Op::Initialize: return "initialize";
    case Op::Create: return std::string("create ") + AdKindName(kind) + " " + id + " " + text;
    case Op::Load: return std::string("load ") + AdKindName(kind) + " " + id;
    case Op::Show: return std::string("show ") + AdKindName(kind) + " " + id;
    case Op::Release: return std::string("release ") + AdKindName(kind) + " " + id;
    case Op::AltInitialize: return "alt initialize " + text + (testMode ? " test" : "");
    case Op::AltShow: return "alt show " + text;
  }
  return "?";
}

std::string AdOutcome::toText() const {
  using W = What;
  // Ends in a space so the outcome word can follow directly; the init and alt lines don't use it.
  const std::string head = std::string(AdKindName(kind)) + " " + std::to_string(ad) + " ";
  switch (what) {
    case W::Initialized: return "init";
    case W::Loaded: return head + "loaded";
    // An empty reason adds no trailing space: ad 2 gives "rewarded 2 failed", which parses back to
    // an empty text.
    case W::Failed: return head + "failed" + (text.empty() ? "" : " " + text);
    case W::Earned: return head + "earned";
    case W::Closed: return head + "closed";
    case W::AltReady: return "alt ready " + text;
    case W::AltError: return "alt error " + text;
    case W::AltStart: return "alt start " + text;
    case W::AltFinish: return "alt finish " + text + " " + ShowResultName(result);
  }
  return "?";
}

namespace {

// The next space-separated word; the view moves past it and the spaces after it.
std::string_view Word(std::string_view& s) {
  size_t end = s.find(' ');
  std::string_view w = s.substr(0, end);
  // The npos case needs its own branch: end + 1 would wrap to 0 and hand the last word out again
  // for ever.
  s = end == std::string_view::npos ? std::string_view() : s.substr(end + 1);
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  return w;
}

}  // namespace

bool AdOutcome::Parse(std::string_view line, AdOutcome& out, std::string& why) {
  using W = What;
  // Clears what an earlier outcome left, so fields a form doesn't set hold their defaults. After a
  // false return out may be half filled: "rewarded 3 bogus" has already set the kind and ad 3.
  out = AdOutcome();
  std::string_view rest = line;
  const std::string_view head = Word(rest);
  if (head == "init") {
    if (!rest.empty()) { why = "\"init\" takes nothing after it"; return false; }
    out.what = W::Initialized;
    return true;
  }
  if (head == "interstitial" || head == "rewarded") {
    out.kind = head == "interstitial" ? AdKind::Interstitial : AdKind::Rewarded;
    const std::string_view id = Word(rest);
    uint32_t n = 0;
    auto [p, ec] = std::from_chars(id.data(), id.data() + id.size(), n);
    // "2x" stops short of the end, a number too big for 32 bits or an empty word sets ec, and 0 is
    // refused because it means no ad.
    if (ec != std::errc() || p != id.data() + id.size() || n == 0) {
      why = std::string(head) + " needs an ad number (1 or more), got \"" + std::string(id) + "\"";
      return false;
    }
    out.ad = n;
    const std::string_view what = Word(rest);
    // Comes before the check for leftover words because a reason may hold several: "rewarded 2
    // failed no fill" keeps "no fill".
    if (what == "failed") {
      out.what = W::Failed;
      out.text = std::string(rest);
      return true;
    }
    if (!rest.empty()) {
      why = std::string(what);
      why.append(" takes nothing after it");
      return false;
    }
    if (what == "loaded") out.what = W::Loaded;
    else if (what == "closed") out.what = W::Closed;
    else if (what == "earned" && out.kind == AdKind::Rewarded) out.what = W::Earned;
    else {
      why = std::string(head) + " outcome is one of loaded, failed, " + (out.kind == AdKind::Rewarded ? "earned, " : "") +
            "closed; got \"" + std::string(what) + "\"";
      return false;
    }
    return true;
  }
  if (head == "alt") {
    const std::string_view what = Word(rest);
    // Taken before the placement is read, as a message is free text and may be empty.
    if (what == "error") {
      out.what = W::AltError;
      out.text = std::string(rest);
      return true;
    }
    const std::string_view placement = Word(rest);
    if (placement.empty()) { why = "alt " + std::string(what) + " needs a placement"; return false; }
    out.text = std::string(placement);
    if (what == "ready" || what == "start") {
      if (!rest.empty()) { why = "alt " + std::string(what) + " takes one placement"; return false; }
      out.what = what == "ready" ? W::AltReady : W::AltStart;
      return true;
    }
    if (what == "finish") {
      // A missing result gives an empty word, which ends in the error below.
      const std::string_view r = Word(rest);
      out.what = W::AltFinish;
      if (r == "finished") out.result = ShowResult::Finished;
      else if (r == "skipped") out.result = ShowResult::Skipped;
      else if (r == "failed") out.result = ShowResult::Failed;
      else { why = "alt finish needs a result of finished, skipped or failed, got \"" + std::string(r) + "\""; return false; }
      if (!rest.empty()) { why = "alt finish takes a placement and a result"; return false; }
      return true;
    }
    why = "alt outcome is one of ready, error, start, finish; got \"" + std::string(what) + "\"";
    return false;
  }
  why = "an ad outcome starts with init, interstitial, rewarded or alt; got \"" + std::string(head) + "\"";
  return false;
}

}  // namespace nh
