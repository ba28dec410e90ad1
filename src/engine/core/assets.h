#pragma once
#include <iosfwd>
#include <string>
#include <utility>

namespace nh {

// Asset references by name; the data loader checks that each names an existing asset.
struct TemplateRef {
  std::string path;  // "enemies/drone" for assets/templates/enemies/drone.json
  bool empty() const { return path.empty(); }
  bool operator==(const TemplateRef&) const = default;
};
struct SpriteRef {
  std::string name;
  bool empty() const { return name.empty(); }
  bool operator==(const SpriteRef&) const = default;
};
struct SoundRef {
  std::string name;
  bool empty() const { return name.empty(); }
  bool operator==(const SoundRef&) const = default;
};
struct MaterialRef {
  std::string name;
  bool empty() const { return name.empty(); }
  bool operator==(const MaterialRef&) const = default;
};

// Scene names are plain words (letters, digits, _), so none reaches outside the scene folder.
bool IsSceneName(const std::string& s);

// A scene by name ("Results2"); the data loader checks that its scene file exists. It reads
// as the name wherever a string is wanted (a fade takes it as it stands).
struct SceneRef {
  std::string name;
  SceneRef() = default;
  SceneRef(std::string n) : name(std::move(n)) {}
  SceneRef(const char* n) : name(n) {}
  operator const std::string&() const { return name; }
  bool empty() const { return name.empty(); }
  bool operator==(const SceneRef&) const = default;
  bool operator==(const std::string& s) const { return name == s; }
  bool operator==(const char* s) const { return name == s; }
  friend std::string operator+(const std::string& a, const SceneRef& b) { return a + b.name; }
  friend std::string operator+(const SceneRef& a, const std::string& b) { return a.name + b; }
  friend std::ostream& operator<<(std::ostream& o, const SceneRef& r);
};

}  // namespace nh
