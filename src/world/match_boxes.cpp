#include "world/match_boxes.h"

#include "console/widgets.h"
#include "world/bonus.h"
#include "world/match_state.h"
#include "world/worms.h"

void BoxText(int x, int y, int colour, std::string_view text) {
    SetTextColor(colour);
    SetTextBackground(BOX_BG);
    WriteXY(x, y, text);
}

uint64_t HoldTickClock() {
    const LevelState& level = Match.level;
    const uint64_t now = Milliseconds();
    return level.tickClockRunning && now > level.tickStartMs ? now - level.tickStartMs : 0;
}

void ResumeTickClock(uint64_t intoTick) {
    LevelState& level = Match.level;
    if (level.tickClockRunning) level.tickStartMs = Milliseconds() - intoTick;
}

void ConfirmQuit() {
    const uint64_t intoTick = HoldTickClock();
    MessageBox(30, 19, 50, 25, BOX_FG, BOX_BG, BOX_STEP_MS);
    BoxText(32, 21, COLOUR_WHITE, "Really quit game?");
    if (ChooseYesNo(37, 23, BOX_BG)) {
        Match.quitRequested = true;
        SetTextBackground(COLOUR_BLACK);
        return;
    }
    SetTextBackground(COLOUR_BLACK);
    for (int y = 19; y <= 25; ++y)
        for (int x = 30; x <= 50; ++x) {
            GotoXY(x, y);
            if (Match.content[x][y] == CONTENT_TRAP) {
                SetTextColor(COLOUR_RED);
                Write(static_cast<char>(GLYPH_SUN));
            } else {
                const ArenaCell& cell = Match.arena[x][y];
                SetTextColor((cell.attr & 0x0F) | ((cell.attr & 0x80) ? 16 : 0));
                SetTextBackground((cell.attr >> 4) & 7);
                Write(static_cast<char>(cell.glyph));
            }
        }
    SetTextBackground(COLOUR_BLACK);
    RedrawWorms(false);
    RedrawBonus();
    SetTextBackground(COLOUR_BLACK);
    ResumeTickClock(intoTick);
}
