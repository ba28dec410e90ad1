/*
 * Runs cross-fades on Text and Image graphics and checks the colour they reach after a known
 * number of frames. A test starts a fade, advances the rig's world in steps of 1/60 s, then reads
 * fadeColor(), fading() or the system's count of running fades. The fade colour is separate from
 * the authored colour, and drawColor() is the product of the two. Expected values come from the
 * elapsed time divided by the duration, where elapsed time follows the time scale unless the fade
 * is unscaled.
 */
#include <cmath>

#include "engine/ui/ui_rig.h"

namespace nh::uitest {
namespace {

// Must equal the step used by UiRig::step, or the expected value of the restart test no longer
// fits.
constexpr float kDt = 1.0f / 60.0f;

// One fade of a label's alpha from 1 to 0, watched for a number of frames.
struct AlphaCase {
  const char* name;
  float duration;
  bool unscaled;
  float timeScale;
  int frames;
  // Equals 1 - frames / 60 * scale / duration, held at 0, with scale 1 for unscaled fades. At half
  // speed, 30 frames give 0.5 s * 0.5 = 0.25, so 0.75 is left.
  float alpha;  // expected after those frames
  bool fading;
};

class AlphaFade : public ::testing::TestWithParam<AlphaCase> {};

TEST_P(AlphaFade, FollowsItsOwnClock) {
  const AlphaCase& c = GetParam();
  UiRig r;
  auto* label = r.w.create("Label", r.canvas)->add<Text>();
  r.w.setTimeScale(c.timeScale);
  label->crossFadeAlpha(0, c.duration, c.unscaled);
  r.step(c.frames);
  EXPECT_NEAR(label->fadeColor().a, c.alpha, 1e-4f);
  EXPECT_EQ(label->fading(), c.fading);
  EXPECT_NEAR(label->fadeColor().r, 1, 1e-6f) << "an alpha fade leaves the colour alone";
}

// endsExactlyOnTarget runs 0.75 s of a 0.5 s fade, so an unclamped value would go below 0.
// zeroDurationIsImmediateEvenPaused runs no frame at all, so the call itself must set the colour.
INSTANTIATE_TEST_SUITE_P(
    Cases, AlphaFade,
    ::testing::Values(AlphaCase{"scaledHalfway", 1, false, 1, 30, 0.5f, true},
                      AlphaCase{"scaledStandsStillWhilePaused", 1, false, 0, 30, 1, true},
                      AlphaCase{"unscaledRunsWhilePaused", 1, true, 0, 30, 0.5f, true},
                      AlphaCase{"scaledAtHalfSpeed", 1, false, 0.5f, 30, 0.75f, true},
                      AlphaCase{"unscaledIgnoresSlowMotion", 1, true, 0.5f, 30, 0.5f, true},
                      AlphaCase{"endsExactlyOnTarget", 0.5f, false, 1, 45, 0, false},
                      AlphaCase{"zeroDurationIsImmediateEvenPaused", 0, false, 0, 0, 0, false}),
    [](const auto& i) { return std::string(i.param.name); });

TEST(CrossFade, ANewFadeReplacesTheRunningOneFromWhereItGot) {
  UiRig r;
  auto* img = r.w.create("Img", r.canvas)->add<Image>();
  img->color = {0.5f, 0.5f, 0.5f, 0.8f};
  img->crossFadeAlpha(0, 1, false);
  r.step(30);
  ASSERT_NEAR(img->fadeColor().a, 0.5f, 1e-4f);
  img->crossFadeAlpha(1, 0.5f, false);  // back up, from 0.5
  // 15 frames are 0.25 s, half of the new 0.5 s fade, so the alpha is halfway from 0.5 to 1.
  r.step(15);
  EXPECT_NEAR(img->fadeColor().a, 0.75f, 1e-4f);
  EXPECT_NEAR(img->drawColor().a, 0.8f * 0.75f, 1e-4f) << "the fade multiplies the authored colour";
  EXPECT_NEAR(img->drawColor().r, 0.5f, 1e-6f);
  r.step(15);
  EXPECT_NEAR(img->fadeColor().a, 1, 1e-4f);
  EXPECT_FALSE(img->fading());
  // A finished fade must also leave the system's list, not just stop changing the colour.
  EXPECT_EQ(r.ui().fadesRunning(), 0u);
}

TEST(CrossFade, ZeroDurationCutsARunningFadeShort) {
  UiRig r;
  auto* img = r.w.create("Img", r.canvas)->add<Image>();
  img->crossFadeAlpha(0, 1, true);
  r.step(10);
  // The first fade has 50 frames left here; if it stayed in the list, the next steps would pull
  // the alpha down again.
  img->crossFadeAlpha(1, 0, true);
  EXPECT_FLOAT_EQ(img->fadeColor().a, 1);
  r.step(10);
  EXPECT_FLOAT_EQ(img->fadeColor().a, 1) << "the replaced fade must not go on";
}

TEST(CrossFade, ColourWithoutAlphaKeepsTheAlphaReached) {
  UiRig r;
  auto* label = r.w.create("Label", r.canvas)->add<Text>();
  label->crossFadeAlpha(0.5f, 0, false);
  // The flags are unscaled, then with alpha. Being unscaled, the fade runs although the time scale
  // is set to 0 next, and 30 of 60 frames take green and blue from 1 to 0.5.
  label->crossFadeColor({1, 0, 0, 1}, 1, true, false);
  r.w.setTimeScale(0);
  r.step(30);
  Color f = label->fadeColor();
  EXPECT_NEAR(f.r, 1, 1e-4f);
  EXPECT_NEAR(f.g, 0.5f, 1e-4f);
  EXPECT_NEAR(f.b, 0.5f, 1e-4f);
  EXPECT_NEAR(f.a, 0.5f, 1e-6f);
  // Starts while the first colour fade is only half done and must replace it at once.
  label->crossFadeColor({0, 0, 1, 0}, 0, true, true);
  EXPECT_EQ(label->fadeColor(), (Color{0, 0, 1, 0})) << "with alpha it goes too";
}

TEST(CrossFade, RestartedEveryFrameEachFadeStartsFromTheValueReached) {
  // A behaviour that starts a 0.8 s fade to 1 every frame: each frame closes 1/48 of
  // what is left, so the value creeps up geometrically instead of jumping.
  UiRig r;
  auto* label = r.w.create("Label", r.canvas)->add<Text>();
  label->crossFadeAlpha(0, 0, false);
  const int n = 20;
  for (int i = 0; i < n; ++i) {
    label->crossFadeAlpha(1, 0.8f, false);
    r.step();
  }
  // A step multiplies the remaining gap by 1 - (1/60) / 0.8 = 47/48. After 20 frames the alpha is
  // 1 - (47/48)^20, about 0.344.
  const float expected = 1 - std::pow(1 - kDt / 0.8f, float(n));
  EXPECT_NEAR(label->fadeColor().a, expected, 1e-4f);
  EXPECT_EQ(r.ui().fadesRunning(), 1u) << "one running fade per graphic, however often it restarts";
}

TEST(CrossFade, AFadeOnADestroyedGraphicIsDropped) {
  UiRig r;
  Entity* e = r.w.create("Img", r.canvas);
  e->add<Image>()->crossFadeAlpha(0, 1, false);
  // Confirms that the fade was running, so the zero below is the result of the destroy.
  r.step();
  ASSERT_EQ(r.ui().fadesRunning(), 1u);
  r.w.destroy(e);
  r.step(2);
  EXPECT_EQ(r.ui().fadesRunning(), 0u);
}

}  // namespace
}  // namespace nh::uitest
