// Eating the bonus: the points, First aid or the random upgrade it gives the worm's side.
#pragma once

// Worm w (1-4) has eaten the bonus: points, First aid or the random upgrade for its side, then
// the next bonus is placed and the side's points and length are shown.
void TakeBonus(int w);
