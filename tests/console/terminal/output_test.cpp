// The terminal platform against a pseudo-terminal (TERM=xterm-256color, 80 x 50): every byte it
// sends is played on a small model of the terminal, and after each flush the model must show
// what the console's screen holds, glyph and colours, cell by cell. The changed cells go out in
// an order of the platform's choosing; whatever the order, the picture must come out the same.
#include "console/console.h"
#include "console/terminal_model.h"
#include "pty_fixture.h"

#include <curses.h>

#include <array>
#include <random>
#include <string>

namespace {

// What a terminal cell shows.
struct ShownCell {
    char32_t glyph = U' ';
    int foreground = -1, background = -1; // -1: the terminal's default
    bool bold = false, blink = false, reverse = false, underline = false;
};

// Enough of an xterm to follow what the platform and curses send: cursor moves, colours and
// attributes, clearing, line feeds and backspaces, and UTF-8 text with the delayed wrap at the
// right edge.
class TerminalModel {
  public:
    std::array<std::array<ShownCell, SCREEN_WIDTH>, SCREEN_HEIGHT> cells{};
    int foregroundChanges = 0; // foreground colours set, since the last ResetCounts
    std::string unknown;       // final bytes of sequences this model does not follow

    void Feed(const std::string& bytes) {
        for (unsigned char c : bytes) Take(c);
    }

  private:
    int row = 0, column = 0, savedRow = 0, savedColumn = 0;
    bool wrapPending = false;
    ShownCell pen;
    enum class Mode { Text, Escape, Csi, Charset } mode = Mode::Text;
    std::string parameters;
    char32_t utf8 = 0;
    int utf8Left = 0;
    char32_t last = U' ';

    void Clamp() {
        row = std::clamp(row, 0, SCREEN_HEIGHT - 1);
        column = std::clamp(column, 0, SCREEN_WIDTH - 1);
        wrapPending = false;
    }

    std::vector<int> Numbers() const {
        std::vector<int> numbers;
        int value = -1;
        for (char c : parameters) {
            if (c >= '0' && c <= '9') {
                value = (value < 0 ? 0 : value * 10) + (c - '0');
            } else if (c == ';') {
                numbers.push_back(value);
                value = -1;
            }
        }
        numbers.push_back(value);
        return numbers;
    }

    void Put(char32_t glyph) {
        if (wrapPending) {
            wrapPending = false;
            column = 0;
            if (row < SCREEN_HEIGHT - 1) ++row;
        }
        ShownCell cell = pen;
        cell.glyph = glyph;
        cells[static_cast<size_t>(row)][static_cast<size_t>(column)] = cell;
        last = glyph;
        if (column == SCREEN_WIDTH - 1)
            wrapPending = true;
        else
            ++column;
    }

    void Erase(int r, int from, int to) {
        for (int c = from; c <= to; ++c) {
            ShownCell blank;
            blank.background = pen.background;
            cells[static_cast<size_t>(r)][static_cast<size_t>(c)] = blank;
        }
    }

    void Graphics() {
        const std::vector<int> n = Numbers();
        for (size_t i = 0; i < n.size(); ++i) {
            const int p = n[i] < 0 ? 0 : n[i];
            if (p == 0) {
                pen = ShownCell{};
            } else if (p == 1) {
                pen.bold = true;
            } else if (p == 4) {
                pen.underline = true;
            } else if (p == 5) {
                pen.blink = true;
            } else if (p == 7) {
                pen.reverse = true;
            } else if (p >= 30 && p <= 37) {
                pen.foreground = p - 30;
                ++foregroundChanges;
            } else if (p >= 90 && p <= 97) {
                pen.foreground = p - 90 + 8;
                ++foregroundChanges;
            } else if (p == 39) {
                pen.foreground = -1;
            } else if (p >= 40 && p <= 47) {
                pen.background = p - 40;
            } else if (p >= 100 && p <= 107) {
                pen.background = p - 100 + 8;
            } else if (p == 49) {
                pen.background = -1;
            } else if ((p == 38 || p == 48) && i + 2 < n.size() && n[i + 1] == 5) {
                (p == 38 ? pen.foreground : pen.background) = n[i + 2];
                if (p == 38) ++foregroundChanges;
                i += 2;
            }
        }
    }

    void Control(char final) {
        const std::vector<int> n = Numbers();
        const int first = n[0] < 1 ? 1 : n[0];
        if (!parameters.empty() && parameters[0] == '?') return; // modes
        switch (final) {
        case 'H':
        case 'f':
            row = first - 1;
            column = (n.size() > 1 && n[1] > 0 ? n[1] : 1) - 1;
            Clamp();
            break;
        case 'A': row -= first, Clamp(); break;
        case 'B': row += first, Clamp(); break;
        case 'C': column += first, Clamp(); break;
        case 'D': column -= first, Clamp(); break;
        case 'G': column = first - 1, Clamp(); break;
        case 'd': row = first - 1, Clamp(); break;
        case 'm': Graphics(); break;
        case 'J':
            if (n[0] == 2)
                for (int r = 0; r < SCREEN_HEIGHT; ++r) Erase(r, 0, SCREEN_WIDTH - 1);
            else if (n[0] <= 0) {
                Erase(row, column, SCREEN_WIDTH - 1);
                for (int r = row + 1; r < SCREEN_HEIGHT; ++r) Erase(r, 0, SCREEN_WIDTH - 1);
            } else {
                unknown += final;
            }
            break;
        case 'K':
            if (n[0] <= 0)
                Erase(row, column, SCREEN_WIDTH - 1);
            else
                unknown += final;
            break;
        case 'X': Erase(row, column, std::min(SCREEN_WIDTH - 1, column + first - 1)); break;
        case 'b':
            for (int i = 0; i < first; ++i) Put(last);
            break;
        case 'r': row = column = 0, Clamp(); break;
        case 'l':
        case 'h':
        case 't': break;
        default: unknown += final;
        }
    }

    void Take(unsigned char c) {
        switch (mode) {
        case Mode::Escape:
            if (c == '[') {
                mode = Mode::Csi;
                parameters.clear();
            } else if (c == '(' || c == ')') {
                mode = Mode::Charset;
            } else {
                if (c == '7') savedRow = row, savedColumn = column;
                if (c == '8') row = savedRow, column = savedColumn, Clamp();
                mode = Mode::Text;
            }
            return;
        case Mode::Charset: mode = Mode::Text; return;
        case Mode::Csi:
            if (c >= 0x40 && c <= 0x7E) {
                Control(static_cast<char>(c));
                mode = Mode::Text;
            } else {
                parameters += static_cast<char>(c);
            }
            return;
        case Mode::Text: break;
        }
        if (utf8Left > 0 && (c & 0xC0) == 0x80) {
            utf8 = utf8 << 6 | (c & 0x3F);
            if (--utf8Left == 0) Put(utf8);
            return;
        }
        utf8Left = 0;
        if (c == 0x1B) {
            mode = Mode::Escape;
        } else if (c == '\r') {
            column = 0, wrapPending = false;
        } else if (c == '\n') {
            if (row < SCREEN_HEIGHT - 1) ++row;
            wrapPending = false;
        } else if (c == '\b') {
            if (column > 0) --column;
            wrapPending = false;
        } else if (c >= 0xF0) {
            utf8 = c & 0x07, utf8Left = 3;
        } else if (c >= 0xE0) {
            utf8 = c & 0x0F, utf8Left = 2;
        } else if (c >= 0xC0) {
            utf8 = c & 0x1F, utf8Left = 1;
        } else if (c >= 0x20 && c < 0x7F) {
            Put(c);
        }
    }
};

class TerminalOutputTest : public PtyTest {
  protected:
    TerminalModel shown;
    std::string failures;
    ColourDepth depth = ColourDepth::Mono;

    void SetUp() override {
        PtyTest::SetUp();
        depth = ColourDepthOf(true, COLORS, COLOR_PAIRS);
    }

    // Everything the terminal received so far, played on the model.
    void Drain() { shown.Feed(Received()); }

    // Shows the console's screen, then compares the model of the terminal with it; the first
    // few differences are kept for the report.
    void FlushAndCompare(const std::string& what) {
        Delay(0);
        Drain();
        int differences = 0;
        for (int y = 1; y <= SCREEN_HEIGHT; ++y)
            for (int x = 1; x <= SCREEN_WIDTH; ++x) {
                const uint8_t attr = ScreenAttr(x, y);
                const CellLook look = CellLookOf(attr, depth);
                int foreground = -1, background = -1;
                ColourPairColours(depth, look.pair, foreground, background);
                const char32_t glyph = look.blank ? U' ' : CP437_UNICODE[ScreenGlyph(x, y)];
                const ShownCell& cell =
                    shown.cells[static_cast<size_t>(y - 1)][static_cast<size_t>(x - 1)];
                const bool blank = glyph == U' ' && !look.reverse && !look.underline;
                const bool same = cell.glyph == glyph && cell.background == background &&
                                  cell.reverse == look.reverse &&
                                  cell.underline == look.underline &&
                                  (blank || (cell.foreground == foreground &&
                                             cell.bold == look.bold && cell.blink == look.blink));
                if (!same && ++differences <= 3)
                    failures += what + ": cell (" + std::to_string(x) + ", " + std::to_string(y) +
                                ") attr " + std::to_string(attr) + " glyph " +
                                std::to_string(ScreenGlyph(x, y)) + " shows U+" +
                                std::to_string(static_cast<uint32_t>(cell.glyph)) + " fg " +
                                std::to_string(cell.foreground) + " bg " +
                                std::to_string(cell.background) + "\n";
            }
        if (!shown.unknown.empty())
            failures += what + ": unknown sequences " + shown.unknown + "\n";
        shown.unknown.clear();
    }

    // Draws one glyph in the colours of attribute `attr`.
    static void Cell(int x, int y, uint8_t attr, uint8_t glyph) {
        SetTextColor((attr & 15) | (attr & 0x80 ? 16 : 0));
        SetTextBackground((attr >> 4) & 7);
        WriteXY(x, y, std::string(1, static_cast<char>(glyph)));
    }
};

TEST_F(TerminalOutputTest, WhatTheTerminalShowsIsTheScreenWhateverTheOrderOfTheCells) {
    std::mt19937 random(7);
    auto any = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    FlushAndCompare("the first screen");
    // Changes of every size: a few runs are sent in the cheapest order, many in screen order.
    for (int changes : {1, 3, 8, 20, 40, 120, 1000}) {
        for (int round = 0; round < 3; ++round) {
            for (int i = 0; i < changes; ++i) {
                const int x = 1 + any(SCREEN_WIDTH), y = 1 + any(SCREEN_HEIGHT);
                // Blanks, letters, blocks and box pieces, in any colours, blinking or not.
                static constexpr std::array<uint8_t, 6> GLYPHS = {' ', 'A', 0xDB, 0xC4, 0, 0xFF};
                const auto attr = static_cast<uint8_t>(any(256));
                const int length = 1 + any(4);
                for (int k = 0; k < length && x + k <= SCREEN_WIDTH; ++k)
                    Cell(x + k, y, any(3) == 0 ? attr : static_cast<uint8_t>(any(256)),
                         GLYPHS[static_cast<size_t>(any(6))]);
            }
            FlushAndCompare(std::to_string(changes) + " changes, round " +
                            std::to_string(round + 1));
        }
    }
    // A window cleared: only its rows were written.
    SetTextBackground(COLOUR_BLUE);
    ClearBox(30, 12, 60, 20);
    FlushAndCompare("a window cleared");
    // The right edge and the bottom right cell.
    for (int y : {1, 25, 50}) Cell(80, y, 0x1E, 'R');
    Cell(79, 50, 0x4F, 'L');
    FlushAndCompare("the right edge");
    EXPECT_EQ(failures, "");
}

TEST_F(TerminalOutputTest, TwoWormsInTheirColoursNeedOneColourChangeATick) {
    SetTextBackground(COLOUR_BLACK);
    ClearScreen();
    FlushAndCompare("a blank screen");
    for (int step = 0; step < 20; ++step) {
        // Worm 1 down a column, worm 2 along a row; each tail cleared far behind.
        Cell(10, 5 + step, COLOUR_LIGHT_CYAN, 'o');
        Cell(10, 6 + step, COLOUR_LIGHT_CYAN, '@');
        Cell(70 - step, 30, COLOUR_LIGHT_GREEN, 'o');
        Cell(69 - step, 30, COLOUR_LIGHT_GREEN, '@');
        if (step >= 3) {
            Cell(10, 2 + step, COLOUR_LIGHT_GREY, ' ');
            Cell(73 - step, 30, COLOUR_LIGHT_GREY, ' ');
        }
        shown.foregroundChanges = 0;
        FlushAndCompare("tick " + std::to_string(step + 1));
        if (step > 0 && shown.foregroundChanges != 1)
            failures += "tick " + std::to_string(step + 1) + ": " +
                        std::to_string(shown.foregroundChanges) + " foreground colours set\n";
    }
    EXPECT_EQ(failures, "");
}

} // namespace
