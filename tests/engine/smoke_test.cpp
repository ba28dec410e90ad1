/*
 * Checks that a World links, constructs and starts without entities.
 */
#include <gtest/gtest.h>
#include "engine/core/world.h"
TEST(Smoke, Builds) { nh::World w; EXPECT_EQ(w.entityCount(), 0u); }
