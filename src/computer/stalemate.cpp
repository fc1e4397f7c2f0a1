#include "computer/stalemate.h"

#include "match/match_state.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace {

// Consecutive target choices are this many ticks apart; a longer gap (a new level, or a stretch
// in which one of the players was not a computer) starts the watch afresh.
constexpr uint32_t SAMPLE_TICKS = 6;
// The longest round, in target choices, that the watch recognises.
constexpr int LONGEST_ROUND = 64;

// What a player's play is made of at a target choice: where his worm lies, what it scores and
// holds, what it goes for, the effects on it with their timers, and his buddyworm's life. While
// a timer runs no two snapshots are alike, so nothing that is bound to change is taken for a
// stalemate.
struct PlayerSnapshot {
    std::array<Position, MAX_WORM_LENGTH + 1> body{}; // segments 1 to length, the rest PARKED
    uint8_t length = 0;
    Direction direction = 0;
    WormStatus status = WORM_ALIVE;
    uint8_t growth = 0;
    int16_t score = 0;
    std::array<uint8_t, ARSENAL_KINDS + 1> count{};
    uint8_t selected = 0;
    uint8_t wantedItem = 0;
    TargetCode target = 0;
    bool haltedByShield = false, frozen = false, cloaked = false, phased = false,
         immune = false, bogged = false, boostOn = false, wormholeOn = false;
    int16_t autopilotTimer = 0, bogTimer = 0, reversedTimer = 0, boostMoves = 0,
            effectTimer = 0, thawCounter = 0;
    uint8_t pendingEffect = 0;
    // His buddyworm: a buddyworm's life runs down while it is out.
    bool buddyActive = false;
    uint8_t buddyLength = 0;
    int16_t buddyLife = 0;
    bool operator==(const PlayerSnapshot&) const = default;
};

struct PairSnapshot {
    std::array<PlayerSnapshot, 3> player{};
    uint8_t bonusX = 0, bonusY = 0, bonusKind = 0;
    bool operator==(const PairSnapshot&) const = default;
};

// Brent's search for a repeating sequence over the target choices: a saved snapshot is kept
// until the play comes back to it; one that has not come back within the window is replaced by
// the present one and the window doubled, up to the longest round.
struct StalemateWatch {
    uint32_t lastTick = 0;
    bool watching = false;
    PairSnapshot saved;
    int window = 1;  // choices a saved snapshot waits for the play to come back
    int sinceBack = 0; // choices since the play was last at the saved snapshot
    int stretch = 0;   // choices since the snapshot was saved
};

StalemateWatch Watch;

PairSnapshot TakeSnapshot() {
    PairSnapshot s;
    for (int p = 1; p <= 2; ++p) {
        const Worm& worm = Match.worm[p];
        PlayerSnapshot& ps = s.player[static_cast<size_t>(p)];
        ps.body.fill(PARKED);
        std::copy_n(worm.body.begin() + 1, worm.length, ps.body.begin() + 1);
        ps.length = worm.length;
        ps.direction = worm.direction;
        ps.status = worm.status;
        ps.growth = worm.growth;
        ps.score = Match.scores.levelScore[p][Match.levelNo];
        ps.count = Match.arsenal[p].count;
        ps.selected = Match.arsenal[p].selected;
        ps.wantedItem = worm.wantedItem;
        ps.target = Match.level.fill[p].target;
        ps.haltedByShield = worm.haltedByShield;
        ps.frozen = worm.frozen;
        ps.cloaked = worm.cloaked;
        ps.phased = worm.phased;
        ps.immune = worm.immune;
        ps.bogged = worm.bogged;
        ps.boostOn = worm.boostOn;
        ps.wormholeOn = worm.wormholeOn;
        ps.autopilotTimer = worm.autopilotTimer;
        ps.bogTimer = worm.bogTimer;
        ps.reversedTimer = worm.reversedTimer;
        ps.boostMoves = worm.boostMoves;
        ps.effectTimer = worm.effectTimer;
        ps.thawCounter = worm.thawCounter;
        ps.pendingEffect = worm.pendingEffect;
        const Worm& buddy = Match.worm[p + 2];
        ps.buddyActive = buddy.active;
        ps.buddyLength = buddy.length;
        ps.buddyLife = buddy.lifeTimer;
    }
    s.bonusX = Match.bonus.x;
    s.bonusY = Match.bonus.y;
    s.bonusKind = Match.bonus.kind;
    return s;
}

} // namespace

bool PairInStalemate() {
    StalemateWatch& w = Watch;
    const uint32_t tick = Match.level.ticksPlayed;
    if (tick <= w.lastTick || tick - w.lastTick > SAMPLE_TICKS) w = StalemateWatch{};
    w.lastTick = tick;

    const PairSnapshot now = TakeSnapshot();
    ++w.sinceBack;
    ++w.stretch;
    if (w.watching && now == w.saved) {
        w.sinceBack = 0;
        if (w.stretch >= STALEMATE_SAMPLES) {
            w = StalemateWatch{};
            w.lastTick = tick;
            return true;
        }
    } else if (!w.watching || w.sinceBack >= w.window) {
        w.window = w.watching ? std::min(2 * w.window, LONGEST_ROUND) : 1;
        w.watching = true;
        w.saved = now;
        w.sinceBack = 0;
        w.stretch = 0;
    }
    return false;
}
