/*
 * Edits the layer collision masks and parses them from JSON. Parsing starts from a matrix where
 * every pair collides and switches off each listed pair, collecting problems as it goes, so one
 * run can report several. One new problem rejects the whole document. A checker registered during
 * static initialisation runs the same parser for its messages.
 */
#include "engine/physics/layer_matrix.h"

#include <nlohmann/json.hpp>

#include "engine/core/json_read.h"
#include "engine/data/assets.h"

namespace nh {

void LayerMatrix::setCollides(int a, int b, bool on) {
  // Also keeps the shifts below within 0..31, as shifting a 32-bit value by 32 is undefined.
  if (!valid(a) || !valid(b)) return;
  // Both directions change together to keep the matrix symmetric: for 8 and 9, bit 9 of mask 8 and
  // bit 8 of mask 9. With a == b both writes hit the same bit.
  if (on) { masks_[a] |= 1u << b; masks_[b] |= 1u << a; }
  else { masks_[a] &= ~(1u << b); masks_[b] &= ~(1u << a); }
}

namespace {
std::string TypeName(const nlohmann::json& j) {
  // Must come before is_number, which is true for integers as well.
  if (j.is_number_integer()) return "an integer";
  if (j.is_number()) return "a number";
  if (j.is_string()) return "a string";
  if (j.is_boolean()) return "a boolean";
  if (j.is_array()) return "an array";
  if (j.is_object()) return "an object";
  return "null";
}
}  // namespace

std::optional<LayerMatrix> LayerMatrix::FromJson(const nlohmann::json& doc, std::vector<std::string>* errors) {
  std::vector<std::string> local;
  std::vector<std::string>& err = errors ? *errors : local;
  // The caller's list may already hold texts, so failure is judged by growth, not by being
  // non-empty.
  const size_t before = err.size();
  LayerMatrix m;
  if (!doc.is_object()) {
    err.push_back("expected an object like {\"ignore\": [[8, 9]]}, got " + TypeName(doc));
    return std::nullopt;
  }
  for (auto it = doc.begin(); it != doc.end(); ++it)
    if (it.key() != "ignore") err.push_back("unknown key \"" + it.key() + "\" (only \"ignore\" is read)");
  if (auto ig = doc.find("ignore"); ig != doc.end()) {
    if (!ig->is_array()) {
      err.push_back("ignore: expected an array of layer pairs, got " + TypeName(*ig));
    } else {
      for (size_t i = 0; i < ig->size(); ++i) {
        const auto& p = (*ig)[i];
        const std::string at = "ignore[" + std::to_string(i) + "]";
        if (!p.is_array() || p.size() != 2) {
          err.push_back(at + ": expected a pair of layers like [8, 9], got " +
                        (p.is_array() ? std::to_string(p.size()) + " entries" : TypeName(p)));
          continue;
        }
        int layer[2] = {0, 0};
        bool ok = true;
        // A bad first entry does not stop the second from being checked, so one pair can yield two
        // messages.
        for (int k = 0; k < 2; ++k) {
          const auto& v = p[k];
          const std::string where = at + "[" + std::to_string(k) + "]";
          if (!v.is_number()) { err.push_back(where + ": expected a layer number, got " + TypeName(v)); ok = false; continue; }
          std::string why;
          if (!JsonToInt(v, 0, kLayers - 1, layer[k], why)) { err.push_back(where + ": layer " + why); ok = false; continue; }
        }
        if (ok) m.setCollides(layer[0], layer[1], false);
      }
    }
  }
  if (err.size() != before) return std::nullopt;
  return m;
}

namespace {
// --check-data reads the file as the physics will: a broken one is an error there
// and at start-up, not a quiet "every layer collides".
const bool kPhysicsChecker = [] {
  Assets::RegisterFileChecker("physics.json", [](const nlohmann::json& doc, const std::string&) {
    std::vector<std::string> errors;
    LayerMatrix::FromJson(doc, &errors);
    return errors;
  });
  // The value itself carries nothing; initialising the constant is what runs the registration.
  return true;
}();
}  // namespace

}  // namespace nh
