#include "shell/program_state.h"

#include "between/shop.h"
#include "console/console.h"
#include "console/widgets.h"
#include "editor/editor_screen.h"
#include "editor/level_manager.h"
#include "manual/manual.h"
#include "setup/controls.h"
#include "setup/game_options.h"
#include "setup/hiscores.h"
#include "setup/level_select.h"
#include "shell/main_menu.h"
#include "world/match_state.h"

void ResetProgramState() {
    ResetConsole();
    ResetTitleState();
    ResetMenuState();
    ResetMatchState(); // also releases the match's work areas
    ResetGameOptions();
    ResetLevelSelection();
    ResetControlsState();
    ResetHiScoreState(); // and the fireworks
    ResetShopState();
    ResetManualState();
    ResetLevelManagerState();
    ResetEditorState();
}
