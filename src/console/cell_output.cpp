// Output of changed cells: a copy of what the terminal shows is kept, and only the cells that
// changed are sent, with the colour and cursor moves they need and nothing after them.
#include "console/cell_output.h"

#include <algorithm>

Sequence MakeSequence(const char* filled) {
    Sequence sequence;
    if (filled == nullptr) return sequence;
    std::string bytes;
    AppendCapability(bytes, filled);
    if (bytes.empty() || bytes.size() > sequence.bytes.size()) return sequence;
    std::copy(bytes.begin(), bytes.end(), sequence.bytes.begin());
    sequence.length = static_cast<uint8_t>(bytes.size());
    return sequence;
}

Sequence MakeSequence(const CellOutput& out, const char* capability, int parameter) {
    return MakeSequence(capability != nullptr && out.fill != nullptr
                            ? out.fill(capability, parameter, 0)
                            : nullptr);
}

Sequence Shorter(const Sequence& a, const Sequence& b) {
    if (a.length == 0) return b;
    if (b.length == 0) return a;
    return b.length < a.length ? b : a;
}

void PutBytes(OutputBytes& out, const char* bytes, size_t length) {
    out.counted += length;
    if (!out.sends) return;
    if (out.length + length > out.room.size()) {
        if (out.send != nullptr) out.send(out.room.data(), out.length);
        out.length = 0;
        if (length > out.room.size()) {
            if (out.send != nullptr) out.send(bytes, length);
            return;
        }
    }
    std::copy_n(bytes, length, out.room.data() + out.length);
    out.length += length;
}

void PutCapability(OutputBytes& out, const char* capability) {
    ForEachCapabilityByte(capability, [&out](char c) { PutBytes(out, &c, 1); });
}

void SendBytes(OutputBytes& out) {
    if (out.send != nullptr && out.length > 0) out.send(out.room.data(), out.length);
    out.length = 0;
    out.counted = 0;
}

void PutSequence(OutputBytes& bytes, const Sequence& sequence) {
    PutBytes(bytes, sequence.bytes.data(), sequence.length);
}

namespace {

// Moves the cursor by the shortest string: none where it already is, a relative move, a move to
// the column or row alone, or the move to both. The strings go to `bytes`, and `state` follows.
void MoveOn(const CellOutput& out, OutputState& state, int row, int column, OutputBytes& bytes) {
    if (state.cursorKnown && state.row == row && state.column == column) return;
    const Sequences& ready = out.ready;
    const int r = row - out.originY, c = column - out.originX;
    Sequence first = ready.moveTo[static_cast<size_t>(r * SCREEN_WIDTH + c)];
    Sequence second;
    int best = first.length == 0 ? 1000 : first.length;
    if (state.cursorKnown) {
        const int dr = row - state.row, dc = column - state.column;
        Sequence vertical, horizontal;
        if (dr != 0)
            vertical = Shorter(dr > 0 ? ready.down[static_cast<size_t>(dr)]
                                      : ready.up[static_cast<size_t>(-dr)],
                               ready.row[static_cast<size_t>(r)]);
        if (dc != 0)
            horizontal = Shorter(dc > 0 ? ready.right[static_cast<size_t>(dc)]
                                        : ready.left[static_cast<size_t>(-dc)],
                                 ready.column[static_cast<size_t>(c)]);
        const bool possible =
            (dr == 0 || vertical.length > 0) && (dc == 0 || horizontal.length > 0);
        if (possible && vertical.length + horizontal.length < best) {
            best = vertical.length + horizontal.length;
            first = vertical;
            second = horizontal;
        }
    }
    if (best == 1000) {
        // A move too long to keep ready, or none at all.
        if (out.caps.moveTo == nullptr || out.fill == nullptr) return;
        PutCapability(bytes, out.fill(out.caps.moveTo, row, column));
    } else {
        PutSequence(bytes, first);
        PutSequence(bytes, second);
    }
    state.cursorKnown = true;
    state.row = row;
    state.column = column;
}

void SetColour(const CellOutput& out, OutputBytes& bytes, const std::array<Sequence, 16>& ready,
               const char* capability, int colour) {
    const Sequence& sequence = ready[static_cast<size_t>(colour & 15)];
    if (sequence.length > 0 && colour < 16)
        PutSequence(bytes, sequence);
    else if (out.fill != nullptr)
        PutCapability(bytes, out.fill(capability, colour, 0));
}

// Whether a cell shows only its background: a blank that is not reversed or underlined. Its
// foreground, bold and blink can then be left as they are.
bool BackgroundOnly(const AttributeLook& wanted, bool blankGlyph) {
    return blankGlyph && !wanted.look.reverse && !wanted.look.underline;
}

// Sets what the next cell needs; the strings go to `bytes`, and `state` follows.
void SetLookOn(const CellOutput& out, OutputState& state, const AttributeLook& wanted,
               bool blankGlyph, OutputBytes& bytes) {
    const Capabilities& caps = out.caps;
    const CellLook& look = wanted.look;
    const bool backgroundOnly = BackgroundOnly(wanted, blankGlyph);
    // Attributes can only be switched off all together.
    const bool offNeeded = backgroundOnly
                               ? state.reverse || state.underline
                               : (state.bold && !look.bold) || (state.blink && !look.blink) ||
                                     (state.reverse && !look.reverse) ||
                                     (state.underline && !look.underline);
    if (!state.looksKnown || offNeeded) {
        PutCapability(bytes, caps.plain);
        state.looksKnown = true;
        state.bold = state.blink = state.reverse = state.underline = false;
        state.foreground = state.background = -1;
    }
    if (!backgroundOnly) {
        if (look.bold && !state.bold) PutCapability(bytes, caps.bold);
        if (look.blink && !state.blink) PutCapability(bytes, caps.blink);
        if (look.reverse && !state.reverse) PutCapability(bytes, caps.reverse);
        if (look.underline && !state.underline) PutCapability(bytes, caps.underline);
        state.bold = look.bold;
        state.blink = look.blink;
        state.reverse = look.reverse;
        state.underline = look.underline;
    }
    if (out.depth == ColourDepth::Mono) return;
    if (!backgroundOnly && wanted.foreground != state.foreground && caps.foreground != nullptr) {
        SetColour(out, bytes, out.ready.foreground, caps.foreground, wanted.foreground);
        state.foreground = wanted.foreground;
    }
    if (wanted.background != state.background && caps.background != nullptr) {
        SetColour(out, bytes, out.ready.background, caps.background, wanted.background);
        state.background = wanted.background;
    }
}

int RowOf(const CellOutput& out, int index) {
    return out.originY + index / SCREEN_WIDTH;
}
int ColumnOf(const CellOutput& out, int index) {
    return out.originX + index % SCREEN_WIDTH;
}

uint8_t GlyphOf(const CellOutput& out, const ScreenCell& cell) {
    return out.looks[cell.attr].look.blank ? ' ' : cell.glyph;
}

bool BlankGlyph(const CellOutput& out, uint8_t glyph) {
    return out.glyphBytes[glyph] == " ";
}

void PutCell(CellOutput& out, int index) {
    const ScreenCell& cell = out.shown[static_cast<size_t>(index)];
    const int row = RowOf(out, index), column = ColumnOf(out, index);
    bool lastCell = row == out.lines - 1 && column == out.columns - 1;
    if (lastCell && out.caps.lastCellScrolls && out.caps.marginsOff == nullptr) return;
    MoveOn(out, out.output, row, column, out.pending);
    const uint8_t glyph = GlyphOf(out, cell);
    SetLookOn(out, out.output, out.looks[cell.attr], BlankGlyph(out, glyph), out.pending);
    if (lastCell && out.caps.lastCellScrolls) PutCapability(out.pending, out.caps.marginsOff);
    const std::string& glyphBytes = out.glyphBytes[glyph];
    PutBytes(out.pending, glyphBytes.data(), glyphBytes.size());
    if (lastCell && out.caps.lastCellScrolls) PutCapability(out.pending, out.caps.marginsOn);
    // At the right edge the terminal may or may not have wrapped: better not to guess.
    if (column + 1 < out.columns)
        out.output.column = column + 1;
    else
        out.output.cursorKnown = false;
}

// ---- The order of the changed cells ----------------------------------------------------------
//
// The changed cells go out in runs: cells side by side in a row that look alike (a blank fits
// any run of its background). A run costs a cursor move to its first cell and the colours it
// needs, and those depend on where the cursor is and which colours are set: two worms moving
// in different colours need one colour change a tick, not two, when the run in the colour the
// terminal already has goes first. So after each run the next is the cheapest from there, the
// earliest on the screen among equals; a screen with many runs keeps the screen's order, which
// is as cheap as any there.

constexpr int MAX_ORDERED_RUNS = 32;

struct Run {
    int first = 0, count = 0; // in out.changed
    bool sent = false;
};

std::array<Run, MAX_ORDERED_RUNS> Runs{};

// Whether changed cell b may follow changed cell a in one run.
bool SameRun(const CellOutput& out, int a, int b) {
    if (b != a + 1 || b % SCREEN_WIDTH == 0) return false;
    const ScreenCell& ca = out.shown[static_cast<size_t>(a)];
    const ScreenCell& cb = out.shown[static_cast<size_t>(b)];
    if (ca.attr == cb.attr) return true;
    const AttributeLook& la = out.looks[ca.attr];
    const AttributeLook& lb = out.looks[cb.attr];
    return BackgroundOnly(lb, BlankGlyph(out, GlyphOf(out, cb))) &&
           la.background == lb.background && !la.look.reverse && !la.look.underline;
}

// Counts the bytes a run's first cell would cost, sending nothing.
OutputBytes CostCounter{.sends = false};

// What the first cell of a run costs from where the terminal stands now, in bytes.
int RunCost(const CellOutput& out, const Run& run) {
    OutputBytes& counter = CostCounter;
    counter.counted = 0;
    OutputState state = out.output;
    const int index = out.changed[static_cast<size_t>(run.first)];
    MoveOn(out, state, RowOf(out, index), ColumnOf(out, index), counter);
    const ScreenCell& cell = out.shown[static_cast<size_t>(index)];
    const uint8_t glyph = GlyphOf(out, cell);
    SetLookOn(out, state, out.looks[cell.attr], BlankGlyph(out, glyph), counter);
    return static_cast<int>(counter.counted);
}

// Sends the changed cells, out.changed[0 .. count - 1], in runs, the cheapest next first.
void PutCells(CellOutput& out, int count) {
    int runs = 0;
    for (int i = 0; i < count; ++i) {
        if (i > 0 && SameRun(out, out.changed[static_cast<size_t>(i - 1)],
                             out.changed[static_cast<size_t>(i)])) {
            ++Runs[static_cast<size_t>(runs - 1)].count;
            continue;
        }
        if (runs == MAX_ORDERED_RUNS) {
            runs = 0;
            break;
        }
        Runs[static_cast<size_t>(runs++)] = Run{i, 1, false};
    }
    if (runs == 0) { // too many runs to order: the screen's order
        for (int i = 0; i < count; ++i) PutCell(out, out.changed[static_cast<size_t>(i)]);
        return;
    }
    for (int left = runs; left > 0; --left) {
        int best = -1, bestCost = 0;
        for (int r = 0; r < runs; ++r) {
            if (Runs[static_cast<size_t>(r)].sent) continue;
            const int cost = RunCost(out, Runs[static_cast<size_t>(r)]);
            if (best < 0 || cost < bestCost) {
                best = r;
                bestCost = cost;
            }
        }
        Run& run = Runs[static_cast<size_t>(best)];
        run.sent = true;
        for (int i = run.first; i < run.first + run.count; ++i)
            PutCell(out, out.changed[static_cast<size_t>(i)]);
    }
}

} // namespace

void PrepareCellOutput(CellOutput& out, const char* right, const char* left, const char* down,
                       const char* up) {
    for (int colour = 0; colour < 16; ++colour) {
        out.ready.foreground[static_cast<size_t>(colour)] =
            MakeSequence(out, out.caps.foreground, colour);
        out.ready.background[static_cast<size_t>(colour)] =
            MakeSequence(out, out.caps.background, colour);
    }
    // The relative moves, the same wherever the screen is.
    for (int n = 1; n < SCREEN_WIDTH; ++n) {
        out.ready.right[static_cast<size_t>(n)] = MakeSequence(out, right, n);
        out.ready.left[static_cast<size_t>(n)] = MakeSequence(out, left, n);
    }
    for (int n = 1; n < SCREEN_HEIGHT; ++n) {
        out.ready.down[static_cast<size_t>(n)] = MakeSequence(out, down, n);
        out.ready.up[static_cast<size_t>(n)] = MakeSequence(out, up, n);
    }
    for (int attr = 0; attr < 256; ++attr) {
        AttributeLook& look = out.looks[static_cast<size_t>(attr)];
        look.look = CellLookOf(static_cast<uint8_t>(attr), out.depth);
        if (out.depth != ColourDepth::Mono)
            ColourPairColours(out.depth, look.look.pair, look.foreground, look.background);
    }
}

void PrepareCellMoves(CellOutput& out, const char* rowTo) {
    const Capabilities& caps = out.caps;
    for (int r = 0; r < SCREEN_HEIGHT; ++r) {
        const int row = out.originY + r;
        out.ready.row[static_cast<size_t>(r)] = MakeSequence(out, rowTo, row);
        for (int c = 0; c < SCREEN_WIDTH; ++c)
            out.ready.moveTo[static_cast<size_t>(r * SCREEN_WIDTH + c)] =
                MakeSequence(caps.moveTo != nullptr && out.fill != nullptr
                                 ? out.fill(caps.moveTo, row, out.originX + c)
                                 : nullptr);
    }
    for (int c = 0; c < SCREEN_WIDTH; ++c)
        out.ready.column[static_cast<size_t>(c)] =
            MakeSequence(out, caps.moveColumn, out.originX + c);
}

void EncodeChangedCells(CellOutput& out, const std::array<ScreenCell, CELL_OUTPUT_CELLS>& cells,
                        uint64_t rows) {
    PutCells(out, ChangedCells(cells, out.shown, false, out.changed, rows));
}
