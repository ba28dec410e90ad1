#pragma once

namespace nh {
class World;
}

namespace nh::game {

// Offers Variables::Score to the world's stored top three ("Highscore", "High2", "High3").
// Strict comparisons only: a tie never enters, so offering the same score again
// changes nothing.
void InsertHighscore(World& w);

}  // namespace nh::game
