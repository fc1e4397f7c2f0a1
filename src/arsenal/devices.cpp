#include "arsenal/devices.h"

// The devices are not built yet: each refuses, and the player keeps the item.
bool StartBoost(int) {
    return false;
}
bool StartAutopilot(int) {
    return false;
}
bool StartDefrost(int) {
    return false;
}
bool OpenWormhole(int) {
    return false;
}
bool StartPhaseshift(int) {
    return false;
}
bool StartImmunity(int) {
    return false;
}
