#pragma once
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/json_fwd.h"
#include "engine/math/vec.h"

namespace nh {

class Entity;

// Where the state goes as it is walked: the one walk of the world (statics, settings,
// entities, their components' fields and run-time state) feeds either the JSON dump
// or the state hash, so the two always cover the same things.
//
// The shape is JSON's: objects of keyed values, arrays, scalars. In an object each
// value follows its key(); in an array values follow one another.
class StateWriter {
 public:
  virtual ~StateWriter() = default;

  virtual void key(std::string_view k) = 0;
  virtual void beginObject() = 0;
  virtual void endObject() = 0;
  // Ends an object the dump leaves out when nothing was written into it.
  virtual void endObjectOrDrop() = 0;
  virtual void beginArray() = 0;
  virtual void endArray() = 0;
  // The next keyed value (or array element) follows the clock or the sound device rather
  // than the game: the dump shows it, the state hash leaves it out.
  virtual void outsideGame() = 0;
  // An entity by its path; null for none.
  virtual void entityPath(const Entity* e);

  void value(std::nullptr_t) { writeNull(); }
  void value(bool v) { writeBool(v); }
  template <std::integral T>
    requires(!std::is_same_v<T, bool>)
  void value(T v) {
    if constexpr (std::is_signed_v<T>) writeInt(static_cast<int64_t>(v));
    else writeUint(static_cast<uint64_t>(v));
  }
  void value(float v) { writeFloat(v); }
  void value(double v) { writeDouble(v); }
  void value(const char* v) { writeString(v); }
  void value(const std::string& v) { writeString(v); }
  void value(std::string_view v) { writeString(v); }
  void value(Vec2 v);
  void value(Vec3 v);
  void value(Color c);

  template <class T>
  void field(std::string_view k, const T& v) {
    key(k);
    value(v);
  }

 protected:
  virtual void writeNull() = 0;
  virtual void writeBool(bool v) = 0;
  virtual void writeInt(int64_t v) = 0;
  virtual void writeUint(uint64_t v) = 0;
  virtual void writeFloat(float v) = 0;
  virtual void writeDouble(double v) = 0;
  virtual void writeString(std::string_view v) = 0;
};

// Builds the JSON document: the state dump.
class JsonStateWriter : public StateWriter {
 public:
  JsonStateWriter();
  ~JsonStateWriter() override;
  void key(std::string_view k) override;
  void beginObject() override;
  void endObject() override;
  void endObjectOrDrop() override;
  void beginArray() override;
  void endArray() override;
  void outsideGame() override {}
  // The document written; the writer is spent.
  json take();

 protected:
  void writeNull() override;
  void writeBool(bool v) override;
  void writeInt(int64_t v) override;
  void writeUint(uint64_t v) override;
  void writeFloat(float v) override;
  void writeDouble(double v) override;
  void writeString(std::string_view v) override;

 private:
  json& slot();
  struct Open {
    json* node;
    std::string key;  // its key in the object holding it
  };
  std::unique_ptr<json> root_;
  std::vector<Open> open_;
  std::string key_;
};

// A hash of what is written, word by word: every structural step, key and value is one
// tagged 64-bit word or a few (integers whole, floats by their bits with one NaN for
// all, strings by their length and then 8 bytes at a time). The words go in turn into
// two lanes, so the processor mixes two at once; each step is one-to-one in its lane,
// and the lanes are joined one-to-one, so one changed word always changes the result.
// Nothing is built; equal states give equal hashes on every platform.
class HashStateWriter : public StateWriter {
 public:
  explicit HashStateWriter(uint64_t seed = 0xcbf29ce484222325ULL) : lane_{seed, ~seed} {}
  void key(std::string_view k) override;
  void beginObject() override { open('{'); }
  void endObject() override { close('}'); }
  void endObjectOrDrop() override { close('}'); }
  void beginArray() override { open('['); }
  void endArray() override { close(']'); }
  void outsideGame() override {
    if (skipDepth_ < 0) skipDepth_ = depth_;
  }
  void entityPath(const Entity* e) override;
  uint64_t hash() const;

 protected:
  void writeNull() override;
  void writeBool(bool v) override;
  void writeInt(int64_t v) override;
  void writeUint(uint64_t v) override;
  void writeFloat(float v) override;
  void writeDouble(double v) override;
  void writeString(std::string_view v) override;

 private:
  bool skipping() const { return skipDepth_ >= 0; }
  // A scalar passed: a value left out ends with it when it was the one marked.
  bool skipScalar() {
    if (!skipping()) return false;
    if (depth_ == skipDepth_) skipDepth_ = -1;
    return true;
  }
  void open(char tag);
  void close(char tag);
  // xor, multiply by an odd number, fold the high half down: each one-to-one.
  static uint64_t Mix(uint64_t h, uint64_t w) {
    h = (h ^ w) * 0x9e3779b97f4a7c15ULL;
    return h ^ (h >> 29);
  }
  void word(uint64_t w) {
    uint64_t& h = lane_[words_++ & 1];
    h = Mix(h, w);
  }
  // The tag in the top byte of every step's first word, so no two kinds read alike.
  void tagged(uint8_t tag, uint32_t low = 0) { word(uint64_t{tag} << 56 | low); }
  void text(uint8_t tag, std::string_view s);
  uint64_t lane_[2];
  uint64_t words_ = 0;
  int depth_ = 0;
  int skipDepth_ = -1;  // the depth a left-out value began at; -1 when none is
  std::string path_;    // an entity's path, built here again and again without allocating
};

}  // namespace nh
