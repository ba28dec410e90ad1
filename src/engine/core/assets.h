#pragma once
#include <string>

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

}  // namespace nh
