#pragma once
#include "session/input_record.h"

namespace nh {

// Something that contributes to each frame's input record: the window's events, an
// input script, a replay, a bot. The session asks its chain of sources in order.
class InputSource {
 public:
  virtual ~InputSource() = default;
  // Adds this source's part of frame `frame` (the first frame is 1) to the record,
  // whose dt is the session's fixed step until a source sets it.
  virtual void fill(int frame, InputRecord& record) = 0;
};

}  // namespace nh
