#include "arsenal/kinds.h"
#include "console/console.h"
#include "manual/manual.h"
#include "manual/manual_text.h"
#include "world/options_file.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// Cuts trailing spaces, so that padding at the end of a built line does not count as a difference
// from the page text.
std::string Trimmed(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

} // namespace

TEST(ManualTextTest, EveryTopicHasItsPagesAndEveryPageFitsTheFrame) {
    for (int topic = 1; topic <= MANUAL_TOPICS; ++topic) {
        std::span<const std::string_view> pages = ManualPageTexts(topic);
        ASSERT_EQ(static_cast<int>(pages.size()), MANUAL_TOPIC_PAGES[static_cast<size_t>(topic)])
            << MANUAL_TOPIC_TITLES[static_cast<size_t>(topic)];
        for (size_t p = 0; p < pages.size(); ++p) {
            std::vector<std::string_view> lines = SplitManualPage(pages[p]);
            std::string where = std::string(MANUAL_TOPIC_TITLES[static_cast<size_t>(topic)]) +
                                ", page " + std::to_string(p + 1);
            EXPECT_LE(lines.size(), static_cast<size_t>(MANUAL_PAGE_LINES)) << where;
            for (std::string_view line : lines) {
                std::string shown = ExpandManualText(line);
                // The width is measured on the code page 437 form, one byte for each screen
                // column; in UTF-8 an arrow takes three bytes and would count as three.
                std::string cp = Cp(shown);
                EXPECT_LE(cp.size(), static_cast<size_t>(MANUAL_LINE_WIDTH))
                    << where << ": \"" << shown << "\"";
                // Every character has a code page 437 form, and every field was filled in.
                EXPECT_EQ(Cp437ToUtf8(cp), shown) << where;
                EXPECT_EQ(shown.find_first_of("{}"), std::string::npos) << where << ": " << shown;
            }
        }
    }
    EXPECT_TRUE(ManualPageTexts(0).empty());
    EXPECT_TRUE(ManualPageTexts(7).empty());
}

TEST(ManualTextTest, BuiltTopicsHoldThePagesLineByLineAndBlanksAfterThem) {
    BuildManualTexts();
    std::vector<std::string_view> page2 = SplitManualPage(ManualPageTexts(3)[1]);
    for (size_t i = 0; i < page2.size(); ++i)
        EXPECT_EQ(Trimmed(Cp437ToUtf8(ManualTopicLine(3, 23 + static_cast<int>(i)))),
                  Trimmed(ExpandManualText(page2[i])));
    for (size_t i = page2.size(); i < MANUAL_PAGE_LINES; ++i)
        EXPECT_EQ(ManualTopicLine(3, 23 + static_cast<int>(i)),
                  std::string(MANUAL_LINE_WIDTH, ' '));
    EXPECT_EQ(ManualTopicLine(3, 5 * 22 + 1), std::string(MANUAL_LINE_WIDTH, ' '));
    ReleaseManualTexts();
    EXPECT_EQ(ManualTopicLine(3, 23), std::string(MANUAL_LINE_WIDTH, ' '));
}

// A field with an unknown name or player stays in the text as written, braces included, which is
// why the first test can look for leftover braces.
TEST(ManualTextTest, FieldsAreFilledFromTheKindsTableAndTheDefaultKeys) {
    struct Case {
        const char* text;
        std::string shown;
    };
    for (const Case& c : {
             Case{"{price:Stinger} points", std::to_string(ARSENAL_TABLE[1].price) + " points"},
             Case{"x{award:Stinger}", "x" + std::to_string(ARSENAL_TABLE[1].upgradeAmount)},
             Case{"{price:Crosshairs}", std::to_string(ARSENAL_TABLE[20].price)},
             Case{"{p1:up}{p1:left}", "↑←"},
             Case{"{p1:fire} {p2:fire}", DEFAULT_KEY_NAMES[4] + " " + DEFAULT_KEY_NAMES[11]},
             Case{"{p2:previous}", DEFAULT_KEY_NAMES[13]},
             Case{"{price:Nothing} {p3:up} {x}", "{price:Nothing} {p3:up} {x}"},
             Case{"open { and }", "open { and }"},
         })
        EXPECT_EQ(ExpandManualText(c.text), c.shown) << c.text;
}

TEST(ManualTextTest, TheUpgradesNameEveryKindWithItsShopPriceInShopOrder) {
    BuildManualTexts();
    int lastLine = 0;
    for (int kind = 1; kind <= ARSENAL_KINDS; ++kind) {
        const ArsenalKindInfo& info = ARSENAL_TABLE[static_cast<size_t>(kind)];
        // The space after the name keeps it from matching a longer name that starts the same way;
        // the one before the price keeps 50 from matching 150.
        std::string name = std::string(info.name) + " ";
        std::string price = " " + std::to_string(info.price) + " points";
        int found = 0;
        for (int n = 1; n <= MANUAL_MAX_LINES && found == 0; ++n) {
            std::string line = Cp437ToUtf8(ManualTopicLine(4, n));
            if (line.starts_with(name) && line.find(price) != std::string::npos) found = n;
        }
        // Each kind has to be found below the one before it. A kind that is not found leaves 0,
        // which fails the same check.
        EXPECT_GT(found, lastLine) << info.name << " with" << price;
        lastLine = found;
    }
}
