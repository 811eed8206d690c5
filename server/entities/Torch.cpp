#include "server/entities/Torch.h"

#include "content/DatabaseEntry.h"

ClassInfo* Torch::GetClassInfo() const
{
    return FindServerClass(kClassName);
}

void Torch::ReadDatabase(DatabaseEntry* entry)
{
    Entity::ReadDatabase(entry);
    if (!entry)
        return;
    rainThreshold = DatabaseEntry::GetFloat(entry, "RainThreshold", 0.0f);
    for (int i = 0; i < 3; ++i)
        litColor[i] = lightColor[i];
    SetLit(DatabaseEntry::GetInt(entry, "StartUnlit", 0) == 0);
}

void Torch::SetLit(bool value)
{
    lit = value;
    for (int i = 0; i < 3; ++i)
        lightColor[i] = lit ? litColor[i] : 0.0f;
}
