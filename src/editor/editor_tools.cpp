#include "editor/editor_tools.h"

#include "console/console.h"
#include "console/files.h"
#include "console/widgets.h"
#include "editor/drawing_editor.h"
#include "levels/build_arena.h"
#include "levels/cipher.h"
#include "levels/level_file.h"

#include <array>
#include <string_view>

namespace {

constexpr std::array<std::string_view, 18> HELP_PARAGRAPHS = {
    // rows 6-13
    "The editor shows the level in the draw area, rows 1 to 45, cell",
    "for cell at the place where it will stand, and the tool area",
    "below it. What you draw is exactly how the level will look in the",
    "game. The tool area holds three tools: the colorbar, which sets",
    "the color you draw in; autodraw, which draws while the cursor",
    "moves; and the icon selection, which holds the wall pieces. TAB",
    "switches between the draw area and the tools, and the arrow keys",
    "move the cursor or change the selection of the tool.",
    // rows 15-21
    "In the draw area SPACE draws the selected icon in the selected",
    "color at the cursor. With autodraw on, moving the cursor draws:",
    "\"Line\" draws a line in the basic design of the selected icon,",
    "double or single, and turns the corners itself; \"Icon\" draws the",
    "selected icon itself on every cell the cursor passes. Switch",
    "autodraw to \"Off\" to move the cursor freely. The outer frame is",
    "edited like any other cell; in the game it is always solid.",
    // rows 23-25
    "The short-cut keys below spare you trips to the tools. 'C', 'E',",
    "'F' and 'I' act on the cell under the cursor in the draw area;",
    "the others work anywhere. Letters work in upper or lower case.",
};
// Entry i is the screen row of paragraph line i, so the two arrays must keep the same order and
// length. The skipped rows 14 and 22 separate the three paragraphs.
constexpr std::array<int, 18> HELP_PARAGRAPH_ROWS = {6,  7,  8,  9,  10, 11, 12, 13, 15,
                                                     16, 17, 18, 19, 20, 21, 23, 24, 25};

struct HelpLine {
    int row;
    std::string_view text;
};
constexpr std::array<HelpLine, 10> HELP_KEYS = {{
    {28, "'C': Pick up color.                   F1: Draw area"},
    {29, "'E': Erase.                           F2: Colorbar"},
    {30, "'F': Fill in an area with             F3: Autodraw"},
    {31, "     the selected icon.               F4: Icon selection"},
    {32, "'I': Pick up icon."},
    {33, "'S': Save level."},
    {34, "'U': Undo last draw action.           ESC: Exit"},
    {35, "'W': Show the worms' entry"},
    {36, "     points."},
    {38, "SHIFT: Holding down SHIFT will move the cursor faster."},
}};

// The entry cells of the worms, and the arrows that show them.
constexpr int ENTRY_1_X = 1, ENTRY_1_Y = 5;
constexpr int ENTRY_2_X = 80, ENTRY_2_Y = 41;
constexpr uint8_t GLYPH_ARROW_RIGHT = 26;
constexpr uint8_t GLYPH_ARROW_LEFT = 27;

// The three answers of the quit question, where each stands on its row.
constexpr int QUIT_SAVE = 0;
constexpr int QUIT_DONT_SAVE = 1;
constexpr int QUIT_DONT_QUIT = 2;
constexpr std::array<std::string_view, 3> QUIT_CHOICES = {"Save", "Don't save", "Don't quit"};
// These match the words in the line DrawQuitChoices writes from column 28: "Save" fills 28-31,
// "Don't save" 33-42, and "Don't quit" starts at 44.
constexpr std::array<int, 3> QUIT_CHOICE_COLUMNS = {28, 33, 44};
constexpr int QUIT_CHOICE_ROW = 24;

// Returns a reference into the grid, so assigning to it edits the level.
ArenaCell& CursorCell() {
    return Editor.grid[Editor.cursorX][Editor.cursorY];
}

uint8_t IconGlyph() {
    return PieceCodeToGlyph(Editor.currentIcon);
}

// The level enciphered into its file; false when the level file was not written (the failure
// has been shown).
bool WriteLevelFile() {
    return WriteEnciphered(false, Editor.levelPath, LevelFileText(Editor.grid)) == IO_OK;
}

// Writes all three answers in the resting colour, then the chosen one again in white on top, which
// also removes the previous highlight.
void DrawQuitChoices(int chosen) {
    SetTextBackground(COLOUR_BLUE);
    SetTextColor(COLOUR_LIGHT_BLUE);
    WriteXY(28, QUIT_CHOICE_ROW, "Save Don't save Don't quit");
    SetTextColor(COLOUR_WHITE);
    WriteXY(QUIT_CHOICE_COLUMNS[static_cast<size_t>(chosen)], QUIT_CHOICE_ROW,
            QUIT_CHOICES[static_cast<size_t>(chosen)]);
}

int ChooseQuitAnswer() {
    int chosen = QUIT_SAVE;
    for (;;) {
        DrawQuitChoices(chosen);
        uint8_t key = ReadKey();
        if (key == 0) {
            uint8_t scan = ReadKey();
            if (scan == SCAN_RIGHT) chosen = (chosen + 1) % 3;
            // Adding 2 is one step left without a negative number: from 0 it gives 2, the last
            // answer.
            if (scan == SCAN_LEFT) chosen = (chosen + 2) % 3;
            continue;
        }
        if (key == KEY_TAB) chosen = (chosen + 1) % 3;
        if (key == KEY_ENTER || key == KEY_SPACE) return chosen;
        // ESC counts as "Don't quit", whichever answer is highlighted.
        if (key == KEY_ESC) return QUIT_DONT_QUIT;
    }
}

} // namespace

void DrawPiece() {
    // Must come before the cell changes, or undo would keep the new piece.
    Checkpoint();
    CursorCell() = ArenaCell{IconGlyph(), static_cast<uint8_t>(Editor.currentColour)};
    Editor.changed = true;
    DrawGridCell(Editor.cursorX, Editor.cursorY);
    // The checkpoint is fresh, so the next autodraw move needs no other one, and an undo takes
    // back this piece together with the path drawn from it.
    Editor.undoJustDone = false;
}

void PickUpColour() {
    const ArenaCell& cell = CursorCell();
    // The colour of a blank cell cannot be seen, so it is not picked up.
    if (cell.glyph == ' ') return;
    SetTextBackground(COLOUR_BLACK);
    // Wipes the mark over the old colour while its column can still be worked out.
    WriteXY(Editor.currentColour + 1, 46, " ");
    Editor.currentColour = cell.attr;
    ClearBox(22, 46, 57, 50);
    DrawIconSelection();
    DrawColourBar();
}

void EraseCell() {
    Checkpoint();
    // The cell keeps its colour, and blanks may therefore differ in it; FillArea allows for that.
    CursorCell().glyph = ' ';
    Editor.changed = true;
    DrawGridCell(Editor.cursorX, Editor.cursorY);
    Editor.undoJustDone = false;
}

void FillArea() {
    EditorState& e = Editor;
    e.undoJustDone = false;
    // A copy is needed here: the first pour overwrites the cursor's cell, and the search still
    // compares with its old content.
    const ArenaCell target = CursorCell();
    const ArenaCell fill{IconGlyph(), static_cast<uint8_t>(e.currentColour)};
    // Returns before the checkpoint, so a fill that would change nothing does not use up the undo.
    if (target == fill) return;
    e.changed = true;
    Checkpoint();
    // With the direction forgotten, the next Line move places no corner on the filled cell.
    e.lastDirection = DIR_NONE;
    // A blank region is one region whatever the colours of its blanks.
    auto matches = [&](const ArenaCell& cell) {
        return target.glyph == ' ' ? cell.glyph == ' ' : cell == target;
    };
    // Holds poured cells whose neighbours are still to be checked. A cell is marked when it enters
    // and is not poured twice, so ARENA_CELLS places are enough. Being static keeps the array off
    // the stack; old content does no harm, as head and tail start at 0.
    static std::array<Position, ARENA_CELLS> queue;
    ArenaGrid<bool> filled{};
    size_t head = 0, tail = 0;
    auto pour = [&](int x, int y) {
        e.grid[x][y] = fill;
        // The mark is needed besides the glyph: when blanks are filled with blanks of another
        // colour, a poured cell still matches and would be queued without end.
        filled[x][y] = true;
        DrawGridCell(x, y);
        queue[tail++] = Position{static_cast<uint8_t>(x), static_cast<uint8_t>(y)};
    };
    pour(e.cursorX, e.cursorY);
    while (head < tail) {
        Position p = queue[head++];
        for (Direction d : {DIR_UP, DIR_LEFT, DIR_DOWN, DIR_RIGHT}) {
            int x = p.x + DIR_DX[d];
            int y = p.y + DIR_DY[d];
            // The area spreads through the four sides and not diagonally. OnGrid is tested first
            // because the other two tests index the grids.
            if (OnGrid(x, y) && !filled[x][y] && matches(e.grid[x][y])) pour(x, y);
        }
    }
}

void PickUpIcon() {
    ClearBox(22, 46, 57, 50);
    // Unlike PickUpColour, this accepts a blank cell as well.
    Editor.currentIcon = GlyphToPieceCode(CursorCell().glyph);
    DrawIconSelection();
}

void UndoLastAction() {
    std::swap(Editor.grid, Editor.undoGrid);
    DrawDrawArea();
    Editor.changed = true;
    // Tells MoveCursor to take a checkpoint before autodraw draws again.
    Editor.undoJustDone = true;
}

void ShowEntryPoints() {
    SetTextBackground(COLOUR_BLACK);
    SetTextColor(COLOUR_LIGHT_CYAN);
    // The arrows go to the screen and not into the grid, so HideEntryPoints can restore both cells
    // from it.
    WriteXY(ENTRY_1_X, ENTRY_1_Y, std::string(1, static_cast<char>(GLYPH_ARROW_RIGHT)));
    SetTextColor(COLOUR_LIGHT_GREEN);
    WriteXY(ENTRY_2_X, ENTRY_2_Y, std::string(1, static_cast<char>(GLYPH_ARROW_LEFT)));
    Editor.entryPointsShown = true;
}

void HideEntryPoints() {
    DrawGridCell(ENTRY_1_X, ENTRY_1_Y);
    DrawGridCell(ENTRY_2_X, ENTRY_2_Y);
    Editor.entryPointsShown = false;
}

bool SaveLevel(bool withBox) {
    RestFocusedElement();
    if (!WriteLevelFile()) {
        // The error box stood over the drawing; the drawing stays unsaved.
        SetTextBackground(COLOUR_BLACK);
        DrawDrawArea();
        return false;
    }
    Editor.changed = false;
    RemoveRecoveryFile(); // the level file holds the drawing now
    if (!withBox) return true;
    MessageBox(24, 19, 55, 25, COLOUR_WHITE, COLOUR_BLUE, 15);
    SetTextColor(COLOUR_WHITE);
    SetTextBackground(COLOUR_BLUE);
    WriteXY(34, 21, "Level saved!");
    SetTextColor(COLOUR_LIGHT_GREY);
    WriteXY(26, 23, "Press any key to continue...");
    WaitForAnyKey();
    ClearBox(24, 19, 55, 25);
    DrawDrawArea();
    return true;
}

void QuitEditor() {
    if (!Editor.changed) {
        Editor.leaveEditor = true;
        return;
    }
    RestFocusedElement();
    MessageBox(13, 19, 69, 26, COLOUR_WHITE, COLOUR_BLUE, 12);
    SetTextColor(COLOUR_WHITE);
    SetTextBackground(COLOUR_BLUE);
    WriteXY(15, 21, "Changes have been made since the last time you saved.");
    WriteXY(23, 22, "Do you want to save before quitting?");
    switch (ChooseQuitAnswer()) {
    case QUIT_SAVE:
        // A failed save keeps the editor open, so the drawing is not lost.
        SetTextBackground(COLOUR_BLACK);
        if (SaveLevel(false)) Editor.leaveEditor = true;
        break;
    case QUIT_DONT_SAVE:
        // The drawing is given up, a recovered one too.
        RemoveRecoveryFile();
        Editor.leaveEditor = true;
        break;
    default:
        SetTextBackground(COLOUR_BLACK);
        DrawDrawArea();
        break;
    }
}

void ShowEditorHelp() {
    RestFocusedElement();
    MessageBox(7, 4, 75, 43, COLOUR_WHITE, COLOUR_BLUE, 8);
    SetTextColor(COLOUR_WHITE);
    SetTextBackground(COLOUR_BLUE);
    for (size_t i = 0; i < HELP_PARAGRAPHS.size(); ++i)
        WriteXY(9, HELP_PARAGRAPH_ROWS[i], HELP_PARAGRAPHS[i]);
    for (const HelpLine& line : HELP_KEYS) WriteXY(12, line.row, line.text);
    SetTextColor(COLOUR_LIGHT_GREY);
    WriteXY(27, 41, "Press any key to continue...");
    WaitForAnyKey();
    ClearBox(7, 4, 75, 43);
    DrawDrawArea();
}

std::string RecoveryPathOf(std::string_view levelPath) {
    std::string path(levelPath);
    const size_t dot = path.rfind('.');
    const size_t slash = path.rfind('/');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) path.resize(dot);
    return path + std::string(RECOVERY_EXTENSION);
}

void WriteRecoveryFile() {
    if (!Editor.changed) return;
    // Straight into its own file, without the scratch file: the game may be ending in the middle
    // of a conversion that uses KS3.TMP, and no error box can be shown on the way out.
    WriteWholeFile(Editor.recoveryPath,
                   EncipherFileText(LevelFileText(Editor.grid), FileKey(false)));
}

void RemoveRecoveryFile() {
    if (NameInUse(Editor.recoveryPath)) EraseFile(Editor.recoveryPath);
}

void OfferRecovery() {
    if (!FileExists(Editor.recoveryPath)) return;
    RestFocusedElement();
    MessageBox(26, 19, 54, 25, COLOUR_WHITE, COLOUR_BLUE, 15);
    SetTextColor(COLOUR_WHITE);
    SetTextBackground(COLOUR_BLUE);
    WriteXY(28, 21, "Recover unsaved drawing?");
    const bool recover = ChooseYesNo(37, 23, COLOUR_BLUE);
    SetTextBackground(COLOUR_BLACK);
    if (!recover) {
        RemoveRecoveryFile();
    } else if (ReadLevelFile(Editor.recoveryPath, Editor.grid)) {
        // Unsaved work again, until it is saved; undo goes back to the drawing as recovered.
        Editor.changed = true;
        Checkpoint();
    }
    DrawDrawArea();
}
