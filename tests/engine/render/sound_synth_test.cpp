// Every sound the game ships synthesises to its declared length and is audible;
// broken sound files are refused with a line that names the problem.
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/data/assets.h"
#include "engine/render/sound_synth.h"

namespace nh {
namespace {

// Samples per second for every synthesis here. Expected sizes are seconds times this rate, so 4
// seconds are 88200 samples.
constexpr int kRate = 22050;

// The length a file declares: an effect's "length", or a piece's bars of 16 steps.
double DeclaredSeconds(const nlohmann::json& doc) {
  // Four steps make a beat, so bpm * 4 is steps per minute. Two bars at 120 give 2 * 16 * 60 / 480
  // = 4 seconds. A document without a type counts as an effect.
  if (doc.value("type", "effect") == "music") return doc["bars"].get<double>() * 16 * 60.0 / (doc["bpm"].get<double>() * 4);
  return doc["length"].get<double>();
}

TEST(ShippedSounds, EachIsAudibleAndOfItsDeclaredLength) {
  Assets assets({NH_DEFAULT_ASSETS});
  auto names = assets.list("sounds", true);
  // With no names the loop would check nothing and the test would pass.
  ASSERT_FALSE(names.empty());
  for (const auto& name : names) {
    // Adds the sound's name to every failure below, since one test covers all the files.
    SCOPED_TRACE(name);
    std::string err;
    const auto* doc = assets.document("sounds/" + name + ".json", &err);
    ASSERT_NE(doc, nullptr) << err;
    SoundDesc desc;
    std::vector<std::string> errors;
    ASSERT_TRUE(ParseSound(*doc, desc, errors)) << (errors.empty() ? "" : errors.front());
    std::vector<float> s = SynthesiseSound(desc, kRate);
    // Rounded to the nearest sample, because a product that lands just under a whole number would
    // lose one by truncation.
    EXPECT_EQ(s.size(), size_t(std::lround(DeclaredSeconds(*doc) * kRate)));
    double sum = 0;
    float peak = 0;
    for (float v : s) {
      sum += double(v) * v;
      peak = std::max(peak, std::fabs(v));
    }
    // The divisor is at least 1, so an empty result gives 0 and fails as silent instead of
    // dividing by zero.
    double rms = std::sqrt(sum / double(std::max<size_t>(1, s.size())));
    EXPECT_GT(rms, 0.01) << "silent";
    EXPECT_LE(peak, 1.0f);
    if (!desc.music) {
      // An effect has faded out by its end: the envelope fits the declared length.
      float tail = 0;
      // Looks at the last 20 samples, just under a millisecond. The min keeps the unsigned
      // subtraction from wrapping when a sound is shorter than that.
      for (size_t i = s.size() - std::min<size_t>(s.size(), 20); i < s.size(); ++i) tail = std::max(tail, std::fabs(s[i]));
      EXPECT_LT(tail, 0.05f) << "cut off at the end";
    }
  }
}

TEST(Synth, AVoiceSoundsOnlyAfterItsDelay) {
  SoundDesc d;
  d.length = 0.5f;
  Voice v;
  v.wave = Wave::Square;
  v.delay = 0.25f;
  d.voices = {v};
  auto s = SynthesiseSound(d, kRate);
  float before = 0, after = 0;
  // Splits at 0.24 s, around sample 5292, a little ahead of the delay at 0.25 s, so rounding of
  // the start cannot spill into the first sum. That sum must be exactly zero, not merely quiet.
  for (size_t i = 0; i < s.size(); ++i) (i < size_t(0.24 * kRate) ? before : after) += std::fabs(s[i]);
  EXPECT_EQ(before, 0.f);
  EXPECT_GT(after, 100.f);
}

TEST(Synth, APitchSlideEndsLowerThanItStarts) {
  // Zero crossings per second follow the frequency.
  SoundDesc d;
  d.length = 1;
  Voice v;
  v.wave = Wave::Sine;
  v.freqStart = 2000;
  v.freqEnd = 200;
  // The third value is the sustain level, here full, so the voice stays loud enough at both ends
  // for its crossings to be counted.
  v.env = {0, 0, 1, 0.001f};
  d.voices = {v};
  auto s = SynthesiseSound(d, kRate);
  // Counts sign changes between neighbouring samples; a tone crosses zero twice per cycle. It
  // starts at from + 1 because each sample is compared with the one before.
  auto crossings = [&](size_t from, size_t to) {
    int n = 0;
    for (size_t i = from + 1; i < to; ++i) n += (s[i - 1] < 0) != (s[i] < 0);
    return n;
  };
  // Compares the first and last tenth of a second. If the slide were linear, the averages would be
  // 1910 and 290 Hz, or about 382 and 58 crossings, well beyond the factor of 3 asked for.
  int first = crossings(0, kRate / 10), last = crossings(s.size() - kRate / 10, s.size());
  EXPECT_GT(first, 3 * last);
}

TEST(Synth, MusicIsAnExactLoopOfItsBars) {
  SoundDesc d;
  std::vector<std::string> errors;
  ASSERT_TRUE(ParseSound(nlohmann::json::parse(R"({"type": "music", "bpm": 120, "bars": 2,
      "tracks": [{"wave": "square", "notes": "A4 - . . C5 . . . E5 - - - . . . ."}]})"),
                         d, errors));
  EXPECT_FLOAT_EQ(d.length, 4.0f);  // 2 bars of 4 beats at 120 per minute
  auto s = SynthesiseSound(d, kRate);
  ASSERT_EQ(s.size(), size_t(4 * kRate));
  // The 16-step pattern repeats in the second bar: both halves match.
  size_t half = s.size() / 2;
  double diff = 0;
  // The first tenth of a second of each bar is left out of the sum, while the mean below still
  // divides by the whole half.
  for (size_t i = kRate / 10; i < half; ++i) diff += std::fabs(s[i] - s[i + half]);
  EXPECT_LT(diff / double(half), 1e-3);
}

TEST(Synth, NoteNames) {
  struct N {
    const char* name;
    float hz;
  };
  // A sharp and the flat above it give the same pitch. C4 lies nine semitones below A4: 440 *
  // 2^(-9/12) = 261.63. Names that cannot be read, such as one without an octave or with two
  // octave digits, give 0.
  for (N n : {N{"A4", 440.f}, N{"A3", 220.f}, N{"C4", 261.63f}, N{"C#4", 277.18f}, N{"Db4", 277.18f}, N{"B0", 30.87f},
              N{"H2", 0.f}, N{"A", 0.f}, N{"A44", 0.f}, N{"x", 0.f}})
    EXPECT_NEAR(NoteFrequency(n.name), n.hz, 0.01f) << n.name;
}

struct BadSound {
  const char* name;
  const char* doc;
  // Only a part of the expected message, so the wording around it may change.
  const char* error;
};

class BadSounds : public ::testing::TestWithParam<BadSound> {};

TEST_P(BadSounds, AreRefusedWithTheReason) {
  SoundDesc d;
  std::vector<std::string> errors;
  EXPECT_FALSE(ParseSound(nlohmann::json::parse(GetParam().doc), d, errors));
  ASSERT_FALSE(errors.empty());
  bool found = false;
  // Searches every message, since one document may produce several and their order is not part of
  // the check.
  for (auto& e : errors) found |= e.find(GetParam().error) != std::string::npos;
  EXPECT_TRUE(found) << "got: " << errors.front();
}

// Each document is meant to fail for one reason. The music patterns have four steps, which divide
// a bar of 16, except the one with three that tests this rule. Steps in messages count from 1, so
// "Q9" in second place is step 2.
INSTANTIATE_TEST_SUITE_P(
    Files, BadSounds,
    ::testing::Values(
        BadSound{"NoLength", R"({"wave": "sine"})", "length: missing"},
        BadSound{"NoWave", R"({"length": 0.2})", "wave: missing"},
        BadSound{"UnknownWave", R"({"length": 0.2, "wave": "organ"})", "\"organ\" is not one of"},
        BadSound{"TooLong", R"({"length": 90, "wave": "sine"})", "length: 90 is outside"},
        BadSound{"Typo", R"({"length": 0.2, "wave": "sine", "volum": 1})", "volum: unknown key"},
        BadSound{"BadEnvelope", R"({"length": 0.2, "wave": "sine", "envelope": [0.1, 0.1, 2, 0.1]})", "sustain"},
        BadSound{"LateVoice", R"({"length": 0.2, "voices": [{"wave": "sine", "delay": 0.3}]})", "voices[0]: delay"},
        BadSound{"BadNote", R"({"type": "music", "bpm": 100, "bars": 1, "tracks": [{"wave": "sine", "notes": "A4 Q9 . ."}]})",
                 "step 2: \"Q9\" is not a note"},
        BadSound{"UnevenPattern", R"({"type": "music", "bpm": 100, "bars": 1, "tracks": [{"wave": "sine", "notes": "A4 . ."}]})",
                 "3 steps do not divide"},
        BadSound{"HoldFirst", R"({"type": "music", "bpm": 100, "bars": 1, "tracks": [{"wave": "sine", "notes": "- A4 . ."}]})",
                 "starts with a hold"},
        BadSound{"NoTracks", R"({"type": "music", "bpm": 100, "bars": 1})", "tracks"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace nh
