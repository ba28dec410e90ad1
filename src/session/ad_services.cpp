/*
 * Gives a showing ad the frame's presses, then steps the network and appends its outcomes to the
 * same record as events.
 */
#include "session/ad_services.h"

#include "engine/render/draw_list.h"

namespace nh {

void AdServices::fill(int, InputRecord& record) {
  using K = InputEvent::Kind;
  // Asked once for the whole record: if one press closes the ad, later presses in it still go to
  // the network.
  if (network_->showing()) {
    std::erase_if(record.events, [&](const InputEvent& e) {
      switch (e.kind) {
        case K::PointerDown: network_->pointerDown(e.at); return true;
        case K::PointerMove: return true;
        case K::KeyDown: network_->keyDown(e.name); return true;
        case K::Back: network_->keyDown("Back"); return true;
        default: return false;
      }
    });
  }
  out_.clear();
  network_->advance(record.dt, out_);
  for (const AdOutcome& o : out_) record.events.push_back(InputEvent::Named(K::Ad, o.toText()));
}

void AdServices::draw(DrawList& list) const { network_->draw(list.topmost, list.overlayHalf); }

}  // namespace nh
