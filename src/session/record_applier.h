#pragma once
#include <string>

#include "engine/core/system.h"
#include "session/input_record.h"

namespace nh {

// Applies the frame's input record in the first place of the input phase (frame step
// 1), through the plain member functions of the UI and input systems: pointer and key
// events are queued for the UI system, which routes them to buttons right after.
// Focus is applied once a frame, as it stands at the frame's end.
// Events that cannot be carried out (a script naming an entity that is not there)
// are error lines "<source>: frame N: why" on the world, and counted.
class RecordApplier : public EngineSystem {
 public:
  explicit RecordApplier(World& w);

  // The record the coming frame applies, the frame's number and who it came from.
  void setNext(InputRecord record, int frame);
  void setSource(std::string label) { label_ = std::move(label); }
  int failures() const { return failures_; }

  // Carries one event out now; empty when done, else why it could not be.
  std::string apply(const InputEvent& e);

  void inputPhase(World&) override;
  int order() const override { return SystemOrder::kInputRecord; }

 private:
  std::string setField(const InputEvent& e);
  World& w_;
  InputRecord next_;
  int frame_ = 0;
  std::string label_ = "input";
  int failures_ = 0;
  bool focusLost_ = false;  // as the world last heard
};

}  // namespace nh
