#include "arsenal/traps.h"

// Traps are not built yet: the Tripper is refused and kept.
bool PlaceTrap(int) {
    return false;
}
