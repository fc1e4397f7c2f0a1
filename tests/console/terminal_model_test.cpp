#include "console/terminal_model.h"

#include "console/platform.h"

#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace {

struct Expected {
    int fg, bg;
    bool bold;
};

// Goes from the attribute to a pair and from the pair back to colours, so the two lookups must
// agree with each other as well as with the table. The -1 start values make a lookup that sets
// nothing fail. It also demands a visible glyph, so attributes that may come out blank cannot be
// passed in.
void ExpectLook(uint8_t attr, ColourDepth depth, Expected expected, const char* depthName) {
    CellLook look = CellLookOf(attr, depth);
    int fg = -1, bg = -1;
    ColourPairColours(depth, look.pair, fg, bg);
    EXPECT_EQ(fg, expected.fg) << depthName << " attr " << int(attr);
    EXPECT_EQ(bg, expected.bg) << depthName << " attr " << int(attr);
    EXPECT_EQ(look.bold, expected.bold) << depthName << " attr " << int(attr);
    EXPECT_EQ(look.blink, (attr & 0x80) != 0) << depthName << " attr " << int(attr);
    EXPECT_FALSE(look.blank) << depthName << " attr " << int(attr);
}

} // namespace

TEST(TerminalColours, TextPaletteMapsToTerminalColoursAtSixteenAndEightColours) {
    // The high four bits less the blink bit are the background, the low four the text. For 0x4E
    // that is 14 on 4: red 4 becomes terminal colour 1, and yellow 14 becomes 11 with sixteen
    // colours, or 3 plus bold with eight.
    struct Case {
        uint8_t attr;
        Expected sixteen, eight;
    } cases[] = {
        {0x01, {4, 0, false}, {4, 0, false}}, // blue
        {0x04, {1, 0, false}, {1, 0, false}}, // red
        {0x06, {3, 0, false}, {3, 0, false}}, // brown
        {0x07, {7, 0, false}, {7, 0, false}}, // light grey
        {0x08, {8, 0, false}, {0, 0, true}},  // dark grey
        {0x09, {12, 0, false}, {4, 0, true}}, // light blue
        {0x0B, {14, 0, false}, {6, 0, true}}, // light cyan
        {0x0F, {15, 0, false}, {7, 0, true}}, // white
        {0x4E, {11, 1, false}, {3, 1, true}}, // yellow on red
        {0x13, {6, 4, false}, {6, 4, false}}, // cyan on blue
        {0x70, {0, 7, false}, {0, 7, false}}, // black on light grey
        {0x77, {7, 7, false}, {7, 7, false}}, // the last pair of eight colours
        {0x8C, {9, 0, false}, {1, 0, true}},  // blinking light red
        {0xFF, {15, 7, false}, {7, 7, true}}, // blinking white on light grey
    };
    for (const Case& c : cases) {
        ExpectLook(c.attr, ColourDepth::Sixteen, c.sixteen, "16");
        ExpectLook(c.attr, ColourDepth::Eight, c.eight, "8");
    }
}

TEST(TerminalColours, EveryAttributeGetsAPairThatShowsItsColours) {
    for (ColourDepth depth : {ColourDepth::Sixteen, ColourDepth::Eight}) {
        std::set<int> pairsUsed;
        // Stops at 128 because bit 7 is only the blink flag; the lower seven bits already give 8
        // backgrounds times 16 text colours.
        for (int attr = 0; attr < 128; ++attr) {
            CellLook look = CellLookOf(static_cast<uint8_t>(attr), depth);
            // Pair 0 is fixed by the terminal, so no attribute may be given it.
            ASSERT_GE(look.pair, 1);
            ASSERT_LE(look.pair, ColourPairCount(depth));
            int fg = -1, bg = -1;
            ColourPairColours(depth, look.pair, fg, bg);
            EXPECT_EQ(bg, TerminalColour(attr >> 4, depth)) << attr;
            if (look.blank) {
                // Only a glyph in its own background's colour may be shown as a blank.
                EXPECT_EQ(attr & 7, attr >> 4) << attr;
            } else {
                EXPECT_EQ(fg, TerminalColour(attr & 15, depth)) << attr;
                pairsUsed.insert(look.pair);
            }
        }
        // Distinct colours never share a pair (bold tells the eight-colour brights apart).
        EXPECT_EQ(pairsUsed.size(), depth == ColourDepth::Sixteen ? 128u : 63u);
    }
    // Eight-colour terminals have 64 pairs with pair 0 fixed: 63 must do.
    EXPECT_LE(ColourPairCount(ColourDepth::Eight), 63);
}

// Colours and pairs must both suffice: 16 colours with 64 pairs drop to Eight, and 8 colours with
// 16 pairs drop to Mono. A false first argument gives Mono whatever the numbers are.
TEST(TerminalColours, DepthFollowsColoursAndPairs) {
    EXPECT_EQ(ColourDepthOf(true, 256, 65536), ColourDepth::Sixteen);
    EXPECT_EQ(ColourDepthOf(true, 16, 256), ColourDepth::Sixteen);
    EXPECT_EQ(ColourDepthOf(true, 16, 64), ColourDepth::Eight);
    EXPECT_EQ(ColourDepthOf(true, 8, 64), ColourDepth::Eight);
    EXPECT_EQ(ColourDepthOf(true, 8, 16), ColourDepth::Mono);
    EXPECT_EQ(ColourDepthOf(false, 256, 65536), ColourDepth::Mono);
}

// In 0x1F the background 1 turns into reverse and the bright text 15 into bold. For 0x44 reverse
// and blank come together: the glyph is hidden but its coloured cell still shows.
TEST(TerminalColours, WithoutColoursTheLooksStillTellWhatTheColoursMean) {
    struct Case {
        uint8_t attr;
        bool bold, blink, reverse, underline, blank;
        const char* what;
    } cases[] = {
        {0x1F, true, false, true, false, false, "bright text bold, a coloured background reversed"},
        {0x87, false, true, false, false, false, "blinking light grey"},
        {0x03, false, false, false, true, false, "cyan (chosen, selected) underlined"},
        {0x01, false, false, false, false, false, "blue (not chosen) plain"},
        {0x0B, true, false, false, false, false, "light cyan (being edited) bold"},
        {0x08, false, false, false, false, false, "dark grey not bold"},
        {0x00, false, false, false, false, true, "black on black unseen"},
        {0x44, false, false, true, false, true, "red on red a reversed blank"},
    };
    for (const Case& c : cases) {
        CellLook look = CellLookOf(c.attr, ColourDepth::Mono);
        // Whatever a case does not list keeps the default of a new CellLook.
        CellLook expected;
        expected.bold = c.bold;
        expected.blink = c.blink;
        expected.reverse = c.reverse;
        expected.underline = c.underline;
        expected.blank = c.blank;
        EXPECT_EQ(look, expected) << c.what;
    }
}

TEST(TerminalGlyphs, AsciiFormsArePrintableAndKeepTheShapes) {
    for (int g = 0; g < 256; ++g) {
        char c = Cp437Ascii(static_cast<uint8_t>(g));
        EXPECT_TRUE(c >= 0x20 && c < 0x7F) << g;
        if (g >= 0x20 && g < 0x7F) {
            EXPECT_EQ(c, g);
        }
    }
    std::string boxes = Cp("═║╔╗╚╝╦╩╣─│┌┐└┘├┤");
    std::string shown;
    // Cp yields one byte per glyph, so the result can be compared position by position. Double and
    // single horizontals stay distinct as '=' and '-', while corners and junctions all become '+'.
    for (char b : boxes) shown += Cp437Ascii(static_cast<uint8_t>(b));
    EXPECT_EQ(shown, "=|+++++++-|++++++");
    EXPECT_EQ(Cp437Ascii(GLYPH_BLOCK), '#');
    EXPECT_EQ(Cp437Ascii(GLYPH_MIDDLE_DOT), '.');
    EXPECT_EQ(Cp437Ascii(GLYPH_ARROW_UP), '^');
    EXPECT_EQ(Cp437Ascii(GLYPH_ARROW_DOWN), 'v');
    // An accented letter falls back to its base letter.
    EXPECT_EQ(Cp437Ascii(static_cast<uint8_t>(Cp("é")[0])), 'e');
}

// Both line endings give Enter and both 127 and 8 give Backspace, since terminals differ in what
// they send. Other characters become their code page 437 byte, such as 0x84 for 'ä', and -1 means
// there is no key for them.
TEST(TerminalKeys, TypedCharactersBecomeGameKeys) {
    struct Case {
        char32_t typed;
        int key;
    } cases[] = {
        {U'\r', 13}, {U'\n', 13}, {127, 8},     {8, 8},      {U'\t', 9}, {27, 27}, {U' ', 32},
        {U'a', 'a'}, {U'Z', 'Z'}, {U'ä', 0x84}, {U'█', 219}, {U'€', -1}, {0, -1}, // Ctrl+Space
                                                                                  // would read as
                                                                                  // the start of an
                                                                                  // extended key
    };
    for (const Case& c : cases) EXPECT_EQ(KeyOfCharacter(c.typed), c.key) << int(c.typed);
    // The lookup must invert the table, so no two of the glyphs checked here may share a Unicode
    // character.
    for (int g = 1; g < 256; ++g)
        if (g != ' ') {
            EXPECT_EQ(Cp437FromUnicode(CP437_UNICODE[g]), g) << g;
        }
}

// The digit less one is a set of bits: 1 for Shift, 2 for Alt, 4 for Control. So 6 gives 5, Shift
// and Control, and 8 gives 7, all three. A name without a digit means Shift alone, and 9 or a
// second digit makes the name unknown.
TEST(TerminalKeys, ModifiedArrowNamesGiveScanAndModifiers) {
    struct Case {
        const char* name;
        bool known;
        int scan;
        uint8_t modifiers;
    } cases[] = {
        {"kUP", true, SCAN_UP, MOD_SHIFT},
        {"kDN", true, SCAN_DOWN, MOD_SHIFT},
        {"kDN5", true, SCAN_DOWN, MOD_CONTROL},
        {"kLFT3", true, SCAN_LEFT, MOD_ALT},
        {"kRIT6", true, SCAN_RIGHT, MOD_SHIFT | MOD_CONTROL},
        {"kUP8", true, SCAN_UP, MOD_SHIFT | MOD_ALT | MOD_CONTROL},
        {"kUP9", false, 0, 0},
        {"kUP10", false, 0, 0},
        {"kHOM", false, 0, 0},
        {"kri", false, 0, 0},
    };
    for (const Case& c : cases) {
        int scan = 0;
        uint8_t modifiers = 0;
        ASSERT_EQ(ParseModifiedArrowName(c.name, scan, modifiers), c.known) << c.name;
        if (!c.known) continue;
        EXPECT_EQ(scan, c.scan) << c.name;
        EXPECT_EQ(modifiers, c.modifiers) << c.name;
    }
    EXPECT_EQ(ModifiersOfParameter(1), 0);
    EXPECT_EQ(ModifiersOfParameter(2), MOD_SHIFT);
    EXPECT_EQ(ModifiersOfParameter(9), 0);
}

// What a terminal emulator sends for a key, in one piece or many keys at once (pasted text).
TEST(TerminalKeys, EmulatorBytesDecodeToTheKeysOfAPcKeyboard) {
    struct Case {
        std::string bytes;
        std::vector<QueuedKey> keys;
    } cases[] = {
        {"\033[A", {{PLATFORM_EXTENDED + SCAN_UP, 0}}},
        {"\033OB", {{PLATFORM_EXTENDED + SCAN_DOWN, 0}}}, // application cursor mode
        {"\033[1;2D", {{PLATFORM_EXTENDED + SCAN_LEFT, MOD_SHIFT}}},
        {"\033[1;5C", {{PLATFORM_EXTENDED + SCAN_RIGHT, MOD_CONTROL}}},
        {"\033OP", {{PLATFORM_EXTENDED + SCAN_F1, 0}}},
        {"\033[17~", {{PLATFORM_EXTENDED + SCAN_F6, 0}}},
        {"\033[[E", {{PLATFORM_EXTENDED + SCAN_F5, 0}}}, // the Linux console's F5
        {"\033", {{KEY_ESC, 0}}},
        {"\033\033[A", {{KEY_ESC, 0}, {PLATFORM_EXTENDED + SCAN_UP, 0}}},
        {"\t\r\x7f ", {{KEY_TAB, 0}, {KEY_ENTER, 0}, {KEY_BACKSPACE, 0}, {KEY_SPACE, 0}}},
        {"eX\033[Bq", {{'e', 0}, {'X', 0}, {PLATFORM_EXTENDED + SCAN_DOWN, 0}, {'q', 0}}},
        {"\033[24~+", {{'+', 0}}}, // F12 is no key of the game's: passed over whole
        {"\xc3\xa9\xe2\x96\x88", {{0x82, 0}, {GLYPH_BLOCK, 0}}}, // UTF-8 as code page 437
    };
    for (const Case& c : cases) {
        KeyQueue queue;
        DecodeKeyBytes(c.bytes, queue);
        ASSERT_EQ(queue.count, static_cast<int>(c.keys.size())) << c.bytes;
        for (const QueuedKey& expected : c.keys) {
            QueuedKey key;
            PopKey(queue, key);
            EXPECT_EQ(key.key, expected.key) << c.bytes;
            EXPECT_EQ(key.modifiers, expected.modifiers) << c.bytes;
        }
    }
}

// The queue is a ring of fixed size that uses every slot of its array. When full it refuses the
// new key and never overwrites a waiting one, so 9999 must not turn up later.
TEST(TerminalKeys, QueueKeepsEveryKeyInOrderAndRefusesWhenFull) {
    KeyQueue queue;
    int capacity = static_cast<int>(queue.keys.size());
    for (int i = 0; i < capacity; ++i) ASSERT_TRUE(PushKey(queue, {i, 0}));
    EXPECT_TRUE(KeyQueueFull(queue));
    EXPECT_FALSE(PushKey(queue, {9999, 0}));
    QueuedKey key;
    // Taking ten keys out frees the slots at the start of the array, which the next ten pushes
    // must wrap round to reuse.
    for (int i = 0; i < 10; ++i) {
        ASSERT_TRUE(PopKey(queue, key));
        EXPECT_EQ(key.key, i);
    }
    // Round the end of the ring.
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(PushKey(queue, {capacity + i, MOD_SHIFT}));
    for (int i = 10; i < capacity + 10; ++i) {
        ASSERT_TRUE(PopKey(queue, key));
        EXPECT_EQ(key.key, i);
        EXPECT_EQ(key.modifiers, i >= capacity ? MOD_SHIFT : 0);
    }
    EXPECT_FALSE(PopKey(queue, key));
}

// The time limit is exclusive: Shift still counts one millisecond before MODIFIER_HOLD_MS has
// passed, and no longer at that moment. A later key replaces the memory at once, so the plain 'a'
// at 2010 ends the Shift of 2000.
TEST(TerminalKeys, ShiftCountsAsHeldUntilTheNextKeyOrAShortWhile) {
    ModifierMemory memory;
    EXPECT_EQ(HeldModifiers(memory, 0), 0);
    RememberKey(memory, {PLATFORM_EXTENDED + SCAN_UP, MOD_SHIFT}, 1000);
    EXPECT_EQ(HeldModifiers(memory, 1000), MOD_SHIFT);
    EXPECT_EQ(HeldModifiers(memory, 1000 + MODIFIER_HOLD_MS - 1), MOD_SHIFT);
    EXPECT_EQ(HeldModifiers(memory, 1000 + MODIFIER_HOLD_MS), 0);
    RememberKey(memory, {PLATFORM_EXTENDED + SCAN_UP, MOD_SHIFT}, 2000);
    RememberKey(memory, {'a', 0}, 2010);
    EXPECT_EQ(HeldModifiers(memory, 2011), 0);
}

TEST(TerminalScreen, TooSmallMessageNamesBothSizesAndWraps) {
    MessageLines wide = TooSmallMessage(80, 24, 78);
    ASSERT_GE(wide.count, 2);
    EXPECT_EQ(wide.lines[0], "Kestrion 3 needs a terminal of at least 80 x 50;");
    EXPECT_EQ(wide.lines[1], "this one is 80 x 24. Please enlarge it.");
    // Widths 1 and 7 check only that no line is too wide, since the text may then need more lines
    // than there are. Blanks are left out of the comparison because wrapping may drop them at a
    // break.
    for (int width : {1, 7, 12, 30}) {
        MessageLines narrow = TooSmallMessage(12, 5, width);
        std::string letters;
        for (int i = 0; i < narrow.count; ++i) {
            EXPECT_LE(static_cast<int>(narrow.lines[i].size()), width) << width;
            for (char c : narrow.lines[i])
                if (c != ' ') letters += c;
        }
        // Nothing is lost in the wrapping while the lines fit.
        if (width >= 12) {
            EXPECT_EQ(letters,
                      "Kestrion3needsaterminalofatleast80x50;thisoneis12x5.Pleaseenlargeit."
                      "Ctrl-Cquits.")
                << width;
        }
    }
}

// The origin is half the spare room rounded down: (100 - 80) / 2 = 10, while one spare column
// gives 0. A terminal smaller than the screen gives 0 too, never a negative start.
TEST(TerminalScreen, ScreenIsCentredWhenThereIsRoom) {
    EXPECT_EQ(ScreenOrigin(80, 80), 0);
    EXPECT_EQ(ScreenOrigin(81, 80), 0);
    EXPECT_EQ(ScreenOrigin(100, 80), 10);
    EXPECT_EQ(ScreenOrigin(24, 50), 0);
}

TEST(TerminalScreen, OnlyChangedCellsAreReported) {
    std::array<ScreenCell, SCREEN_WIDTH * SCREEN_HEIGHT> cells{}, shown{};
    std::array<uint16_t, SCREEN_WIDTH * SCREEN_HEIGHT> changed{};
    EXPECT_EQ(ChangedCells(cells, shown, false, changed), 0);
    // The last cell is set first, so the indices must come back in ascending order and not in the
    // order of writing.
    cells[3999] = {'X', 7};
    cells[0] = {' ', 0x17}; // colour only
    cells[81] = {'#', 7};
    ASSERT_EQ(ChangedCells(cells, shown, false, changed), 3);
    EXPECT_EQ(changed[0], 0);
    EXPECT_EQ(changed[1], 81);
    EXPECT_EQ(changed[2], 3999);
    // ChangedCells copies what it reports into shown, which is why the same call made again finds
    // nothing. Passing true reports every cell regardless, as a full redraw needs.
    EXPECT_EQ(shown[81], cells[81]);
    EXPECT_EQ(ChangedCells(cells, shown, false, changed), 0);
    EXPECT_EQ(ChangedCells(cells, shown, true, changed), SCREEN_WIDTH * SCREEN_HEIGHT);
}

// Only a complete "$<...>" mark is cut, and text after it is kept, as the 'x' shows. Parameter
// codes such as %p1 pass through unexpanded, a lone "$5" is ordinary text, and a null capability
// appends nothing.
TEST(TerminalScreen, CapabilitiesLoseTheirPaddingOnly) {
    std::string out;
    AppendCapability(out, "\033[%i%p1%d;%p2%dH");
    AppendCapability(out, "\033[m\017$<2>");
    AppendCapability(out, "\033[1m$<2/*>x");
    AppendCapability(out, nullptr);
    AppendCapability(out, "$5");
    EXPECT_EQ(out, "\033[%i%p1%d;%p2%dH\033[m\017\033[1mx$5");
}
