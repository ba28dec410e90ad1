#pragma once
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace nh {

// The one way JSON from outside enters the program: text or a file becomes a
// document, or one error line "NAME: line L, column C: what" and nothing else.
// Numbers leave a document only through the conversions below, which refuse what
// does not fit the type or the range instead of wrapping or overflowing.

constexpr int kMaxJsonDepth = 128;                 // arrays and objects inside one another
constexpr std::size_t kMaxJsonBytes = 16u << 20;   // larger files are refused unread

bool ParseJsonText(std::string_view text, const std::string& name, nlohmann::json& out, std::string& error);
// Reads and parses a file; the error line names the file.
bool ReadJsonFile(const std::filesystem::path& file, nlohmann::json& out, std::string& error);

// "int", "float", "string", ... for error lines.
std::string JsonTypeName(const nlohmann::json& j);
// A number as the error lines show it ("1e+308", "4294967297", "0.5").
std::string NumberText(double v);

// A whole number within lo..hi (a float with no fraction counts). False with why
// set to "expected a whole number, got string" or "4294967297 is outside 1..10000".
bool JsonToInt64(const nlohmann::json& j, long long lo, long long hi, long long& out, std::string& why);
bool JsonToInt(const nlohmann::json& j, int lo, int hi, int& out, std::string& why);
// A number within lo..hi; also finite, since lo and hi are.
bool JsonToDouble(const nlohmann::json& j, double lo, double hi, double& out, std::string& why);
bool JsonToFloat(const nlohmann::json& j, float lo, float hi, float& out, std::string& why);
// A string; false with why "expected a string, got int" otherwise.
bool JsonToString(const nlohmann::json& j, std::string& out, std::string& why);

}  // namespace nh
