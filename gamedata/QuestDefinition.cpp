#include "gamedata/QuestDefinition.h"

#include "content/DatabaseEntry.h"

void QuestDefinition::ReadDatabase(DatabaseEntry* entry)
{
    Type = QuestType::None;
    if (entry)
        Type = QuestTypeFromName(DatabaseEntry::GetString(entry, "QuestType"));
    RandomQuestChance = DatabaseEntry::GetFloat(entry, "RandomQuestChance", 0.0f);
    RandomEventChance = DatabaseEntry::GetFloat(entry, "RandomEventChance", 0.0f);
    VariantChance = DatabaseEntry::GetFloat(entry, "VariantChance", 0.0f);
    MinLevel = DatabaseEntry::GetInt(entry, "MinLevel", 0, true);
}
