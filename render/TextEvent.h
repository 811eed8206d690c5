// Short texts drawn over the game: centred notices, floating texts and the message log (kind 4).
#pragma once

#include "core/GameTime.h"

#include <memory>
#include <string>
#include <vector>

namespace TextOrientation
{
enum Value : int
{
    BottomLeft = 0,
    Center = 1,
    CenterLeft = 2,
    CenterRight = 3,
    CenterX = 4,
};
}
// The value of a "TextOrientation" name (any case); an unknown name logs and gives 0.
int TextOrientationByName(const std::string& name);

struct TextEvent
{
    static constexpr int kLogKind = 4;
    static constexpr int kCornerKind = 6; // moves to (540, 5) while a full-screen menu is open
    static constexpr int kBoxedKind = 8;  // a dark box behind its text

    std::string text;
    std::u16string displayText;
    float x = 0.0f;
    float y = 0.0f;
    GameTime fadeStart;
    GameTime fadeEnd;
    int kind = 0;
    int stacked = 0;
    int orientation = 0;
    bool alive = true;
};

using TextEventList = std::vector<std::unique_ptr<TextEvent>>;

// Deletes every record of the list and empties it.
void DeleteTextRecordList(TextEventList& list);
// The number of newlines before the last visible character (spaces and tabs are not visible).
int CountExtraLines(const std::u16string& text);
