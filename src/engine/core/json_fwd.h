#pragma once
// The JSON type by name only. Headers use this; the .cpp files that read or build
// JSON values include <nlohmann/json.hpp> themselves, so most of the tree never parses it.
#include <nlohmann/json_fwd.hpp>

namespace nh {
using json = nlohmann::json;
}  // namespace nh
