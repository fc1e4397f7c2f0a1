#include "arsenal/devices.h"

#include "console/console.h"
#include "world/bonus.h"
#include "world/cell_drawing.h"
#include "world/match_state.h"
#include "world/message_line.h"

#include <array>

namespace {

// Starts the wave that carries effect toward the head, from the tail.
void StartWave(Worm& worm, uint8_t effect) {
    worm.effectWave = worm.length;
    worm.pendingEffect = effect;
    worm.effectTimer = 0;
}

// The computer player looks at its route again at once: the worm is somewhere else now, or goes
// through walls.
void RestartComputerSnapshot(Worm& worm) {
    worm.distanceNow = 1;
    worm.snapshotTimer = 0;
}

// A cell the head can come out on: free, the bonus or a trap, or, while phasing, a wall too.
bool FitForExit(int x, int y, bool phasing) {
    if (!OnGrid(x, y)) return false;
    const CellContent c = Match.content[x][y];
    return IsOpenContent(c) || (phasing && c == CONTENT_WALL);
}

// The colours of the portal's cycle, frames 1 to 8.
constexpr std::array<int, 9> WORMHOLE_COLOUR = {
    COLOUR_BLACK, COLOUR_LIGHT_CYAN, COLOUR_WHITE, COLOUR_LIGHT_CYAN, COLOUR_LIGHT_BLUE,
    COLOUR_BLUE,  COLOUR_BLACK,      COLOUR_BLUE,  COLOUR_LIGHT_BLUE};
constexpr int WORMHOLE_FRAMES = 8;
// How far around the mirror cell an exit is looked for.
constexpr int WORMHOLE_SEARCH_RINGS = 4;

} // namespace

bool StartBoost(int p) {
    Worm& worm = Match.worm[p];
    worm.bogged = false;
    worm.boostOn = true;
    worm.boostMoves = BOOST_MOVES;
    return true;
}

bool StartAutopilot(int p) {
    Worm& worm = Match.worm[p];
    SetMessage("Autopilot engaged", WORM_COLOUR[p]);
    worm.autopilotTimer = AUTOPILOT_TICKS;
    worm.computerControlled = true;
    return true;
}

void AutopilotCountdown(int p) {
    const int left = Match.worm[p].autopilotTimer;
    if (left <= 0 || left > 90 || left % 10 != 0) return;
    SetTextBackground(0);
    SetTextColor(COLOUR_LIGHT_BLUE);
    WriteXY(21, 46, "   [ ");
    SetTextColor(WORM_COLOUR[p]);
    Write("Autopilot will disengage in: ");
    WriteInt(left / 10);
    SetTextColor(COLOUR_LIGHT_BLUE);
    Write(" ]    ");
    // No other message takes the line while the count-down shows.
    Match.level.message.ticks = 0;
}

bool StartDefrost(int p) {
    Worm& worm = Match.worm[p];
    // The normal wave runs on from where the thaw has got to, a segment a tick.
    if (worm.thawCounter == 0) worm.effectWave = worm.length;
    worm.pendingEffect = EFFECT_NORMAL;
    worm.effectTimer = 0;
    return true;
}

bool StartPhaseshift(int p) {
    Worm& worm = Match.worm[p];
    StartWave(worm, EFFECT_PHASE);
    RestartComputerSnapshot(worm);
    return true;
}

bool StartImmunity(int p) {
    // A running Phaseshift's timer stops with it, so it cannot wear off into the immunity wave.
    StartWave(Match.worm[p], EFFECT_IMMUNE);
    return true;
}

bool OpenWormhole(int p) {
    Worm& worm = Match.worm[p];
    if (worm.wormholeOn || worm.length == 0) return false;
    const Position a = worm.body[1];
    if (!OnGrid(a.x, a.y)) return false;

    const bool phasing = worm.phased;
    const int dx = DIR_DX[worm.direction], dy = DIR_DY[worm.direction];
    // The head must be able to go on from the exit in its direction.
    auto leadsOn = [&](int x, int y) { return FitForExit(x + dx, y + dy, phasing); };

    // The head reflected through the centre of the arena.
    const int mx = ARENA_WIDTH + 1 - a.x, my = ARENA_HEIGHT + 1 - a.y;
    bool found = false;
    int bx = 0, by = 0;
    if (FitForExit(mx, my, phasing) && leadsOn(mx, my)) {
        found = true;
        bx = mx;
        by = my;
    }
    // Else the square rings around it, each from its lower left corner right, up, left and down.
    auto consider = [&](int x, int y) {
        if (found || !InInterior(x, y)) return;
        const CellContent c = Match.content[x][y];
        if (c != CONTENT_EMPTY && c != CONTENT_BONUS && c != CONTENT_TRAP) return;
        if (!leadsOn(x, y)) return;
        found = true;
        bx = x;
        by = y;
    };
    for (int r = 1; r <= WORMHOLE_SEARCH_RINGS && !found; ++r) {
        for (int x = mx - r; x <= mx + r; ++x) consider(x, my + r);
        for (int y = my + r - 1; y >= my - r; --y) consider(mx + r, y);
        for (int x = mx + r - 1; x >= mx - r; --x) consider(x, my - r);
        for (int y = my - r + 1; y <= my + r; ++y) consider(mx - r, y);
    }
    if (!found) return false;

    const Position b{static_cast<uint8_t>(bx), static_cast<uint8_t>(by)};
    const bool onBonus = Match.content[bx][by] == CONTENT_BONUS;
    worm.wormholeOn = true;
    worm.wormholeA = a;
    worm.wormholeB = b;
    for (const Position& end : {a, b}) {
        PutArenaGlyph(end.x, end.y, GLYPH_WORMHOLE, COLOUR_LIGHT_BLUE);
        Match.content[end.x][end.y] = CONTENT_WALL;
    }
    // A bonus the portal covers could never be eaten: it appears elsewhere.
    if (onBonus) PlaceBonus();
    worm.body[1] = b;
    worm.wormholeFrame = 0;
    worm.wormholeSteps = 0;
    RestartComputerSnapshot(worm);
    return true;
}

void AnimateWormhole(int p) {
    Worm& worm = Match.worm[p];
    if (!worm.wormholeOn) return;
    if (++worm.wormholeFrame > WORMHOLE_FRAMES) worm.wormholeFrame = 1;
    const int colour = WORMHOLE_COLOUR[worm.wormholeFrame];
    PutArenaGlyph(worm.wormholeA.x, worm.wormholeA.y, GLYPH_WORMHOLE, colour);
    PutArenaGlyph(worm.wormholeB.x, worm.wormholeB.y, GLYPH_WORMHOLE, colour);
    if (worm.wormholeFrame == WORMHOLE_FRAMES) worm.wormholeFrame = 0;
}
