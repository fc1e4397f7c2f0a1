// Worm movement: applying a player's queued command, moving a worm one cell with its growth while
// entering, crashes and Shield stops, keeping the content map and the screen in step, closing the
// entrances, and the effect wave that recolours a worm segment by segment.
#pragma once

#include <cstdint>

// Executes player p's (1 or 2) first queued command: a turn that does not point the head into the
// neck, or an item command. The command leaves the queue whether or not the turn was taken.
void ApplyCommand(int p);

// Whether turning worm w to direction d would point its head into its neck (the second segment).
bool TurnsIntoNeck(int w, int d);

// Moves worm w (1-4) one cell in its direction: grows it while it enters, crashes it or stops it
// with a Shield at an obstacle, notes the bonus it reached, erases the tail and closes entrances.
void MoveWorm(int w);

// Once per tick for a present worm: the effect timer, the thaw and the effect wave.
void EffectWaveStep(int w);

// The effect waves of boosted players drawn again (they move twice in a tick).
void DrawBoostedWaves();
