/*
 * Turns a run into a line-based text recording and back, and hashes game data and world state so
 * that a playback can be told from a different run. Text passes through line-end repair into a
 * one-pass reader, which fills the header first and then hangs events and hashes on the frame read
 * last. The writer parses its own header and event lines back with the reader's code before they
 * reach the file, so a change of format or limits has to be made on both sides. A recording is
 * opened, then given its frames, with a hash following the frame it belongs to, and then finished.
 * The first write failure is kept and silences later output until finish reports it.
 */
#include "session/replay.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>
#include <set>

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <sstream>

#include "engine/core/dump.h"
#include "engine/core/state_writer.h"
#include "engine/files/file_write.h"
#include "engine/data/assets.h"
#include "engine/settings/settings_store.h"

namespace nh {

namespace fs = std::filesystem;
using json = nlohmann::json;

namespace {

// The number at the end is part of the match: readMagic compares the whole line, so a changed
// layout needs a new number here to be told from the old one.
constexpr std::string_view kMagic = "ninth-horizon replay 2";
// A day in seconds. The reader and ReplayWriter::frame share this bound, so a step the writer lets
// through is one the reader takes.
constexpr float kMaxDt = 86400;

// Keys as the settings store takes them: nothing else can come from a run.
bool ValidSettingKey(std::string_view k) { return SettingsStore::ValidKey(k); }

// The --ads mode as the command line took it (the recording needs none of it).
bool ValidMode(std::string_view m) {
  // "script:" is 7 characters long, so the size test refuses it with no file behind it, while
  // "sim:" with nothing after it passes.
  return m == "none" || m == "sim" || m.starts_with("sim:") || (m.starts_with("script:") && m.size() > 7);
}

// ---- numbers ----

template <class T>
bool ParseInt(std::string_view s, T& out) {
  if (s.empty()) return false;
  // from_chars skips no spaces and reports overflow, and the end test refuses leftovers: "12x"
  // stops at the x. An unsigned target such as the seed also refuses a minus sign.
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

bool ParseHash(std::string_view s, uint64_t& out) {
  // HashText pads to 16 digits, so a shorter text is damaged; with no more than 16 hex digits the
  // value cannot overflow 64 bits.
  if (s.size() != 16) return false;
  auto r = std::from_chars(s.data(), s.data() + s.size(), out, 16);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// ---- lines and words ----

struct Cursor {
  std::string_view text;
  size_t pos = 0;
  // Zero until the first next(), then the number of the line handed out last, counted from 1 as
  // error messages show it.
  int line = 0;
  bool next(std::string_view& out) {
    // A newline at the very end opens no further line: "a\n" gives "a" and then false, while
    // "a\n\n" gives "a" and one empty line.
    if (pos >= text.size()) return false;
    size_t nl = text.find('\n', pos);
    size_t end = nl == std::string_view::npos ? text.size() : nl;
    out = text.substr(pos, end - pos);
    pos = nl == std::string_view::npos ? text.size() : nl + 1;
    ++line;
    return true;
  }
};

// The first word and the rest of the line after one space.
std::pair<std::string_view, std::string_view> Split(std::string_view s) {
  // One space is taken away, not a run of them: "a  b" splits into "a" and " b", so doubled spaces
  // show up as an empty word later.
  size_t sp = s.find(' ');
  if (sp == std::string_view::npos) return {s, {}};
  return {s.substr(0, sp), s.substr(sp + 1)};
}

std::vector<std::string_view> Words(std::string_view s) {
  std::vector<std::string_view> w;
  // Callers ask for exactly two or three words, so stopping at eight still fails their test and
  // bounds the work on a long line. A single trailing space adds no word.
  while (!s.empty() && w.size() < 8) {
    auto [head, rest] = Split(s);
    w.push_back(head);
    s = rest;
  }
  return w;
}

}  // namespace

// ---- reading ----

namespace {

// A copy whose line ends a checkout or an editor turned into CRLF, every one of them, reads
// as it was written; a file with some lines changed is damaged and refused as such.
std::string_view UnixLineEnds(std::string_view text, std::string& buffer) {
  // Counting comes before any change, because the decision rests on the whole file: with 3
  // newlines of which 2 follow a carriage return, the text is left as it is and the stray returns
  // stay in their lines.
  size_t lines = 0, crlf = 0;
  for (size_t i = 0; i < text.size(); ++i)
    if (text[i] == '\n') {
      ++lines;
      crlf += i > 0 && text[i - 1] == '\r';
    }
  if (crlf == 0 || crlf != lines) return text;
  buffer.reserve(text.size());
  // A carriage return that does not stand before a newline is content and is kept.
  for (size_t i = 0; i < text.size(); ++i)
    if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) buffer.push_back(text[i]);
  // The result views the caller's buffer, which therefore has to outlive the parsing.
  return buffer;
}

// Reads one replay: the magic line, the header, the settings, then the frames with their
// events and hashes to the end line. Every refusal is one line naming the file and line.
class ReplayReader {
 public:
  // Text, name, result and error are held by view or reference, so they must outlive the reader.
  ReplayReader(std::string_view text, const std::string& name, Replay& out, std::string& error)
      : text_(text), cur_{text}, name_(name), out_(out), error_(error) {}

  // The stages share one cursor, and each starts at the line where the one before stopped. The
  // first failure ends the chain and leaves the result partly filled.
  bool read() { return readMagic() && readHeader() && readSettings() && readFrames(); }

 private:
  // Returns false so that a caller can refuse with "return fail(...)". The text may quote the
  // file, hence the replaced control characters; bytes from 0x80 up pass, which keeps UTF-8
  // readable.
  bool fail(std::string what) {
    for (char& c : what)
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';  // one line, printable
    error_ = name_ + ": line " + std::to_string(cur_.line) + ": " + what;
    return false;
  }
  // No line number here: the text ran out, so there is no line to point at.
  bool cutOff(const char* where) {
    error_ = name_ + ": cut off " + where;
    return false;
  }
  // A header line: "key value"; false when the next line is not it.
  bool header(std::string_view key, std::string_view& value) {
    // Keys are demanded in a fixed order, so a missing, swapped or repeated one fails at the first
    // line that differs. The value views the file's text rather than line_, and stays good after
    // the next line is read.
    if (!cur_.next(line_)) return cutOff("in the header");
    if (line_.size() > kMaxReplayLine) return fail("line too long");
    auto [k, v] = Split(line_);
    if (k != key) return fail("expected \"" + std::string(key) + "\"");
    value = v;
    return true;
  }

  bool readMagic() {
    if (cur_.next(line_) && line_ == kMagic) return true;
    // The prefix picks the message: a known file kind with another format number is told from a
    // file of some other kind. The quote stops at 40 characters because the line's length has not
    // been checked here.
    if (line_.rfind("ninth-horizon replay ", 0) == 0)
      return fail("\"" + std::string(line_.substr(0, 40)) + "\" is a replay format this version does not read (it reads \"" +
                  std::string(kMagic) + "\")");
    error_ = name_ + ": not a replay file";
    return false;
  }

  bool readHeader() {
    ReplayHeader& h = out_.header;
    std::string_view v;
    if (!header("version", v)) return false;
    // The version is written as the rest of its line and has to be a single word.
    if (!IsInputText(v) || v.find(' ') != std::string_view::npos) return fail("bad version");
    h.version = v;
    if (!header("data", v)) return false;
    if (!ParseHash(v, h.dataHash)) return fail("the data hash is 16 hex digits");
    if (!header("seed", v)) return false;
    // The range in the message comes from the 32-bit type of the seed: 4294967296 overflows in
    // ParseInt and is refused.
    if (!ParseInt(v, h.seed)) return fail("the seed is a whole number from 0 to 4294967295");
    if (!header("scene", v)) return false;
    if (!Assets::IsPlainWord(std::string(v))) return fail("the scene is a plain word");
    h.scene = v;
    if (!header("ads", v)) return false;
    if (!ValidMode(v)) return fail("the ads mode is sim, sim:SETTINGS, none or script:FILE");
    h.ads = v;
    if (!header("step", v)) return false;
    auto step = Words(v);
    // The count is tested first, since the words are indexed right after it.
    if (step.size() != 2 || (step[0] != "fixed" && step[0] != "variable") || !ReadFloat(step[1], h.step, 1e-6f, 1))
      return fail("\"step\" is fixed or variable, then seconds (up to 1)");
    h.fixedStep = step[0] == "fixed";
    if (!header("view", v)) return false;
    auto view = Words(v);
    if (view.size() != 3 || !ReadFloat(view[0], h.viewW, 1, kMaxView) || !ReadFloat(view[1], h.viewH, 1, kMaxView) ||
        !ReadFloat(view[2], h.aspect, kMinAspect, kMaxAspect))
      return fail("\"view\" is two sizes in pixels (1 to " + FloatText(kMaxView) + ") and the window's shape (" +
                  FloatText(kMinAspect) + " to " + FloatText(kMaxAspect) + ")");
    return true;
  }

  // "setting VALUE KEY" lines up to "frames".
  bool readSettings() {
    for (;;) {
      // Just two things leave this loop: the "frames" line and a refusal. Text that ends before
      // "frames" counts as cut off.
      if (!cur_.next(line_)) return cutOff("in the header");
      if (line_.size() > kMaxReplayLine) return fail("line too long");
      if (line_ == "frames") return true;
      auto [k, rest] = Split(line_);
      if (k != "setting") return fail("expected \"setting\" or \"frames\"");
      // The value stands first so that the key can be all that remains of the line.
      auto [value, key] = Split(rest);
      int n = 0;
      if (!ParseInt(value, n) || !ValidSettingKey(key)) return fail("\"setting\" is a whole number, then a key");
      // Tested before inserting, so the map never grows past the limit.
      if (out_.header.settings.size() >= kMaxReplaySettings) return fail("too many settings");
      // emplace leaves an existing entry alone and returns false, which is how a repeated key is
      // found.
      if (!out_.header.settings.emplace(std::string(key), n).second) return fail("setting \"" + std::string(key) + "\" twice");
    }
  }

  bool readFrames() {
    bool ended = false;
    while (cur_.next(line_)) {
      if (ended) {
        // One empty line after the end line is accepted if it is the last: "end 3\n\n" reads, "end
        // 3\n\n\n" does not.
        if (line_.empty() && cur_.pos >= text_.size()) break;
        return fail("text after the end line");
      }
      if (line_.size() > kMaxReplayLine) return fail("line too long");
      if (!readFrameLine(ended)) return false;
    }
    if (!ended) {
      // Without an end line the frames may all be well formed and still be just the start of a
      // run, so the file is refused whatever it holds.
      error_ = name_ + ": cut off after frame " + std::to_string(out_.frames.size()) + " (no end line): the recording did not finish";
      return false;
    }
    return true;
  }

  // One line of the frames: "f SECONDS", "hash FRAME HEX", "end FRAMES" or an event.
  bool readFrameLine(bool& ended) {
    auto [word, rest] = Split(line_);
    if (word == "f") {
      if (out_.frames.size() >= size_t(kMaxReplayFrames)) return fail("more than " + std::to_string(kMaxReplayFrames) + " frames");
      InputRecord r;
      if (!ReadFloat(rest, r.dt, 0, kMaxDt)) return fail("\"f\" needs the frame's seconds, from 0 to " + FloatText(kMaxDt));
      // The new frame becomes the one that following event and hash lines belong to.
      out_.frames.push_back(std::move(r));
      return true;
    }
    if (word == "hash") {
      auto w = Words(rest);
      int frame = 0;
      uint64_t hv = 0;
      if (w.size() != 2 || !ParseInt(w[0], frame) || !ParseHash(w[1], hv)) return fail("\"hash\" is a frame and 16 hex digits");
      // A hash describes the state after the frame just read, so after the third "f" line only
      // frame 3 is accepted. The writer must therefore put a hash before the next frame.
      if (frame < 1 || size_t(frame) != out_.frames.size())
        return fail("a hash for frame " + std::to_string(frame) + " after frame " + std::to_string(out_.frames.size()));
      if (!out_.hashes.emplace(frame, hv).second) return fail("two hashes for frame " + std::to_string(frame));
      return true;
    }
    if (word == "end") {
      int n = -1;
      if (!ParseInt(rest, n) || n < 0) return fail("\"end\" needs the number of frames");
      // The count catches frames lost or doubled in the middle of a file whose end is intact.
      if (size_t(n) != out_.frames.size())
        return fail("the end line counts " + std::to_string(n) + " frames, the file holds " + std::to_string(out_.frames.size()));
      ended = true;
      return true;
    }
    // Events are stored with the last frame, so there has to be one.
    if (out_.frames.empty()) return fail("an event before the first frame");
    InputEvent e;
    std::string why;
    // The whole line goes to the event parser, first word included, so an unknown word is refused
    // there and not here.
    if (!ParseEventLine(line_, e, why)) return fail(why);
    auto& list = out_.frames.back().events;
    if (list.size() >= kMaxFrameEvents) return fail("more than " + std::to_string(kMaxFrameEvents) + " events in one frame");
    // This total runs over all frames, unlike the limit above it, which starts afresh with each
    // frame.
    if (++events_ > kMaxReplayEvents) return fail("more than " + std::to_string(kMaxReplayEvents) + " events");
    list.push_back(std::move(e));
    return true;
  }

  std::string_view text_;
  Cursor cur_;
  std::string_view line_;
  const std::string& name_;
  Replay& out_;
  std::string& error_;
  size_t events_ = 0;
};

}  // namespace

bool ParseReplay(std::string_view text, const std::string& name, Replay& out, std::string& error) {
  // Starts from an empty result, or a reused one would keep old frames and report its old hashes
  // as duplicates.
  out = Replay{};
  if (text.size() > kMaxReplayBytes) {
    error = name + ": larger than " + std::to_string(kMaxReplayBytes >> 20) + " MB: not a replay";
    return false;
  }
  // Filled only when line ends are converted; it lives here so that the reader's views into it
  // hold until read() returns.
  std::string buffer;
  return ReplayReader(UnixLineEnds(text, buffer), name, out, error).read();
}

bool ReadReplay(const fs::path& file, Replay& out, std::string& error) {
  std::error_code ec;
  const std::string name = file.string();
  // The error_code forms are used throughout, so a file system failure becomes an error line and
  // not an exception.
  if (!fs::is_regular_file(file, ec)) {
    error = name + (fs::is_directory(file, ec) ? ": a folder, not a replay file"
                    : fs::exists(file, ec)      ? ": not a regular file, so not a replay"
                                                : ": no such replay file");
    return false;
  }
  auto size = fs::file_size(file, ec);
  // The size is checked before memory is set aside for the text.
  if (ec || size > kMaxReplayBytes) {
    error = name + (ec ? ": cannot be read" : ": larger than " + std::to_string(kMaxReplayBytes >> 20) + " MB: not a replay");
    return false;
  }
  std::ifstream in(file, std::ios::binary);
  std::string text(size, '\0');
  // A file that shrank since its size was taken gives a short read and is refused. An empty file
  // gets through and is refused by the parser.
  if (!in || !in.read(text.data(), std::streamsize(size))) { error = name + ": cannot be read"; return false; }
  return ParseReplay(text, name, out, error);
}

// ---- writing ----

ReplayWriter::~ReplayWriter() {
  // Reached with a stream still open only when the run was never finished. The file is closed but
  // not renamed, so the frames so far stay under the temporary name.
  if (out_) std::fclose(out_);
}

void ReplayWriter::put(std::string_view text) {
  // After the first failure nothing more is written, so why_ keeps the original reason and no text
  // follows a gap.
  if (!out_ || !why_.empty()) return;
  if (std::fwrite(text.data(), 1, text.size(), out_) != text.size()) why_ = Reason(errno);
}

bool ReplayWriter::open(const fs::path& file, const ReplayHeader& h, std::string& error) {
  file_ = file;
  why_.clear();
  // Counts restart with each recording, because the limits hold for one file.
  frames_ = events_ = 0;
  std::ostringstream ss;
  // Order, key words and spacing mirror readHeader, which takes the lines in no other order.
  ss << kMagic << "\n"
     << "version " << h.version << "\n"
     << "data " << HashText(h.dataHash) << "\n"
     << "seed " << h.seed << "\n"
     << "scene " << h.scene << "\n"
     << "ads " << h.ads << "\n"
     << "step " << (h.fixedStep ? "fixed " : "variable ") << FloatText(h.step) << "\n"
     << "view " << FloatText(h.viewW) << " " << FloatText(h.viewH) << " " << FloatText(h.aspect) << "\n";
  for (auto& [k, v] : h.settings) ss << "setting " << v << " " << k << "\n";
  ss << "frames\n";
  // A run whose start the reader would refuse, or read otherwise, is refused before it starts.
  Replay back;
  std::string why;
  // "end 0" completes the header into a replay of no frames, which the parser can accept.
  // Comparing the parsed header with the given one also catches values that parse but come back
  // changed.
  if (!ParseReplay(ss.str() + "end 0\n", file.string(), back, why) || !(back.header == h)) {
    error = (why.empty() ? file.string() + ": the header would read back otherwise" : why) +
            "; a replay could not play this run back, so it is not recorded";
    return false;
  }
  // The run is written beside the file and takes its name only when it ends whole; a
  // device or pipe is written as it goes.
  direct_ = IsSpecialFile(file);
  if (!direct_ && IsProtectedFile(file)) { error = file.string() + ": cannot be written: is read-only"; return false; }
  writing_ = direct_ ? file : TemporaryBeside(file);
  // Clears a temporary left by an earlier run; the exclusive open below would fail on it.
  if (!direct_) ::unlink(writing_.c_str());
  if (direct_) {
    const int fd = OpenSpecial(file);
    out_ = fd < 0 ? nullptr : ::fdopen(fd, "ab");
    // Once fdopen succeeds the stream owns the descriptor and fclose closes both; if it fails, the
    // descriptor is still ours to close.
    if (fd >= 0 && !out_) ::close(fd);
  } else {
    // The x makes the open fail if the file exists, so another file that appears in between is not
    // overwritten.
    out_ = std::fopen(writing_.c_str(), "wbx");
  }
  if (!out_) { error = file.string() + ": cannot be written: " + Reason(errno); return false; }
  put(ss.str());
  if (!why_.empty()) {
    std::string ignored;
    // Used for its cleanup. Its message speaks of an unfinished recording, so it is dropped for
    // one about the start.
    abandon(ignored);
    error = file.string() + ": cannot be written: " + why_;
    return false;
  }
  return true;
}

void ReplayWriter::frame(const InputRecord& r) {
  if (!out_ || !why_.empty()) return;
  const std::string at = "frame " + std::to_string(frames_ + 1) + ": ";
  float dt = 0;
  // The frame is gathered in memory and written in one go after all checks, so a refused frame
  // leaves none of its lines in the file.
  std::string text = "f " + FloatText(r.dt) + "\n";
  // The first limit that is broken gives the reason. Both counters move inside these conditions,
  // so the order of the tests matters: events are not added up for a frame already refused.
  if (++frames_ > size_t(kMaxReplayFrames)) why_ = "more than " + std::to_string(kMaxReplayFrames) + " frames";
  else if (!ReadFloat(FloatText(r.dt), dt, 0, kMaxDt)) why_ = at + "a step of " + FloatText(r.dt) + " s, beyond what a replay holds";
  else if (r.events.size() > kMaxFrameEvents) why_ = at + "more than " + std::to_string(kMaxFrameEvents) + " events in one frame";
  else if ((events_ += r.events.size()) > kMaxReplayEvents) why_ = "more than " + std::to_string(kMaxReplayEvents) + " events";
  // Each line as the reader takes it, or the recording ends here.
  for (auto& e : r.events) {
    if (!why_.empty()) return;
    const std::string line = EventLine(e);
    InputEvent back;
    std::string why;
    // The empty branches end the chain with the reason the test has just set in why; the last test
    // catches a line that parses but yields another event.
    if (why = CheckEvent(e); !why.empty()) {}
    else if (line.size() > kMaxReplayLine) why = "a line longer than " + std::to_string(kMaxReplayLine);
    else if (!ParseEventLine(line, back, why)) {}
    else if (EventLine(back) != line) why = "it would read back otherwise";
    if (!why.empty()) why_ = at + "an event a replay cannot hold: " + why;
    text += line + "\n";
  }
  if (!why_.empty()) return;
  put(text);
  // On disk before the next frame begins: a run that is killed leaves its frames so far.
  if (out_ && why_.empty() && std::fflush(out_) != 0) why_ = Reason(errno);
}

// Belongs right after the frame it names, since the reader accepts no other place. It is flushed
// with the next frame or by finish.
void ReplayWriter::hash(int frame, uint64_t h) { put("hash " + std::to_string(frame) + " " + HashText(h) + "\n"); }

void ReplayWriter::abandon(std::string& error) {
  if (out_) std::fclose(out_);
  out_ = nullptr;
  // Takes away the temporary, not the file under the replay's name, so an earlier recording there
  // survives. A device or pipe is left alone.
  if (!direct_) ::unlink(writing_.c_str());
  error = file_.string() + ": the recording could not be written whole: " + why_;
}

bool ReplayWriter::finish(int frames, std::string& error) {
  // The count has to equal the frames written, or the reader will refuse the file. Call this only
  // while isOpen().
  put("end " + std::to_string(frames) + "\n");
  if (out_ && why_.empty() && std::fflush(out_) != 0) why_ = Reason(errno);
  if (!why_.empty()) { abandon(error); return false; }
  const int closed = std::fclose(out_);
  // Cleared whatever fclose returned, because the stream is gone either way: abandon and the
  // destructor must not close it again.
  out_ = nullptr;
  if (closed != 0) why_ = Reason(errno);
  // Renaming comes last, when all bytes have been accepted and the stream is closed, so the
  // replay's name never shows a half-written run.
  if (why_.empty() && !direct_ && std::rename(writing_.c_str(), file_.c_str()) != 0) why_ = Reason(errno);
  if (!why_.empty()) { abandon(error); return false; }
  return true;
}

void ReplaySource::fill(int frame, InputRecord& record) {
  // Frames count from 1, so frame 1 is frames[0]. The whole record is replaced, its step time
  // included; outside the recording the record stays as the caller set it.
  if (frame >= 1 && size_t(frame) <= replay_.frames.size()) record = replay_.frames[size_t(frame) - 1];
}

// ---- hashes ----

uint64_t Fnv1a(std::string_view bytes, uint64_t h) {
  // Read as unsigned, so bytes from 0x80 up are not sign-extended into the high bits. Passing a
  // result back in as h continues the hash as if the texts were joined.
  for (unsigned char c : bytes) {
    h ^= c;
    h *= 0x100000001b3ULL;
  }
  return h;
}

uint64_t DataHash(const std::vector<fs::path>& roots) {
  uint64_t h = Fnv1a("ninth-horizon data");
  std::error_code ec;
  for (size_t i = 0; i < roots.size(); ++i) {
    // The root's position is hashed and not its path, so the same data installed elsewhere gives
    // the same hash, while swapped roots do not.
    h = Fnv1a("root " + std::to_string(i) + "\n", h);
    std::vector<std::pair<std::string, fs::path>> files;
    if (fs::is_directory(roots[i], ec))
      for (auto it = fs::recursive_directory_iterator(roots[i], ec); !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
        if (it->is_regular_file(ec)) files.emplace_back(fs::relative(it->path(), roots[i], ec).generic_string(), it->path());
    // Directory iteration has no defined order; without the sort the same files could hash
    // differently on two machines.
    std::sort(files.begin(), files.end());
    for (auto& [rel, path] : files) {
      std::ifstream in(path, std::ios::binary);
      std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      // Name and size go ahead of the contents to mark where a file ends, so bytes moved from one
      // file to the next change the hash.
      h = Fnv1a(rel + "\n" + std::to_string(bytes.size()) + "\n", h);
      h = Fnv1a(bytes, h);
    }
  }
  return h;
}

uint64_t StateHash(World& w, const SettingsStore* settings) {
  HashStateWriter h;
  // The settings are optional: a null store is passed on as null, and a recording and its playback
  // have to agree on that to compare.
  WriteWorld(w, settings ? &settings->all() : nullptr, h);
  return h.hash();
}

std::string HashText(uint64_t h) {
  char buf[17];
  // Filled from the right, four bits at a time, with leading zeros kept: 0x1f becomes fourteen
  // zeros and "1f". ParseHash depends on that fixed width.
  for (int i = 15; i >= 0; --i) {
    buf[i] = "0123456789abcdef"[h & 15];
    h >>= 4;
  }
  buf[16] = 0;
  return buf;
}

}  // namespace nh
