#pragma once

namespace nh::game {

// Offers Variables::Score to the stored top three ("Highscore", "High2", "High3").
// Strict comparisons only: a tie never enters, so offering the same score again
// changes nothing.
void InsertHighscore();

}  // namespace nh::game
