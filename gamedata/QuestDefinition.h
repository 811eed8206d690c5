// A quest definition ("Quest" entry).
#pragma once

#include "core/SimpleData.h"
#include "gamedata/GameEnums.h"

class QuestDefinition : public SimpleData
{
public:
    void OnEntryChanged(DatabaseEntry* entry) override { ReadDatabase(entry); }
    void ReadDatabase(DatabaseEntry* entry);

    int Type = QuestType::None;     // "QuestType"
    float RandomQuestChance = 0.0f; // weights of the random choice of a quest or an event
    float RandomEventChance = 0.0f;
    float VariantChance = 0.0f;
    int MinLevel = 0;
};
