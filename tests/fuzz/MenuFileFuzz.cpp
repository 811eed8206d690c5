// libFuzzer target: arbitrary text as a menu file (".mnu"), loaded into the menu system as the game
// loads one and removed again. Nothing may read outside the text or keep a menu it could not build.
#include "core/CommandSystem.h"
#include "core/UserVarSystem.h"
#include "ui/UIMenu.h"
#include "ui/UISystem.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static UserVarSystem vars;
    static CommandSystem commands;
    static bool ready = [] {
        vars.SetReady(true);
        g_userVarSystem = &vars;
        g_commandSystem = &commands;
        return true;
    }();
    (void)ready;
    UISystem ui;
    g_uiSystem = &ui;
    const std::vector<char> text(data, data + size);
    ui.LoadMenuFile("UI/fuzz.mnu", text, false);
    if (UIMenu* menu = ui.FindMenuByFile("UI/fuzz.mnu"))
        ui.RemoveMenu(menu);
    g_uiSystem = nullptr;
    return 0;
}
