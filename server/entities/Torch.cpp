#include "server/entities/Torch.h"

#include "content/DatabaseEntry.h"
#include "server/Game.h"
#include "server/game/Weather.h"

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

void Torch::OnAdded(int argument)
{
    Entity::OnAdded(argument);
    if (g_game && g_game->weather && !g_game->weather->extinguishTorch)
        g_game->weather->extinguishTorch = Extinguish;
}

void Torch::Extinguish(Entity* entity, float intensity)
{
    auto* torch = dynamic_cast<Torch*>(entity);
    if (torch && torch->lit && torch->rainThreshold > 0.0f && torch->rainThreshold <= intensity)
        torch->SetLit(false);
}
