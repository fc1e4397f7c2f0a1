#include "world/worms.h"

#include "console/console.h"
#include "world/cell_drawing.h"

#include <algorithm>

namespace {

constexpr int BLINKING_BLACK = 16;

// A worm with segments on the arena, to be repainted: a player's worm in the match with at least
// one segment (a start length of 1, or a worm shot down to its head, is repainted like any other),
// or a buddyworm in the arena.
bool OnArena(WormId w) {
    const Worm& worm = Match.worm[w];
    if (w == 1) return worm.length >= 1;
    if (w == 2) return TwoPlayers() && worm.length >= 1;
    return worm.active;
}

void PutSegment(const Worm& worm, int i, int colour, bool head) {
    const Position at = worm.body[i];
    if (at == PARKED || !OnGrid(at.x, at.y)) return;
    SetTextColor(colour);
    GotoXY(at.x, at.y);
    Write(static_cast<char>(head ? GLYPH_WORM_HEAD : GLYPH_WORM_BODY));
}

} // namespace

bool IsWormholeFarEnd(int w, const Position& p) {
    const Worm& worm = Match.worm[w];
    return IsPlayerWorm(w) && worm.wormholeOn && p == worm.wormholeB;
}

uint8_t WormColour(int w, bool withFrozen) {
    const Worm& worm = Match.worm[w];
    uint8_t colour = WORM_COLOUR[w];
    if (withFrozen && worm.frozen) colour = COLOUR_WHITE;
    if (IsPlayerWorm(w) && worm.immune) colour = COLOUR_LIGHT_MAGENTA;
    if (IsPlayerWorm(w) && worm.phased) colour = COLOUR_LIGHT_BLUE;
    return colour;
}

uint8_t EffectColour(int effect, int w) {
    switch (effect) {
    case EFFECT_FREEZE: return 15;
    case EFFECT_PHASE: return 9;
    case EFFECT_IMMUNE: return 13;
    default: return WORM_COLOUR[w];
    }
}

void DrawWormSegment(int w, int i, int colour, bool blank) {
    const Worm& worm = Match.worm[w];
    const Position& p = worm.body[i];
    if (p == PARKED || IsWormholeFarEnd(w, p)) return;
    uint8_t glyph = blank ? ' ' : (i == 1 ? GLYPH_WORM_HEAD : GLYPH_WORM_BODY);
    PutArenaGlyph(p.x, p.y, glyph, colour);
}

void RedrawWorms(bool reveal) {
    SetTextBackground(COLOUR_BLACK);
    for (WormId w = 1; w <= WORM_COUNT; ++w) {
        if (!OnArena(w)) continue;
        const Worm& worm = Match.worm[w];
        const bool farEndHidden = w <= 2 && worm.wormholeOn;
        const auto skipped = [&](int i) { return farEndHidden && worm.body[i] == worm.wormholeB; };

        if (!worm.cloaked) {
            const int colour = WormColour(w, true);
            for (int i = 1; i <= worm.length; ++i)
                if (!skipped(i)) PutSegment(worm, i, colour, i == 1);
        }

        const bool waveRunning = worm.pendingEffect != EFFECT_NONE;
        const bool thawRunning = worm.thawCounter != 0;
        if (waveRunning || thawRunning) {
            int colour = WORM_COLOUR[w];
            if (worm.pendingEffect == EFFECT_CLOAK)
                colour = BLINKING_BLACK;
            else if (waveRunning)
                colour = EffectColour(worm.pendingEffect, w);
            for (int i = worm.length; i >= worm.effectWave + 1 && i >= 1; --i)
                if (!skipped(i)) PutSegment(worm, i, colour, false);
        }

        if (!reveal) continue;
        const bool cloakWave = worm.pendingEffect == EFFECT_CLOAK;
        if (cloakWave || (worm.cloaked && !waveRunning)) {
            const int from = worm.effectWave == 0 ? 1 : worm.effectWave;
            for (int i = worm.length; i >= from; --i) PutSegment(worm, i, COLOUR_DARK_GREY, i == 1);
        } else if (worm.cloaked && waveRunning) {
            for (int i = std::min<int>(worm.effectWave, worm.length); i >= 1; --i)
                PutSegment(worm, i, COLOUR_DARK_GREY, i == 1);
        }
    }
}

void RemoveBuddyworm(int w) {
    Worm& worm = Match.worm[w];
    worm.active = false;
    for (int i = 1; i <= worm.length; ++i) {
        const Position& p = worm.body[i];
        if (p == PARKED || !OnGrid(p.x, p.y)) continue;
        PutArenaGlyph(p.x, p.y, ' ', COLOUR_LIGHT_GREY);
        Match.content[p.x][p.y] = CONTENT_EMPTY;
    }
    worm.body[1] = PARKED;
    worm.growth = 8;
}
