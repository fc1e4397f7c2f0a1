#include "editor/editor_screen.h"

#include "console/console.h"
#include "console/widgets.h"
#include "levels/level_file.h"

#include <string>

EditorState Editor;

void ResetEditorState() {
    Editor = EditorState{};
}

namespace {

constexpr int COLOUR_BAR_ROW = 47;
constexpr int AUTODRAW_ROW = 49;
constexpr int AUTODRAW_VALUE_COLUMN = 12;
constexpr int ICON_TOP_ROW = 47;
constexpr int ICON_BOTTOM_ROW = 49;
constexpr int COORDINATES_ROW = 47;

constexpr uint8_t GLYPH_SQUARE = 254; // ■, a blank cell under the cursor

constexpr std::string_view AUTODRAW_VALUES[] = {"", "Off ", "Line", "Icon"};

void PutGlyph(int x, int y, uint8_t glyph, int colour) {
    SetTextBackground(COLOUR_BLACK);
    SetTextColor(colour);
    GotoXY(x, y);
    Write(static_cast<char>(glyph));
}

// Where a piece stands in the icon selection: its column and row.
int IconColumn(int code) {
    return 20 + 3 * (code <= 12 ? code : code - 12);
}

int IconRow(int code) {
    return code <= 12 ? ICON_TOP_ROW : ICON_BOTTOM_ROW;
}

// The box around the selected piece, or blanks in its place.
void DrawIconBox(int colour, bool shown) {
    int x = IconColumn(Editor.currentIcon) - 1;
    int y = IconRow(Editor.currentIcon);
    PutEditorText(x, y - 1, colour, shown ? "┌─┐" : "   ");
    PutEditorText(x, y, colour, shown ? "│" : " ");
    PutEditorText(x + 2, y, colour, shown ? "│" : " ");
    PutEditorText(x, y + 1, colour, shown ? "└─┘" : "   ");
}

} // namespace

void PutEditorText(int x, int y, int colour, std::string_view utf8) {
    PutText(x, y, colour, Cp(utf8));
}

void DrawAutodraw(int colour, bool valueShown) {
    PutEditorText(2, AUTODRAW_ROW, colour, "Autodraw:");
    PutEditorText(AUTODRAW_VALUE_COLUMN, AUTODRAW_ROW, colour,
                  valueShown ? AUTODRAW_VALUES[Editor.autodrawMode] : "    ");
}

void DrawCoordinates() {
    SetTextBackground(COLOUR_BLACK);
    SetTextColor(COLOUR_LIGHT_GREY);
    auto twoDigits = [](int n) { return std::string(n < 10 ? "0" : "") + std::to_string(n); };
    WriteXY(74, COORDINATES_ROW, twoDigits(Editor.cursorX));
    WriteXY(77, COORDINATES_ROW, twoDigits(Editor.cursorY));
}

void DrawToolArea() {
    ClearBox(1, 46, SCREEN_WIDTH, SCREEN_HEIGHT);
    DrawColourBar();
    DrawAutodraw(COLOUR_LIGHT_GREY, true);
    DrawIconSelection();
    PutEditorText(62, 47, COLOUR_LIGHT_GREY, Editor.levelName);
    PutEditorText(73, 47, COLOUR_LIGHT_GREY, "(  ,  )");
    DrawCoordinates();
    PutEditorText(62, 49, COLOUR_LIGHT_GREY, "Press 'H' for help");
    PutEditorText(69, 49, COLOUR_WHITE, "H");
}

void RestElement(int focus) {
    switch (focus) {
    case FOCUS_DRAW_AREA: DrawGridCell(Editor.cursorX, Editor.cursorY); break;
    case FOCUS_COLOUR_BAR:
        PutEditorText(Editor.currentColour + 1, COLOUR_MARK_ROW, COLOUR_LIGHT_GREY, ".");
        break;
    case FOCUS_AUTODRAW: DrawAutodraw(COLOUR_LIGHT_GREY, true); break;
    case FOCUS_ICONS: DrawIconBox(COLOUR_LIGHT_GREY, true); break;
    default: break;
    }
}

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

bool AutodrawDraws() {
    return Editor.autodrawMode == AUTODRAW_LINE || Editor.autodrawMode == AUTODRAW_ICON;
}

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
    PutEditorText(Editor.currentColour + 1, COLOUR_MARK_ROW, COLOUR_LIGHT_GREY, ".");
}

void DrawIconSelection() {
    PutEditorText(23, ICON_TOP_ROW, Editor.currentColour, "║  ═  ╔  ╗  ╚  ╝  ╠  ╦  ╣  ╩  ╬");
    PutEditorText(23, ICON_BOTTOM_ROW, Editor.currentColour, "│  ─  ┌  ┐  └  ┘  ├  ┬  ┤  ┴  ┼  █");
    DrawIconBox(COLOUR_LIGHT_GREY, true);
}

void RestFocusedElement() {
    RestElement(Editor.focus);
}
