#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace nh {

// Which entity layers (0..31) make contacts with which. Symmetric; by default
// every pair of layers collides.
//
// File form (assets/physics.json): {"ignore": [[8, 9], [3, 3]]} lists the layer
// pairs that never touch; a pair of one layer with itself keeps that layer's
// colliders apart from each other.
class LayerMatrix {
 public:
  static constexpr int kLayers = 32;

  LayerMatrix() { masks_.fill(~0u); }

  bool collides(int a, int b) const { return valid(a) && valid(b) && (masks_[a] >> b & 1u); }
  void setCollides(int a, int b, bool on);
  // Bit b set when layer a collides with layer b.
  uint32_t mask(int layer) const { return valid(layer) ? masks_[layer] : 0u; }
  bool operator==(const LayerMatrix&) const = default;

  // Parses the file form; nullopt with one text per problem ("ignore[2][1]: ...").
  static std::optional<LayerMatrix> FromJson(const nlohmann::json& doc, std::vector<std::string>* errors);

 private:
  static bool valid(int l) { return l >= 0 && l < kLayers; }
  std::array<uint32_t, kLayers> masks_{};
};

}  // namespace nh
