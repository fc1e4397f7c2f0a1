// The computer player's shopping: one decision per pass of the shop loop. It first sells what it
// does not want, scanning the kinds in order, then buys targets chosen at random under weights
// that depend on what it and its opponent hold.
#pragma once

#include <array>
#include <cstdint>

enum class ShopAction : uint8_t { None, Up, Down, SwitchColumn, Buy, Sell, Wait, Finish };

// Percent weights of each kind 1-20 (entry 0 unused), compared with rolls of 1 to 100: a weight
// of 0 or less never passes, one of 100 or more always does. There is no buy weight for the
// Crosshairs (entry 20 is 0): the computer never buys it.
using ShopWeights = std::array<int16_t, 21>;
ShopWeights SellWeights(int p);
ShopWeights BuyWeights(int p);

// 250 when player p's opponent in a two-player match is a computer, else 0.
int16_t ShopSpite(int p);

// A fresh visit state for player p.
void StartComputerShopping(int p);

// One decision step of player p; may move the cursor straight to the target during hidden
// shopping, and animates the waiting message (all but the finish).
ShopAction ComputerShopStep(int p);
