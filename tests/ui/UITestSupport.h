// The interface's tests: the console, command and user var systems with developer lines on, a UI
// system installed as g_uiSystem, menus read from text, and a command that records the lines it runs.
#pragma once

#include "core/ConsoleTestEnvironment.h"
#include "core/Strings.h"
#include "core/Tokenizer.h"
#include "ui/UIMenu.h"
#include "ui/UISystem.h"
#include "ui/UIWidget.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace uitest
{
class UIEnvironment
{
public:
    UIEnvironment()
    {
        console.vars.FindOrCreate("developer", "1")->SetString("1");
        g_uiSystem = &ui;
        ui.CreateUserVars();
        ui.RegisterCommands();
        // "record <text>" notes its argument, so tests see which command lines ran.
        console.commands.AddCommand([this](const CommandArguments& a)
                                    { ran.push_back(a.empty() ? "" : a[0]); },
                                    "S", "record", "text", "Records its argument");
    }
    ~UIEnvironment()
    {
        while (!ui.menus.empty())
            ui.RemoveMenu(ui.menus.front());
        g_uiSystem = nullptr;
    }
    UIEnvironment(const UIEnvironment&) = delete;
    UIEnvironment& operator=(const UIEnvironment&) = delete;

    // Reads the text as the menu file UI/<name>.mnu; the new menu, or null.
    UIMenu* Load(const std::string& fileName, const std::string& text)
    {
        std::vector<char> data(text.begin(), text.end());
        std::string path = "UI/" + fileName + ".mnu";
        if (!ui.LoadMenuFile(path, data, false))
            return nullptr;
        return ui.FindMenuByFile(path);
    }

    // Console lines logged since the mark that hold the text.
    int CountLines(size_t mark, const std::string& text) const
    {
        auto lines = console.LinesSince(mark);
        return int(std::count_if(lines.begin(), lines.end(),
                                 [&text](const std::string& line)
                                 { return line.find(text) != std::string::npos; }));
    }
    size_t Mark() const { return console.debug.Lines().size(); }

    ConsoleEnvironment console;
    UISystem ui;
    std::vector<std::string> ran;
};

// UTF-16 copies of 8-bit text, with their byte-order marks.
inline std::string Utf16(const std::string& text, bool bigEndian)
{
    std::string out = bigEndian ? std::string("\xFE\xFF", 2) : std::string("\xFF\xFE", 2);
    for (unsigned char c : text)
    {
        char unit[2] = {char(c), 0};
        if (bigEndian)
            std::swap(unit[0], unit[1]);
        out.append(unit, 2);
    }
    return out;
}
} // namespace uitest
