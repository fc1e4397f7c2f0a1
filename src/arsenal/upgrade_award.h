// The Random upgrade bonus: a roll through the twenty kinds in the bonus label, and the items of
// the kind it stops on for the side of the worm that took it.
#pragma once

// Worm w (1-4) took a Random upgrade: the roll, the blinking and the award to its side (player 1
// for worms 1 and 3, player 2 for worms 2 and 4). Esc during the roll opens the quit box; a
// confirmed quit stops the roll and nothing is awarded.
void AwardRandomUpgrade(int w);

// Adds one award of kind k to player p's arsenal, capped at 30 (the Crosshairs is held once).
void AddAward(int p, int kind);
