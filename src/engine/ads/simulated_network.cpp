/*
 * Stands in for an ad network on the local machine: a seeded generator decides which loads fill,
 * and a shown ad is a card with a countdown that the player closes. call schedules the answers to
 * loads or opens the card. Pointer and key input only set closeAsked_; advance acts on it, ages
 * the card and gives out the outcomes. refreshTexts keeps the card's texts in members, which draw
 * points to. There is one card at a time, so opening another replaces it.
 */
#include "engine/ads/simulated_network.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <vector>

#include "engine/input/keys.h"
#include "engine/math/number_text.h"
#include "engine/render/draw_list.h"

namespace nh {

// Fills a local copy that starts from the defaults and assigns it to out only at the end, so a
// failed parse leaves out untouched. "fill=0.5,load=2" changes those two and keeps the other
// defaults; an empty text gives all defaults.
bool SimAdSettings::Parse(std::string_view text, SimAdSettings& out, std::string& why) {
  // A piece of the text as an error line shows it: printable and short.
  auto shown = [](std::string_view v) {
    std::string s = "\"";
    for (char c : v.substr(0, 40)) s += std::isprint(static_cast<unsigned char>(c)) ? c : '?';
    return s + (v.size() > 40 ? "...\"" : "\"");
  };
  SimAdSettings s;
  std::vector<std::string> seen;
  while (!text.empty()) {
    const size_t comma = text.find(',');
    const std::string_view part = text.substr(0, comma);
    // The last part leaves text empty and ends the loop, so one trailing comma is accepted. An
    // empty part before a comma has no '=' and is refused.
    text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
    const size_t eq = part.find('=');
    if (eq == std::string_view::npos) {
      why = "expected KEY=VALUE (fill, load, video, inter, close, placement), got " + shown(part);
      return false;
    }
    const std::string key(part.substr(0, eq));
    const std::string_view value = part.substr(eq + 1);
    // Refuses a repeated key rather than letting the last one win.
    if (std::find(seen.begin(), seen.end(), key) != seen.end()) {
      why = key + " is given twice";
      return false;
    }
    seen.push_back(key);
    if (key == "placement") {
      if (!IsPlacementName(value)) { why = "placement: expected 1 to 64 letters, digits, _ - ., got " + shown(value); return false; }
      s.placement = std::string(value);
      continue;
    }
    // Points into the local copy; null means the key is none of the number settings.
    float* slot = key == "fill" ? &s.fill : key == "load" ? &s.load : key == "video" ? &s.video
                : key == "inter" ? &s.inter : key == "close" ? &s.close : nullptr;
    if (!slot) {
      why = "unknown setting " + shown(key) + " (fill, load, video, inter, close, placement)";
      return false;
    }
    float v = 0;
    const float hi = key == "fill" ? 1.f : 3600.f;
    // The negated comparison also refuses NaN. fill is a share from 0 to 1, the others are seconds
    // up to an hour.
    if (!TextToFloat(value, v) || !(v >= 0) || v > hi) {
      why = key + ": expected a number from 0 to " + (key == "fill" ? "1" : "3600") + ", got " + shown(value);
      return false;
    }
    *slot = v;
  }
  out = s;
  return true;
}

// The same seed, settings and order of calls give the same fills again.
SimulatedNetwork::SimulatedNetwork(const SimAdSettings& s, uint64_t seed) : s_(s), rng_(seed, 7) {}

bool SimulatedNetwork::fills() {
  const float r = rng_.range(0.f, 1.f);  // drawn every time, so the fill rate alone changes the outcomes
  // With fill at 0.3 a draw of 0.25 fills and 0.5 does not. The test for 1 makes a full rate
  // certain even if the draw is 1 itself; at 0 nothing fills, as no draw is below it.
  return s_.fill >= 1 || r < s_.fill;
}

void SimulatedNetwork::open(Card c) {
  card_ = std::move(c);
  // A close asked of an earlier card must not close this one. The texts are refreshed here so that
  // a draw before the next advance does not show the old card's.
  closeAsked_ = false;
  refreshTexts();
}

void SimulatedNetwork::call(const AdCall& c) {
  using Op = AdCall::Op;
  using W = AdOutcome::What;
  switch (c.op) {
    case Op::Initialize: line_.at(0, AdOutcome::Of(W::Initialized, AdKind::Interstitial, 0)); break;
    case Op::Create: break;
    case Op::Load:
      // Whether the load fills is settled now, at the call; only the answer waits for the load
      // time.
      if (fills()) line_.at(s_.load, AdOutcome::Of(W::Loaded, c.kind, c.ad));
      else line_.at(s_.load, AdOutcome::Of(W::Failed, c.kind, c.ad, "no fill"));
      break;
    case Op::Show: {
      Card card;
      card.kind = c.kind == AdKind::Interstitial ? CardKind::Interstitial : CardKind::Rewarded;
      card.ad = c.ad;
      card.length = c.kind == AdKind::Interstitial ? s_.inter : s_.video;
      // No end is scheduled: the closed outcome comes only when the player closes the card,
      // however long that takes.
      open(std::move(card));
      break;
    }
    case Op::Release: line_.cancel(c.ad); break;  // a card on screen stays until it is closed
    case Op::AltInitialize:
      // A load that does not fill gives no error and no later retry, so the placement just stays
      // unready.
      if (fills()) line_.at(s_.load, AdOutcome::Alt(W::AltReady, s_.placement));
      break;
    case Op::AltShow: {
      Card card;
      card.kind = CardKind::AltRewarded;
      card.placement = c.text;
      card.length = s_.video;
      open(std::move(card));
      line_.at(0, AdOutcome::Alt(W::AltStart, c.text));
      break;
    }
  }
}

void SimulatedNetwork::advance(float dt, std::vector<AdOutcome>& out) {
  using W = AdOutcome::What;
  // Comes before the card is handled, so outcomes already due, such as the second network's start,
  // go out ahead of a finish or close from this same step.
  line_.advance(dt, out);
  if (!card_) return;
  Card& c = *card_;
  // Tests the time shown up to the last step, before dt is added, so the request is judged by the
  // state the player saw.
  if (closeAsked_ && c.closable(s_.close)) {
    if (c.kind == CardKind::AltRewarded) {
      // The second network has no separate reward event: whether the video was watched to its end
      // is told only by the result sent here.
      out.push_back(AdOutcome::Alt(W::AltFinish, c.placement, c.earned ? ShowResult::Finished : ShowResult::Skipped));
      if (fills()) line_.at(s_.load, AdOutcome::Alt(W::AltReady, s_.placement));  // the next video
    } else {
      out.push_back(AdOutcome::Of(W::Closed, c.kind == CardKind::Interstitial ? AdKind::Interstitial : AdKind::Rewarded, c.ad));
    }
    // c refers into card_, so the outcome is built before this reset and nothing may use c after
    // it.
    card_.reset();
    closeAsked_ = false;
    return;
  }
  // A press that came too early is forgotten, not saved up; the player must press again once the
  // card can be closed.
  closeAsked_ = false;
  c.elapsed += dt;
  // The flag makes this happen once per card. With a length of 2 and steps of 0.5, the fourth step
  // earns. Interstitials set it too, but only their text changes.
  if (!c.earned && c.elapsed >= c.length) {
    c.earned = true;
    if (c.kind == CardKind::Rewarded) out.push_back(AdOutcome::Of(W::Earned, AdKind::Rewarded, c.ad));
  }
  refreshTexts();
}

// ---- the card ----

namespace {
// Canvas units (100 high), the view's centre at the origin, y up.
constexpr Vec2 kCloseCentre{74.f, 40.f}, kCloseSize{20.f, 10.f};
constexpr Vec2 kBarCentre{0.f, -10.f}, kBarSize{110.f, 3.f};
constexpr float kUnit = 0.1f;  // world units per canvas unit
}  // namespace

Vec2 SimulatedNetwork::CloseButtonCentre() { return kCloseCentre; }
Vec2 SimulatedNetwork::CloseButtonSize() { return kCloseSize; }

void SimulatedNetwork::pointerDown(Vec2 at) {
  if (!card_) return;
  // Half the size on each side of the centre, edges included: x from 64 to 84 and y from 35 to 45,
  // in canvas units. A press before the card is closable is noted too, and advance decides.
  if (std::fabs(at.x - kCloseCentre.x) <= kCloseSize.x * 0.5f && std::fabs(at.y - kCloseCentre.y) <= kCloseSize.y * 0.5f)
    closeAsked_ = true;
}

void SimulatedNetwork::keyDown(const std::string& key) {
  if (!card_) return;
  if (IsBackKey(key) || key == "Return" || key == "Space" || key == "PadA" || key == "PadB") closeAsked_ = true;
}

void SimulatedNetwork::refreshTexts() {
  if (!card_) return;
  const Card& c = *card_;
  // Rounds up, so 2.3 seconds left reads 3 and 0 appears only when the time is up.
  const int left = int(std::ceil(std::max(0.f, c.length - c.elapsed)));
  switch (c.kind) {
    case CardKind::Interstitial:
      title_ = "Advertisement";
      countdown_ = c.earned ? "Thanks for watching" : "Ad ends in " + std::to_string(left) + " s";
      break;
    case CardKind::Rewarded:
      title_ = "Rewarded video";
      countdown_ = c.earned ? "Reward earned" : "Reward in " + std::to_string(left) + " s";
      break;
    case CardKind::AltRewarded:
      title_ = "Rewarded video: second network";
      countdown_ = c.earned ? "Reward earned" : "Reward in " + std::to_string(left) + " s";
      break;
  }
  sub_ = "Simulated ad network: nothing leaves this machine";
  if (c.closable(s_.close)) {
    closeLabel_ = "Close  \xE2\x9C\x95";  // U+2715
    // The warning about losing the reward is for rewarded cards closed early; an interstitial has
    // none to lose.
    hint_ = c.kind == CardKind::Interstitial || c.earned ? "Tap Close or press Esc" : "Closing now gives no reward";
  } else {
    // With a close time of 5 and 1.2 seconds shown, 3.8 rounds up to "Close in 4".
    const int wait = int(std::ceil(std::max(0.f, s_.close - c.elapsed)));
    closeLabel_ = "Close in " + std::to_string(wait);
    hint_.clear();
  }
}

std::optional<SimulatedNetwork::CardState> SimulatedNetwork::card() const {
  if (!card_) return std::nullopt;
  const Card& c = *card_;
  return CardState{c.kind, c.elapsed, c.length, c.closable(s_.close), c.earned, title_, countdown_};
}

// Adds the items from back to front: backdrop, panel, then bar, texts and button. Later items are
// meant to lie over earlier ones, so their order matters.
void SimulatedNetwork::draw(std::vector<DrawItem>& out, Vec2 viewHalf) const {
  if (!card_) return;
  const Card& c = *card_;
  auto rect = [&](Vec2 centre, Vec2 size, Color col) {  // canvas units
    DrawItem it;
    it.kind = DrawKind::Rect;
    it.a = size.x * kUnit;
    it.d = size.y * kUnit;
    it.tx = centre.x * kUnit;
    it.ty = centre.y * kUnit;
    it.color = col;
    out.push_back(it);
  };
  auto text = [&](const std::string& s, Vec2 centre, float size, Color col, float width = 160) {
    if (s.empty()) return;
    DrawItem it;
    it.kind = DrawKind::Text;
    // Keeps a pointer, not a copy, so each string must outlive the draw list. That is why the
    // texts are members and kTag is static; a temporary passed here would dangle.
    it.text = &s;
    it.fontSize = size * kUnit;
    it.a = width * kUnit;
    it.d = size * 1.6f * kUnit;
    it.tx = centre.x * kUnit;
    it.ty = centre.y * kUnit;
    it.color = col;
    out.push_back(it);
  };
  const Color accent = c.kind == CardKind::Interstitial ? Color(0.98f, 0.74f, 0.18f) : Color(0.30f, 0.85f, 0.55f);
  // The whole view and well past it, over any bars, then the card.
  DrawItem back;
  back.kind = DrawKind::Rect;
  // Set directly in world units, unlike rect's canvas units. A half width of 8 gives 64, four
  // times the view's full width of 16.
  back.a = viewHalf.x * 8;
  back.d = viewHalf.y * 8;
  back.color = Color(0.05f, 0.06f, 0.10f);
  out.push_back(back);
  rect({0, 2}, {140, 64}, Color(0.12f, 0.15f, 0.24f));
  rect({0, 33}, {140, 2}, accent);
  rect({-62, 26}, {10, 6}, accent);
  static const std::string kTag = "AD";
  text(kTag, {-62, 26}, 3.6f, Color(0.05f, 0.06f, 0.10f), 10);
  text(title_, {0, 16}, 8, Color::White());
  text(sub_, {0, 6}, 3.4f, Color(0.70f, 0.75f, 0.85f));
  rect(kBarCentre, kBarSize, Color(0.25f, 0.28f, 0.38f));
  // A zero length counts as done, which avoids dividing by zero; the cap stops the bar growing
  // past its track.
  const float done = c.length > 0 ? std::min(1.f, c.elapsed / c.length) : 1.f;
  // Moves the centre as the width grows so that the left edge stays put. At a quarter done the
  // width is 27.5 and the centre -41.25, which keeps the left edge at -55.
  if (done > 0) rect({kBarCentre.x - kBarSize.x * 0.5f * (1 - done), kBarCentre.y}, {kBarSize.x * done, kBarSize.y}, accent);
  text(countdown_, {0, -20}, 5.5f, c.earned ? accent : Color::White());
  const bool closable = c.closable(s_.close);
  if (closable) rect(kCloseCentre, kCloseSize, Color(0.85f, 0.87f, 0.92f));
  text(closeLabel_, kCloseCentre, 4, closable ? Color(0.05f, 0.06f, 0.10f) : Color(0.55f, 0.58f, 0.66f), kCloseSize.x);
  text(hint_, {0, -40}, 3.2f, Color(0.60f, 0.64f, 0.74f));
}

}  // namespace nh
