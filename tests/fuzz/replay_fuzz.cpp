// The replay reader on hostile bytes: a file is refused with one line, or what was
// read writes back into a file that reads as the same replay.
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "session/replay.h"

using namespace nh;

namespace {
bool SameHeader(const ReplayHeader& a, const ReplayHeader& b) {
  return a.version == b.version && a.dataHash == b.dataHash && a.seed == b.seed && a.scene == b.scene && a.ads == b.ads &&
         a.fixedStep == b.fixedStep && a.step == b.step && a.viewW == b.viewW && a.viewH == b.viewH && a.aspect == b.aspect &&
         a.settings == b.settings;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fuzz::Scratch scratch("replay");
  Replay r;
  std::string error;
  if (!ParseReplay(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.replay", r, error)) {
    if (error.empty() || error.find('\n') != std::string::npos) std::abort();  // one line, always
    return 0;
  }
  const auto file = scratch.dir / "back.replay";
  ReplayWriter w;
  if (!w.open(file, r.header, error)) std::abort();
  for (size_t i = 0; i < r.frames.size(); ++i) {
    w.frame(r.frames[i]);
    if (auto h = r.hashes.find(int(i + 1)); h != r.hashes.end()) w.hash(h->first, h->second);
  }
  if (!w.finish(int(r.frames.size()), error)) std::abort();
  Replay back;
  if (!ReadReplay(file, back, error)) std::abort();
  if (!SameHeader(r.header, back.header) || r.frames != back.frames || r.hashes != back.hashes) std::abort();
  ReplaySource source(back);
  for (int f = 1; f <= int(back.frames.size()); ++f) {
    InputRecord rec;
    source.fill(f, rec);
  }
  return 0;
}
