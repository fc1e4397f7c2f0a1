#include "arsenal/buddyworm.h"

// The buddyworm is not built yet: it is refused and kept.
bool LaunchBuddyworm(int) {
    return false;
}
