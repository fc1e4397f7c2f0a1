// The buddyworm: a computer-driven helper worm a player sends into the arena.
#pragma once

// Sends player p's buddyworm in; false when it cannot come (the item is kept).
bool LaunchBuddyworm(int p);
