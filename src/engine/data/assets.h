#pragma once
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/registry.h"
#include "engine/core/scene_loader.h"

namespace nh {

class World;
class Entity;

// The asset folders (an optional extra folder first, then the game's own) and the
// scene and template loader on top of them.
class Assets : public SceneLoader {
 public:
  explicit Assets(std::vector<std::filesystem::path> roots);
  ~Assets();  // out of line: the parsed documents are complete only in assets.cpp

  // Makes this the world's asset store and its scene loader.
  void attach(World& w);

  // A checker for the files of one asset folder ("sprites", "sounds"): returns error texts.
  using Checker = std::function<std::vector<std::string>(const json& doc, const std::string& name)>;
  static void RegisterChecker(const std::string& folder, Checker c);
  // The checker of a folder whose files parse into a Desc: the parser's error lines.
  template <class Desc>
  static bool RegisterParser(const std::string& folder, bool (*parse)(const json&, Desc&, std::vector<std::string>&)) {
    RegisterChecker(folder, [parse](const json& doc, const std::string&) {
      std::vector<std::string> errors;
      Desc d;
      parse(doc, d, errors);
      return errors;
    });
    return true;
  }
  // A checker for one file ("physics.json"), run when the file exists.
  static void RegisterFileChecker(const std::string& rel, Checker c);

  // Bounds of one build (a scene, a template instance): beyond them it is an error.
  static constexpr int kMaxDepth = 64;             // entity levels, and templates inside templates
  static constexpr size_t kMaxEntities = 100000;   // entities built

  struct Document;  // a parsed file and where it was read from

  const std::vector<std::filesystem::path>& roots() const { return roots_; }
  std::optional<std::filesystem::path> file(const std::string& rel) const;
  // Parsed and cached; nullptr with a one-line error when missing or broken.
  const json* document(const std::string& rel, std::string* error);
  const Document* entry(const std::string& rel, std::string* error);
  // Drops a cached document, so the next read sees the file as it is now.
  void forget(const std::string& rel);
  std::vector<std::string> list(const std::string& folder, bool recursive) const;  // names without .json

  static bool IsPlainWord(const std::string& s);
  static bool IsAssetPath(const std::string& s);  // plain words joined by '/'
  bool sceneExists(const std::string& name, std::string* why) override;
  bool assetExists(FieldKind kind, const std::string& name) const;

  // Builds the scene's roots and runs their creation hooks; errors go to the world.
  void buildScene(World& w, const std::string& name);
  // Builds the scene's roots with every hook held back (World::activateBuilt runs them).
  std::vector<Entity*> buildSceneRoots(World& w, const std::string& name, std::vector<std::string>& errors) override;
  Entity* instantiate(World& w, const TemplateRef& t, const Vec3* pos, const float* rot, Entity* parent) override;

  // Loads every scene and template (and runs the folder checkers) without running
  // any hook; one line per error.
  std::vector<std::string> checkAll();
  std::vector<std::string> checkScene(const std::string& name);
  // templatesNamed: the templates its fields name (spawned at run time, not built by it).
  std::vector<std::string> checkTemplate(const std::string& path, std::set<std::string>* templatesNamed = nullptr);
  // Runs the checker registered for one file; nothing when none is or the file is absent.
  std::vector<std::string> checkFile(const std::string& rel);

 private:
  std::vector<std::filesystem::path> roots_;
  std::map<std::string, Document> docs_;  // a map: entries stay put while it grows
  mutable std::map<std::string, bool> exists_;
  // Each template's own check, made once: its errors and the templates it names.
  struct TemplateCheck {
    std::vector<std::string> errors;
    std::set<std::string> named;
  };
  std::map<std::string, TemplateCheck> templateChecks_;
  const std::vector<std::string>& templateErrors(const std::string& path, std::set<std::string>* named);
  // A template's errors and those of every template it names, each template once.
  std::vector<std::string> templateErrorsDeep(const std::string& path, std::set<std::string>& seen);
};

}  // namespace nh
