#pragma once
#include <initializer_list>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/json_fwd.h"
#include "engine/math/vec.h"

namespace nh {

// Reads one JSON object of an asset file, collecting one error line per problem
// ("where: key: what") and, at the end, one per key nobody asked for (typos).
class DocReader {
 public:
  DocReader(const json& obj, std::string where, std::vector<std::string>& errors);
  ~DocReader();  // finish() if not yet done

  // Reports the keys nobody asked for (typos); ok() counts them from then on.
  void finish();

  bool ok() const { return ok_; }
  bool isObject() const;
  bool has(const char* key) const;
  const json* raw(const char* key);  // nullptr when absent
  float number(const char* key, float def, float lo, float hi);
  int integer(const char* key, int def, int lo, int hi);
  bool boolean(const char* key, bool def);
  std::string choice(const char* key, const std::string& def, std::initializer_list<const char*> allowed);
  std::string string(const char* key, const std::string& def);
  std::optional<Color> color(const char* key);
  Color color(const char* key, Color def) { auto c = color(key); return c ? *c : def; }
  Vec2 vec2(const char* key, Vec2 def, float lo, float hi);
  // A list of colours (at least min of them).
  std::vector<Color> colors(const char* key, size_t min);
  // A flat list of numbers [x0, y0, x1, y1, ...] as points.
  std::vector<Vec2> points(const char* key, size_t minPoints);
  void error(const std::string& key, const std::string& msg);
  const std::string& where() const { return where_; }

 private:
  const json& obj_;
  std::string where_;
  std::vector<std::string>& errors_;
  std::set<std::string> seen_;
  bool ok_ = true;
  bool finished_ = false;
};

// One colour: "#rrggbb", "#rrggbbaa" or [r, g, b(, a)] in 0..1.
std::optional<Color> ParseColor(const nlohmann::json& j, std::string* why);

}  // namespace nh
