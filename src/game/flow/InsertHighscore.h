#pragma once

namespace nh {
class World;
}

namespace nh::game {

// Offers Variables::Score to the world's stored top three ("Highscore", "High2", "High3").
// Strict comparisons only: a tie never enters, so offering the same score again
// changes nothing. The place the score took (1 to 3; 0 when it did not enter) is the
// result, and a place taken is kept for the screens in NewBest::place.
int InsertHighscore(World& w);

}  // namespace nh::game
