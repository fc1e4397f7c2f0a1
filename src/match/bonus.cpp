#include "match/bonus.h"

#include "console/console.h"
#include "console/widgets.h"
#include "match/match_state.h"

#include <algorithm>
#include <array>
#include <limits>
#include <string_view>

namespace {

constexpr uint8_t GLYPH_BAR_VERTICAL = 179;
constexpr uint8_t GLYPH_BAR_HORIZONTAL = 196;
constexpr int NORMAL_LABEL_COLOUR = 15;

// The rotating bar of the random upgrade, and the colour cycles of the player bonuses and first
// aid, frame 1 first.
constexpr std::array<uint8_t, 4> UPGRADE_FRAMES = {'/', GLYPH_BAR_HORIZONTAL, '\\',
                                                   GLYPH_BAR_VERTICAL};
constexpr std::array<uint8_t, 5> PLAYER2_COLOURS = {15, 10, 10, 2, 10};
constexpr std::array<uint8_t, 5> PLAYER1_COLOURS = {15, 11, 11, 3, 11};
constexpr std::array<uint8_t, 5> FIRST_AID_COLOURS = {13, 12, 12, 5, 12};

int FrameCount(int kind) {
    switch (kind) {
    case BONUS_RANDOM_UPGRADE: return static_cast<int>(UPGRADE_FRAMES.size());
    case BONUS_PLAYER2:
    case BONUS_PLAYER1:
    case BONUS_FIRST_AID: return 5;
    default: return 1;
    }
}

void PutGlyph(int x, int y, uint8_t glyph, int colour) {
    SetTextColor(colour);
    SetTextBackground(COLOUR_BLACK);
    GotoXY(x, y);
    Write(static_cast<char>(glyph));
}

// Frame `phase` (1-based, within the kind's cycle) of a bonus.
void DrawFrame(int x, int y, int kind, int phase) {
    switch (kind) {
    case BONUS_RANDOM_UPGRADE: PutGlyph(x, y, UPGRADE_FRAMES[phase - 1], COLOUR_LIGHT_GREY); break;
    case BONUS_PLAYER2: PutGlyph(x, y, GLYPH_DIAMOND, PLAYER2_COLOURS[phase - 1]); break;
    case BONUS_PLAYER1: PutGlyph(x, y, GLYPH_DIAMOND, PLAYER1_COLOURS[phase - 1]); break;
    case BONUS_FIRST_AID: PutGlyph(x, y, GLYPH_HEART, FIRST_AID_COLOURS[phase - 1]); break;
    default: PutGlyph(x, y, GLYPH_DIAMOND, kind); break;
    }
}

std::string_view LabelOf(int kind) {
    switch (kind) {
    case BONUS_RANDOM_UPGRADE: return "    Random upgrade    ";
    case BONUS_PLAYER2: return "    Player 2 bonus    ";
    case BONUS_PLAYER1: return "    Player 1 bonus    ";
    case BONUS_FIRST_AID: return "      First aid       ";
    default: return "     Normal bonus     ";
    }
}

// A new bonus restarts the computer player's chase: move counts, notice delays and route maps.
void RestartBonusChase() {
    const MatchSettings& settings = Match.settings;
    for (WormId w = 1; w <= WORM_COUNT; ++w) Match.worm[w].movesSinceBonus = 0;
    for (WormId w = 1; w <= 2; ++w) {
        Worm& worm = Match.worm[w];
        if (!worm.computerControlled) continue;
        const bool onAutopilot = worm.autopilotTimer > 0;
        if (!onAutopilot && settings.difficulty != SKILL_HARD &&
            Match.level.fill[w].target == TARGET_BONUS)
            worm.bonusNoticeDelay = settings.difficulty == SKILL_EASY ? 12 : 5;
        else
            worm.bonusNoticeDelay = 0;
    }
    for (int m = 1; m <= ROUTE_MAPS; ++m) {
        Match.level.fill[m].count = 0;
        if (!Match.work) continue;
        for (auto& column : RouteMap(m))
            for (DistanceCell& cell : column) cell.distance = UNREACHED;
    }
}

// Draws candidates until one is accepted; see the kind rules in PlaceBonus.
uint8_t ChooseBonusKind() {
    BonusState& bonus = Match.bonus;
    const bool shopOn = Match.settings.shopOn;
    const bool twoPlayers = Match.settings.players == 2;
    for (;;) {
        const int cand = shopOn ? Random(14) + 1 : Random(15) + 1;
        const bool special = cand == 7 || cand == 10 || cand == 11 || cand == 12 || cand == 15;
        if (!special) {
            if (cand != 8) return static_cast<uint8_t>(cand);
            continue;
        }
        const int coin = Random(2);
        bool accepted = (coin == 1 && cand != 7) ||
                        (coin == 1 && cand == 7 && bonus.sinceUpgrade == 10) ||
                        (!shopOn && (cand == 7 || cand == 15));
        if (cand == BONUS_PLAYER2 && !twoPlayers) accepted = false;
        if (!accepted) continue;
        int kind = cand == 15 ? BONUS_RANDOM_UPGRADE : cand;
        if (kind == BONUS_PLAYER2 && bonus.lastPlayerBonus == BONUS_PLAYER2)
            kind = BONUS_PLAYER1;
        else if (kind == BONUS_PLAYER1 && bonus.lastPlayerBonus == BONUS_PLAYER1 && twoPlayers)
            kind = BONUS_PLAYER2;
        if (kind == BONUS_PLAYER1 || kind == BONUS_PLAYER2)
            bonus.lastPlayerBonus = static_cast<uint8_t>(kind);
        return static_cast<uint8_t>(kind);
    }
}

} // namespace

void AddLevelPoints(int player, int level, int points) {
    int16_t& score = Match.scores.levelScore[player][level];
    score =
        static_cast<int16_t>(std::clamp(score + points, int{std::numeric_limits<int16_t>::min()},
                                        int{std::numeric_limits<int16_t>::max()}));
}

bool IsSpecialBonus(int kind) {
    return kind == BONUS_RANDOM_UPGRADE || kind == BONUS_PLAYER2 || kind == BONUS_PLAYER1 ||
           kind == BONUS_FIRST_AID;
}

void PlaceBonus() {
    RestartBonusChase();

    // The free cells inside the border, column by column.
    static std::array<Position, ARENA_CELLS> freeCells;
    int n = 0;
    for (int x = 2; x <= ARENA_WIDTH - 1; ++x)
        for (int y = 2; y <= ARENA_HEIGHT - 1; ++y)
            if (Match.content[x][y] == CONTENT_EMPTY)
                freeCells[n++] = Position{static_cast<uint8_t>(x), static_cast<uint8_t>(y)};

    BonusState& bonus = Match.bonus;
    if (n == 0) {
        // No bonus lies in the arena now: the kind is cleared too, so that the eaten bonus's
        // animation is not drawn at (2, 2) over whatever fills that cell.
        bonus.x = 2;
        bonus.y = 2;
        bonus.kind = 0;
        return;
    }
    if (bonus.sinceUpgrade < 10) ++bonus.sinceUpgrade;
    bonus.kind = ChooseBonusKind();

    const Position cell = freeCells[Random(n)];
    Match.content[cell.x][cell.y] = CONTENT_BONUS;
    bonus.x = cell.x;
    bonus.y = cell.y;

    if (bonus.kind == BONUS_RANDOM_UPGRADE) bonus.sinceUpgrade = 0;
    if (IsSpecialBonus(bonus.kind)) bonus.animPhase = 1;
    DrawBonus(bonus.kind, bonus.x, bonus.y);
}

void DrawBonus(int kind, int x, int y) {
    uint8_t glyph = GLYPH_DIAMOND;
    if (kind == BONUS_RANDOM_UPGRADE) glyph = GLYPH_BAR_VERTICAL;
    if (kind == BONUS_FIRST_AID) glyph = GLYPH_HEART;
    PutGlyph(x, y, glyph, kind);
    SetTextColor(IsSpecialBonus(kind) ? kind : NORMAL_LABEL_COLOUR);
    WriteXY(BONUS_LABEL_X, BONUS_LABEL_Y, LabelOf(kind));
}

int AnimateBonus(int x, int y, int kind, int phase) {
    const int frames = FrameCount(kind);
    if (frames == 1) {
        DrawFrame(x, y, kind, 1);
        return phase;
    }
    if (phase < 1 || phase > frames) phase = 1;
    DrawFrame(x, y, kind, phase);
    return phase % frames + 1;
}

void RedrawBonus() {
    const BonusState& bonus = Match.bonus;
    if (bonus.x == 0 || !OnGrid(bonus.x, bonus.y) ||
        Match.content[bonus.x][bonus.y] != CONTENT_BONUS)
        return;
    // The phase names the frame to draw next; the one on screen is the frame before it, and a
    // bonus just placed shows the last frame of its cycle, which is how DrawBonus draws it.
    const int frames = FrameCount(bonus.kind);
    int shown = bonus.animPhase - 1;
    if (shown < 1 || shown > frames) shown = frames;
    DrawFrame(bonus.x, bonus.y, bonus.kind, frames == 1 ? 1 : shown);
}

void TakeBonus(int w) {
    const int side = SideOf(w);
    const int levelNo = Match.levelNo;
    switch (Match.bonus.kind) {
    case BONUS_PLAYER2:
        AddLevelPoints(side, levelNo,
                       side == 2 ? POINTS_OWN_PLAYER_BONUS : POINTS_OTHER_PLAYER_BONUS);
        break;
    case BONUS_PLAYER1:
        AddLevelPoints(side, levelNo,
                       side == 1 ? POINTS_OWN_PLAYER_BONUS : POINTS_OTHER_PLAYER_BONUS);
        break;
    case BONUS_FIRST_AID: {
        // The new segments start parked, so the tail stays put while the worm grows into them.
        Worm& worm = Match.worm[side];
        const int grown = worm.length < MAX_WORM_LENGTH - FIRST_AID_SEGMENTS
                              ? worm.length + FIRST_AID_SEGMENTS
                              : MAX_WORM_LENGTH;
        for (int i = worm.length + 1; i <= grown; ++i) worm.body[i] = PARKED;
        worm.length = static_cast<uint8_t>(grown);
        break;
    }
    case BONUS_RANDOM_UPGRADE:
        // ARSENAL: the random upgrade award (AwardRandomUpgrade(w)) is called here once the
        // arsenal lands: it rolls a kind in the label field and, unless a quit is confirmed
        // during the roll, adds that kind's items to this side.
        break;
    default: AddLevelPoints(side, levelNo, POINTS_NORMAL_BONUS); break;
    }
    PlaceBonus();
    SetTextBackground(COLOUR_BLACK);
    ShowPoints(side, Match.scores.levelScore[side][levelNo]);
    ShowLength(side, Match.worm[side].length);
    Match.bonus.taker = 0;
}
