// The end of a level and the quit box: ShowLevelEnd tells why the level ended, awards the points
// of a two-player score match and records the level's outcome; ConfirmQuit asks "Really quit
// game?" and, on No, leaves no trace of itself; RedrawWorms repaints the worms after a box.
#pragma once

// The level-end box for a level that was not quit; waits for SPACE.
void ShowLevelEnd();

// The quit box. Yes sets Match.quitRequested and leaves the box on screen; No repairs the arena
// under it, the worms and the bonus.
void ConfirmQuit();

// Repaints every present worm (player worms with a segment in the arena, active buddyworms) in its
// colours and effect waves. With reveal, the cloaked part of a worm is shown in dark grey.
void RedrawWorms(bool reveal);
