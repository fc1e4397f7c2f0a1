#include "arsenal/buddyworm.h"

#include "console/console.h"
#include "world/match_state.h"

#include <array>

namespace {

// The glyphs that cap the posts of an opened entrance: player 1's left wall has its opening
// between a corner up and a corner down on the right, player 2's the mirror image.
constexpr uint8_t GLYPH_UP_LEFT_CORNER = 188;    // the post above player 1's entrance
constexpr uint8_t GLYPH_DOWN_LEFT_CORNER = 187;  // the post below it
constexpr uint8_t GLYPH_UP_RIGHT_CORNER = 200;   // the post above player 2's entrance
constexpr uint8_t GLYPH_DOWN_RIGHT_CORNER = 201; // the post below it

// The caps of the posts above and below each side's entrance while a buddyworm comes in.
struct EntrancePosts {
    uint8_t aboveGlyph;
    uint8_t belowGlyph;
};

constexpr std::array<EntrancePosts, 3> POSTS = {{
    {},
    {GLYPH_UP_LEFT_CORNER, GLYPH_DOWN_LEFT_CORNER},
    {GLYPH_UP_RIGHT_CORNER, GLYPH_DOWN_RIGHT_CORNER},
}};

// A glyph in the colour of the arena's own cell there, drawn on the screen only. The posts' caps
// are not kept in the arena, so closing the entrance draws the picture of the level again.
void DrawInCellColour(int x, int y, uint8_t glyph) {
    const ArenaCell& cell = Match.arena[x][y];
    SetTextColor((cell.attr & 15) | ((cell.attr & 0x80) ? 16 : 0));
    SetTextBackground((cell.attr >> 4) & 7);
    GotoXY(x, y);
    Write(static_cast<char>(glyph));
    SetTextBackground(0);
}

} // namespace

bool LaunchBuddyworm(int p) {
    const Entrance& side = ENTRANCE[static_cast<size_t>(p)];
    const EntrancePosts& posts = POSTS[static_cast<size_t>(p)];
    const int x = side.cell.x, y = side.cell.y;

    // The entrance opens: both posts capped, the entrance cell blank and free.
    DrawInCellColour(x, y - 1, posts.aboveGlyph);
    DrawInCellColour(x, y, ' ');
    Match.arena[x][y].glyph = ' ';
    Match.content[x][y] = CONTENT_EMPTY;
    DrawInCellColour(x, y + 1, posts.belowGlyph);

    // A fresh buddyworm outside the entrance: whatever the last one suffered is gone with it.
    Worm& buddy = Match.worm[p + 2];
    buddy.direction = side.inward;
    buddy.body[1] = side.outside;
    buddy.active = true;
    buddy.lifeTimer = BUDDYWORM_LIFE;
    buddy.bogged = false;
    buddy.bogTimer = 0;
    buddy.frozen = false;
    buddy.cloaked = false;
    buddy.pendingEffect = EFFECT_NONE;
    buddy.effectTimer = 0;
    buddy.effectWave = 0;
    buddy.thawCounter = 0;
    buddy.growth = 0;
    buddy.length = 0;
    buddy.status = WORM_ALIVE;
    return true;
}
