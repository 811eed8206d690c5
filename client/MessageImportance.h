// The player's text-importance settings per message kind: one table for the settings' registration
// and for the message filter, so the two never disagree on a name or an order.
#pragma once

#include <array>

struct MessageKindSettings
{
    const char* important;   // on: messages of the kind always shown
    const char* ignore;      // on: messages of the kind dropped unless important
    const char* ignoreDefault;
};

// By specific message kind, 0 to 7.
inline constexpr std::array<MessageKindSettings, 8> kMessageKindSettings = {{
    {"ui_textImportantNormal", "ui_textIgnoreNormal", "1"},
    {"ui_textImportantAttack", "ui_textIgnoreAttack", "1"},
    {"ui_textImportantResource", "ui_textIgnoreResource", "1"},
    {"ui_textImportantRumor", "ui_textIgnoreRumor", "1"},
    {"ui_textImportantColonized", "ui_textIgnoreColonized", "1"},
    {"ui_textImportantTreatyChange", "ui_textIgnoreTreatyChange", "1"},
    {"ui_textImportantMonsterUpgrade", "ui_textIgnoreMonsterUpgrade", "1"},
    // Kind 7 is shown unless the player turns both of its settings round.
    {"ui_textImportantAlwaysImportant", "ui_textIgnoreAlwaysImportant", "0"},
}};
