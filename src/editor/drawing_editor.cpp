#include "editor/drawing_editor.h"

#include "console/console.h"
#include "console/files.h"
#include "editor/editor_tools.h"
#include "editor/level_manager.h"
#include "levels/build_arena.h"
#include "levels/level_file.h"

#include <algorithm>

EditorState Editor;

void ResetEditorState() {
    Editor = EditorState{};
}

namespace {

constexpr int COLOUR_BAR_ROW = 47;
constexpr int COLOUR_MARK_ROW = 46;
constexpr int AUTODRAW_ROW = 49;
constexpr int AUTODRAW_VALUE_COLUMN = 12;
constexpr int ICON_TOP_ROW = 47;
constexpr int ICON_BOTTOM_ROW = 49;
constexpr int COORDINATES_ROW = 47;

constexpr uint8_t GLYPH_SQUARE = 254;   // ■, a blank cell under the cursor
constexpr uint8_t GLYPH_DOUBLE_V = 186; // ║
constexpr uint8_t GLYPH_DOUBLE_H = 205; // ═
constexpr uint8_t GLYPH_SINGLE_V = 179; // │
constexpr uint8_t GLYPH_SINGLE_H = 196; // ─

// Indexed by the autodraw mode, which starts at 1, so entry 0 is a filler. "Off " is padded to
// four characters to overwrite all of "Line" or "Icon".
constexpr std::string_view AUTODRAW_VALUES[] = {"", "Off ", "Line", "Icon"};

// Writes the glyph byte as it is, while Put takes UTF-8 text and passes it through Cp. Both set
// the black background themselves, since a box may have left another one.
void PutGlyph(int x, int y, uint8_t glyph, int colour) {
    SetTextBackground(COLOUR_BLACK);
    SetTextColor(colour);
    GotoXY(x, y);
    Write(static_cast<char>(glyph));
}

void Put(int x, int y, int colour, std::string_view utf8) {
    SetTextBackground(COLOUR_BLACK);
    SetTextColor(colour);
    WriteXY(x, y, Cp(utf8));
}

// Where a piece stands in the icon selection: its column and row.
int IconColumn(int code) {
    // Codes 1-12 stand on the top row and 13-24 below them, three columns apart: code 1 gives 23,
    // code 12 gives 56 and code 13 gives 23 again. The strings in DrawIconSelection rely on the
    // same spacing.
    return 20 + 3 * (code <= 12 ? code : code - 12);
}
int IconRow(int code) {
    return code <= 12 ? ICON_TOP_ROW : ICON_BOTTOM_ROW;
}

// The box around the selected piece, or blanks in its place.
void DrawIconBox(int colour, bool shown) {
    // The box surrounds the piece without writing on it. Over all 24 pieces it stays within
    // columns 22-57 and rows 46-50, the area cleared before the selection is drawn anew.
    int x = IconColumn(Editor.currentIcon) - 1;
    int y = IconRow(Editor.currentIcon);
    Put(x, y - 1, colour, shown ? "┌─┐" : "   ");
    Put(x, y, colour, shown ? "│" : " ");
    Put(x + 2, y, colour, shown ? "│" : " ");
    Put(x, y + 1, colour, shown ? "└─┘" : "   ");
}

void DrawAutodraw(int colour, bool valueShown) {
    Put(2, AUTODRAW_ROW, colour, "Autodraw:");
    Put(AUTODRAW_VALUE_COLUMN, AUTODRAW_ROW, colour,
        valueShown ? AUTODRAW_VALUES[Editor.autodrawMode] : "    ");
}

void DrawCoordinates() {
    SetTextBackground(COLOUR_BLACK);
    SetTextColor(COLOUR_LIGHT_GREY);
    // A number below 10 gets a leading zero, so a shorter value leaves no old digit behind. The
    // two numbers fill the gaps of "(  ,  )", which starts at column 73.
    auto twoDigits = [](int n) { return std::string(n < 10 ? "0" : "") + std::to_string(n); };
    WriteXY(74, COORDINATES_ROW, twoDigits(Editor.cursorX));
    WriteXY(77, COORDINATES_ROW, twoDigits(Editor.cursorY));
}

void DrawToolArea() {
    ClearBox(1, 46, SCREEN_WIDTH, SCREEN_HEIGHT);
    DrawColourBar();
    DrawAutodraw(COLOUR_LIGHT_GREY, true);
    DrawIconSelection();
    Put(62, 47, COLOUR_LIGHT_GREY, Editor.levelName);
    Put(73, 47, COLOUR_LIGHT_GREY, "(  ,  )");
    DrawCoordinates();
    Put(62, 49, COLOUR_LIGHT_GREY, "Press 'H' for help");
    Put(69, 49, COLOUR_WHITE, "H");
}

void RestElement(int focus) {
    switch (focus) {
    case FOCUS_DRAW_AREA: DrawGridCell(Editor.cursorX, Editor.cursorY); break;
    case FOCUS_COLOUR_BAR:
        Put(Editor.currentColour + 1, COLOUR_MARK_ROW, COLOUR_LIGHT_GREY, ".");
        break;
    case FOCUS_AUTODRAW: DrawAutodraw(COLOUR_LIGHT_GREY, true); break;
    case FOCUS_ICONS: DrawIconBox(COLOUR_LIGHT_GREY, true); break;
    default: break;
    }
}

// The off phase blanks the element and the on phase highlights it. In the draw area a blank cell
// shows a square in the current colour, as it would otherwise not be visible; the grid keeps its
// blank.
void BlinkFocusedElement(bool on) {
    switch (Editor.focus) {
    case FOCUS_DRAW_AREA: {
        const ArenaCell& cell = Editor.grid[Editor.cursorX][Editor.cursorY];
        if (!on)
            PutGlyph(Editor.cursorX, Editor.cursorY, ' ', Editor.currentColour);
        else if (cell.glyph == ' ')
            PutGlyph(Editor.cursorX, Editor.cursorY, GLYPH_SQUARE, Editor.currentColour);
        else
            PutGlyph(Editor.cursorX, Editor.cursorY, cell.glyph, cell.attr);
        break;
    }
    case FOCUS_COLOUR_BAR:
        PutGlyph(Editor.currentColour + 1, COLOUR_MARK_ROW, on ? GLYPH_ARROW_DOWN : ' ',
                 COLOUR_WHITE);
        break;
    case FOCUS_AUTODRAW: DrawAutodraw(COLOUR_WHITE, on); break;
    case FOCUS_ICONS: DrawIconBox(COLOUR_WHITE, on); break;
    default: break;
    }
}

// The checkpoint rules of the tools: a changed setting takes a checkpoint when autodraw draws,
// so that undo takes back only what was drawn since.
void LeaveElement(int focus) {
    EditorState& e = Editor;
    switch (focus) {
    case FOCUS_COLOUR_BAR:
        // The setting is compared with the one at the last leaving, so going from colour 9 to 10
        // and back to 9 takes no checkpoint.
        if (e.currentColour != e.lastColour) {
            if (AutodrawDraws()) Checkpoint();
            e.lastColour = e.currentColour;
        }
        break;
    case FOCUS_AUTODRAW:
        if (e.autodrawMode == AUTODRAW_OFF) e.lastDirection = DIR_NONE;
        if (e.autodrawMode != e.lastMode) {
            // AutodrawDraws already sees the new mode here: going from Off to Line takes a
            // checkpoint, going from Line to Off takes none.
            if (AutodrawDraws()) Checkpoint();
            e.lastMode = e.autodrawMode;
        }
        break;
    case FOCUS_ICONS:
        if (e.currentIcon != e.lastIcon) {
            if (AutodrawDraws()) Checkpoint();
            e.lastIcon = e.currentIcon;
        }
        break;
    default: break;
    }
}

void ChangeFocus(int focus) {
    if (focus == Editor.focus) return;
    // Both calls need the element that is losing the focus, so they come before the new focus is
    // stored. Setting blinkOn lets the new element start in its visible phase.
    RestElement(Editor.focus);
    LeaveElement(Editor.focus);
    Editor.focus = focus;
    Editor.blinkOn = true;
}

// What a cursor move leaves on the cells it passes in Line mode: the plain line of the piece's
// design, the blank, or the block.
uint8_t LineGlyph(Direction direction) {
    int piece = Editor.currentIcon;
    bool vertical = direction == DIR_UP || direction == DIR_DOWN;
    if (piece == PIECE_BLANK) return ' ';
    if (piece == PIECE_BLOCK) return GLYPH_BLOCK;
    // Pieces below PIECE_BLANK have the double design and those above it the single one. With ╔
    // selected, a move up draws ║ and a move right draws ═.
    if (piece < PIECE_BLANK) return vertical ? GLYPH_DOUBLE_V : GLYPH_DOUBLE_H;
    return vertical ? GLYPH_SINGLE_V : GLYPH_SINGLE_H;
}

// The corner a Line turns with, from the direction it came in and the one it goes on; 0 when it
// goes straight on or back.
uint8_t CornerGlyph(Direction last, Direction next, bool doubleLine) {
    // Corners as double-line and single-line pieces.
    constexpr uint8_t UP_RIGHT[] = {200, 192};   // ╚ └
    constexpr uint8_t UP_LEFT[] = {188, 217};    // ╝ ┘
    constexpr uint8_t DOWN_RIGHT[] = {201, 218}; // ╔ ┌
    constexpr uint8_t DOWN_LEFT[] = {187, 191};  // ╗ ┐
    int set = doubleLine ? 0 : 1;
    // The arrays are named after the two sides a corner opens to. A line that came in moving right
    // touches the cell's left side, so going on down needs left and down: DOWN_LEFT, ╗ (187) for
    // double lines. With no last direction the result is 0.
    switch (next) {
    case DIR_UP:
        if (last == DIR_LEFT) return UP_RIGHT[set];
        if (last == DIR_RIGHT) return UP_LEFT[set];
        return 0;
    case DIR_DOWN:
        if (last == DIR_LEFT) return DOWN_RIGHT[set];
        if (last == DIR_RIGHT) return DOWN_LEFT[set];
        return 0;
    case DIR_LEFT:
        if (last == DIR_UP) return DOWN_LEFT[set];
        if (last == DIR_DOWN) return UP_LEFT[set];
        return 0;
    case DIR_RIGHT:
        if (last == DIR_UP) return DOWN_RIGHT[set];
        if (last == DIR_DOWN) return UP_RIGHT[set];
        return 0;
    default: return 0;
    }
}

// The grid is written first because DrawGridCell paints from it. Coordinates are not checked here;
// MoveCursor passes cells between two points on the grid.
void SetCell(int x, int y, uint8_t glyph) {
    Editor.grid[x][y] = ArenaCell{glyph, static_cast<uint8_t>(Editor.currentColour)};
    DrawGridCell(x, y);
}

void MoveCursor(Direction direction, bool fast) {
    EditorState& e = Editor;
    // After an undo, undoGrid holds the work just taken back. Copying the grid before a new path
    // is drawn makes the next undo remove that path instead of bringing the old work back.
    if (e.undoJustDone && AutodrawDraws()) Checkpoint();
    e.undoJustDone = false;
    int oldX = e.cursorX;
    int oldY = e.cursorY;
    int steps = fast ? 3 : 1;
    // A move stops at the edge of the arena: a fast step left from column 2 would reach -1 and
    // ends at 1.
    int newX = std::clamp(oldX + DIR_DX[direction] * steps, 1, ARENA_WIDTH);
    int newY = std::clamp(oldY + DIR_DY[direction] * steps, 1, ARENA_HEIGHT);
    if (AutodrawDraws()) {
        e.changed = true;
        uint8_t glyph = e.autodrawMode == AUTODRAW_ICON ? PieceCodeToGlyph(e.currentIcon)
                                                        : LineGlyph(direction);
        // Both ends are drawn, so a fast move right from column 10 fills columns 10 to 13. The
        // test comes after the drawing, which means a move blocked by the edge still draws the
        // cursor's cell.
        for (int x = oldX, y = oldY;; x += DIR_DX[direction], y += DIR_DY[direction]) {
            SetCell(x, y, glyph);
            if (x == newX && y == newY) break;
        }
        int piece = e.currentIcon;
        if (e.autodrawMode == AUTODRAW_LINE && piece != PIECE_BLANK && piece != PIECE_BLOCK) {
            uint8_t corner = CornerGlyph(e.lastDirection, direction, piece < PIECE_BLANK);
            // The corner belongs on the cell where the line turns, the old cursor cell. It is set
            // after the loop, which has just put a straight glyph there.
            if (corner != 0) SetCell(oldX, oldY, corner);
        }
    }
    e.lastDirection = direction;
    e.cursorX = newX;
    e.cursorY = newY;
}

Direction ArrowDirection(int scan) {
    switch (scan) {
    case SCAN_UP: return DIR_UP;
    case SCAN_DOWN: return DIR_DOWN;
    case SCAN_LEFT: return DIR_LEFT;
    case SCAN_RIGHT: return DIR_RIGHT;
    default: return DIR_NONE;
    }
}

// The keypad's arrows, which give digits while Shift is held.
Direction DigitDirection(int key) {
    switch (key) {
    case '8': return DIR_UP;
    case '2': return DIR_DOWN;
    case '4': return DIR_LEFT;
    case '6': return DIR_RIGHT;
    default: return DIR_NONE;
    }
}

// Changes the letters a to z and returns other keys as they are, so control keys and letters can
// share one switch.
int UpperCase(int key) {
    return key >= 'a' && key <= 'z' ? key - 32 : key;
}

void HandleDrawAreaKey(bool extended, int key) {
    EditorState& e = Editor;
    if (extended) {
        // The blink may have left a blank or a square on the cursor's cell. It is painted from the
        // grid before the cursor moves on, or that trace would stay on the screen.
        DrawGridCell(e.cursorX, e.cursorY);
        if (Direction d = ArrowDirection(key); d != DIR_NONE) {
            MoveCursor(d, KeyDown(VK_SHIFT));
        } else if (key == SCAN_F2 || key == SCAN_F3 || key == SCAN_F4) {
            // F2-F4 jump to the colour bar, the autodraw switch and the icon selection.
            e.undoJustDone = false;
            ChangeFocus(key == SCAN_F2   ? FOCUS_COLOUR_BAR
                        : key == SCAN_F3 ? FOCUS_AUTODRAW
                                         : FOCUS_ICONS);
        }
        DrawCoordinates();
        return;
    }
    if (Direction d = DigitDirection(key); d != DIR_NONE) {
        // A digit without Shift is ignored. With Shift it is a fast move, the same as Shift with
        // an arrow key.
        if (!KeyDown(VK_SHIFT)) return;
        DrawGridCell(e.cursorX, e.cursorY);
        MoveCursor(d, true);
        DrawCoordinates();
        return;
    }
    switch (UpperCase(key)) {
    case KEY_TAB: ChangeFocus(FOCUS_COLOUR_BAR); break;
    case KEY_SPACE:
    case KEY_ENTER: DrawPiece(); break;
    case 'C': PickUpColour(); break;
    case 'E': EraseCell(); break;
    case 'F': FillArea(); break;
    case 'I': PickUpIcon(); break;
    default: break;
    }
}

void StepColour(int by) {
    EditorState& e = Editor;
    // The mark's column follows from the current colour, so the old mark is wiped before the
    // colour changes.
    Put(e.currentColour + 1, COLOUR_MARK_ROW, COLOUR_LIGHT_GREY, " ");
    // Wraps within 1-15; adding 15 keeps the dividend from going negative. From 1 a step of -1
    // gives 14 % 15 + 1 = 15, and from 15 a step of 1 gives 30 % 15 + 1 = 1.
    e.currentColour = (e.currentColour - 1 + by + 15) % 15 + 1;
    DrawColourBar();
    // The pieces are shown in the current colour, so the selection is drawn again too.
    ClearBox(22, 46, 57, 50);
    DrawIconSelection();
}

void HandleColourBarKey(bool extended, int key) {
    if (extended) {
        switch (key) {
        case SCAN_LEFT: StepColour(-1); break;
        case SCAN_RIGHT: StepColour(1); break;
        case SCAN_F1: ChangeFocus(FOCUS_DRAW_AREA); break;
        case SCAN_F3: ChangeFocus(FOCUS_AUTODRAW); break;
        case SCAN_F4: ChangeFocus(FOCUS_ICONS); break;
        default: break;
        }
        return;
    }
    if (key == KEY_ENTER || key == KEY_SPACE) ChangeFocus(FOCUS_DRAW_AREA);
    if (key == KEY_TAB) ChangeFocus(FOCUS_AUTODRAW);
}

void StepMode(int by) {
    // Wraps within the modes 1-3: from Off a step back gives 2 % 3 + 1 = 3, Icon. No checkpoint is
    // taken here; LeaveElement decides on it when the focus goes.
    Editor.autodrawMode = (Editor.autodrawMode - 1 + by + 3) % 3 + 1;
    DrawAutodraw(COLOUR_WHITE, true);
}

void HandleAutodrawKey(bool extended, int key) {
    if (extended) {
        switch (key) {
        case SCAN_UP:
        case SCAN_RIGHT: StepMode(1); break;
        case SCAN_DOWN:
        case SCAN_LEFT: StepMode(-1); break;
        case SCAN_F1: ChangeFocus(FOCUS_DRAW_AREA); break;
        case SCAN_F2: ChangeFocus(FOCUS_COLOUR_BAR); break;
        case SCAN_F4: ChangeFocus(FOCUS_ICONS); break;
        default: break;
        }
        return;
    }
    if (key == KEY_ENTER || key == KEY_SPACE) ChangeFocus(FOCUS_DRAW_AREA);
    if (key == KEY_TAB) ChangeFocus(FOCUS_ICONS);
}

void SelectIcon(int code) {
    Editor.currentIcon = code;
    ClearBox(22, 46, 57, 50);
    DrawIconSelection();
}

void HandleIconKey(bool extended, int key) {
    int code = Editor.currentIcon;
    // Left and right wrap within a row, from 1 to 12 and from 24 to 13. Up and down both switch to
    // the other row in the same column, as 5 to 17.
    int rowStart = code <= 12 ? 1 : 13;
    if (extended) {
        switch (key) {
        case SCAN_UP:
        case SCAN_DOWN: SelectIcon(code <= 12 ? code + 12 : code - 12); break;
        case SCAN_LEFT: SelectIcon(code == rowStart ? rowStart + 11 : code - 1); break;
        case SCAN_RIGHT: SelectIcon(code == rowStart + 11 ? rowStart : code + 1); break;
        case SCAN_F1: ChangeFocus(FOCUS_DRAW_AREA); break;
        case SCAN_F2: ChangeFocus(FOCUS_COLOUR_BAR); break;
        case SCAN_F3: ChangeFocus(FOCUS_AUTODRAW); break;
        default: break;
        }
        return;
    }
    if (key == KEY_ENTER || key == KEY_SPACE || key == KEY_TAB) ChangeFocus(FOCUS_DRAW_AREA);
}

// The keys of every part of the editor: help, save, undo, the entry points and quitting.
bool HandleCommonKey(int key) {
    // True means the key has been dealt with, and EditorStep then does not pass it to the focused
    // element.
    switch (UpperCase(key)) {
    case 'H': ShowEditorHelp(); return true;
    case 'S': SaveLevel(true); return true;
    case 'U': UndoLastAction(); return true;
    case 'W': ShowEntryPoints(); return true;
    case KEY_ESC: QuitEditor(); return true;
    default: return false;
    }
}

// A signal that ends the game writes the drawing to its recovery file while it holds unsaved
// changes (the hook itself looks again, for a save within a step).
void KeepRecoveryHook() {
    SetBeforeEndingHook(Editor.changed ? WriteRecoveryFile : nullptr);
}

} // namespace

bool AutodrawDraws() {
    return Editor.autodrawMode == AUTODRAW_LINE || Editor.autodrawMode == AUTODRAW_ICON;
}

// There is one level of undo: a new checkpoint replaces the one before.
void Checkpoint() {
    Editor.undoGrid = Editor.grid;
}

void DrawGridCell(int x, int y) {
    const ArenaCell& cell = Editor.grid[x][y];
    PutGlyph(x, y, cell.glyph, cell.attr);
}

void DrawDrawArea() {
    for (int y = 1; y <= ARENA_HEIGHT; ++y)
        for (int x = 1; x <= ARENA_WIDTH; ++x) DrawGridCell(x, y);
}

void DrawColourBar() {
    for (int c = 1; c <= 15; ++c) PutGlyph(c + 1, COLOUR_BAR_ROW, GLYPH_BLOCK, c);
    Put(Editor.currentColour + 1, COLOUR_MARK_ROW, COLOUR_LIGHT_GREY, ".");
}

void DrawIconSelection() {
    Put(23, ICON_TOP_ROW, Editor.currentColour, "║  ═  ╔  ╗  ╚  ╝  ╠  ╦  ╣  ╩  ╬");
    Put(23, ICON_BOTTOM_ROW, Editor.currentColour, "│  ─  ┌  ┐  └  ┘  ├  ┬  ┤  ┴  ┼  █");
    DrawIconBox(COLOUR_LIGHT_GREY, true);
}

void RestFocusedElement() {
    RestElement(Editor.focus);
}

void OpenEditor(std::string_view directory, std::string_view name) {
    Editor = EditorState{};
    Editor.levelName = std::string(name);
    Editor.levelPath = LevelFilePath(directory, name);
    Editor.recoveryPath = RecoveryPathOf(Editor.levelPath);
    DrawDefaultFrame(Editor.grid);
    // A file that is not a level leaves the empty level.
    if (FileExists(Editor.levelPath)) ReadLevelFile(Editor.levelPath, Editor.grid);
    DrawDrawArea(); // also covers any error box the loading showed
    Checkpoint();
    DrawToolArea();
    // Ctrl-C in the offer still ends the game; the recovery file then stays for the next time.
    OfferRecovery();
    SetInterruptKey(KEY_ESC);
    KeepRecoveryHook();
}

void EditorStep() {
    BlinkFocusedElement(Editor.blinkOn);
    Editor.blinkOn = !Editor.blinkOn;
    // The phase lasts until a key comes, at most BLINK_MS; the wait wakes with the key.
    if (!KeyPressedWithin(BLINK_MS)) return;
    int key = ReadKey();
    bool extended = key == 0;
    if (extended) key = ReadKey();
    if (Editor.entryPointsShown) {
        HideEntryPoints();
        if (!extended && UpperCase(key) == 'W') return;
    }
    if (!extended && HandleCommonKey(key)) {
        KeepRecoveryHook();
        return;
    }
    switch (Editor.focus) {
    case FOCUS_DRAW_AREA: HandleDrawAreaKey(extended, key); break;
    case FOCUS_COLOUR_BAR: HandleColourBarKey(extended, key); break;
    case FOCUS_AUTODRAW: HandleAutodrawKey(extended, key); break;
    case FOCUS_ICONS: HandleIconKey(extended, key); break;
    default: break;
    }
    KeepRecoveryHook();
}

void EditLevel(std::string_view directory, std::string_view name) {
    OpenEditor(directory, name);
    while (!Editor.leaveEditor) EditorStep();
    SetBeforeEndingHook(nullptr);
    SetInterruptKey(0);
}
