#include "arsenal/crosshairs.h"

#include "arsenal/kinds.h"
#include "world/bonus.h"
#include "world/cell_drawing.h"
#include "world/match_state.h"

namespace {

// What stops a projectile's mark: worms, walls, the bonus, phasing heads (not a trap).
bool IsObstacle(CellContent c) {
    return (c >= 1 && c <= CONTENT_BONUS) || c == CONTENT_PHASED_1 || c == CONTENT_PHASED_2;
}

// A Blocker flies 9 cells (the worm moves once before the launch) over cells that are open.
constexpr int BLOCKER_REACH = 9;
// Other weapons show a mark only when the obstacle is at least 11 cells ahead.
constexpr int SHORTEST_AIM = 10;
constexpr int LONGEST_AIM = 77;

} // namespace

void EraseAimingMark(int p) {
    Worm& worm = Match.worm[p];
    const Position mark = worm.aimMark;
    if (mark == PARKED) return;
    worm.aimMark = PARKED;
    if (!OnGrid(mark.x, mark.y)) return;
    switch (Match.content[mark.x][mark.y]) {
    case CONTENT_EMPTY: PutArenaGlyph(mark.x, mark.y, ' ', COLOUR_RED); break;
    case CONTENT_BONUS: RedrawBonus(); break;
    case CONTENT_TRAP: PutArenaGlyph(mark.x, mark.y, GLYPH_SUN, TRAP_COLOUR); break;
    default: break; // something else has taken the cell and drawn itself there
    }
}

void DrawAimingMark(int p) {
    EraseAimingMark(p);
    Worm& worm = Match.worm[p];
    const int kind = Match.arsenal[p].selected;
    if (kind < KIND_STINGER || kind > KIND_CROSSHAIRS || !IsWeapon(kind) || kind == KIND_TRIPPER)
        return;

    const Position head = worm.body[1];
    const int dx = DIR_DX[worm.direction], dy = DIR_DY[worm.direction];
    auto ahead = [&](int i) { return ContentOrWall(head.x + i * dx, head.y + i * dy); };
    int at = 0; // steps ahead of the mark, 0 for none
    if (kind == KIND_BLOCKER) {
        for (int i = 1; i < BLOCKER_REACH; ++i)
            if (!IsOpenContent(ahead(i))) return;
        const int y = head.y + BLOCKER_REACH * dy;
        if (IsOpenContent(ahead(BLOCKER_REACH)) && y >= 2) at = BLOCKER_REACH;
    } else {
        for (int i = 1; i <= LONGEST_AIM && at == 0; ++i) {
            if (!IsObstacle(ahead(i + 1))) continue;
            if (i < SHORTEST_AIM || IsObstacle(ahead(1))) return;
            at = i;
        }
    }
    if (at == 0) return;
    const int x = head.x + at * dx, y = head.y + at * dy;
    if (!OnGrid(x, y)) return;
    PutArenaGlyph(x, y, GLYPH_AIM_MARK, WORM_COLOUR[p]);
    worm.aimMark = Position{static_cast<uint8_t>(x), static_cast<uint8_t>(y)};
}
