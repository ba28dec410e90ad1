// Hostile data and options, through the program itself: each is refused with one
// line saying what and where, and a non-zero exit; none crashes, hangs or wraps.
// Every case is a small data folder written here (searched before the game's own
// assets), the options to run with, and the fragments its line must show in order.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "program_run.h"

namespace nh {
namespace {

namespace fs = std::filesystem;

using Files = std::map<std::string, std::string>;  // path in the data folder -> content

// One run of the game binary and what must come of it. Cases() builds the list, and the Hostile
// test writes each case's files to a folder of its own, runs the program with args, then compares
// the exit status, the number of output lines and the fragments in them. The constructor exists
// for its defaults: a case that gives just name, files, args and mentions expects exit status 1
// and exactly one line. A case that needs a later argument, such as count, has to spell out those
// before it.
struct HostileCase {
  HostileCase(const char* n, Files f, std::string a, std::vector<std::string> m, int code = 1,
              std::function<void(Files&)> extra = nullptr, size_t count = 1)
      : name(n), files(std::move(f)), args(std::move(a)), mentions(std::move(m)), exitCode(code), more(std::move(extra)),
        lines(count) {}
  // Serves both as the gtest parameter name and as part of the temporary folder's name, so it must
  // be unique in Cases() and hold just letters, digits and underscores. The pointer is kept as it
  // is, which is fine for string literals.
  const char* name;
  Files files;
  // Pasted unquoted into a shell command, so the shell splits it at spaces and would act on
  // special characters.
  std::string args;                   // "@DATA@" is the case's folder
  // The search for a fragment starts where the previous one ended, so two fragments may not
  // overlap in the line, and swapping two of them can fail the case.
  std::vector<std::string> mentions;  // on the one line, in this order
  // 0 for data that is accepted, 1 for refused data, scripts, replays and ads settings, and 2 or
  // 105 for refused options. 105 is CLI11's own status for an option value that fails validation.
  int exitCode;
  // Called by the test on its own copy of files, just before they are written, so the large texts
  // are not built while the list of cases is. It may replace an entry that files already has. Null
  // when there is nothing to add.
  std::function<void(Files&)> more;   // files too big to write out here
  // With 2, both lines must hold all the fragments. With 0, the program must print nothing apart
  // from the lines the test filters out, and mentions is never looked at.
  size_t lines;                       // each shows the mentions
};

// A scene with one root entity carrying the given JSON members.
std::string Scene(const std::string& members) { return "[{\"name\": \"Root\", " + members + "}]"; }

// Names no scene, so the check covers the data as a whole: several cases below hold nothing but a
// template, a sound or physics.json, and still expect a line about it.
const char* const kCheck = "--check-data --data @DATA@";
// The second way in: the same kind of broken data has to stop a real run as well. Three frames are
// enough for an input script's action at frame 1 to be reached.
const char* const kRun = "--headless --data @DATA@ --scene Hostile --frames 3";

// The common case: a scene of one root entity checked by --check-data, its line naming
// the scene and the entity before the rest.
HostileCase RootCase(const char* name, const std::string& members, std::vector<std::string> mentions) {
  // Put in front because the fragments are matched in order: the file, then the entity, then
  // whatever the case adds. mentions is a by-value copy, so the caller's list is not touched.
  mentions.insert(mentions.begin(), {"scenes/Hostile.json", "Root"});
  return {name, {{"scenes/Hostile.json", Scene(members)}}, kCheck, std::move(mentions)};
}

// A root entity whose collider has the given members.
HostileCase ColliderCase(const char* name, const std::string& collider, const std::string& mention) {
  // The two closing braces end the collider and the components; Scene() closes the entity and the
  // array. The line must therefore read in the order scenes/Hostile.json, Root, collider, mention.
  return RootCase(name, R"("components": {"collider": {)" + collider + "}}", {"collider", mention});
}

// Builds the whole table in one go for ValuesIn, before any test runs. A new case needs an unused
// name, and its fragments should be specific enough that a different complaint about the same file
// would not match them.
std::vector<HostileCase> Cases() {
  std::vector<HostileCase> c;
  // ---- values of the wrong kind, and numbers no type can hold ----
  c.push_back(RootCase("EventTargetNotAPath",
                       R"("rect": {}, "components": {"button": {"onClick": [{"target": 5, "method": "AudioSource.play"}]}})",
                       {"Button.onClick[0].target", "expected a string, got int"}));
  // ---- scene names in the game's own fields ----
  c.push_back(RootCase("FadeToAMissingScene",
                       R"("behaviours": [{"type": "SceneChanger", "fields": {"BossName": "Boss", "SceneName": "Nowhere"}}])",
                       {"SceneChanger.SceneName", "no scene named \"Nowhere\""}));
  // The refusal is about the form of the name, unlike the case above, where a well-formed name has
  // no scene. A path that climbs out of the folder must not be reported as merely missing.
  c.push_back(RootCase("CardLeadsOutOfTheSceneFolder",
                       R"("behaviours": [{"type": "PreStageScript", "fields": {"scene": "../Main"}}])",
                       {"PreStageScript.scene", "\"../Main\" is not a scene name"}));
  c.push_back(RootCase("EventEntryUnknownKey",
                       R"("rect": {}, "components": {"button": {"onClick": [{"method": "AudioSource.play", "traget": "."}]}})",
                       {"onClick[0].traget", "unknown key"}));
  // The column is that of the number's first character: on the second line, two spaces, the quoted
  // key, the colon, a space and the bracket fill columns 1 to 15, so 1e400 starts at 16. Changing
  // the spacing of the text moves it.
  c.push_back({"NumberBeyondADoubleInAScene",
               {{"scenes/Hostile.json", "[{\"name\": \"Root\",\n  \"position\": [1e400, 0]}]"}},
               kCheck, {"scenes/Hostile.json", "line 2, column 16", "1e400", "too large"}});
  c.push_back({"NumberBeyondADoubleInATemplate",
               {{"templates/hostile.json", R"({"name": "T", "behaviours": [{"type": "DamageHandler", "fields": {"health": -1e400}}]})"}},
               kCheck, {"templates/hostile.json", "line 1", "-1e400", "too large"}});
  c.push_back({"NumberBeyondADoubleInPhysics", {{"physics.json", R"({"ignore": [[1e400, 2]]})"}}, kCheck,
               {"physics.json", "line 1, column 14", "1e400", "too large"}});
  // 1e308 still fits a double, so it gets through the JSON parser and must be stopped by the
  // field's own type.
  c.push_back(RootCase("IntFieldBeyondInt", R"("behaviours": [{"type": "EnemyShooting", "fields": {"distance": 1e308}}])",
                       {"EnemyShooting.distance", "1e+308 is outside -2147483648..2147483647"}));
  // 4294967297 is 2^32 + 1, which would turn into a harmless-looking score of 1 if it were cut to
  // 32 bits.
  c.push_back(RootCase("IntFieldWholeNumberBeyondInt",
                       R"("behaviours": [{"type": "DamageHandler", "fields": {"score": 4294967297}}])",
                       {"DamageHandler.score", "4294967297 is outside"}));
  // Within a double but past the largest float, about 3.4e38, where a plain conversion could not
  // hold it.
  c.push_back(RootCase("FloatFieldBeyondAFloat", R"("behaviours": [{"type": "MoveBack", "fields": {"maxSpeed": 1e39}}])",
                       {"MoveBack.maxSpeed", "1e+39 is outside"}));
  // ---- numbers that are added up declare their range: the largest value passes, the
  // next one is refused, by --check-data, by a run's load and by a script's set ----
  auto field = [](const char* type, const std::string& name, const std::string& value) {
    // value is pasted as bare JSON, so the number keeps exactly the spelling given. For
    // DamageHandler, score and 1000001 the result is "behaviours": [{"type": "DamageHandler",
    // "fields": {"score": 1000001}}], ready for Scene().
    return R"("behaviours": [{"type": ")" + std::string(type) + R"(", "fields": {")" + name + "\": " + value + "}}]";
  };
  // The counterpart of RootCase for a value at the edge of its range: status 0 and no lines at
  // all, so even a warning fails it. Paired with a case one step further, it pins the limit from
  // both sides.
  auto accepted = [](const char* name, const std::string& members) {
    return HostileCase{name, {{"scenes/Hostile.json", Scene(members)}}, kCheck, {}, 0, nullptr, 0};
  };
  // The case supplies no such template, so it comes from the game's own assets, and the line names
  // the entity Dart although the scene gives it no name. It shows that a value set by an instance,
  // keyed as type and field, is held to the same range as one written on the behaviour itself.
  c.push_back({"DartScoreAtTheTopOfAnInt",
               {{"scenes/Hostile.json", R"([{"template": "enemies/dart", "fields": {"DamageHandler.score": 2147483647}}])"}},
               kCheck, {"scenes/Hostile.json", "Dart", "DamageHandler.score", "2147483647 is outside 0..1000000"}});
  c.push_back(accepted("KillScoreAtItsLimit", field("DamageHandler", "score", "1000000")));
  c.push_back(RootCase("KillScoreJustBeyond", field("DamageHandler", "score", "1000001"),
                       {"DamageHandler.score", "1000001 is outside 0..1000000"}));
  c.push_back(RootCase("KillScoreNegative", field("DamageHandler", "score", "-1"), {"DamageHandler.score", "-1 is outside 0..1000000"}));
  c.push_back(accepted("WreckScoreAtItsLimit", field("DamageHandler2", "score", "1000000")));
  c.push_back(RootCase("WreckScoreJustBeyond", field("DamageHandler2", "score", "1000001"), {"DamageHandler2.score", "1000001 is outside"}));
  c.push_back(accepted("RamScoreAtItsLimit", field("Colliderr", "score", "1000000")));
  c.push_back(RootCase("RamScoreJustBeyond", field("Colliderr", "score", "1000001"), {"Colliderr.score", "1000001 is outside"}));
  c.push_back(accepted("WreckRamScoreAtItsLimit", field("Colliderr2", "score", "1000000")));
  c.push_back(RootCase("WreckRamScoreJustBeyond", field("Colliderr2", "score", "1000001"), {"Colliderr2.score", "1000001 is outside"}));
  c.push_back(accepted("PerfectBonusAtItsLimit", field("PostStage", "perfectscore", "1000000")));
  c.push_back(RootCase("PerfectBonusJustBeyond", field("PostStage", "perfectscore", "1000001"),
                       {"PostStage.perfectscore", "1000001 is outside 0..1000000"}));
  c.push_back(RootCase("ObjectiveBonusJustBeyond", field("PostStage", "objectivescore", "1000001"),
                       {"PostStage.objectivescore", "1000001 is outside"}));
  c.push_back(RootCase("StageScoreNegative", field("PostStage", "stagescore", "-1"), {"PostStage.stagescore", "-1 is outside 0..2147483647"}));
  c.push_back(accepted("HitPointsAtTheirLimit", field("DamageHandler", "health", "1000000")));
  c.push_back(RootCase("HitPointsJustBeyond", field("DamageHandler", "health", "1000001"), {"DamageHandler.health", "1000001 is outside 0..1000000"}));
  c.push_back(RootCase("HitPointsAtTheBottomOfAnInt", field("DamageHandler2", "health", "-2147483648"),
                       {"DamageHandler2.health", "-2147483648 is outside 0..1000000"}));
  c.push_back(RootCase("ShipHitPointsJustBeyond", field("PlayerDamageHandler", "health", "1000001"),
                       {"PlayerDamageHandler.health", "1000001 is outside 0..1000000"}));
  c.push_back(accepted("BossArmingCounterAtItsLimit", field("BossMove", "fh", "1000")));
  c.push_back(RootCase("BossArmingCounterJustBeyond", field("BossMove", "fh", "1001"), {"BossMove.fh", "1001 is outside -1000..1000"}));
  c.push_back(RootCase("BossAimCounterAtTheTopOfAnInt", field("BossMove", "th", "2147483647"), {"BossMove.th", "is outside -1000..1000"}));
  c.push_back(accepted("MissileColourStageAtItsLimit", field("HomingMissile", "colorindex", "4")));
  c.push_back(RootCase("MissileColourStageJustBeyond", field("HomingMissile", "colorindex", "5"), {"HomingMissile.colorindex", "5 is outside 1..4"}));
  c.push_back(accepted("BurstAtItsLimit", R"("components": {"particles": {"count": 512}})"));
  c.push_back(RootCase("BurstJustBeyond", R"("components": {"particles": {"count": 513}})", {"Particles.count", "513 is outside 0..512"}));
  // No scene here uses the template, so the line can come only from the check of the template
  // itself.
  c.push_back({"KillScoreBeyondInATemplate",
               {{"templates/hostile.json", R"({"name": "T", "behaviours": [{"type": "DamageHandler", "fields": {"score": 1000001}}]})"}},
               kCheck, {"templates/hostile.json", "T", "DamageHandler.score", "1000001 is outside"}});
  c.push_back({"KillScoreBeyondStopsTheRun", {{"scenes/Hostile.json", Scene(field("DamageHandler", "score", "2147483647"))}}, kRun,
               {"scenes/Hostile.json", "Root", "DamageHandler.score", "2147483647 is outside"}});
  // The scene's own score of 5 is in range and loads, which leaves the script's set at frame 1 as
  // the one thing to refuse. The line must name the script and the frame, not the scene.
  c.push_back({"KillScoreBeyondThroughAScriptsSet",
               {{"scenes/Hostile.json", Scene(field("DamageHandler", "score", "5"))},
                {"script.json", R"({"actions": [{"frame": 1, "set": {"DamageHandler.score": 2147483647}, "on": "Root"}]})"}},
               std::string(kRun) + " --input @DATA@/script.json",
               {"script.json", "frame 1", "Root", "DamageHandler.score", "2147483647 is outside 0..1000000"}});
  // Cut to 32 bits this count would be 1, which lies inside 1..10000 and would pass, so the range
  // has to be tested on the full number.
  c.push_back({"RepeatCountThatWouldWrap",
               {{"scenes/Hostile.json", R"([{"name": "Row", "repeat": {"count": 4294967297, "step": [1, 0]}}])"}},
               kCheck, {"scenes/Hostile.json", "Row", "repeat", "count: 4294967297 is outside 1..10000"}});
  // 2^32 cut to 32 bits is 0, a valid layer, so here too a check made after the conversion would
  // see nothing wrong.
  c.push_back(RootCase("LayerThatWouldWrap", R"("layer": 4294967296)", {"layer", "4294967296 is outside 0..31"}));
  // ---- positions, scales and sizes that physics and drawing cannot use ----
  c.push_back(RootCase("PositionNearTheFloatLimit", R"("position": [3e38, 0])",
                       {"position", "3e+38 is outside -1000000..1000000"}));
  // One step of 900000 stays under the 1000000 allowed to a position, but 10000 copies that far
  // apart span about nine thousand million. The check has to look at where the row ends, not at
  // the count and the step separately.
  c.push_back({"RowReachingBeyondTheWorld",
               {{"scenes/Hostile.json", R"([{"name": "Row", "repeat": {"count": 10000, "step": [900000, 0]}}])"}},
               kCheck, {"scenes/Hostile.json", "Row", "repeat.step", "beyond"}});
  c.push_back(RootCase("ScaleZero", R"("scale": [0, 1])", {"scale", "must not be 0"}));
  // The rect's message draws its line below 0 and the sprite's, in the next case, at 0 itself, so
  // the two are not one shared rule.
  c.push_back(RootCase("NegativeRectSize", R"("rect": {"size": [-5, 2]})", {"rect.size", "width -5 is below 0"}));
  c.push_back(RootCase("NegativeSpriteSize", R"("components": {"sprite": {"sprite": "ship", "size": [1, -1]}})",
                       {"sprite", "size must be above 0"}));
  c.push_back(ColliderCase("ColliderUnknownShape", R"("shape": "blob")", "unknown shape \"blob\""));
  c.push_back(ColliderCase("ColliderRadiusZero", R"("shape": "circle", "radius": 0)", "radius must be above 0"));
  c.push_back(ColliderCase("ColliderEmptyBox", R"("shape": "box", "size": [0, 2])", "box size must be above 0"));
  c.push_back(ColliderCase("ColliderNegativeBox", R"("shape": "box", "size": [-1, 2])", "box size must be above 0"));
  // A polygon past what the contact test takes (eight corners), or short of a triangle.
  c.push_back(ColliderCase("ColliderPolygonOfNineCorners",
                           R"("shape": "polygon", "points": [[2, 0], [1.5, 1.3], [0.35, 2], [-1, 1.7], [-1.9, 0.7],
                              [-1.9, -0.7], [-1, -1.7], [0.35, -2], [1.5, -1.3]])",
                           "polygon outline has 9 corners, at most 8"));
  c.push_back(ColliderCase("ColliderPolygonOfTwoPoints", R"("shape": "polygon", "points": [[0, 0], [1, 1]])",
                           "polygon needs at least 3 points, has 2"));
  // Leaving points out altogether is reported like an empty list, as 0 points, and not as a
  // missing key.
  c.push_back(ColliderCase("ColliderPolygonOfNoPoints", R"("shape": "polygon")", "polygon needs at least 3 points, has 0"));
  c.push_back(ColliderCase("ColliderRadiusNegative", R"("shape": "circle", "radius": -0.5)", "radius must be above 0, is -0.5"));
  // Too small for the outline to keep its corners apart: named as the box it is.
  c.push_back(ColliderCase("ColliderBoxTooSmall", R"("shape": "box", "size": [1e-30, 1e-30])",
                           "box [1e-30, 1e-30] is too small to have an area"));
  // Three points satisfy the count, but all lie on one straight line, so the area has to be tested
  // as well as the number of corners.
  c.push_back(ColliderCase("ColliderFlatPolygon", R"("shape": "polygon", "points": [[0, 0], [1, 1], [2, 2]])", "no area"));
  // An instance that breaks its template's collider is named as the instance.
  c.push_back({"ColliderBrokenByAnOverride",
               {{"templates/hostile.json", R"({"name": "T", "components": {"collider": {"shape": "circle"}}})"},
                {"scenes/Hostile.json", R"([{"template": "hostile", "name": "Broken", "fields": {"Collider.radius": -2}}])"}},
               kCheck, {"scenes/Hostile.json", "Broken", "collider", "radius must be above 0"}});
  // ---- physics.json ----
  c.push_back({"PhysicsLayerOutOfRange", {{"physics.json", R"({"ignore": [[0, 40]]})"}}, kCheck,
               {"physics.json", "ignore[0][1]", "40 is outside 0..31"}});
  // 8.5 lies inside the layer range 0..31, so a range test alone would let it through; it must be
  // refused and not rounded to a neighbouring layer.
  c.push_back({"PhysicsLayerNotWhole", {{"physics.json", R"({"ignore": [[8.5, 9]]})"}}, kCheck,
               {"physics.json", "ignore[0][0]", "expected a whole number, got 8.5"}});
  c.push_back({"PhysicsNotAnObject", {{"physics.json", R"([[0, 1]])"}}, kCheck, {"physics.json", "expected an object"}});
  // The scene is a valid empty one, so nothing but physics.json can stop this run. An entry of
  // ignore is a pair of layers, and a third number is refused, not dropped.
  c.push_back({"PhysicsBrokenStopsTheStart",
               {{"physics.json", R"({"ignore": [[0, 1, 2]]})"}, {"scenes/Hostile.json", "[]"}}, kRun,
               {"physics.json", "ignore[0]", "3 entries"}});
  // ---- sounds that would synthesise for ever ----
  c.push_back({"SoundReleaseOfADay",
               {{"sounds/hostile.json",
                 R"({"type": "music", "bpm": 120, "bars": 1, "tracks": [{"wave": "sine", "notes": "A4", "envelope": [0, 0, 1, 100000]}]})"}},
               kCheck, {"sounds/hostile.json", "tracks[0]", "envelope", "100000 is outside 0..30"}});
  // The release of 30 is the top of the range 0..30 shown by the case above, so it passes by
  // itself. What is refused is the total of voice time that the whole piece adds up to.
  c.push_back({"SoundTooMuchWork",
               {{"sounds/hostile.json",
                 R"({"type": "music", "bpm": 30, "bars": 64, "tracks": [{"wave": "sine", "notes": "A4", "envelope": [0, 0, 1, 30]}]})"}},
               kCheck, {"sounds/hostile.json", "takes", "s of voices to synthesise, at most 300"}});
  // A third of the size 0.01 is about 0.0033, against a glow that reaches 100: the limit is
  // relative to the sprite, not a fixed number.
  c.push_back({"SpriteGlowReachingFar",
               {{"sprites/hostile.json", R"({"size": [0.01, 0.01], "glow": 100, "shapes": [{"circle": [0, 0, 0.005], "fill": "#ffffff", "glow": 1}]})"}},
               kCheck, {"sprites/hostile.json", "glow", "reaches 100, more than a third of the sprite's size 0.01"}});
  // files is empty here because the lambda writes the only file. The trailing 1 repeats the
  // default status, since the lambda comes after it in the constructor.
  c.push_back({"SpriteOfManyCorners", {}, kCheck,
               {"sprites/hostile.json", "shapes", "pixel steps to draw at the largest size, at most 350000000"}, 1,
               [](Files& f) {
                 std::string poly;
                 // A thousand corners evenly spaced on a circle of radius 0.5, as a flat list of x
                 // and y: corner 0 is 0.5, 0 and corner 250 is about 0, 0.5. The file stays small;
                 // the cost lies in drawing an outline with that many edges.
                 for (int i = 0; i < 1000; ++i) {
                   const double a = i * 6.283185307 / 1000;
                   // The separator goes before all corners but the first, as JSON allows no
                   // trailing comma. The parentheses are needed because + binds tighter than the
                   // conditional.
                   poly += (i ? ", " : "") + std::to_string(0.5 * std::cos(a)) + ", " + std::to_string(0.5 * std::sin(a));
                 }
                 f["sprites/hostile.json"] = R"({"shapes": [{"poly": [)" + poly + R"(], "fill": "#ffffff"}]})";
               }});
  // A few words of JSON ask for a huge amount of drawing, so the limit is on the estimated pixel
  // steps and not on the length of the file.
  c.push_back({"TextureOfEndlessStars",
               {{"materials/hostile.json",
                 R"({"texture": {"size": [4096, 4096], "layers": [{"type": "stars", "count": 20000, "size": [16, 16], "flares": 1, "colors": ["#ffffff"]}]}})"}},
               kCheck, {"materials/hostile.json", "texture", "pixel steps to generate, at most 150000000"}});
  // ---- templates that would build for ever ----
  c.push_back({"TemplateInstancingItselfTwice",
               {{"templates/hostile.json",
                 R"({"name": "T", "children": [{"template": "hostile"}, {"template": "hostile"}]})"}},
               kCheck, {"templates/hostile.json", "T", "template", "\"hostile\" includes itself (hostile -> hostile)"}});
  // One child entry is enough to recurse, so the test for a loop must look at what is instanced,
  // not at how many entries there are.
  c.push_back({"TemplateInstancingItselfByRepeat",
               {{"templates/hostile.json",
                 R"({"name": "T", "children": [{"template": "hostile", "repeat": {"count": 2}}]})"}},
               kCheck, {"templates/hostile.json", "T", "template", "includes itself"}});
  // The scene enters at ping, and the instance that closes the ring stands in pong.json, so that
  // is the file and entity named. The chain in brackets starts and ends with the template met
  // twice.
  c.push_back({"TemplatesInstancingEachOther",
               {{"templates/ping.json", R"({"name": "Ping", "children": [{"template": "pong"}]})"},
                {"templates/pong.json", R"({"name": "Pong", "children": [{"template": "ping"}]})"},
                {"scenes/Hostile.json", R"([{"template": "ping"}])"}},
               kRun, {"templates/pong.json", "Pong", "template", "includes itself (ping -> pong -> ping)"}});
  // Every repeat of 100 is well within 1..10000, but together they make 100 * 100 * 100, a million
  // leaves, against a limit of 100000. Template b alone stays near 10000, so a is the one that
  // goes over and there is one line.
  c.push_back({"TemplatesMultiplyingPastTheLimit",
               {{"templates/a.json", R"({"name": "A", "children": [{"template": "b", "repeat": {"count": 100}}]})"},
                {"templates/b.json", R"({"name": "B", "children": [{"template": "c", "repeat": {"count": 100}}]})"},
                {"templates/c.json", R"({"name": "C", "children": [{"name": "Leaf", "repeat": {"count": 100}}]})"}},
               kCheck, {"templates/", ".json", "builds more than 100000 entities (templates a ... c)"}});
  // ---- depth ----
  c.push_back({"HierarchyTwoThousandDeep", {}, kCheck, {"scenes/Hostile.json", "line 1", "nested deeper than 128 levels"}, 1,
               [](Files& f) {
                 std::string s = "[";
                 // A level opens an object and an array, so it nests two deep: with the outer
                 // bracket the text reaches 4001 levels, and the limit of 128 is passed after some
                 // 64 entities.
                 for (int i = 0; i < 2000; ++i) s += "{\"name\": \"E\", \"children\": [";
                 // Closed in the reverse order, array before object, so that the JSON is well
                 // formed and depth is the one thing to complain about.
                 for (int i = 0; i < 2000; ++i) s += "]}";
                 f["scenes/Hostile.json"] = s + "]";
               }});
  // Each template's top is an instance of the next: no entity level is added.
  c.push_back({"TemplateChainPastTheLimit", {{"scenes/Hostile.json", R"([{"template": "t0"}])"}}, kRun,
               {"templates/t63.json", "template", "templates nest deeper than 64 levels"}, 1,
               [](Files& f) {
                 // t0 is level 1, so t63 is level 64 and its reference to t64 is the one refused.
                 // Seventy files go safely past the limit, and the last instances nothing, so no
                 // missing template can be reported instead.
                 for (int i = 0; i < 70; ++i)
                   f["templates/t" + std::to_string(i) + ".json"] =
                       i < 69 ? R"({"template": "t)" + std::to_string(i + 1) + "\"}" : std::string(R"({"name": "Last"})");
               }});
  // Each template holds the next as a child: one entity level each.
  c.push_back({"EntitiesTooDeepThroughTemplates", {{"scenes/Hostile.json", R"([{"template": "t0"}])"}}, kRun,
               {"templates/t63.json", "T63", "entities nest deeper than 64 levels"}, 1,
               [](Files& f) {
                 // The same count by entities: T63 is the 64th level and its child would be the
                 // 65th. The top entity is named here so that the line can show T63, and t69 ends
                 // the chain without children.
                 for (int i = 0; i < 70; ++i)
                   f["templates/t" + std::to_string(i) + ".json"] =
                       R"({"name": "T)" + std::to_string(i) + "\"" +
                       (i < 69 ? R"(, "children": [{"template": "t)" + std::to_string(i + 1) + "\"}]" : std::string()) + "}";
               }});
  // ---- a broken template says so once, however many instances: once for the
  // scene that uses it and once for itself ----
  c.push_back({"BrokenTemplateInstancedOften",
               {{"templates/hostile.json", R"({"name": "T", "behaviours": [{"type": "DamageHandler", "fields": {"helth": 1}}]})"},
                {"scenes/Hostile.json", R"([{"name": "Row", "children": [{"template": "hostile", "repeat": {"count": 50}}]}])"}},
               kCheck, {"templates/hostile.json", "T", "DamageHandler.helth", "unknown field"}, 1, nullptr, 2});
  // ---- names that a path could not tell apart ----
  c.push_back({"EntityNamedWithASlash", {{"scenes/Hostile.json", R"([{"name": "A/B"}])"}}, kCheck,
               {"scenes/Hostile.json", "name", "\"A/B\" holds '/'"}});
  // The template's own name is fine; the slash comes from the name given by the instance, so the
  // scene is named and not the template.
  c.push_back({"InstanceNamedWithASlash",
               {{"scenes/Hostile.json", R"([{"template": "t", "name": "Ship/2"}])"}, {"templates/t.json", R"({"name": "Ship"})"}}, kCheck,
               {"scenes/Hostile.json", "name", "\"Ship/2\" holds '/'"}});
  // Both roots called A have a child B, so the path fits two entities. The reference must be
  // refused instead of settling for the first match.
  c.push_back({"ReferenceIntoTwoRootsOfOneName",
               {{"scenes/Hostile.json", R"([{"name": "A", "children": [{"name": "B"}]}, {"name": "A", "children": [{"name": "B"}]},
                   {"name": "Header", "behaviours": [{"type": "ContinueScript", "fields": {"cont": "/A/B"}}]}])"}},
               kCheck, {"scenes/Hostile.json", "Header", "ContinueScript.cont", "\"/A/B\" leads into 2 roots of one name"}});
  // ---- a template that a field names, spawned only later, is held to the check at load ----
  const std::string kSpawner = R"([{"name": "Spawner", "behaviours": [{"type": "PlayerSpawner", "fields": {"playerPrefab": "@templates/ship"}}]}])";
  // The scene never instances ship, it only names it in a field, and three frames need not spawn
  // it. The line must come all the same.
  c.push_back({"SpawnedTemplateScaledToZero", {{"scenes/Hostile.json", kSpawner}, {"templates/ship.json", R"({"name": "Ship", "scale": [0, 1, 1]})"}},
               kRun, {"templates/ship.json", "Ship", "scale", "must not be 0"}});
  // ship itself is in order and names shot, whose collider is broken, so the check has to follow
  // references from one named template to the next.
  c.push_back({"SpawnedTemplateNamingABrokenOne",
               {{"scenes/Hostile.json", kSpawner},
                {"templates/ship.json", R"({"name": "Ship", "behaviours": [{"type": "PlayerSpawner", "fields": {"playerPrefab": "@templates/shot"}}]})"},
                {"templates/shot.json", R"({"name": "Shot", "components": {"collider": {"shape": "circle", "radius": -1}}})"}},
               kRun, {"templates/shot.json", "Shot", "collider", "radius"}});
  // ---- input scripts: the line names the script and the action ----
  const std::string kScript = std::string(kRun) + " --input @DATA@/script.json";
  // The scene is empty and the script holds exactly one action, so a complaint about an action is
  // about actions[0].
  auto script = [](const std::string& action) {
    return Files{{"scenes/Hostile.json", "[]"}, {"script.json", "{\"actions\": [" + action + "]}"}};
  };
  c.push_back({"ScriptFrameThatWouldWrap", script(R"({"frame": 4294967297, "back": true})"), kScript,
               {"script.json", "actions[0]", "frame", "4294967297 is outside 0..100000000"}});
  // The wrapper that script() puts in front takes 13 columns, and the action's text up to its
  // bracket another 22, so the number starts at column 36. Changing the wrapper moves it.
  c.push_back({"ScriptNumberBeyondADouble", script(R"({"frame": 1, "axes": [1e400, 0]})"), kScript,
               {"script.json", "line 1, column 36", "1e400", "too large"}});
  c.push_back({"ScriptTimeScaleBeyondAFloat", script(R"({"frame": 1, "timeScale": 1e308})"), kScript,
               {"script.json", "actions[0]", "timeScale", "1e+308 is outside 0..100"}});
  c.push_back({"ScriptTimeScaleNegative", script(R"({"frame": 1, "timeScale": -1})"), kScript,
               {"script.json", "actions[0]", "timeScale", "-1 is outside 0..100"}});
  c.push_back({"ScriptPointerIdAString", script(R"({"frame": 1, "pointer": "down", "id": "2", "at": [0, 0]})"), kScript,
               {"script.json", "actions[0]", "id", "expected a whole number, got string"}});
  // 2^40 has nothing in its low 32 bits, so cut to an int it would be finger 0, a valid id.
  c.push_back({"ScriptPointerIdBeyondAnInt", script(R"({"frame": 1, "pointer": "down", "id": 1099511627776, "at": [0, 0]})"),
               kScript, {"script.json", "actions[0]", "id", "1099511627776 is outside 0..1023"}});
  c.push_back({"ScriptPointerFarOutside", script(R"({"frame": 1, "pointer": "move", "at": [3e38, 0]})"), kScript,
               {"script.json", "actions[0]", "at", "3e+38 is outside -1000000..1000000"}});
  c.push_back({"ScriptAxesBeyondOne", script(R"({"frame": 1, "axes": [2, 0]})"), kScript,
               {"script.json", "actions[0]", "axes", "2 is outside -1..1"}});
  // ---- replays: the line names the file and the line ----
  auto replay = [](const std::string& frames) {
    return Files{{"x.replay", "ninth-horizon replay 2\nversion 0.1.0\ndata 0123456789abcdef\nseed 1\nscene Main\n"
                              "ads sim\nstep fixed 0.016666668\nview 1280 720 1.7777778\nframes\n" + frames}};
  };
  const std::string kReplay = "--headless --replay @DATA@/x.replay";
  c.push_back({"ReplayStepBeyondADouble", replay("f 1e400\nend 1\n"), kReplay, {"x.replay", "line 10", "\"f\" needs the frame's seconds"}});
  c.push_back({"ReplayFingerBeyondAnInt", replay("f 0.016666668\ndown 1099511627776 0 0\nend 1\n"), kReplay,
               {"x.replay", "line 11", "finger (0 to 1023)"}});
  // Cut to 32 bits the count would be 1, which is just the number of frames recorded here, so a
  // wrapped value would agree with the file and go unnoticed.
  c.push_back({"ReplayFramesThatWouldWrap", replay("f 0.016666668\nend 4294967297\n"), kReplay,
               {"x.replay", "line 11", "\"end\" needs the number of frames"}});
  // ---- the ads script and the simulated network's settings: the line names the file
  // or the option, and never holds the whole value ----
  const std::string kAds = std::string(kRun) + " --ads script:@DATA@/ads.json";
  // Cases whose text is built by a lambda pass an empty string, which the lambda then replaces.
  auto ads = [](const std::string& doc) { return Files{{"scenes/Hostile.json", "[]"}, {"ads.json", doc}}; };
  // The 129th bracket is the first past the limit, so the parser must stop there and not after
  // descending through all 100000.
  c.push_back({"AdsScriptNestedPastTheLimit", ads(""), kAds, {"ads.json", "line 1, column 129", "nested deeper than 128"}, 1,
               [](Files& f) { f["ads.json"] = std::string(100000, '[') + std::string(100000, ']'); }});
  c.push_back({"AdsScriptNumberBeyondADouble", ads(R"({"load": 1e400})"), kAds, {"ads.json", "line 1", "1e400", "too large"}});
  c.push_back({"AdsScriptSecondsBeyondAnHour", ads(R"({"show": 3600.5})"), kAds, {"ads.json", "\"show\"", "3600.5 is outside"}});
  c.push_back({"AdsScriptAFolder", {{"scenes/Hostile.json", "[]"}}, std::string(kRun) + " --ads script:@DATA@",
               {"cannot be read", "not a regular file"}});
  // The outcome is itself an array of 5001 numbers. The line should give its kind, "got array", as
  // printing the value would break the test's limit on line length.
  c.push_back({"AdsScriptOutcomeAHugeValue", ads(""), kAds, {"ads.json", "loads[0]", "expected one of", "got array"}, 1,
               [](Files& f) {
                 std::string list = "1";
                 for (int i = 0; i < 5000; ++i) list += ", 1";
                 f["ads.json"] = R"({"rewarded": {"loads": [[)" + list + "]]}}";
               }});
  c.push_back({"AdsScriptOutcomeALongText", ads(""), kAds, {"ads.json", "loads[0]", "got \"xxxx", "...\""}, 1,
               [](Files& f) { f["ads.json"] = R"({"rewarded": {"loads": [")" + std::string(20000, 'x') + R"("]}})"; }});
  // The key never gets its own closing quote, so it runs on to the quote before skipped, taking in
  // the comma and the space. The parser then meets a letter where a colon belongs, with more than
  // 5000 characters just read, which the line must shorten.
  c.push_back({"AdsScriptBrokenInALongLine", ads(""), kAds, {"ads.json", "line 1", "last read: '...", "expected ':'"}, 1,
               [](Files& f) { f["ads.json"] = R"({"interst)" + std::string(5000, 'u') + R"(, "skipped"]}})"; }});
  // Inside the raw string the backslash and n are a JSON escape, so the newline appears once the
  // value is parsed. It is shown as a question mark; printed as it is, it would split the message
  // in two.
  c.push_back({"AdsScriptPlacementWithANewline", ads(R"({"alt": {"placement": "reward\nVideo"}})"), kAds,
               {"ads.json", "alt\".placement", "expected a placement name", "got \"reward?Video\""}});
  // One character past the 64 allowed.
  c.push_back({"AdsScriptPlacementTooLong", ads(""), kAds, {"ads.json", "placement", "1 to 64"}, 1,
               [](Files& f) { f["ads.json"] = R"({"alt": {"placement": ")" + std::string(65, 'p') + R"("}})"; }});
  const std::string kSim = std::string(kRun) + " --ads sim:";
  c.push_back({"SimSettingGivenTwice", {{"scenes/Hostile.json", "[]"}}, kSim + "fill=0.5,fill=0.7", {"--ads sim:fill=0.5", "fill is given twice"}});
  c.push_back({"SimPlacementNotAName", {{"scenes/Hostile.json", "[]"}}, kSim + "placement=a/b", {"--ads", "placement", "got \"a/b\""}});
  c.push_back({"SimValueWithTrailingJunk", {{"scenes/Hostile.json", "[]"}}, kSim + "load=1.5s", {"--ads", "load", "got \"1.5s\""}});
  // Both places that quote the input, the option and the value, must be shortened, hence the two
  // separate runs of dots among the fragments.
  c.push_back({"SimSettingsAHugeOption", {{"scenes/Hostile.json", "[]"}}, kSim + "fill=" + std::string(5000, '0') + "x",
               {"--ads sim:fill=000", "...", "got \"000", "...\""}});
  // ---- options ----
  c.push_back({"TimeStepNotANumber", {{"scenes/Hostile.json", "[]"}}, "--headless --data @DATA@ --scene Hostile --frames 3 --dt nan",
               {"--dt", "expected seconds within 0.0001..1, got nan"}, 105});
  c.push_back({"FramesNegative", {{"scenes/Hostile.json", "[]"}}, "--headless --data @DATA@ --scene Hostile --frames -1",
               {"--frames", "expected a whole number of frames, 0..100000000, got -1"}, 105});
  // Cut to 32 bits this would be a run of one frame that ends normally.
  c.push_back({"FramesThatWouldWrap", {{"scenes/Hostile.json", "[]"}},
               "--headless --data @DATA@ --scene Hostile --frames 4294967297", {"--frames", "got 4294967297"}, 105});
  // Numbers are decimal and whole, with nothing after them; folders are folders.
  const Files kEmpty{{"scenes/Hostile.json", "[]"}};
  // Like kRun but without --frames, which the cases add themselves in the form they want to test.
  const std::string kBare = "--headless --data @DATA@ --scene Hostile";
  c.push_back({"SeedWithTrailingJunk", kEmpty, kBare + " --frames 1 --seed 12x", {"--seed", "got 12x"}, 105});
  c.push_back({"SeedNegative", kEmpty, kBare + " --frames 1 --seed -1", {"--seed", "got -1"}, 105});
  // 2^32, one past the largest seed; cut to 32 bits it would be seed 0.
  c.push_back({"SeedBeyondItsRange", kEmpty, kBare + " --frames 1 --seed 4294967296", {"--seed", "0..4294967295", "got 4294967296"}, 105});
  c.push_back({"FramesWithTrailingJunk", kEmpty, kBare + " --frames 12abc", {"--frames", "got 12abc"}, 105});
  c.push_back({"FramesAsAnExponent", kEmpty, kBare + " --frames 1e3", {"--frames", "got 1e3"}, 105});
  c.push_back({"FramesInHex", kEmpty, kBare + " --frames 0x10", {"--frames", "got 0x10"}, 105});
  c.push_back({"ScreenshotFrameWithJunk", kEmpty, kBare + " --frames 1 --screenshot 5abc:@DATA@/x.png", {"--screenshot", "5abc:"}, 2});
  c.push_back({"ScreenshotWithoutAFrame", kEmpty, kBare + " --frames 1 --screenshot :@DATA@/x.png", {"--screenshot", "FRAME:FILE"}, 2});
  // The folder none is never created inside the case's folder, so the path is sure to be missing.
  c.push_back({"DataMissing", kEmpty, "--check-data --data @DATA@/none", {"--data", "/none", "no such folder"}, 2});
  c.push_back({"DataAFile", kEmpty, "--check-data --data @DATA@/scenes/Hostile.json", {"--data", "Hostile.json", "not a folder"}, 2});
  c.push_back({"AssetsMissing", kEmpty, "--check-data --assets @DATA@/none", {"--assets", "/none", "no such folder"}, 2});
  c.push_back({"SettingsAFolder", {{"scenes/Hostile.json", "[]"}}, "--headless --data @DATA@ --scene Hostile --frames 1 --settings @DATA@",
               {"--settings", "is a folder"}, 2});
  return c;
}

class Hostile : public ::testing::TestWithParam<HostileCase> {};

TEST_P(Hostile, RefusedWithOneLine) {
  // A copy, because GetParam() gives a const reference and more() has to add to files.
  HostileCase c = GetParam();
  // The process id keeps two test processes running the same case at once out of each other's
  // folder.
  const fs::path dir = fs::temp_directory_path() / ("nh_hostile_" + std::string(c.name) + "_" + std::to_string(::getpid()));
  // A folder left by an earlier process with the same id could hold files that are not part of
  // this case, and the program would read them too.
  fs::remove_all(dir);
  if (c.more) c.more(c.files);
  fs::create_directories(dir);
  for (auto& [rel, text] : c.files) {
    fs::create_directories((dir / rel).parent_path());
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // the program starts. Binary mode keeps the text byte for byte, which the line and column
    // numbers rely on.
    std::ofstream(dir / rel, std::ios::binary) << text;
  }
  std::string args = c.args;
  // Replaces every marker, as some cases have two, such as the data folder and the script in it. 6
  // is the marker's length. The loop ends because the folder's path does not itself contain the
  // marker.
  for (size_t p; (p = args.find("@DATA@")) != std::string::npos;) args.replace(p, 6, dir.string());
  // A hang is a failure too: the run is stopped and its status is not the expected one.
  const std::string cmd = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 120 '" + std::string(NH_BINARY) + "' " + args + " 2>&1";
  const ProgramRun run = RunCommand(cmd);
  const std::string& out = run.out;
  // Done before the checks, since a failed ASSERT returns from the test at once and would leave
  // the folder behind.
  fs::remove_all(dir);
  ASSERT_TRUE(run.exited) << "killed or stopped:\n" << out;
  EXPECT_EQ(run.code, c.exitCode) << out;
  // The lines that are not --check-data's closing count or CLI11's pointer to --help.
  std::vector<std::string> lines;
  std::istringstream in(out);
  for (std::string l; std::getline(in, l);)
    if (l.rfind("check-data: ", 0) != 0 && l.rfind("Run with --help", 0) != 0) lines.push_back(l);
  // Must stop the test on a mismatch: with no lines at all, the loop below would check nothing and
  // the missing message would go unseen.
  ASSERT_EQ(lines.size(), c.lines) << out;
  for (auto& line : lines) {
    EXPECT_LT(line.size(), 400u) << "a line says what is wrong, it does not repeat the input";
    // The column where the next search starts. Moving it past each match is what enforces the
    // order of the fragments, and it starts again at 0 for every line.
    size_t at = 0;
    for (auto& m : c.mentions) {
      size_t p = line.find(m, at);
      ASSERT_NE(p, std::string::npos) << "wanted \"" << m << "\" after column " << at << " of:\n" << line;
      at = p + m.size();
    }
  }
}

// The suffix becomes part of the test's name, so a single case can be picked with a gtest filter.
INSTANTIATE_TEST_SUITE_P(Cases, Hostile, ::testing::ValuesIn(Cases()), [](const auto& i) { return std::string(i.param.name); });

// What a number on the command line reads as: the recording's seed and the dump's frame.
TEST(CommandLineNumbers, AreDecimal) {
  const fs::path dir = fs::temp_directory_path() / ("nh_numbers_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  struct Row {
    const char* seed;
    const char* frames;
    const char* seedLine;
    int frame;
  };
  // Leading zeros are the point: read as octal, 010 would be 8 and 09 would not be a number at
  // all. The last row makes sure that a lone zero still works, both as a seed and as a run of no
  // frames.
  for (const Row& r : {Row{"010", "010", "seed 10", 10}, Row{"09", "007", "seed 9", 7}, Row{"0", "0", "seed 0", 0}}) {
    // The rows share these two paths. Their expected values all differ, so a file left over from
    // the row before cannot pass for a new one.
    const fs::path rec = dir / "run.replay", dump = dir / "dump.json";
    // Without --data the run uses the game's own Main scene. The paths are quoted for the shell,
    // while the seed and the frame count are passed exactly as the row spells them.
    const ProgramRun run = RunCommand("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy '" + std::string(NH_BINARY) +
                                      "' --headless --scene Main --seed " + r.seed + " --frames " + r.frames + " --record '" +
                                      rec.string() + "' --dump '" + dump.string() + "' 2>&1");
    ASSERT_EQ(run.code, 0) << r.seed << " " << r.frames << ":\n" << run.out;
    std::ifstream in(rec);
    std::string line;
    bool seen = false;
    while (std::getline(in, line)) seen |= line == r.seedLine;
    // The recording is compared by whole lines, so a seed of 10 cannot pass where "seed 1" is
    // wanted.
    EXPECT_TRUE(seen) << "--seed " << r.seed << " wanted \"" << r.seedLine << "\"";
    std::ifstream d(dump);
    std::stringstream text;
    text << d.rdbuf();
    // The comma ends the number, so that frame 1 is not found in frame 10. The search is on the
    // raw text and so depends on the dump writing one space after the colon.
    EXPECT_NE(text.str().find("\"frame\": " + std::to_string(r.frame) + ","), std::string::npos) << "--frames " << r.frames;
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace nh
