#include "match/movement.h"

#include "arsenal/selection.h"
#include "arsenal/traps.h"
#include "arsenal/use_item.h"
#include "computer/route_maps.h"
#include "computer/steering.h"
#include "console/console.h"
#include "console/widgets.h"
#include "world/cell_drawing.h"
#include "world/match_state.h"
#include "world/message_line.h"
#include "world/worms.h"

namespace {

bool IsParked(const Position& p) {
    return p == PARKED;
}

bool FullyGrown(int w) {
    const Worm& worm = Match.worm[w];
    return IsPlayerWorm(w) ? worm.growth > Match.settings.startLength : worm.growth > 6;
}

// Worm w's segments from its tail down to the wave's front, in the colour of the pending effect.
void DrawWave(int w) {
    const Worm& worm = Match.worm[w];
    int colour = EffectColour(worm.pendingEffect, w);
    bool blank = worm.pendingEffect == EFFECT_CLOAK;
    int front = worm.effectWave < 1 ? 1 : worm.effectWave;
    for (int i = worm.length; i >= front; --i) DrawWormSegment(w, i, colour, blank);
}

// The effect the wave carried takes hold as it reaches the head.
void WaveArrives(int w) {
    Worm& worm = Match.worm[w];
    switch (worm.pendingEffect) {
    case EFFECT_NORMAL:
        worm.cloaked = worm.frozen = worm.immune = worm.phased = false;
        worm.thawCounter = 0;
        break;
    case EFFECT_FREEZE:
        worm.frozen = true;
        worm.thawCounter = 1;
        worm.effectWave = static_cast<uint8_t>(worm.length + 1);
        worm.effectTimer = 50;
        worm.cloaked = worm.boostOn = worm.phased = false;
        if (IsPlayerWorm(w)) Match.queue[w] = CommandQueue{};
        break;
    case EFFECT_CLOAK:
        worm.cloaked = true;
        worm.effectTimer = 400;
        worm.frozen = worm.immune = worm.phased = false;
        worm.thawCounter = 0;
        break;
    case EFFECT_PHASE:
        worm.phased = true;
        worm.effectTimer = 250;
        worm.immune = false;
        worm.thawCounter = 0;
        // Walls no longer stop the worm: its route map starts again with every cell counted as
        // numbered by the fill before, so the new fill runs through the walls too.
        if (IsPlayerWorm(w)) RestartMapForPhasing(w);
        break;
    case EFFECT_IMMUNE:
        worm.immune = true;
        worm.effectTimer = 250;
        worm.phased = false;
        worm.thawCounter = 0;
        break;
    default: break;
    }
    worm.pendingEffect = EFFECT_NONE;
}

// A cell next to the head that a Shield stop can leave through.
bool ShieldExitOpen(int w, int x, int y, CellContent self) {
    if (!OnGrid(x, y)) return false;
    CellContent c = Match.content[x][y];
    if (c == self || c == CONTENT_PHASED_1 || c == CONTENT_PHASED_2) return false;
    if (c == CONTENT_WALL && !Match.worm[w].phased) return false;
    // The other player's worm closes the cell only while its own head is boxed in.
    int other = w == 1 ? 2 : 1;
    return !(c == other && IsBoxedIn(other));
}

// The worm met an obstacle: a Shield stops it when a way out is left, else it crashes. The head
// stays at h either way.
void HandleObstacle(int w, const Position& h) {
    Worm& worm = Match.worm[w];
    if (IsPlayerWorm(w) && Match.arsenal[w].count[KIND_SHIELD] > 0) {
        auto self = static_cast<CellContent>(w);
        bool open = ShieldExitOpen(w, h.x, h.y - 1, self) ||
                    ShieldExitOpen(w, h.x, h.y + 1, self) ||
                    ShieldExitOpen(w, h.x - 1, h.y, self) || ShieldExitOpen(w, h.x + 1, h.y, self);
        if (open) {
            --Match.arsenal[w].count[KIND_SHIELD];
            worm.haltedByShield = true;
            Match.queue[w] = CommandQueue{};
            SetMessage("Shield used", WORM_COLOUR[w]);
            if (worm.wormholeOn) --worm.wormholeSteps;
            return;
        }
    }
    worm.status = WORM_CRASHED;
    if (IsPlayerWorm(w)) {
        Match.level.levelOver = true;
    } else {
        RemoveBuddyworm(w);
        SetMessage("Buddyworm crashed", w == 3 ? COLOUR_LIGHT_CYAN : COLOUR_LIGHT_GREEN);
    }
}

// Entrance closing: player 1's behind worms 1 and 3, player 2's behind worms 2 and 4, once the
// cell is free again.
void CloseEntranceBehind(int w) {
    int side = SideOf(w);
    int buddy = side + 2;
    if (IsPlayerWorm(w) && Match.worm[buddy].active && !FullyGrown(buddy)) return;
    int x = ENTRANCE[side].cell.x;
    int y = ENTRANCE[side].cell.y;
    if (Match.content[x][y] != CONTENT_EMPTY) return;
    Match.arena[x][y].glyph = Match.level.entranceGlyph[side];
    Match.content[x][y] = CONTENT_WALL;
    for (int row = y - 1; row <= y + 1; ++row) DrawArenaCellAt(x, row);
}

// The old tail cell t after a move: a blank (or the trap lying under it), or the wall a phasing
// worm's tail has left.
void ClearTailCell(const Position& t) {
    if (!OnGrid(t.x, t.y)) return;
    if (Match.arena[t.x][t.y].glyph == ' ') {
        RepairFreeCell(t.x, t.y);
        if (Match.content[t.x][t.y] != CONTENT_TRAP) Match.content[t.x][t.y] = CONTENT_EMPTY;
    } else {
        DrawArenaCellAt(t.x, t.y);
        Match.content[t.x][t.y] = CONTENT_WALL;
    }
}

} // namespace

bool TurnsIntoNeck(int w, int d) {
    const Worm& worm = Match.worm[w];
    // A worm of one segment has no neck: its second slot is parked or stale.
    if (worm.length < 2) return false;
    const Position& head = worm.body[1];
    const Position& neck = worm.body[2];
    switch (d) {
    case DIR_UP: return neck.y == head.y - 1;
    case DIR_LEFT: return neck.x == head.x - 1;
    case DIR_DOWN: return neck.y == head.y + 1;
    case DIR_RIGHT: return neck.x == head.x + 1;
    default: return false;
    }
}

void ApplyCommand(int p) {
    CommandQueue& q = Match.queue[p];
    if (q.count == 0) return;
    uint8_t command = q.commands[1];
    Worm& worm = Match.worm[p];
    if (command >= DIR_UP && command <= DIR_RIGHT) {
        // A turn into the neck is dropped rather than kept waiting: a reversal never becomes
        // valid while it sits first in the queue, and it would hold back every later command.
        if (!TurnsIntoNeck(p, command)) {
            worm.direction = command;
            worm.haltedByShield = false;
            worm.turnAllowed = true;
        }
    } else if (command == CMD_USE) {
        UseItem(p);
    } else if (command == CMD_NEXT_ITEM) {
        SelectNextItem(p);
    } else if (command == CMD_PREV_ITEM) {
        SelectPreviousItem(p);
    }
    PopCommand(q);
}

void MoveWorm(int w) {
    Worm& worm = Match.worm[w];
    const bool player = IsPlayerWorm(w);
    const int startLength = Match.settings.startLength;

    if (worm.movesSinceBonus < worm.bonusNoticeDelay) ++worm.movesSinceBonus;

    // Wormhole: once every segment has come through, both ends close.
    if (player && worm.wormholeOn) {
        if (worm.length <= worm.wormholeSteps) {
            for (const Position& end : {worm.wormholeA, worm.wormholeB}) {
                if (!OnGrid(end.x, end.y)) continue;
                DrawArenaCellAt(end.x, end.y);
                Match.content[end.x][end.y] =
                    Match.arena[end.x][end.y].glyph == ' ' ? CONTENT_EMPTY : CONTENT_WALL;
                // A trap the portal covered lies there again.
                RestoreTrapAt(end.x, end.y);
            }
            worm.wormholeOn = false;
        }
        ++worm.wormholeSteps;
    }

    // Growth while entering: one segment per move up to the start length (6 for a buddyworm).
    // First aid eaten on the way in may already have filled the body: it grows no further.
    if (player) {
        if (worm.growth <= startLength) {
            if (worm.growth < startLength && worm.length < MAX_WORM_LENGTH) ++worm.length;
            ++worm.growth;
            ShowLength(w, worm.length);
        }
        if (worm.growth == startLength + 1) ++worm.growth;
    } else {
        if (worm.growth < 7) {
            if (worm.growth < 6) ++worm.length;
            ++worm.growth;
        }
        if (worm.growth == 7) ++worm.growth;
    }

    const Position tail = worm.body[worm.length];
    const Position h = worm.body[1];
    // The move right after the wormhole put the head at its far end: the head stays there.
    const bool afterWormhole = player && worm.wormholeOn && worm.wormholeSteps == 1;
    Position n = h;
    if (!afterWormhole) {
        n.x = static_cast<uint8_t>(h.x + DIR_DX[worm.direction]);
        n.y = static_cast<uint8_t>(h.y + DIR_DY[worm.direction]);
    }

    const CellContent at = ContentOrWall(n.x, n.y);
    bool obstacle = false;
    if (player && worm.phased) {
        bool worm_or_phased =
            (at >= 1 && at <= 4) || at == CONTENT_PHASED_1 || at == CONTENT_PHASED_2;
        int lastRow = afterWormhole ? ARENA_HEIGHT : ARENA_HEIGHT - 1;
        bool inside = n.x >= 2 && n.x <= ARENA_WIDTH - 1 && n.y >= 2 && n.y <= lastRow;
        obstacle = worm_or_phased || !inside;
    } else {
        obstacle = !afterWormhole && ((at >= 1 && at <= CONTENT_WALL) || at == CONTENT_PHASED_1 ||
                                      at == CONTENT_PHASED_2);
    }
    if (obstacle) HandleObstacle(w, h);

    const bool moves = player ? worm.status == WORM_ALIVE && !worm.haltedByShield : worm.active;
    if (moves) {
        for (int i = worm.length; i >= 3; --i) worm.body[i] = worm.body[i - 1];
        if (worm.length >= 2) worm.body[2] = h;
        worm.body[1] = n;

        // A trap under the new head goes off before the head takes the cell; its blast may
        // leave the worm without segments, and a worm that died there takes no cell.
        if (at == CONTENT_TRAP) ExplodeTrap(n.x, n.y);
        const bool stillThere = player ? worm.status == WORM_ALIVE : worm.active;

        int colour = WormColour(w, false);
        bool blank = worm.cloaked;
        if (stillThere && (!player || !IsWormholeFarEnd(w, n)))
            PutArenaGlyph(n.x, n.y, blank ? ' ' : GLYPH_WORM_HEAD, colour);
        if (stillThere && worm.length > 1 && (!player || !IsWormholeFarEnd(w, worm.body[2])))
            PutArenaGlyph(worm.body[2].x, worm.body[2].y, blank ? ' ' : GLYPH_WORM_BODY, colour);

        if (at == CONTENT_BONUS) Match.bonus.taker = static_cast<uint8_t>(w);

        if (stillThere && OnGrid(n.x, n.y)) {
            CellContent entered = static_cast<CellContent>(w);
            if (Match.content[n.x][n.y] == CONTENT_WALL)
                entered = w == 1 ? CONTENT_PHASED_1 : CONTENT_PHASED_2;
            Match.content[n.x][n.y] = entered;
        }

        if (FullyGrown(w)) {
            bool tailLeaves = !IsParked(tail) &&
                              (!player || !worm.wormholeOn || worm.wormholeSteps < worm.length);
            if (tailLeaves) ClearTailCell(tail);
            CloseEntranceBehind(w);
        }
    }

    // Traps near the head may go off now.
    CheckTrapsNear(worm.body[1].x, worm.body[1].y);
}

void EffectWaveStep(int w) {
    Worm& worm = Match.worm[w];

    // The running effect wears off: the normal wave starts from the tail.
    if (worm.effectTimer > 0 && worm.thawCounter == 0) {
        if (worm.effectTimer == 1) {
            worm.pendingEffect = EFFECT_NORMAL;
            worm.effectWave = worm.length;
        }
        --worm.effectTimer;
    }

    // Thawing: one segment from the tail up every 3 x length - 1 ticks.
    if (worm.thawCounter != 0 && worm.pendingEffect == EFFECT_NONE) {
        ++worm.thawCounter;
        if (worm.thawCounter >= 3 * worm.length) {
            worm.thawCounter = 1;
            if (worm.effectWave >= 1 && worm.effectWave <= worm.length)
                DrawWormSegment(w, worm.effectWave, WormColour(w, false), false);
            if (worm.effectWave > 0) --worm.effectWave;
            if (worm.effectWave == 0) {
                worm.thawCounter = 0;
                worm.frozen = false;
            }
        }
    }

    // The wave runs from the tail to the head, one segment a tick.
    if (worm.pendingEffect != EFFECT_NONE) {
        DrawWave(w);
        bool reachedHead = worm.effectWave <= 1;
        if (worm.effectWave > 0) --worm.effectWave;
        if (reachedHead) WaveArrives(w);
    }
}

void DrawBoostedWaves() {
    int players = Match.settings.players;
    for (int p = 1; p <= players; ++p) {
        const Worm& worm = Match.worm[p];
        if (worm.boostOn && worm.pendingEffect != EFFECT_NONE) DrawWave(p);
    }
}
