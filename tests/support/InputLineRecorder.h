// Registers the five input commands so that each line they get is recorded in full, as the input
// system ran it ("keyPress 30 1 0").
#pragma once

#include "core/CommandSystem.h"

#include <string>
#include <vector>

inline void RecordInputLines(CommandSystem& commands, std::vector<std::string>& lines)
{
    for (const char* name : {"keyPress", "buttonPress", "joystickButtonPress", "mouseScrollUp", "mouseScrollDown"})
    {
        std::string command = name;
        commands.AddCommand(
            [&lines, command](const CommandArguments& arguments)
            {
                std::string line = command;
                for (const std::string& argument : arguments)
                    line += " " + argument;
                lines.push_back(line);
            },
            "SSSS", name, "", "");
    }
}
