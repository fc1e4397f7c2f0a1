#include "manual/manual.h"

#include "arsenal/kinds.h"
#include "console/console.h"
#include "console/widgets.h"
#include "manual/manual_text.h"
#include "world/options_file.h"

#include <algorithm>

ManualState Manual;

void ResetManualState() {
    Manual = ManualState{};
    ReleaseManualTexts();
}

namespace {

// The frame around the pages: its corners at (20, 14) and (62, 39).
constexpr int FRAME_LEFT = 20;
constexpr int FRAME_RIGHT = 62;
constexpr int FRAME_TOP = 14;
constexpr int FRAME_BOTTOM = 39;
// The page: 22 lines of 34 characters from (24, 16), the arrows beside it in column 60.
constexpr int PAGE_COLUMN = 24;
constexpr int PAGE_TOP_ROW = 16;
constexpr int ARROW_COLUMN = 60;
constexpr int ARROW_UP_ROW = 16;
constexpr int ARROW_DOWN_ROW = 37;
constexpr int SCROLL_PAUSE_MS = 20;
// The table of contents: topic i at (26, 18 + 2i).
constexpr int TOC_COLUMN = 26;

// 41 strokes and two corners cover columns 20 to 62.
const std::string TOP_EDGE = Cp("┌") + std::string(41, '\xC4') + Cp("┐");
const std::string BOTTOM_EDGE = Cp("└") + std::string(41, '\xC4') + Cp("┘");
const std::string SIDE = Cp("│");
const std::string LINE = Cp("─");

// Rounds down where plain division rounds towards zero; b must be positive. A title one character
// too long gives FloorDiv(-1, 2) = -1, so it starts one column further left.
int FloorDiv(int a, int b) {
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

int TocRow(int topic) {
    return 18 + 2 * topic;
}

// Signed, so that subtracting a long title's length goes negative instead of wrapping round.
int Length(std::string_view text) {
    return static_cast<int>(text.size());
}

void DrawFrame() {
    SetTextBackground(COLOUR_BLACK);
    SetTextColor(COLOUR_WHITE);
    WriteXY(38, 9, "MANUAL");
    SetTextColor(COLOUR_LIGHT_BLUE);
    WriteXY(FRAME_LEFT, FRAME_TOP, TOP_EDGE);
    WriteXY(FRAME_LEFT, FRAME_BOTTOM, BOTTOM_EDGE);
    for (int y : {15, 16, 17, 18, 19, 20, 33, 34, 35, 36, 37, 38}) {
        WriteXY(FRAME_LEFT, y, SIDE);
        WriteXY(FRAME_RIGHT, y, SIDE);
    }
    // The sides and the bottom fade out along their middle: one blue cell, then nothing.
    SetTextColor(COLOUR_BLUE);
    for (int y : {21, 32}) {
        WriteXY(FRAME_LEFT, y, SIDE);
        WriteXY(FRAME_RIGHT, y, SIDE);
    }
    WriteXY(32, FRAME_BOTTOM, LINE);
    WriteXY(50, FRAME_BOTTOM, LINE);
    // The 17 blanks fill columns 33 to 49, between the two blue strokes.
    WriteXY(33, FRAME_BOTTOM, std::string(17, ' '));
}

// The 22 lines of the topic from line first (1-based) on, in the page area.
void DrawLines(int first) {
    SetTextBackground(COLOUR_BLACK);
    SetTextColor(COLOUR_LIGHT_GREY);
    // Nothing needs clearing first: each line comes back at full width, padded with spaces, and
    // covers what stood there.
    for (int i = 0; i < MANUAL_PAGE_LINES; ++i)
        WriteXY(PAGE_COLUMN, PAGE_TOP_ROW + i, ManualTopicLine(Manual.currentTopic, first + i));
}

int FirstLineOfPage(int page) {
    return MANUAL_PAGE_LINES * (page - 1) + 1;
}

void DrawTopic() {
    int topic = Manual.currentTopic;
    std::string_view title = MANUAL_TOPIC_TITLES[static_cast<size_t>(topic)];
    int pages = MANUAL_TOPIC_PAGES[static_cast<size_t>(topic)];
    SetTextColor(COLOUR_WHITE);
    WriteXY(26, 45, Cp("Use '←' and '→' to change topic"));
    // The prompts of the two views are padded to equal lengths (this row 28 characters, the ESC
    // row 44), so each view overwrites the other's without clearing.
    WriteXY(27, 47, Cp("  Use '↑' and '↓' to scroll "));
    WriteXY(20, 49, "Press ESC to return to the Table of Contents");

    // On the top edge: " 1. Introduction ─── 1/3 ".
    GotoXY(25 + FloorDiv(22 - Length(title), 2), FRAME_TOP);
    Write(" ");
    Write(title);
    SetTextColor(COLOUR_LIGHT_BLUE);
    Write(Cp(" ─── "));
    SetTextColor(COLOUR_WHITE);
    WriteInt(Manual.currentPage);
    Write("/");
    WriteInt(pages);
    Write(" ");

    SetTextColor(COLOUR_DARK_GREY);
    // Blanked first, since an arrow from the previous page may still stand here; the same goes for
    // the lower one.
    WriteXY(ARROW_COLUMN, ARROW_UP_ROW, " ");
    if (Manual.currentPage > 1) WriteXY(ARROW_COLUMN, ARROW_UP_ROW, Cp("↑"));
    WriteXY(ARROW_COLUMN, ARROW_DOWN_ROW, " ");
    if (Manual.currentPage < pages) WriteXY(ARROW_COLUMN, ARROW_DOWN_ROW, Cp("↓"));

    DrawLines(FirstLineOfPage(Manual.currentPage));
}

// The bracket cells of topic i's entry: the corners and the strokes above and below the title.
void EraseBracket(int topic) {
    int r = TocRow(topic);
    // The title starts in column 26, so e is its last column: a 15-character title ends at 40, and
    // its right bracket reaches column 43.
    int e = 25 + Length(MANUAL_TOPIC_TITLES[static_cast<size_t>(topic)]);
    WriteXY(24, r - 1, "   ");
    WriteXY(23, r, "  ");
    WriteXY(24, r + 1, "   ");
    WriteXY(e, r - 1, "   ");
    WriteXY(e + 2, r, "  ");
    WriteXY(e, r + 1, "   ");
}

// Draws on exactly the cells that EraseBracket clears; a change of shape must be made in both.
void DrawBracket(int topic) {
    int r = TocRow(topic);
    int e = 25 + Length(MANUAL_TOPIC_TITLES[static_cast<size_t>(topic)]);
    SetTextColor(COLOUR_WHITE);
    WriteXY(24, r - 1, Cp("┌"));
    WriteXY(23, r, Cp("─┤"));
    WriteXY(24, r + 1, Cp("└"));
    WriteXY(e + 2, r - 1, Cp("┐"));
    WriteXY(e + 2, r, Cp("├─"));
    WriteXY(e + 2, r + 1, Cp("┘"));
    // The strokes fade from light grey at the corners to dark grey towards the title.
    for (int y : {r - 1, r + 1}) {
        SetTextColor(COLOUR_LIGHT_GREY);
        WriteXY(25, y, LINE);
        WriteXY(e + 1, y, LINE);
        SetTextColor(COLOUR_DARK_GREY);
        WriteXY(26, y, LINE);
        WriteXY(e, y, LINE);
    }
}

void DrawTableOfContents() {
    SetTextColor(COLOUR_WHITE);
    WriteXY(26, 45, Cp("Use '↑' and '↓' to select topic"));
    WriteXY(27, 47, "Press SPACE to jump to topic");
    WriteXY(20, 49, "   Press ESC to return to the main menu     ");
    std::string_view title = MANUAL_TOPIC_TITLES[MANUAL_TABLE_OF_CONTENTS];
    // 30 here and 22 in DrawTopic both centre the heading on column 41, the middle of the frame;
    // the difference of 8 is the " ─── 1/3" that follows a topic's title.
    GotoXY(25 + FloorDiv(30 - Length(title), 2), FRAME_TOP);
    Write(" ");
    Write(title);
    Write(" ");

    for (int i = 1; i <= MANUAL_TOPICS; ++i) {
        SetTextColor(i == Manual.tocSelection ? COLOUR_CYAN : COLOUR_BLUE);
        WriteXY(TOC_COLUMN, TocRow(i), MANUAL_TOPIC_TITLES[static_cast<size_t>(i)]);
    }
    // All brackets are erased before one is drawn, because neighbouring entries share a row: the
    // row below topic 1 is the row above topic 2, and erasing later would cut into the new
    // bracket.
    for (int i = 1; i <= MANUAL_TOPICS; ++i) EraseBracket(i);
    DrawBracket(Manual.tocSelection);
}

// Opening a topic, changing topic and going back to the table of contents start on page 1 with
// the page area cleared.
void OpenTopic(int topic) {
    // Draws no text itself; the next pass of the loop in ShowManual does. The topic must be a
    // valid index, since DrawTopic looks up its title and page count unchecked.
    Manual.currentTopic = topic;
    Manual.currentPage = 1;
    ClearBox(22, 15, 60, 38);
}

// Meant for single steps: one before topic 1 is the last topic, and one past the last is topic 1.
int Wrapped(int value) {
    if (value < 1) return MANUAL_TOPICS;
    if (value > MANUAL_TOPICS) return 1;
    return value;
}

void HandleTableOfContentsKey(uint8_t key, int scan) {
    if (key == 0) {
        switch (scan) {
        case SCAN_UP: Manual.tocSelection = Wrapped(Manual.tocSelection - 1); break;
        case SCAN_DOWN: Manual.tocSelection = Wrapped(Manual.tocSelection + 1); break;
        // Left and right ignore the selection and open the last and the first topic.
        case SCAN_LEFT: OpenTopic(MANUAL_TOPICS); break;
        case SCAN_RIGHT: OpenTopic(1); break;
        default: break;
        }
    } else if (key == KEY_SPACE || key == KEY_ENTER) {
        OpenTopic(Manual.tocSelection);
    } else if (key == KEY_ESC) {
        Manual.leaveManual = true;
    }
}

void HandleTopicKey(uint8_t key, int scan) {
    int pages = MANUAL_TOPIC_PAGES[static_cast<size_t>(Manual.currentTopic)];
    if (key == 0) {
        switch (scan) {
        case SCAN_UP:
            // The page limits are checked here and for SCAN_DOWN because ScrollPage itself checks
            // none.
            if (Manual.currentPage > 1) ScrollPageBack();
            break;
        case SCAN_DOWN:
            if (Manual.currentPage < pages) ScrollPageForward();
            break;
        case SCAN_LEFT: OpenTopic(Wrapped(Manual.currentTopic - 1)); break;
        case SCAN_RIGHT: OpenTopic(Wrapped(Manual.currentTopic + 1)); break;
        default: break;
        }
    } else if (key == KEY_ESC) {
        // Must come before OpenTopic, which overwrites currentTopic; the contents then reopen with
        // the topic just read selected.
        Manual.tocSelection = Manual.currentTopic;
        OpenTopic(MANUAL_TABLE_OF_CONTENTS);
    }
}

// Step s of 22 shows the window of lines starting s lines after (or before) the current page.
void ScrollPage(int direction) {
    int first = FirstLineOfPage(Manual.currentPage);
    for (int s = 1; s <= MANUAL_PAGE_LINES; ++s) {
        DrawLines(first + direction * s);
        if (s < MANUAL_PAGE_LINES) Delay(SCROLL_PAUSE_MS);
    }
    // Changed only after the last step, as first was computed from the old page; the page number
    // and arrows on screen follow in the next pass of the key loop.
    Manual.currentPage += direction;
}

// The search skips entry 0 so that 0 can mean "not found".
size_t FindKind(std::string_view name) {
    for (size_t k = 1; k < ARSENAL_TABLE.size(); ++k)
        if (ARSENAL_TABLE[k].name == name) return k;
    return 0;
}

// In the order of DEFAULT_KEY_NAMES, which holds seven names per player: "fire" of player 2 is
// entry 7 + 4 = 11.
constexpr std::array<std::string_view, 7> KEY_FUNCTIONS = {"up",   "down", "left",    "right",
                                                           "fire", "next", "previous"};

// A key name as the controls screen shows it: the arrows as arrows.
std::string ShownKeyName(std::string_view name) {
    // The arrows are returned unconverted; BuildManualTexts passes the whole expanded line through
    // Cp.
    if (name == "UP") return "↑";
    if (name == "DO") return "↓";
    if (name == "LE") return "←";
    if (name == "RI") return "→";
    return std::string(name);
}

// The text a "{...}" field of the page texts stands for, or "" when it names nothing.
std::string FieldValue(std::string_view field) {
    for (std::string_view prefix : {"price:", "award:"}) {
        if (!field.starts_with(prefix)) continue;
        size_t kind = FindKind(field.substr(prefix.size()));
        // An unknown name gives "", which leaves the field visible in the text, while a known kind
        // with price 0 gives "0".
        if (kind == 0) return "";
        return std::to_string(prefix == "price:" ? ARSENAL_TABLE[kind].price
                                                 : ARSENAL_TABLE[kind].upgradeAmount);
    }
    for (int player = 1; player <= 2; ++player) {
        std::string prefix = "p" + std::to_string(player) + ":";
        if (!field.starts_with(prefix)) continue;
        for (size_t f = 0; f < KEY_FUNCTIONS.size(); ++f)
            if (field.substr(prefix.size()) == KEY_FUNCTIONS[f])
                return ShownKeyName(
                    DEFAULT_KEY_NAMES[static_cast<size_t>(player - 1) * KEY_FUNCTIONS.size() + f]);
    }
    return "";
}

} // namespace

// Fields that name nothing stay as written, braces included, and inserted values are not searched
// for further fields.
std::string ExpandManualText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    while (!text.empty()) {
        size_t open = text.find('{');
        // With no "{" left, close takes the same npos, so the one test below covers both a missing
        // and an unclosed brace; the rest is then appended as it is.
        size_t close = open == std::string_view::npos ? open : text.find('}', open);
        if (close == std::string_view::npos) break;
        std::string value = FieldValue(text.substr(open + 1, close - open - 1));
        out += text.substr(0, open);
        out += value.empty() ? text.substr(open, close - open + 1) : std::string_view(value);
        text.remove_prefix(close + 1);
    }
    out += text;
    return out;
}

// The lines are views into text, which must outlive them. One leading line end is dropped and a
// final one adds no empty line: "\na\nb\n" gives "a" and "b".
std::vector<std::string_view> SplitManualPage(std::string_view text) {
    std::vector<std::string_view> lines;
    if (text.starts_with('\n')) text.remove_prefix(1);
    while (!text.empty()) {
        size_t end = text.find('\n');
        lines.push_back(text.substr(0, end));
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

void BuildManualTexts() {
    // Blanking first pads short lines and leaves missing lines and pages empty.
    ReleaseManualTexts();
    for (int topic = 1; topic <= MANUAL_TOPICS; ++topic) {
        auto& lines = Manual.lines[static_cast<size_t>(topic)];
        std::span<const std::string_view> pages = ManualPageTexts(topic);
        // Pages beyond the topic's listed count are ignored, as are lines beyond the page length
        // below.
        int pageCount = std::min<int>(static_cast<int>(pages.size()),
                                      MANUAL_TOPIC_PAGES[static_cast<size_t>(topic)]);
        for (int p = 0; p < pageCount; ++p) {
            std::vector<std::string_view> pageLines =
                SplitManualPage(pages[static_cast<size_t>(p)]);
            int count = std::min<int>(static_cast<int>(pageLines.size()), MANUAL_PAGE_LINES);
            for (int i = 0; i < count; ++i) {
                // Expansion and conversion come before the cut to line width, so that the width is
                // measured on the text as shown and not on field names or multi-byte arrows.
                std::string cp = Cp(ExpandManualText(pageLines[static_cast<size_t>(i)]));
                ManualLine& line = lines[static_cast<size_t>(p * MANUAL_PAGE_LINES + i)];
                std::copy_n(cp.begin(), std::min<size_t>(cp.size(), line.size()), line.begin());
            }
        }
    }
}

// Frees no memory: the lines are part of Manual and are only filled with spaces.
void ReleaseManualTexts() {
    for (auto& topic : Manual.lines)
        for (ManualLine& line : topic) line.fill(' ');
}

// n counts from 1. A topic or line out of range gives a blank line, so callers need no check of
// their own. Otherwise the view points into Manual and changes when the texts are rebuilt or
// released.
std::string_view ManualTopicLine(int topic, int n) {
    static const ManualLine BLANK = [] {
        ManualLine line;
        line.fill(' ');
        return line;
    }();
    const ManualLine& line =
        topic < 0 || topic > MANUAL_TOPICS || n < 1 || n > MANUAL_MAX_LINES
            ? BLANK
            : Manual.lines[static_cast<size_t>(topic)][static_cast<size_t>(n - 1)];
    return {line.data(), line.size()};
}

// Call only when a next page exists; for ScrollPageBack, only when a previous one does.
void ScrollPageForward() {
    ScrollPage(+1);
}

void ScrollPageBack() {
    ScrollPage(-1);
}

void ShowManual() {
    SetTextBackground(COLOUR_BLACK);
    ClearScreen();
    DrawBanner(2);
    DrawDots();
    ClearBox(19, 13, 63, 40);

    // Has to precede the loop, since the page lines are blank until then.
    BuildManualTexts();
    Manual.currentPage = 1;
    Manual.currentTopic = MANUAL_TABLE_OF_CONTENTS;
    Manual.tocSelection = 1;
    Manual.leaveManual = false;
    DrawFrame();

    while (!Manual.leaveManual) {
        SetTextBackground(COLOUR_BLACK);
        SetTextColor(COLOUR_LIGHT_BLUE);
        // Redrawn on every pass because the heading is written over this edge, and a shorter
        // heading would leave parts of the old one behind.
        WriteXY(FRAME_LEFT, FRAME_TOP, TOP_EDGE);
        if (Manual.currentTopic > MANUAL_TABLE_OF_CONTENTS)
            DrawTopic();
        else
            DrawTableOfContents();

        uint8_t key = ReadKey();
        // A first byte of 0 announces a special key, whose scan code is the next byte; reading it
        // here keeps it from being taken for a key of its own.
        int scan = key == 0 ? ReadKey() : -1;
        if (Manual.currentTopic > MANUAL_TABLE_OF_CONTENTS)
            HandleTopicKey(key, scan);
        else
            HandleTableOfContentsKey(key, scan);
    }

    ReleaseManualTexts();
    SetTextBackground(COLOUR_BLACK);
    ClearScreen();
}
