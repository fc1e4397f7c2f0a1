// The end of a level: ShowLevelEnd tells why the level ended, awards the points of a two-player
// score match and records the level's outcome.
#pragma once

// The level-end box for a level that was not quit; waits for SPACE.
void ShowLevelEnd();
