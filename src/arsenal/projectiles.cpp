#include "arsenal/projectiles.h"

void DrawProjectile(int) {}
void LaunchProjectile(int) {}
void AdvanceProjectile(int, int) {}
void TraceLaser(int) {}
void EraseLaser(int) {}
