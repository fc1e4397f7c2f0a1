#include "arsenal/damage.h"

#include "console/widgets.h"
#include "world/cell_drawing.h"
#include "world/match_state.h"
#include "world/message_line.h"
#include "world/worms.h"

// The comparison is strict: a buddyworm with growth 6 is still entering, with 7 it is in.
bool FinishedEntering(int w) {
    const Worm& worm = Match.worm[w];
    return w <= 2 ? worm.growth > Match.settings.startLength : worm.growth > 6;
}

void RemoveTailSegment(int w) {
    Worm& worm = Match.worm[w];
    if (worm.length == 0) return;
    Position& tail = worm.body[worm.length];
    // A parked tail has no cell to repair, but the length still drops.
    if (tail != PARKED && OnGrid(tail.x, tail.y)) {
        CellContent& c = Match.content[tail.x][tail.y];
        if (c == CONTENT_PHASED_1 || c == CONTENT_PHASED_2 || c == CONTENT_WALL) {
            c = CONTENT_WALL;
            DrawArenaCellAt(tail.x, tail.y);
        } else if (c == CONTENT_TRAP) {
            // A trap left under the tail stays armed and shows again.
            PutArenaGlyph(tail.x, tail.y, GLYPH_SUN, TRAP_COLOUR);
        } else {
            c = CONTENT_EMPTY;
            if (Match.arena[tail.x][tail.y].glyph == ' ')
                PutArenaGlyph(tail.x, tail.y, ' ', COLOUR_LIGHT_GREY);
            else
                DrawArenaCellAt(tail.x, tail.y);
        }
    }
    tail = PARKED;
    --worm.length;
    if (worm.length == 0) {
        worm.status = WORM_DIED;
        if (w <= 2) {
            Match.level.levelOver = true;
        } else {
            RemoveBuddyworm(w);
            SetMessage("Buddyworm died", w == 3 ? COLOUR_LIGHT_CYAN : COLOUR_LIGHT_GREEN);
        }
    }
    // If the wave stood at 8 and the length fell from 8 to 7, the wave becomes 7.
    if (worm.thawCounter > 0 && worm.length < worm.effectWave) worm.effectWave = worm.length;
}

void LoseSegment(int w) {
    const Worm& worm = Match.worm[w];
    if (!FinishedEntering(w) || worm.immune) return;
    RemoveTailSegment(w);
    if (w <= 2) {
        SetTextBackground(0);
        ShowLength(w, worm.length);
    }
}
