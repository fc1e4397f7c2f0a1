// Weapons in flight: each player's projectile, one cell per sub-step, and the Laser beam, traced
// at once along the worm's line and erased at the end of the tick.
#pragma once

// The glyph and colour of player p's projectile drawn on its cell.
void DrawProjectile(int p);

// A projectile fired this tick sets off from player p's head.
void LaunchProjectile(int p);

// Player p's projectile in sub-step s (0-4): examined where it is at s = 0, moved one cell at
// every later sub-step; it stops at what it hits.
void AdvanceProjectile(int p, int s);

// Player p's active Laser beam drawn from its origin, hitting the first worm on its line.
void TraceLaser(int p);

// Player p's Laser beam wiped off the arena; the beam is no longer active.
void EraseLaser(int p);
