#include "match/match_state.h"

#include <cstring>

MatchState Match;

namespace {

// A map of fresh cells (UNREACHED, 0), copied over a map as one block of bytes instead of being
// filled in cell by cell.
const DistanceMap FRESH_MAP{};

void ClearRouteMaps() {
    if (!Match.work) return;
    for (DistanceMap& map : Match.work->map) std::memcpy(&map, &FRESH_MAP, sizeof map);
    for (auto& bits : Match.work->markBits) bits.fill(0);
}

} // namespace

void ResetMatchState() {
    ReleaseWorkAreas();
    Match = MatchState{};
}

void ResetLevelState() {
    for (auto& column : Match.arena) column.fill(ArenaCell{});
    for (auto& column : Match.content) column.fill(CONTENT_EMPTY);

    for (WormId w = 1; w <= WORM_COUNT; ++w) {
        Worm& worm = Match.worm[w];
        bool computer = worm.computerControlled && worm.autopilotTimer <= 0;
        worm = Worm{};
        if (w <= 2) {
            worm.computerControlled = computer;
            worm.direction = w == 1 ? DIR_RIGHT : DIR_LEFT;
        } else {
            worm.computerControlled = true;
            worm.bonusNoticeDelay = 5;
            worm.direction = w == 3 ? DIR_RIGHT : DIR_LEFT;
        }
    }
    for (CommandQueue& q : Match.queue) q = CommandQueue{};

    uint8_t lastPlayerBonus = Match.bonus.lastPlayerBonus;
    Match.bonus = BonusState{};
    Match.bonus.lastPlayerBonus = lastPlayerBonus;

    Match.level = LevelState{};
    ClearRouteMaps();
}

void AllocateWorkAreas() {
    Match.work = std::make_unique<ComputerWorkAreas>();
    ClearRouteMaps();
    for (PathScratch& list : Match.work->path) list.fill(Position{});
}

void ReleaseWorkAreas() {
    Match.work.reset();
}
