// The devices a player sets to work with the use key. UseItem calls each once the device's own
// condition holds; each returns whether it took effect (false: refused, the item is kept).
#pragma once

bool StartBoost(int p);
bool StartAutopilot(int p);
bool StartDefrost(int p);
bool OpenWormhole(int p);
bool StartPhaseshift(int p);
bool StartImmunity(int p);
