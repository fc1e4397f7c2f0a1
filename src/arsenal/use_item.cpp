#include "arsenal/use_item.h"

#include "arsenal/buddyworm.h"
#include "arsenal/damage.h"
#include "arsenal/devices.h"
#include "arsenal/item_display.h"
#include "arsenal/kinds.h"
#include "arsenal/selection.h"
#include "arsenal/traps.h"
#include "console/widgets.h"
#include "world/match_state.h"

#include <array>

namespace {

constexpr uint8_t LASER_RECHARGE_TICKS = 6;
constexpr uint8_t USE_BLOCK_TICKS = 20;
constexpr int FOOD_MAX_LENGTH = 99;

// A shot still waiting for its launch counts as in flight: one projectile per player.
bool ProjectileInFlight(int p) {
    const Projectile& shot = Match.level.projectile[static_cast<size_t>(p)];
    return shot.active || shot.launchRequested;
}

void RequestProjectile(int p, int kind) {
    Projectile& shot = Match.level.projectile[static_cast<size_t>(p)];
    shot.launchRequested = true;
    shot.direction = Match.worm[p].direction;
    shot.kind = static_cast<uint8_t>(kind);
    shot.steps = 0;
}

bool TripperMayBePlaced(int p) {
    const Worm& worm = Match.worm[p];
    if (worm.length == 0) return false;
    const Position tail = worm.body[worm.length];
    // A segment still to grow has no cell yet.
    if (!OnGrid(tail.x, tail.y)) return false;
    const CellContent c = Match.content[tail.x][tail.y];
    if (IsWallLike(c)) return false;
    return tail != ENTRANCE[static_cast<size_t>(p)].cell; // a trap there would shut his way in
}

bool EatFood(int p) {
    Worm& worm = Match.worm[p];
    if (worm.frozen || worm.haltedByShield) return false;
    if (worm.length < FOOD_MAX_LENGTH) {
        // The new segment starts parked: the tail stays put for a move while the worm grows.
        ++worm.length;
        worm.body[worm.length] = PARKED;
    }
    SetTextBackground(0);
    ShowLength(p, worm.length);
    return true;
}

// Whether the selected kind took effect; false keeps the item.
bool Use(int p, int kind) {
    Worm& worm = Match.worm[p];
    const bool noEffectUnderWay = worm.pendingEffect == EFFECT_NONE;
    switch (kind) {
    case KIND_STINGER:
    case KIND_BLOCKER:
    case KIND_ATOMIZER:
    case KIND_BOGGER:
    case KIND_REVERSER:
    case KIND_FREEZER:
    case KIND_CLOAKER: RequestProjectile(p, kind); return true;
    case KIND_SMASHER:
        RequestProjectile(p, kind);
        // The computer player takes a new measure of its progress after a wall may have gone.
        worm.distanceNow = 1;
        worm.snapshotTimer = 0;
        return true;
    case KIND_LASER: {
        if (worm.laserRecharge != 0) return false;
        worm.laserRecharge = LASER_RECHARGE_TICKS;
        LaserBeam& beam = Match.level.laser[static_cast<size_t>(p)];
        beam.requested = true;
        beam.direction = worm.direction;
        return true;
    }
    case KIND_TRIPPER: return TripperMayBePlaced(p) && PlaceTrap(p);
    case KIND_FOOD: return EatFood(p);
    case KIND_BOOST: return !worm.frozen && StartBoost(p);
    case KIND_AUTOPILOT: return !worm.computerControlled && StartAutopilot(p);
    case KIND_DEFROST: return worm.frozen && noEffectUnderWay && StartDefrost(p);
    case KIND_WORMHOLE: return !worm.wormholeOn && OpenWormhole(p);
    case KIND_PHASESHIFT:
        return noEffectUnderWay && !worm.frozen && !worm.cloaked && !worm.phased &&
               StartPhaseshift(p);
    case KIND_IMMUNITY:
        return noEffectUnderWay && !worm.frozen && !worm.cloaked && !worm.immune &&
               StartImmunity(p);
    case KIND_BUDDYWORM:
        return FinishedEntering(p) && !Match.worm[p + 2].active && LaunchBuddyworm(p);
    default: return false; // the Shield and the Crosshairs work without being used
    }
}

} // namespace

void UseItem(int p) {
    Arsenal& a = Match.arsenal[static_cast<size_t>(p)];
    const int kind = a.selected;
    if (kind < 1 || kind > ARSENAL_KINDS || a.count[static_cast<size_t>(kind)] == 0) return;
    if (IsWeapon(kind) && kind != KIND_TRIPPER && ProjectileInFlight(p)) return;
    if (Use(p, kind)) --a.count[static_cast<size_t>(kind)];
    if (a.count[static_cast<size_t>(kind)] == 0) {
        // A held use key does not go on to fire the next kind at once.
        Match.worm[p].useCooldown = USE_BLOCK_TICKS;
        SelectNextItem(p);
    }
    DrawItemDisplay(p);
}
