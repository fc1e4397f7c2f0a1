#include "between/shop.h"

#include "arsenal/kinds.h"
#include "between/computer_shop.h"
#include "console/console.h"
#include "console/widgets.h"
#include "world/keys.h"
#include "world/match_state.h"

#include <algorithm>
#include <limits>
#include <string_view>

// Shared with the computer's decision code, which keeps its progress in visit.bot and reads
// visit.hidden.
ShopState Shop;

namespace {

constexpr int LEFT_LEGEND_COLUMN = 6;
constexpr int RIGHT_LEGEND_COLUMN = 60;
constexpr int LEFT_NAME_COLUMN = 8;
constexpr int RIGHT_NAME_COLUMN = 62;
constexpr int LEFT_LINK_COLUMN = 23;   // the "─" between a chosen weapon and its counts
constexpr int RIGHT_LINK_COLUMN = 58;  // and between a chosen device's counts and its name
// The two count displays grow towards each other: with 15 icons a row they cover columns 25 to 39
// and 42 to 56.
constexpr int LEFT_COUNT_COLUMN = 25;  // first icon of a weapon's count display
constexpr int RIGHT_COUNT_COLUMN = 56; // first icon of a device's, filling leftwards
constexpr int ICONS_PER_ROW = 15;
constexpr int NAME_WIDTH = 11;
constexpr int DESCRIPTION_COLUMN = 24;
constexpr int DESCRIPTION_WIDTH = 34;
constexpr int BOX_ROW = 44; // the description box's middle row
constexpr int WAIT_COLUMN = 22;
constexpr int WAIT_ROW = 48;
constexpr std::string_view WAIT_TEXT = "Please wait while the computer shops...";
constexpr uint8_t GLYPH_BAR = '|';
constexpr uint8_t GLYPH_PLUS = '+';

int PlayerColour(int p) {
    return WORM_COLOUR[p];
}
// WORM_COLOUR holds the dark shades two entries after the normal ones: 3 for player 1 and 4 for
// player 2.
int PlayerDarkColour(int p) {
    return WORM_COLOUR[p + 2];
}

void PutGlyph(int x, int y, int colour, uint8_t glyph) {
    PutText(x, y, colour, std::string_view(reinterpret_cast<const char*>(&glyph), 1));
}

bool LeftColumn(int kind) {
    return kind <= 10;
}

// The shop shows the Shield and the Crosshairs, which the item display never does, and colours a
// few legend icons apart from the count displays.
uint8_t ShopIcon(int kind, int p) {
    if (kind == KIND_SHIELD) return GLYPH_BAR;
    if (kind == KIND_CROSSHAIRS) return GLYPH_PLUS;
    return KindIconGlyph(kind, p);
}
int CountColour(int kind, int p) {
    if (kind == KIND_SHIELD) return COLOUR_DARK_GREY;
    if (kind == KIND_CROSSHAIRS) return PlayerColour(p);
    return KindIconColour(kind, p);
}
int LegendColour(int kind, int p) {
    if (kind == KIND_AUTOPILOT || kind == KIND_BUDDYWORM) return COLOUR_GREEN;
    if (kind == KIND_CROSSHAIRS) return COLOUR_LIGHT_GREEN;
    return CountColour(kind, p);
}

void DrawKindName(int kind, int colour) {
    std::string text(ARSENAL_TABLE[kind].name);
    text.resize(NAME_WIDTH, ' ');
    const std::string price = std::to_string(KindPrice(kind));
    text += std::string(3 - std::min<size_t>(3, price.size()), ' ') + price;
    PutText(LeftColumn(kind) ? LEFT_NAME_COLUMN : RIGHT_NAME_COLUMN, ShopRow(kind), colour, text);
}

void DrawHiddenBox() {
    const std::string dashes = [] {
        std::string d;
        for (int i = 0; i < 27; ++i) d += "─";
        return d;
    }();
    PutText(27, 20, COLOUR_LIGHT_GREY, Cp("┌" + dashes + "┐"));
    for (int y = 21; y <= 31; ++y)
        PutText(27, y, COLOUR_LIGHT_GREY, Cp("│" + std::string(27, ' ') + "│"));
    PutText(27, 26, COLOUR_LIGHT_GREY, Cp("│      HIDDEN SHOPPING      │"));
    PutText(27, 32, COLOUR_LIGHT_GREY, Cp("└" + dashes + "┘"));
}

void DrawDescriptionBox() {
    std::string dashes;
    for (int i = 0; i < DESCRIPTION_WIDTH; ++i) dashes += "─";
    PutText(23, 43, COLOUR_WHITE, Cp("┌" + dashes + "┐"));
    PutText(23, 44, COLOUR_WHITE, Cp("│" + std::string(DESCRIPTION_WIDTH, ' ') + "│"));
    PutText(23, 45, COLOUR_WHITE, Cp("└" + dashes + "┘"));
}

void DrawAllCounts(int p) {
    for (int k = 1; k <= ARSENAL_KINDS; ++k) DrawItemCount(k, Match.arsenal[p].count[k], p);
}

// The name of a key in the help lines: TAB, RETURN and SPACE by name, an arrow as its arrow in
// quotes, any other key as its character in quotes.
std::string HelpKey(const std::string& name) {
    if (name == "TAB" || name == "RETURN" || name == "SPACE") return name;
    auto quoted = [](char c) { return std::string{'\'', c, '\''}; };
    if (name == "UP") return quoted(static_cast<char>(GLYPH_ARROW_UP));
    if (name == "DO") return quoted(static_cast<char>(GLYPH_ARROW_DOWN));
    // Codes 27 and 26 are the left and right arrow glyphs of the PC character set. As bytes they
    // keep each arrow one column wide, which the centring in DrawKeyHelp relies on.
    if (name == "LE") return quoted(static_cast<char>(27));
    if (name == "RI") return quoted(static_cast<char>(26));
    // A key name of several characters that is not listed above, or an empty one, appears as a
    // quoted blank.
    return quoted(name.size() == 1 ? name[0] : ' ');
}

void DrawKeyHelp(int p) {
    const auto lines = ShopKeyHelp(p);
    for (int i = 0; i < 3; ++i) {
        const std::string& line = lines[static_cast<size_t>(i)];
        PutText((82 - static_cast<int>(line.size())) / 2, 47 + i, COLOUR_LIGHT_GREY, line);
    }
}

// Brings the cursor on the screen up to date: the kind it left back in dark grey without its
// marker, the kind under it in white with its marker and its description.
void ShowShopCursor(int p) {
    const int kind = Match.arsenal[p].selected;
    const int shown = Shop.visit.shownCursor;
    if (shown == kind) return;
    if (shown != 0) {
        DrawKindName(shown, COLOUR_DARK_GREY);
        PutText(LeftColumn(shown) ? LEFT_LINK_COLUMN : RIGHT_LINK_COLUMN, ShopRow(shown),
                COLOUR_WHITE, " ");
        EraseShopMarker(shown);
    }
    DrawKindName(kind, COLOUR_WHITE);
    PutText(LeftColumn(kind) ? LEFT_LINK_COLUMN : RIGHT_LINK_COLUMN, ShopRow(kind), COLOUR_WHITE,
            Cp("─"));
    DrawShopMarker(kind);
    ShowItemDescription(kind);
    Shop.visit.shownCursor = static_cast<uint8_t>(kind);
}

// "Really quit game?"; true when confirmed (Match.quitRequested is then set). No repairs what
// the box covered.
bool ConfirmShopQuit(int p) {
    MessageBox(30, 19, 50, 25, COLOUR_WHITE, COLOUR_BLUE, 15);
    SetTextColor(COLOUR_WHITE);
    SetTextBackground(COLOUR_BLUE);
    WriteXY(32, 21, "Really quit game?");
    if (ChooseYesNo(37, 23, COLOUR_BLUE)) {
        Match.quitRequested = true;
        SetTextBackground(COLOUR_BLACK);
        return true;
    }
    ClearBox(30, 19, 50, 25);
    // The quit box covers columns 30 to 50, which in an open shop hold only count icons. Names,
    // link marks and markers lie outside it, so shownCursor stays true and the cursor needs no
    // redrawing.
    if (Shop.visit.hidden)
        DrawHiddenBox();
    else
        DrawAllCounts(p);
    SetTextBackground(COLOUR_BLACK);
    return false;
}

// Changes only the selection; the screen follows at the next ShowShopCursor.
void MoveCursor(int p, int kind) {
    Match.arsenal[p].selected = static_cast<uint8_t>(kind);
}

// A change of p's points by delta, in the total and in the trade balance.
void Pay(int p, int delta) {
    // The sum is formed in int and clamped before it is stored, so a total near 32,767 stops there
    // instead of turning negative. The trade balance is clamped on its own.
    Match.scores.total[p] = Saturated(Match.scores.total[p] + delta);
    Match.scores.upgrades[p] = Saturated(Match.scores.upgrades[p] + delta);
}

void ShowTrade(int p, int kind) {
    // Drawing points or counts here would write over the hidden screen and give away the trade.
    if (Shop.visit.hidden) return;
    ShowShopPoints(Match.scores.total[p], p);
    DrawItemCount(kind, Match.arsenal[p].count[kind], p);
}

// Returns false when a confirmed quit ended the visit.
bool HumanShopping(int p) {
    const MatchSettings& s = Match.settings;
    // The test for an empty name keeps an action without a key from matching an empty key name.
    auto bound = [&s, p](const KeyName& key, int binding) {
        const std::string& name = KeyNameFor(s, p, binding);
        return !name.empty() && key == name;
    };
    for (;;) {
        ShowShopCursor(p);
        const KeyName key = ReadKeyName();
        const int kind = Match.arsenal[p].selected;
        // ESC is tested before the bindings, so it asks about quitting even if a player has bound
        // it.
        if (key == "ESC") {
            if (ConfirmShopQuit(p)) return false;
        } else if (bound(key, BIND_UP)) {
            MoveCursor(p, ShopKindAbove(kind));
        } else if (bound(key, BIND_DOWN)) {
            MoveCursor(p, ShopKindBelow(kind));
        } else if (bound(key, BIND_LEFT) || bound(key, BIND_RIGHT)) {
            MoveCursor(p, ShopKindAcross(kind));
        } else if (bound(key, BIND_NEXT_ITEM)) {
            BuyItem(p);
        } else if (bound(key, BIND_PREV_ITEM)) {
            SellItem(p);
        } else if (bound(key, BIND_USE)) {
            return true;
        }
    }
}

// Returns false when a confirmed quit ended the visit.
bool ComputerShopping(int p) {
    StartComputerShopping(p);
    for (;;) {
        if (!Shop.visit.hidden) ShowShopCursor(p);
        const ShopAction action = ComputerShopStep(p);
        if (KeyPressed() && ReadKeyName() == "ESC" && ConfirmShopQuit(p)) return false;
        const int kind = Match.arsenal[p].selected;
        switch (action) {
        case ShopAction::Up: MoveCursor(p, ShopKindAbove(kind)); break;
        case ShopAction::Down: MoveCursor(p, ShopKindBelow(kind)); break;
        case ShopAction::SwitchColumn: MoveCursor(p, ShopKindAcross(kind)); break;
        case ShopAction::Buy:
            if (!BuyItem(p)) Shop.visit.bot.refused[kind] = true;
            break;
        case ShopAction::Sell: SellItem(p); break;
        case ShopAction::None:
        case ShopAction::Wait: break;
        case ShopAction::Finish: {
            AnimateShopWait(p);
            AnimateShopWait(p);
            PutText(22, 47, COLOUR_WHITE, "                 Done!                 ");
            PutText(22, 48, COLOUR_WHITE, std::string(39, ' '));
            PutText(29, 49, COLOUR_WHITE, "Press SPACE to continue...");
            for (;;) {
                const KeyName key = ReadKeyName();
                if (key == "SPACE") return true;
                if (key == "ESC" && ConfirmShopQuit(p)) return false;
            }
        }
        }
    }
}

} // namespace

void ResetShopState() {
    Shop = ShopState{};
}

// Hidden only when a computer shops on hard against a human. Both conditions on the players
// matter: two computers shop openly, and a human visit is never hidden, so HumanShopping can draw
// freely.
bool ShopHidden(int p) {
    const MatchSettings& s = Match.settings;
    return s.difficulty == SKILL_HARD && s.players == 2 && s.computer[p] && !s.computer[3 - p];
}

int ShopRow(int kind) {
    // Both columns use the same ten rows, three apart: kinds 1 and 11 are on row 13, kinds 10 and
    // 20 on row 40. The spacing leaves room for the second row of icons.
    return 13 + 3 * ((kind - 1) % 10);
}

// Wraps within the column, so going up from 1 leads to 10 and from 11 to 20; only ShopKindAcross
// changes columns.
int ShopKindAbove(int kind) {
    if (kind == 1) return 10;
    if (kind == 11) return 20;
    return kind - 1;
}

int ShopKindBelow(int kind) {
    if (kind == 10) return 1;
    if (kind == 20) return 11;
    return kind + 1;
}

int ShopKindAcross(int kind) {
    return LeftColumn(kind) ? kind + 10 : kind - 10;
}

bool BuyItem(int p) {
    Arsenal& arsenal = Match.arsenal[p];
    const int kind = arsenal.selected;
    const int price = KindPrice(kind);
    if (Match.scores.total[p] < price || arsenal.count[kind] >= KindCap(kind)) return false;
    Pay(p, -price);
    ++arsenal.count[kind];
    ShowTrade(p, kind);
    return true;
}

bool SellItem(int p) {
    Arsenal& arsenal = Match.arsenal[p];
    const int kind = arsenal.selected;
    if (arsenal.count[kind] == 0) return false;
    Pay(p, KindPrice(kind) / 2);
    --arsenal.count[kind];
    ShowTrade(p, kind);
    return true;
}

void DrawItemCount(int kind, int count, int p) {
    const int row = ShopRow(kind);
    const int colour = CountColour(kind, p);
    const uint8_t icon = ShopIcon(kind, p);
    // The Crosshairs gets a single icon for held or not held, whatever the count.
    if (kind == KIND_CROSSHAIRS) {
        PutGlyph(RIGHT_COUNT_COLUMN, row, colour, count > 0 ? icon : ' ');
        return;
    }
    const int shown = std::min(count, ITEM_CAP);
    // Goes through all places, not just the filled ones, so that blanks wipe the icons of a count
    // that has dropped.
    for (int i = 1; i <= ITEM_CAP; ++i) {
        // Icon 17 is place 2 of the second row: column 26 for a weapon, column 55 for a device.
        const int place = i <= ICONS_PER_ROW ? i : i - ICONS_PER_ROW;
        const int x =
            LeftColumn(kind) ? LEFT_COUNT_COLUMN + place - 1 : RIGHT_COUNT_COLUMN - place + 1;
        PutGlyph(x, i <= ICONS_PER_ROW ? row : row + 1, colour, i <= shown ? icon : ' ');
    }
}

void ShowShopPoints(int points, int p) {
    PutText(45, 9, PlayerColour(p), std::to_string(points) + "    ");
}

void DrawShopMarker(int kind) {
    const int y = ShopRow(kind);
    if (LeftColumn(kind)) {
        PutText(2, y, COLOUR_WHITE, Cp("┌─┤"));
        for (int edge : {y - 1, y + 1}) {
            PutText(4, edge, COLOUR_WHITE, Cp(edge < y ? "┌" : "└"));
            PutText(5, edge, COLOUR_LIGHT_GREY, Cp("─"));
            PutText(6, edge, COLOUR_DARK_GREY, Cp("─"));
        }
        for (int r = y + 1; r < BOX_ROW; ++r) PutText(2, r, COLOUR_WHITE, Cp("│"));
        PutText(2, BOX_ROW, COLOUR_WHITE, Cp("└────────────────────┤"));
    } else {
        PutText(77, y, COLOUR_WHITE, Cp("├─┐"));
        for (int edge : {y - 1, y + 1}) {
            PutText(77, edge, COLOUR_WHITE, Cp(edge < y ? "┐" : "┘"));
            PutText(76, edge, COLOUR_LIGHT_GREY, Cp("─"));
            PutText(75, edge, COLOUR_DARK_GREY, Cp("─"));
        }
        for (int r = y + 1; r < BOX_ROW; ++r) PutText(79, r, COLOUR_WHITE, Cp("│"));
        PutText(58, BOX_ROW, COLOUR_WHITE, Cp("├────────────────────┘"));
    }
}

void EraseShopMarker(int kind) {
    const int y = ShopRow(kind);
    if (LeftColumn(kind)) {
        PutText(2, y, COLOUR_WHITE, "   ");
        for (int edge : {y - 1, y + 1}) PutText(4, edge, COLOUR_WHITE, "   ");
        for (int r = y + 1; r < BOX_ROW; ++r) PutText(2, r, COLOUR_WHITE, " ");
        PutText(2, BOX_ROW, COLOUR_WHITE, Cp("                     │"));
    } else {
        PutText(77, y, COLOUR_WHITE, "   ");
        for (int edge : {y - 1, y + 1}) PutText(75, edge, COLOUR_WHITE, "   ");
        for (int r = y + 1; r < BOX_ROW; ++r) PutText(79, r, COLOUR_WHITE, " ");
        PutText(58, BOX_ROW, COLOUR_WHITE, Cp("│                     "));
    }
}

void ShowItemDescription(int kind) {
    const std::string_view text = ARSENAL_TABLE[kind].description;
    const size_t before = (DESCRIPTION_WIDTH - text.size()) / 2;
    std::string field(before, ' ');
    field += text;
    field.resize(DESCRIPTION_WIDTH, ' ');
    PutText(DESCRIPTION_COLUMN, BOX_ROW, COLOUR_WHITE, field);
}

std::array<std::string, 3> ShopKeyHelp(int p) {
    const MatchSettings& s = Match.settings;
    auto k = [&s, p](int binding) { return HelpKey(KeyNameFor(s, p, binding)); };
    return {"Use " + k(BIND_UP) + ", " + k(BIND_DOWN) + ", " + k(BIND_LEFT) + " and " +
                k(BIND_RIGHT) + " to select a weapon/device",
            "Use " + k(BIND_NEXT_ITEM) + " to buy and " + k(BIND_PREV_ITEM) + " to sell",
            "Press " + k(BIND_USE) + " when finished"};
}

void DrawShopScreen(int p) {
    SetTextColor(COLOUR_WHITE);
    ClearBox(1, 8, SCREEN_WIDTH, 49);
    DrawBanner(2);
    PutText(35, 7, COLOUR_WHITE, "UPGRADE SHOP");
    const bool hidden = Shop.visit.hidden;
    if (hidden) {
        DrawDots();
        PutText(37, 9, PlayerColour(p), "Player " + std::to_string(p));
        DrawHiddenBox();
    } else {
        PutText(6, 10, COLOUR_LIGHT_GREY,
                "WEAPON      COST                                      DEVICE      COST");
        PutText(34, 9, PlayerColour(p),
                "Player " + std::to_string(p) + " : " + std::to_string(Match.scores.total[p]) +
                    "    ");
        for (int k = 1; k <= ARSENAL_KINDS; ++k)
            PutGlyph(LeftColumn(k) ? LEFT_LEGEND_COLUMN : RIGHT_LEGEND_COLUMN, ShopRow(k),
                     LegendColour(k, p), ShopIcon(k, p));
        DrawDescriptionBox();
    }
    if (Shop.visit.computer)
        PutText(WAIT_COLUMN, WAIT_ROW, PlayerColour(p), WAIT_TEXT);
    else
        DrawKeyHelp(p);
    if (!hidden) {
        for (int k = 1; k <= ARSENAL_KINDS; ++k) DrawKindName(k, COLOUR_DARK_GREY);
        DrawAllCounts(p);
    }
}

void AnimateShopWait(int p) {
    bool& odd = Shop.visit.bot.blinkPhase;
    Delay(100);
    PutText(WAIT_COLUMN, WAIT_ROW, odd ? PlayerDarkColour(p) : COLOUR_WHITE, WAIT_TEXT);
    odd = !odd;
    Delay(100);
    PutText(WAIT_COLUMN, WAIT_ROW, PlayerColour(p), WAIT_TEXT);
}

void RunShop(int p) {
    // Has to precede the drawing: DrawShopScreen reads hidden and computer, and the cursor display
    // relies on shownCursor starting afresh.
    Shop.visit = ShopVisit{};
    Shop.visit.player = p;
    Shop.visit.computer = Match.settings.computer[p];
    Shop.visit.hidden = ShopHidden(p);
    Arsenal& arsenal = Match.arsenal[p];
    // The selection indexes the prices, counts and descriptions from here on, so a value outside 1
    // to 20 is replaced first.
    if (arsenal.selected < 1 || arsenal.selected > ARSENAL_KINDS) arsenal.selected = 1;

    DrawShopScreen(p);
    if (Shop.visit.computer)
        ComputerShopping(p);
    else
        HumanShopping(p);

    // The cursor jumped about unseen: the selection becomes the first kind held.
    if (Shop.visit.hidden) {
        // Shield and Crosshairs are passed over. If nothing else is held, the selection stays
        // where the shopping left it.
        for (int k = 1; k < KIND_CROSSHAIRS; ++k)
            if (k != KIND_SHIELD && arsenal.count[k] > 0) {
                arsenal.selected = static_cast<uint8_t>(k);
                break;
            }
    }
    SetTextBackground(COLOUR_BLACK);
}
