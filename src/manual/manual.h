// The manual: a small built-in book behind the main menu's MANUAL item. It opens on a table of
// contents; each of the six topics is a run of 22-line pages that roll up and down one line at a
// time. The wording of the pages lives in manual_text.cpp, apart from this viewer.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

constexpr int MANUAL_TOPICS = 6;
constexpr int MANUAL_PAGE_LINES = 22;
constexpr int MANUAL_LINE_WIDTH = 34;
constexpr int MANUAL_MAX_PAGES = 12;
constexpr int MANUAL_MAX_LINES = MANUAL_MAX_PAGES * MANUAL_PAGE_LINES;
constexpr int MANUAL_TABLE_OF_CONTENTS = 0;

// Indexed by topic 0-6; topic 0, the table of contents, has no pages.
constexpr std::array<std::string_view, MANUAL_TOPICS + 1> MANUAL_TOPIC_TITLES = {
    "Table of Contents", "1. Introduction",     "2. Playing the Game", "3. Game Options",
    "4. Upgrades",       "5. The Level Editor", "6. About Kestrion 3"};
constexpr std::array<int, MANUAL_TOPICS + 1> MANUAL_TOPIC_PAGES = {0, 3, 4, 5, 12, 2, 2};

// One stored line: code page 437, padded with blanks so that it covers the line before it.
using ManualLine = std::array<char, MANUAL_LINE_WIDTH>;

struct ManualState {
    int currentTopic = MANUAL_TABLE_OF_CONTENTS; // 0 the table of contents, else 1-6
    int currentPage = 1;                         // 1 to the topic's page count
    int tocSelection = 1;                        // the topic marked in the table of contents
    bool leaveManual = false;
    // lines[t][i]: line i + 1 of topic t, page p holding lines 22(p - 1) + 1 to 22p.
    std::array<std::array<ManualLine, MANUAL_MAX_LINES>, MANUAL_TOPICS + 1> lines{};
};
extern ManualState Manual;
// The viewer closed, no texts built.
void ResetManualState();

// Builds the topic texts from the page texts, and releases them again (all blanks).
void BuildManualTexts();
void ReleaseManualTexts();
// Line n (1-based) of a topic as stored, code page 437.
std::string_view ManualTopicLine(int topic, int n);
// A page text (UTF-8) with its fields filled in: "{price:Name}" and "{award:Name}" become the price
// and the Random upgrade amount of the kind of that name in the kinds table, "{p1:up}" to
// "{p2:previous}" (functions up, down, left, right, fire, next, previous) the default key of that
// player's function as the controls screen shows it. Anything else is left as it is.
std::string ExpandManualText(std::string_view text);
// The lines of a page text: one leading line end is dropped (a page may start on the line after
// its opening quote), and so is the line end after the last line.
std::vector<std::string_view> SplitManualPage(std::string_view text);

// Called by the main menu; returns when ESC is pressed on the table of contents, with the screen
// cleared. The banner at row 2 and the dots are drawn here.
void ShowManual();

// The page turns: the text rolls up (forward) or down (back) one line at a time, 22 steps of
// 20 ms, until the next or previous page of the current topic stands in place.
void ScrollPageForward();
void ScrollPageBack();
