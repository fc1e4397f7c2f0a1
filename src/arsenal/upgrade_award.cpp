#include "arsenal/upgrade_award.h"

#include "arsenal/item_display.h"
#include "arsenal/kinds.h"
#include "arsenal/selection.h"
#include "console/console.h"
#include "match/level_end.h"
#include "match/match_state.h"
#include "match/message_line.h"
#include "match/play_level.h"

#include <algorithm>
#include <string_view>

namespace {

constexpr int CLEAR_X = 19;
constexpr int CLEAR_Y = 46;
constexpr int CLEAR_WIDTH = 44;
constexpr int FIELD_X = 30;
constexpr int FIELD_Y = 49;
constexpr int FIELD_WIDTH = 22;
constexpr int ROLL_FRAMES = 20;
constexpr int ROLL_STEP_MS = 25;
constexpr int BLINKS = 4;
constexpr int BLINK_OFF_MS = 140;
constexpr int BLINK_ON_MS = 210;
constexpr int AWARD_WAIT_MS = 420;

constexpr std::string_view SPACES = "                                            "; // 44

// After each frame the cursor rests in the bottom right corner, behind a blank.
void ParkCursor() {
    SetTextBackground(0);
    WriteXY(79, 50, " ");
}

// The award text of kind k centred in the 22-character field.
void ShowText(int k, int colour) {
    const std::string_view text = ARSENAL_TABLE[k].upgradeText;
    const size_t before = (FIELD_WIDTH - text.size()) / 2;
    SetTextBackground(0);
    SetTextColor(colour);
    GotoXY(FIELD_X, FIELD_Y);
    Write(SPACES.substr(0, before));
    Write(text);
    Write(SPACES.substr(0, FIELD_WIDTH - before - text.size()));
}

void HideText() {
    SetTextBackground(0);
    WriteXY(FIELD_X, FIELD_Y, SPACES.substr(0, FIELD_WIDTH));
}

// One look at the keyboard per frame: Esc asks whether to quit, anything else is dropped.
// True when the quit was confirmed.
bool QuitAsked() {
    if (!KeyPressed()) return false;
    const uint8_t key = ReadKey();
    if (key == 0) {
        ReadKey(); // an extended key's scan code
        return false;
    }
    if (key != KEY_ESC) return false;
    ConfirmQuit();
    if (Match.quitRequested) return true;
    RedrawWorms(false);
    return false;
}

// A frame: drawn, the cursor parked, the keyboard looked at, then its wait.
bool Frame(int ms) {
    ParkCursor();
    if (QuitAsked()) return true;
    Delay(ms);
    return false;
}

} // namespace

void AddAward(int p, int kind) {
    uint8_t& count = Match.arsenal[static_cast<size_t>(p)].count[static_cast<size_t>(kind)];
    const int cap = KindCap(kind);
    count = static_cast<uint8_t>(std::min(count + ARSENAL_TABLE[kind].upgradeAmount, cap));
}

void AwardRandomUpgrade(int w) {
    const int p = SideOf(w);
    const int colour = p == 1 ? COLOUR_LIGHT_CYAN : COLOUR_LIGHT_GREEN;
    const uint64_t intoTick = HoldTickClock();
    SetTextBackground(0);
    WriteXY(CLEAR_X, CLEAR_Y, SPACES.substr(0, CLEAR_WIDTH));

    // Twenty steps on from a random kind lands on that kind again: each has the same chance.
    int k = 1 + Random(ARSENAL_KINDS);
    for (int step = 1; step <= ROLL_FRAMES; ++step) {
        k = k % ARSENAL_KINDS + 1;
        ShowText(k, colour);
        if (Frame(ROLL_STEP_MS * step)) return;
    }
    for (int blink = 0; blink < BLINKS; ++blink) {
        HideText();
        if (Frame(BLINK_OFF_MS)) return;
        ShowText(k, colour);
        if (Frame(BLINK_ON_MS)) return;
    }
    Delay(AWARD_WAIT_MS);

    Arsenal& a = Match.arsenal[static_cast<size_t>(p)];
    const bool noneSelected = a.count[a.selected] == 0;
    AddAward(p, k);
    if (noneSelected) SelectNextItem(p);
    DrawItemDisplay(p);
    const MessageLine& message = Match.level.message;
    if (message.ticks > 0) ShowMessageLine(message.text, message.colour);
    ResumeTickClock(intoTick);
}
