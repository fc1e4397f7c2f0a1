#include "editor/level_manager.h"

#include "console/console.h"
#include "console/files.h"
#include "console/widgets.h"
#include "editor/drawing_editor.h"
#include "editor/editor_tools.h"
#include "levels/build_arena.h"
#include "levels/cipher.h"
#include "levels/level_file.h"
#include "setup/level_select.h"
#include "setup/options_file.h"

#include <algorithm>

LevelManagerState LevelManager;

void ResetLevelManagerState() {
    LevelManager = LevelManagerState{};
}

namespace {

constexpr int NAME_COLUMN = 24;
constexpr int LIST_LEFT = 21;
constexpr int LIST_RIGHT = 35;
// The name rows run from 15 to 41, and the bracket needs one more row above and below, which gives
// 14 to 42.
constexpr int LIST_TOP = 14;
constexpr int LIST_BOTTOM = 42;
// The arrows stand in the last column of the list area, so clearing the list removes them too.
constexpr int ARROW_COLUMN = 35;

// The boxes of the manager's questions and messages.
constexpr int OVERWRITE_X1 = 20, OVERWRITE_Y1 = 19, OVERWRITE_X2 = 61, OVERWRITE_Y2 = 26;
constexpr int NO_DIRECTORY_X1 = 19, NO_DIRECTORY_Y1 = 19, NO_DIRECTORY_X2 = 61,
              NO_DIRECTORY_Y2 = 27;
constexpr int DELETE_X1 = 28, DELETE_Y1 = 19, DELETE_X2 = 51, DELETE_Y2 = 25;

// The screen row of list row k (1-14).
int RowY(int k) {
    // Names stand on every second row, from 15 for row 1 to 41 for row 14, which leaves room for
    // the bracket's upper and lower strokes.
    return 13 + 2 * k;
}

// Both numbers count from 1: with name 5 at the top and row 3 selected, the index is 5 + 3 - 1 =
// 7.
int SelectedIndex() {
    return LevelManager.firstShown + LevelManager.selectedRow - 1;
}

// Needs a list that is not empty. The result refers to an entry that ScanLevels may overwrite, and
// it is padded with blanks, so the actions keep a stripped copy.
const std::string& SelectedName() {
    return LevelManager.names[static_cast<size_t>(SelectedIndex())];
}

std::string FileNameOf(std::string_view name) {
    return std::string(name) + std::string(LEVEL_EXTENSION);
}

// A name is taken by a level file in any letter case, and by anything else stored under it (a
// directory, a link), which a new level must not silently replace either.
bool LevelExists(std::string_view name) {
    return NameInUse(LevelFilePath(LevelManager.levelSubdirectory, name));
}

// Leaves the background as it is, so the caller has to set it first.
void Put(int x, int y, int colour, std::string_view utf8) {
    SetTextColor(colour);
    WriteXY(x, y, Cp(utf8));
}

// A panel's side wall fades towards the middle: light blue rows, one blue row, then nothing.
void DrawSides(int left, int right, std::initializer_list<int> lightRows,
               std::initializer_list<int> blueRows) {
    for (int y : lightRows) {
        Put(left, y, COLOUR_LIGHT_BLUE, "│");
        Put(right, y, COLOUR_LIGHT_BLUE, "│");
    }
    for (int y : blueRows) {
        Put(left, y, COLOUR_BLUE, "│");
        Put(right, y, COLOUR_BLUE, "│");
    }
}

// Draws everything but the list, which the caller adds once the names are known. The panel area is
// cleared after the dots, since they would otherwise show between the panels.
void DrawManagerScreen() {
    SetTextBackground(COLOUR_BLACK);
    ClearScreen();
    DrawBanner(2);
    DrawDots();
    ClearBox(17, 11, 64, 45);
    Put(35, 8, COLOUR_WHITE, "LEVEL EDITOR");

    Put(18, 12, COLOUR_LIGHT_BLUE, "┌───── Levels ─────┐    ┌─────── Menu ───────┐");
    Put(18, 44, COLOUR_LIGHT_BLUE, "└──────────────────┘    └────────────────────┘");
    Put(42, 26, COLOUR_LIGHT_BLUE, "└────────────────────┘");
    Put(42, 30, COLOUR_LIGHT_BLUE, "┌─── Subdirectory ───┐");
    Put(25, 12, COLOUR_WHITE, "Levels");
    Put(51, 12, COLOUR_WHITE, "Menu");
    Put(47, 30, COLOUR_WHITE, "Subdirectory");

    DrawSides(18, 37, {13, 14, 15, 16, 17, 18, 19, 37, 38, 39, 40, 41, 42, 43}, {20, 36});
    DrawSides(42, 63, {13, 14, 24, 25}, {15, 23});
    DrawSides(42, 63, {31, 32, 42, 43}, {33, 41});

    Put(45, 15, COLOUR_WHITE, "F1: new level");
    Put(45, 17, COLOUR_WHITE, "F2: edit level");
    Put(45, 19, COLOUR_WHITE, "F3: delete level");
    Put(45, 21, COLOUR_WHITE, "F4: rename level");
    Put(45, 23, COLOUR_WHITE, "F5: copy level");

    Put(45, 33, COLOUR_LIGHT_GREY, "If your levels");
    Put(45, 34, COLOUR_LIGHT_GREY, "are placed in a");
    Put(45, 35, COLOUR_LIGHT_GREY, "subdirectory,");
    Put(45, 36, COLOUR_LIGHT_GREY, "press F6 and enter");
    Put(45, 37, COLOUR_LIGHT_GREY, "the name of the");
    Put(45, 38, COLOUR_LIGHT_GREY, "directory below:");
    // Writes over the F6 in the grey help line, which starts at column 45, to make it stand out in
    // white.
    Put(51, 36, COLOUR_WHITE, "F6");

    Put(47, 40, COLOUR_WHITE, "┌──────────┐");
    Put(47, 41, COLOUR_WHITE, "│");
    Put(58, 41, COLOUR_WHITE, "│");
    Put(47, 42, COLOUR_WHITE, "└──────────┘");
    Put(25, 47, COLOUR_WHITE, "Use '↑' and '↓' to select level");
    Put(23, 49, COLOUR_WHITE, "Press ESC to return to the main menu");
    SetTextColor(COLOUR_WHITE);
    WriteXY(49, 41, LevelManager.levelSubdirectory);
}

// What the manager's boxes cover of the panels and the menu, drawn again after a box.
void RepairMenuParts() {
    // The box before it may have left a blue background, and Put does not change that.
    SetTextBackground(COLOUR_BLACK);
    Put(37, 19, COLOUR_LIGHT_BLUE, "│");
    Put(42, 24, COLOUR_LIGHT_BLUE, "│");
    Put(42, 25, COLOUR_LIGHT_BLUE, "│");
    Put(37, 20, COLOUR_BLUE, "│");
    Put(42, 23, COLOUR_BLUE, "│");
    Put(42, 26, COLOUR_LIGHT_BLUE, "└────────────────────┘");
    Put(45, 19, COLOUR_WHITE, "F3: delete level");
    Put(45, 21, COLOUR_WHITE, "F4: rename level");
    Put(45, 23, COLOUR_WHITE, "F5: copy level");
}

// The bracket around the name on screen row y; its strokes fade from light grey to dark grey
// towards the name.
void DrawBracket(int y) {
    SetTextBackground(COLOUR_BLACK);
    Put(22, y - 1, COLOUR_WHITE, "┌");
    Put(21, y, COLOUR_WHITE, "─┤");
    Put(22, y + 1, COLOUR_WHITE, "└");
    Put(33, y - 1, COLOUR_WHITE, "┐");
    Put(33, y, COLOUR_WHITE, "├─");
    Put(33, y + 1, COLOUR_WHITE, "┘");
    for (int row : {y - 1, y + 1}) {
        Put(23, row, COLOUR_LIGHT_GREY, "─");
        Put(32, row, COLOUR_LIGHT_GREY, "─");
        Put(24, row, COLOUR_DARK_GREY, "─");
        Put(31, row, COLOUR_DARK_GREY, "─");
    }
}

// The screen row and the name's index are separate because the lists for a new name and for a copy
// shift names against their usual rows.
void DrawName(int k, int index, int colour) {
    SetTextBackground(COLOUR_BLACK);
    SetTextColor(colour);
    WriteXY(NAME_COLUMN, RowY(k), LevelManager.names[static_cast<size_t>(index)]);
}

// Draws arrows but does not erase them; the callers clear the list area first.
void DrawArrows(bool up, bool down) {
    SetTextBackground(COLOUR_BLACK);
    SetTextColor(COLOUR_BLUE);
    if (up) WriteXY(ARROW_COLUMN, LIST_TOP, std::string(1, static_cast<char>(GLYPH_ARROW_UP)));
    if (down)
        WriteXY(ARROW_COLUMN, LIST_BOTTOM, std::string(1, static_cast<char>(GLYPH_ARROW_DOWN)));
}

// The list while a new name is typed on the top row: the names one row lower than usual.
void DrawListForNewName() {
    ClearBox(20, LIST_TOP, LIST_RIGHT, LIST_BOTTOM);
    for (int i = 1; i <= std::min(LEVEL_LIST_ROWS - 1, LevelManager.fileCount); ++i)
        DrawName(i + 1, i, COLOUR_BLUE);
    // One row is taken by the input, so 13 names fit and the arrow already appears with 14.
    DrawArrows(false, LevelManager.fileCount >= LEVEL_LIST_ROWS);
    DrawBracket(RowY(1));
}

// The list with an empty row at the selection, where the name of a copy is typed.
void DrawListForCopy() {
    ClearBox(LIST_LEFT, LIST_TOP, LIST_RIGHT, LIST_BOTTOM);
    DrawArrows(LevelManager.firstShown > 1,
               LevelManager.firstShown + LEVEL_LIST_ROWS - 2 < LevelManager.fileCount);
    for (int k = 1; k <= LEVEL_LIST_ROWS; ++k) {
        if (k == LevelManager.selectedRow) {
            DrawBracket(RowY(k));
            continue;
        }
        // Names below the empty row move down by one. With firstShown 1 and the gap in row 3, row
        // 2 shows name 2 and row 4 shows name 1 + 4 - 2 = 3.
        int index = LevelManager.firstShown + (k < LevelManager.selectedRow ? k - 1 : k - 2);
        if (index <= LevelManager.fileCount) DrawName(k, index, COLOUR_BLUE);
    }
}

std::string ReadName(int y, std::string_view initial) {
    std::string text;
    return FileNameInput(text, LEVEL_NAME_LENGTH, COLOUR_CYAN, COLOUR_BLACK, NAME_COLUMN, y,
                         initial, true);
}

// "A level with that name already exists." with Yes and No; the box stays for the caller.
bool AskOverwrite() {
    MessageBox(OVERWRITE_X1, OVERWRITE_Y1, OVERWRITE_X2, OVERWRITE_Y2, COLOUR_WHITE, COLOUR_BLUE,
               12);
    SetTextColor(COLOUR_WHITE);
    SetTextBackground(COLOUR_BLUE);
    WriteXY(22, 21, "A level with that name already exists.");
    WriteXY(28, 22, "Overwrite existing level?");
    return ChooseYesNo(37, 24, COLOUR_BLUE);
}

// Repairs the panels and the menu but not the list, which the caller has to draw again.
void RemoveOverwriteBox() {
    ClearBox(OVERWRITE_X1, OVERWRITE_Y1, OVERWRITE_X2, OVERWRITE_Y2);
    RepairMenuParts();
}

// "Unable to create new level!" and why (written from column x), until a key is pressed.
void ShowUnableToCreate(int x, std::string_view reason) {
    MessageBox(NO_DIRECTORY_X1, NO_DIRECTORY_Y1, NO_DIRECTORY_X2, NO_DIRECTORY_Y2, COLOUR_WHITE,
               COLOUR_BLUE, 12);
    SetTextColor(COLOUR_WHITE);
    SetTextBackground(COLOUR_BLUE);
    WriteXY(28, 21, "Unable to create new level!");
    WriteXY(x, 23, reason);
    SetTextColor(COLOUR_LIGHT_GREY);
    WriteXY(27, 25, "Press any key to continue...");
    WaitForAnyKey();
    ClearBox(NO_DIRECTORY_X1, NO_DIRECTORY_Y1, NO_DIRECTORY_X2, NO_DIRECTORY_Y2);
    RepairMenuParts();
}

// A new level is refused when the subdirectory it would go into is missing.
bool SubdirectoryMissing() {
    if (LevelManager.levelSubdirectory.empty() ||
        !FindDirectoryAnyCase(LevelManager.levelSubdirectory).empty())
        return false;
    ShowUnableToCreate(22, "The selected directory does not exist.");
    DrawLevelList(); // the box covered part of the list as well
    return true;
}

// A new file is refused while the list is full: beyond it the manager and the options screen
// would list one level fewer than there are, and which one would be left out is the directory's
// choice.
bool ListFull() {
    if (LevelManager.fileCount < LEVEL_FILE_MAX) return false;
    ShowUnableToCreate(25, "Too many levels (" + std::to_string(LEVEL_FILE_MAX) + " at most).");
    return true;
}

// If no entry has that name, for example after a failed write, the selection stays where
// ScanLevels left it.
void AfterChange(std::string_view name) {
    ScanLevels();
    SelectLevelByName(name);
    DrawLevelList();
}

void NewLevel() {
    if (SubdirectoryMissing()) return;
    DrawListForNewName();
    std::string typed;
    for (;;) {
        std::string name = ReadName(RowY(1), typed);
        // An empty name cancels, and the list returns to its first entry.
        if (name.empty()) {
            LevelManager.firstShown = 1;
            LevelManager.selectedRow = 1;
            DrawLevelList();
            return;
        }
        if (!LevelExists(name)) {
            CreateLevelFile(name);
            AfterChange(name);
            RepairMenuParts(); // a failure box may have covered it
            return;
        }
        if (AskOverwrite()) {
            CreateLevelFile(name);
            // Removed after the writing, so the repair also covers what a failure box may have
            // hidden.
            RemoveOverwriteBox();
            AfterChange(name);
            return;
        }
        RemoveOverwriteBox();
        DrawListForNewName();
        // The refused name is offered again for changing.
        typed = name;
    }
}

void EditSelected() {
    // The stored entry is padded to full length; the editor gets the bare name to show and to
    // build its path from.
    std::string name = StripSpaces(SelectedName());
    SetTextBackground(COLOUR_BLACK);
    ClearScreen();
    EditLevel(LevelManager.levelSubdirectory, name);
    // The editor used the whole screen, so the frame and the list are both drawn again.
    DrawManagerScreen();
    DrawLevelList();
}

// A drawing kept from an editor session that a signal ended belongs to the level of its name:
// it goes with the level when the level is deleted, renamed or replaced, so that another level
// that later takes the name is never offered it.
void ForgetRecovery(std::string_view name) {
    const std::string path = RecoveryPathOf(LevelFilePath(LevelManager.levelSubdirectory, name));
    if (NameInUse(path)) EraseFile(path);
}

void MoveRecovery(std::string_view oldName, std::string_view newName) {
    const std::string& dir = LevelManager.levelSubdirectory;
    const std::string from = RecoveryPathOf(LevelFilePath(dir, oldName));
    ForgetRecovery(newName);
    if (NameInUse(from)) RenameFile(from, RecoveryPathOf(LevelFilePath(dir, newName)));
}

void DeleteLevel() {
    MessageBox(DELETE_X1, DELETE_Y1, DELETE_X2, DELETE_Y2, COLOUR_WHITE, COLOUR_BLUE, 15);
    SetTextColor(COLOUR_WHITE);
    SetTextBackground(COLOUR_BLUE);
    WriteXY(30, 21, "Really delete level?");
    if (!ChooseYesNo(37, 23, COLOUR_BLUE)) {
        ClearBox(OVERWRITE_X1, OVERWRITE_Y1, OVERWRITE_X2, OVERWRITE_Y2);
        DrawLevelList();
        RepairMenuParts();
        return;
    }
    std::string name = StripSpaces(SelectedName());
    int code = EraseFile(LevelFilePath(LevelManager.levelSubdirectory, name));
    if (code != IO_OK)
        ReportFileError(code, FileNameOf(name));
    else
        ForgetRecovery(name);
    LevelManagerState& m = LevelManager;
    if (SelectedIndex() == m.fileCount && m.fileCount <= LEVEL_LIST_ROWS && m.selectedRow > 1)
        --m.selectedRow;
    if (m.fileCount < m.firstShown + LEVEL_LIST_ROWS && m.fileCount > LEVEL_LIST_ROWS)
        --m.firstShown;
    ClearBox(OVERWRITE_X1, OVERWRITE_Y1, OVERWRITE_X2, OVERWRITE_Y2);
    ScanLevels();
    DrawLevelList();
    RepairMenuParts();
}

// Gives the level old the name new, replacing a level of that name in the same step.
void RenameLevelFile(std::string_view oldName, std::string_view newName) {
    const std::string& dir = LevelManager.levelSubdirectory;
    int code = RenameFile(LevelFilePath(dir, oldName), LevelFilePath(dir, newName));
    if (code != IO_OK)
        ReportFileError(code, FileNameOf(oldName));
    else
        MoveRecovery(oldName, newName);
}

void RenameLevel() {
    std::string oldName = StripSpaces(SelectedName());
    int y = RowY(LevelManager.selectedRow);
    std::string typed = oldName;
    for (;;) {
        std::string name = ReadName(y, typed);
        SetTextColor(COLOUR_CYAN);
        SetTextBackground(COLOUR_BLACK);
        WriteXY(NAME_COLUMN, y, name + " ");
        if (name.empty()) {
            DrawLevelList();
            return;
        }
        if (name == oldName) return;
        if (!LevelExists(name)) {
            RenameLevelFile(oldName, name);
            AfterChange(name);
            RepairMenuParts();
            return;
        }
        if (AskOverwrite()) {
            RenameLevelFile(oldName, name);
            RemoveOverwriteBox();
            AfterChange(name);
            return;
        }
        RemoveOverwriteBox();
        DrawLevelList();
        // The entry starts again from the name typed, over the whole field: the list put the
        // old name back on the row, whose letters beyond a shorter name would stay.
        SetTextColor(COLOUR_CYAN);
        WriteXY(NAME_COLUMN, y, std::string(LEVEL_NAME_LENGTH + 1, ' '));
        typed = name;
    }
}

// The level source deciphered and enciphered again as target (replacing a level of that name).
// Nothing is written when the source cannot be read.
void CopyLevelFile(std::string_view source, std::string_view target) {
    const std::string& dir = LevelManager.levelSubdirectory;
    if (DecipherIntoTmp(false, LevelFilePath(dir, source)) == IO_OK &&
        EncipherTmpInto(false, LevelFilePath(dir, target)) == IO_OK)
        ForgetRecovery(target);
    int code = EraseFile(TMP_FILE);
    if (code != IO_OK && code != IO_FILE_NOT_FOUND) ReportFileError(code, TMP_FILE);
}

void CopyLevel() {
    LevelManagerState& m = LevelManager;
    std::string source = StripSpaces(SelectedName());
    if (m.selectedRow == LEVEL_LIST_ROWS)
        ++m.firstShown;
    else
        ++m.selectedRow;
    std::string typed = source;
    for (;;) {
        DrawListForCopy();
        std::string name = ReadName(RowY(m.selectedRow), typed);
        if (name.empty()) {
            SelectLevelByName(source);
            DrawLevelList();
            return;
        }
        typed = name;
        if (name == source) continue;
        bool exists = LevelExists(name);
        if (!exists && ListFull()) continue; // back to the name: an existing one may be replaced
        if (exists && !AskOverwrite()) {
            RemoveOverwriteBox();
            continue;
        }
        CopyLevelFile(source, name);
        ScanLevels();
        // The source stays selected when the copy failed.
        SelectLevelByName(source);
        SelectLevelByName(name);
        if (exists) ClearBox(OVERWRITE_X1, OVERWRITE_Y1, OVERWRITE_X2, OVERWRITE_Y2);
        DrawLevelList();
        RepairMenuParts();
        return;
    }
}

void ChooseSubdirectory() {
    std::string text;
    std::string chosen = FileNameInput(text, LEVEL_NAME_LENGTH, COLOUR_WHITE, COLOUR_BLACK, 49, 41,
                                       LevelManager.levelSubdirectory, false);
    if (chosen == LevelManager.levelSubdirectory) return;
    // When this fails, the error is shown but the chosen directory still applies to the running
    // manager.
    int code = ReplaceLevelDirectoryLine(chosen);
    if (code != IO_OK) {
        ReportFileError(code, OPTIONS_FILE_NAME);
        RepairMenuParts();
    }
    LevelManager.levelSubdirectory = chosen;
    // The old positions mean nothing in another directory, so the list starts again at its first
    // entry. Whether the directory exists is not checked here; NewLevel does that.
    ScanLevels();
    LevelManager.firstShown = 1;
    LevelManager.selectedRow = 1;
    DrawLevelList();
}

} // namespace

std::string LevelFilePath(std::string_view directory, std::string_view name) {
    std::string fileName = FileNameOf(StripSpaces(name));
    std::string found = FindFileAnyCase(directory, fileName);
    if (!found.empty()) return found;
    if (directory.empty()) return fileName;
    // A new file goes into the directory of that name in whatever case it has on disk.
    std::string onDisk = FindDirectoryAnyCase(directory);
    return (onDisk.empty() ? std::string(directory) : onDisk) + "/" + fileName;
}

void ScanLevels() {
    LevelManagerState& m = LevelManager;
    m.fileCount = 0;
    for (const std::string& file :
         ListFilesWithExtension(m.levelSubdirectory, LEVEL_EXTENSION, LEVEL_FILE_MAX)) {
        std::string entry;
        // The count is raised before it is used as the index, so the first name goes to 1. Files
        // that LevelEntryOfFile rejects take no place.
        if (LevelEntryOfFile(file, entry)) m.names[static_cast<size_t>(++m.fileCount)] = entry;
    }
    // Sorts the entries in use; index 0 and leftovers beyond the count stay out of it.
    std::sort(m.names.begin() + 1, m.names.begin() + 1 + m.fileCount);
    // Files may also vanish behind the manager's back: the selection stays on the list.
    if (m.fileCount == 0) {
        m.firstShown = 1;
        m.selectedRow = 1;
        return;
    }
    // Pulls the window back onto a list that has become shorter: with 20 files and firstShown 25
    // it becomes 20 - 14 + 1 = 7.
    if (m.firstShown > m.fileCount) m.firstShown = std::max(1, m.fileCount - LEVEL_LIST_ROWS + 1);
    if (SelectedIndex() > m.fileCount) m.selectedRow = m.fileCount - m.firstShown + 1;
}

void SelectLevelByName(std::string_view name) {
    // Entries are padded with blanks to LEVEL_NAME_LENGTH, so the name is cut or padded to the
    // same length before comparing. Letter case counts.
    std::string padded(name.substr(0, LEVEL_NAME_LENGTH));
    padded.resize(LEVEL_NAME_LENGTH, ' ');
    for (int i = 1; i <= LevelManager.fileCount; ++i) {
        if (LevelManager.names[static_cast<size_t>(i)] != padded) continue;
        // The first 14 names are shown from the top of the list, so name 5 is in row 5. A later
        // name goes to the last row: name 20 gives firstShown 7 and row 14.
        if (i <= LEVEL_LIST_ROWS) {
            LevelManager.firstShown = 1;
            LevelManager.selectedRow = i;
        } else {
            LevelManager.firstShown = i - LEVEL_LIST_ROWS + 1;
            LevelManager.selectedRow = LEVEL_LIST_ROWS;
        }
        return;
    }
}

void DrawLevelList() {
    const LevelManagerState& m = LevelManager;
    ClearBox(LIST_LEFT, LIST_TOP, LIST_RIGHT, LIST_BOTTOM);
    DrawArrows(m.firstShown > 1, m.firstShown + LEVEL_LIST_ROWS - 1 < m.fileCount);
    // A short list ends early, and an empty one gives 1 - 1 = 0 rows, so no name is read.
    int shown = std::min(LEVEL_LIST_ROWS, m.fileCount - m.firstShown + 1);
    for (int k = 1; k <= shown; ++k) {
        bool selected = k == m.selectedRow;
        if (selected) DrawBracket(RowY(k));
        DrawName(k, m.firstShown + k - 1, selected ? COLOUR_CYAN : COLOUR_BLUE);
    }
}

bool CreateLevelFile(std::string_view name) {
    std::string text = std::string(LEVEL_MAGIC) + "\r\n" + std::string(EMPTY_LEVEL_TEXT);
    return WriteEnciphered(false, LevelFilePath(LevelManager.levelSubdirectory, name), text) ==
           IO_OK;
}

void RunLevelManager() {
    LevelManager.levelSubdirectory = LevelDirectory();
    DrawManagerScreen();
    ScanLevels();
    LevelManager.firstShown = 1;
    LevelManager.selectedRow = 1;
    if (LevelManager.fileCount > 0) DrawLevelList();

    for (;;) {
        uint8_t key = ReadKey();
        if (key == KEY_ESC) {
            SetTextBackground(COLOUR_BLACK);
            ClearScreen();
            return;
        }
        if (key != 0) continue;
        uint8_t scan = ReadKey();
        LevelManagerState& m = LevelManager;
        bool any = m.fileCount > 0;
        switch (scan) {
        case SCAN_UP:
            if (m.fileCount <= 1) break;
            if (m.selectedRow == 1) {
                if (m.firstShown > 1) --m.firstShown;
            } else {
                --m.selectedRow;
            }
            DrawLevelList();
            break;
        case SCAN_DOWN:
            if (m.fileCount <= 1) break;
            if (m.selectedRow < LEVEL_LIST_ROWS && m.selectedRow < m.fileCount)
                ++m.selectedRow;
            else if (m.firstShown + LEVEL_LIST_ROWS - 1 < m.fileCount)
                ++m.firstShown;
            DrawLevelList();
            break;
        case SCAN_F1:
            if (ListFull())
                DrawLevelList(); // the box covered part of the list
            else
                NewLevel();
            break;
        case SCAN_F2:
            if (any) EditSelected();
            break;
        case SCAN_F3:
            if (any) DeleteLevel();
            break;
        case SCAN_F4:
            if (any) RenameLevel();
            break;
        case SCAN_F5:
            if (any) CopyLevel();
            break;
        case SCAN_F6: ChooseSubdirectory(); break;
        default: break;
        }
    }
}
