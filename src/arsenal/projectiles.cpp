#include "arsenal/projectiles.h"

#include "arsenal/blast.h"
#include "arsenal/cell_drawing.h"
#include "arsenal/damage.h"
#include "arsenal/traps.h"
#include "computer/route_maps.h"
#include "match/bonus.h"
#include "match/level_end.h"
#include "match/match_state.h"
#include "match/message_line.h"

#include <array>

namespace {

constexpr uint8_t GLYPH_SQUARE = 254;
constexpr uint8_t GLYPH_STAR = '*';
constexpr uint8_t GLYPH_BEAM_VERTICAL = 179;
constexpr uint8_t GLYPH_BEAM_HORIZONTAL = 196;
// The Smasher points where it flies: up, left, down, right.
constexpr std::array<uint8_t, 5> SMASHER_GLYPH = {0, 30, 17, 31, 16};
constexpr int SMASHER_WALL_COLOUR = COLOUR_LIGHT_CYAN;
// A Blocker lands this many cells from the head it left, unless something stops it first.
constexpr uint8_t BLOCKER_RANGE = 8;
constexpr int LASER_RANGE = 77;
constexpr int ATOMIZER_SEGMENTS = 4;
constexpr int16_t BOG_TICKS = 200;
constexpr int16_t REVERSED_TICKS = 400;

// A worm's cells hold its number, so content that passes this test also serves as an index into
// Match.worm.
bool IsWorm(CellContent c) {
    return c >= 1 && c <= WORM_COUNT;
}

bool IsHeadOf(int w, int x, int y) {
    const Position& head = Match.worm[w].body[1];
    return head.x == x && head.y == y;
}

bool IsOpenWormholeEnd(int x, int y) {
    for (int p = 1; p <= 2; ++p) {
        const Worm& worm = Match.worm[p];
        if (!worm.wormholeOn) continue;
        const Position at{static_cast<uint8_t>(x), static_cast<uint8_t>(y)};
        if (worm.wormholeA == at || worm.wormholeB == at) return true;
    }
    return false;
}

// The bonus on (x, y) is destroyed and a new one placed elsewhere.
void ReplaceBonus(int x, int y) {
    Match.content[x][y] = CONTENT_EMPTY;
    PlaceBonus();
}

// The cell the projectile leaves: a blank, the trap lying there, or the bonus (which anything
// but a Blocker destroys). A worm that moved onto the cell meanwhile is left as it is.
void RepairTrail(const Projectile& shot) {
    const int x = shot.x, y = shot.y;
    if (!OnGrid(x, y)) return;
    const CellContent c = Match.content[x][y];
    if (!IsOpenContent(c)) return;
    if (c == CONTENT_TRAP) {
        PutArenaGlyph(x, y, GLYPH_SUN, TRAP_COLOUR);
        return;
    }
    PutArenaGlyph(x, y, ' ', COLOUR_LIGHT_GREY);
    if (c == CONTENT_BONUS) {
        if (shot.kind == KIND_BLOCKER)
            RedrawBonus();
        else
            ReplaceBonus(x, y);
    }
}

// The Smasher breaks an inner wall: a phasing worm inside it stays where it is.
void SmashWall(const Projectile& shot) {
    const int x = shot.x, y = shot.y;
    PutArenaGlyph(x, y, SMASHER_GLYPH[shot.direction], SMASHER_WALL_COLOUR);
    CellContent& c = Match.content[x][y];
    // A phased mark stands for wall and worm together: with the wall gone, the plain worm number 1
    // or 2 remains, so the cell stays occupied.
    if (c == CONTENT_PHASED_1 || c == CONTENT_PHASED_2) {
        c = c == CONTENT_PHASED_1 ? 1 : 2;
        Match.arena[x][y].glyph = ' ';
        RedrawWorms(false);
    } else if (!IsOpenWormholeEnd(x, y)) {
        // An open wormhole end keeps its content, so a Smasher cannot turn it into empty floor.
        c = CONTENT_EMPTY;
        Match.arena[x][y].glyph = ' ';
        PutArenaGlyph(x, y, ' ', COLOUR_LIGHT_GREY);
    }
}

void Hit(int kind, int h) {
    Worm& worm = Match.worm[h];
    switch (kind) {
    case KIND_STINGER:
    case KIND_SMASHER: LoseSegment(h); break;
    case KIND_ATOMIZER:
        for (int i = 0; i < ATOMIZER_SEGMENTS && worm.status == WORM_ALIVE; ++i) LoseSegment(h);
        break;
    case KIND_BOGGER:
        worm.bogged = true;
        worm.bogTimer = BOG_TICKS;
        worm.boostOn = false;
        break;
    case KIND_REVERSER:
        if (h <= 2 && worm.reversedTimer <= 0 && !worm.immune) {
            SetMessage("Controls reversed", WORM_COLOUR[h]);
            worm.reversedTimer = REVERSED_TICKS;
        }
        break;
    case KIND_FREEZER:
    case KIND_CLOAKER: {
        const bool already = kind == KIND_FREEZER ? worm.frozen : worm.cloaked;
        if (already || worm.immune) break;
        worm.effectWave = worm.length;
        worm.pendingEffect = kind == KIND_FREEZER ? EFFECT_FREEZE : EFFECT_CLOAK;
        worm.effectTimer = 0;
        break;
    }
    default: break; // a Blocker harms no worm: it stops short of one, or is spent under one
    }
}

// The Blocker becomes a wall block on its cell; a bonus lying there goes elsewhere first, and a
// trap lying there is buried for good.
void LandBlocker(int p) {
    Projectile& shot = Match.level.projectile[static_cast<size_t>(p)];
    shot.active = false;
    const int x = shot.x, y = shot.y;
    if (!OnGrid(x, y)) return;
    PutArenaGlyph(x, y, GLYPH_BLOCK, COLOUR_LIGHT_BLUE);
    if (Match.content[x][y] == CONTENT_BONUS) PlaceBonus();
    if (Match.content[x][y] == CONTENT_TRAP) BuryTrapAt(x, y);
    Match.content[x][y] = CONTENT_WALL;
    Match.arena[x][y] = ArenaCell{GLYPH_BLOCK, COLOUR_LIGHT_BLUE};
}

} // namespace

// Stinger and Smasher keep the player's colour; the other projectile kinds have a fixed one, so
// their owner cannot be told from it.
void DrawProjectile(int p) {
    const Projectile& shot = Match.level.projectile[static_cast<size_t>(p)];
    uint8_t glyph = GLYPH_STAR;
    int colour = WORM_COLOUR[p];
    switch (shot.kind) {
    case KIND_STINGER: glyph = GLYPH_SQUARE; break;
    case KIND_SMASHER: glyph = SMASHER_GLYPH[shot.direction]; break;
    case KIND_BLOCKER:
        glyph = GLYPH_SQUARE;
        colour = COLOUR_LIGHT_BLUE;
        break;
    case KIND_ATOMIZER: colour = COLOUR_YELLOW; break;
    case KIND_BOGGER: colour = COLOUR_LIGHT_RED; break;
    case KIND_REVERSER: colour = COLOUR_LIGHT_MAGENTA; break;
    case KIND_FREEZER: colour = COLOUR_WHITE; break;
    case KIND_CLOAKER: colour = COLOUR_BLUE; break;
    default: break;
    }
    PutArenaGlyph(shot.x, shot.y, glyph, colour);
}

// Direction, kind and a step count of 0 were stored with the request. The position is read only
// here, so the shot starts where the head is at launch, not where it was when the item was used.
void LaunchProjectile(int p) {
    Projectile& shot = Match.level.projectile[static_cast<size_t>(p)];
    if (!shot.launchRequested) return;
    shot.launchRequested = false;
    shot.active = true;
    shot.x = Match.worm[p].body[1].x;
    shot.y = Match.worm[p].body[1].y;
}

void AdvanceProjectile(int p, int s) {
    Projectile& shot = Match.level.projectile[static_cast<size_t>(p)];
    if (!shot.active) return;
    if (s > 0) {
        if (!IsHeadOf(p, shot.x, shot.y)) RepairTrail(shot);
        shot.x = static_cast<uint8_t>(shot.x + DIR_DX[shot.direction]);
        shot.y = static_cast<uint8_t>(shot.y + DIR_DY[shot.direction]);
        ++shot.steps;
    }
    const int x = shot.x, y = shot.y;
    if (shot.kind == KIND_BLOCKER) {
        const CellContent ahead =
            ContentOrWall(x + DIR_DX[shot.direction], y + DIR_DY[shot.direction]);
        if (IsWorm(ahead) || IsWallLike(ahead)) shot.steps = BLOCKER_RANGE;
    }
    const CellContent c = ContentOrWall(x, y);
    // A Blocker lands on a free cell, or on the firing worm's own head where it sets off; a worm
    // that has moved onto its cell meanwhile stops it like any other projectile, unwalled.
    if (shot.kind == KIND_BLOCKER && shot.steps == BLOCKER_RANGE &&
        (IsOpenContent(c) || IsHeadOf(p, x, y))) {
        LandBlocker(p);
        return;
    }
    if (IsOpenContent(c)) {
        DrawProjectile(p);
        return;
    }
    if (shot.kind == KIND_SMASHER && IsWallLike(c) && InInterior(x, y)) {
        SmashWall(shot);
        shot.active = false;
        return;
    }
    if (IsWorm(c) && !IsHeadOf(p, x, y)) {
        Hit(shot.kind, c);
    } else if (shot.kind == KIND_ATOMIZER && s > 0) {
        shot.x = static_cast<uint8_t>(shot.x - DIR_DX[shot.direction]);
        shot.y = static_cast<uint8_t>(shot.y - DIR_DY[shot.direction]);
    }
    if (shot.steps == 0) return; // still at the head it sets off from
    if (shot.kind == KIND_ATOMIZER) {
        DrawBlast(shot.x, shot.y, '*');
        Match.level.blast[static_cast<size_t>(p)] = BlastMarker{true, shot.x, shot.y};
    }
    shot.active = false;
}

void TraceLaser(int p) {
    const LaserBeam& beam = Match.level.laser[static_cast<size_t>(p)];
    if (!beam.active) return;
    const uint8_t glyph = beam.direction == DIR_UP || beam.direction == DIR_DOWN
                              ? GLYPH_BEAM_VERTICAL
                              : GLYPH_BEAM_HORIZONTAL;
    int x = beam.x, y = beam.y;
    for (int i = 0; i < LASER_RANGE; ++i) {
        x += DIR_DX[beam.direction];
        y += DIR_DY[beam.direction];
        const CellContent c = ContentOrWall(x, y);
        if (IsWallLike(c)) return;
        if (IsWorm(c)) {
            const Worm& worm = Match.worm[c];
            const Position& tail = worm.body[worm.length];
            // Compared before LoseSegment, which may shorten the worm and so change which entry is
            // its tail.
            const bool atTail = tail.x == x && tail.y == y;
            LoseSegment(c);
            // The beam shows where the tail was; a tail that stayed (immune, entering) is kept.
            if (atTail && !IsWorm(Match.content[x][y])) PutArenaGlyph(x, y, glyph, WORM_COLOUR[p]);
            return;
        }
        PutArenaGlyph(x, y, glyph, WORM_COLOUR[p]);
        // The beam goes on past a bonus, and the cell is now empty, so EraseLaser will blank it.
        if (c == CONTENT_BONUS) ReplaceBonus(x, y);
    }
}

void EraseLaser(int p) {
    LaserBeam& beam = Match.level.laser[static_cast<size_t>(p)];
    if (!beam.active) return;
    int x = beam.x, y = beam.y;
    for (int i = 0; i < LASER_RANGE; ++i) {
        x += DIR_DX[beam.direction];
        y += DIR_DY[beam.direction];
        // The beam may have been drawn on an open entrance in the border, so the whole grid.
        if (!OnGrid(x, y)) break;
        const CellContent c = Match.content[x][y];
        if (c == CONTENT_EMPTY)
            PutArenaGlyph(x, y, ' ', COLOUR_LIGHT_GREY);
        else if (c == CONTENT_TRAP)
            PutArenaGlyph(x, y, GLYPH_SUN, TRAP_COLOUR);
    }
    beam.active = false;
}
