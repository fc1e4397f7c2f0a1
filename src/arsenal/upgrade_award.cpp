#include "arsenal/upgrade_award.h"

void AwardRandomUpgrade(int) {}
void AddAward(int, int) {}
