#include "harness.h"
#include "world/keys.h"

#include <set>

using KeysTest = ScreenTest;

TEST_F(KeysTest, PlainAndExtendedKeysGetTheirNames) {
    struct Case {
        uint8_t key;
        bool extended;
        const char* name;
    } cases[] = {
        {KEY_TAB, false, "TAB"},
        {KEY_ENTER, false, "RETURN"},
        {KEY_ESC, false, "ESC"},
        {KEY_SPACE, false, "SPACE"},
        {'+', false, "+"},
        {',', false, ","},
        {'-', false, "-"},
        {'.', false, "."},
        {'0', false, "0"},
        {'9', false, "9"},
        {'a', false, "A"},
        {'z', false, "Z"},
        {'Q', false, "Q"},
        {SCAN_UP, true, "UP"},
        {SCAN_DOWN, true, "DO"},
        {SCAN_LEFT, true, "LE"},
        {SCAN_RIGHT, true, "RI"},
        // Keys outside the vocabulary have the empty name.
        {'*', false, ""},
        {'/', false, ""},
        {KEY_BACKSPACE, false, ""},
        {0, false, ""},
        {'=', false, ""},
        {SCAN_F1, true, ""},
        // Byte 72 is "H" as a plain key and the up arrow only as a scan code.
        {SCAN_UP, false, "H"},
        {200, false, ""},
    };
    for (auto c : cases)
        EXPECT_EQ(KeyNameOf(c.key, c.extended), c.name) << int(c.key) << " ext " << c.extended;
}

TEST_F(KeysTest, TheBindableNamesAreFortySevenDistinctNamesWithoutEsc) {
    std::set<std::string_view> names(BINDABLE_KEY_NAMES.begin(), BINDABLE_KEY_NAMES.end());
    EXPECT_EQ(names.size(), BINDABLE_KEY_NAMES.size());
    EXPECT_FALSE(IsBindableKeyName("ESC"));
    EXPECT_FALSE(IsBindableKeyName(""));
    EXPECT_FALSE(IsBindableKeyName("a"));
    size_t longest = 0;
    for (auto n : names) {
        EXPECT_TRUE(IsBindableKeyName(n));
        longest = std::max(longest, n.size());
    }
    EXPECT_EQ(longest, size_t(KEY_NAME_MAX));
    // Every bindable name is the name of some key stroke.
    for (int key = 0; key < 256; ++key)
        for (bool ext : {false, true}) {
            KeyName n = KeyNameOf(static_cast<uint8_t>(key), ext);
            if (!n.empty() && n != "ESC") names.erase(n);
        }
    EXPECT_TRUE(names.empty());
}

TEST_F(KeysTest, ReadKeyNameReadsTheScanCodeOfAnExtendedKey) {
    PushExtended(SCAN_LEFT);
    PushKey('x');
    EXPECT_EQ(ReadKeyName(), "LE");
    EXPECT_EQ(ReadKeyName(), "X");
}
