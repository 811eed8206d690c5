// Font file paths by FontType: "Fonts/<name>.fnt", empty where the data names none.
#pragma once

#include <array>
#include <string>

class GameSystemReader;

struct FontConstants
{
    static constexpr int kFonts = 11;

    std::array<std::string, kFonts> FontNames{};

    void Read(const GameSystemReader& reader);
};
