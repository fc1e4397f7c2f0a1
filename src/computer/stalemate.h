// Two computer players can lock each other into a round they never leave: two short worms that
// go for each other circle or rock side by side, each steering after the other's head, neither
// ever meeting the other in its line of fire, and each keeping the other as its target. Nothing
// in the play then changes but the positions, which come back again and again. A watch over the
// pair notices a position of both worms, with their scores, items and effects, that keeps
// coming back over a long stretch of target choices; the computers then go for the bonus.
#pragma once

// Target choices (six ticks apart) over which the same play must keep coming back. The longest
// such stretch seen in levels that end by themselves is about a third of this.
constexpr int STALEMATE_SAMPLES = 100;

// Called on every tick the computer players choose their targets, in a two-player game where
// both are driven by the computer, after the choice. True when the pair has kept coming back to
// the same play for STALEMATE_SAMPLES of these ticks: the caller then sends both to the bonus.
// The watch starts afresh with each level and after it has called a stalemate.
bool PairInStalemate();
