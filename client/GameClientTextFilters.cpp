// The message log's covenant filters: which covenants' messages are important and which are ignored.
// They are user vars, one pair per covenant index; the character file keeps them with the character.
#include "client/GameClient.h"

#include "core/MessageBuffer.h"
#include "core/UserVar.h"
#include "core/UserVarSystem.h"

#include <algorithm>

namespace
{
constexpr const char* kFilterPrefixes[2] = {"ui_textImportantRace", "ui_textIgnoreRace"};

std::string FilterVar(int list, int index)
{
    return kFilterPrefixes[list] + std::to_string(index);
}
} // namespace

void GameClient::SaveTextImportance(MessageBuffer& buffer) const
{
    const int count = std::max(0, GetCovenantCount());
    for (int list = 0; list < 2; ++list)
    {
        buffer.WriteInt(count);
        for (int i = 0; i < count; ++i)
            buffer.WriteBool(g_userVarSystem && g_userVarSystem->Find(FilterVar(list, i)) &&
                             g_userVarSystem->GetBool(FilterVar(list, i)));
    }
}

void GameClient::LoadTextImportance(MessageBuffer& buffer)
{
    const int covenants = std::max(0, GetCovenantCount());
    for (int list = 0; list < 2; ++list)
    {
        const int count = buffer.ReadInt();
        for (int i = 0; i < count && buffer.RemainingBits() >= 32; ++i)
        {
            const bool on = buffer.ReadBool();
            if (i < covenants && g_userVarSystem)
            {
                g_userVarSystem->FindOrCreate(FilterVar(list, i), "0");
                g_userVarSystem->SetString(FilterVar(list, i), on ? "1" : "0");
            }
        }
    }
}

void GameClient::ResetTextImportance()
{
    if (!g_userVarSystem)
        return;
    for (const char* prefix : kFilterPrefixes)
    {
        std::vector<UserVar*> vars;
        g_userVarSystem->FindWithPrefix(prefix, vars);
        for (UserVar* var : vars)
        {
            const std::string name = var->GetName();
            if (g_userVarSystem->GetInt(name) != 0 || g_userVarSystem->GetString(name).empty())
                g_userVarSystem->SetString(name, "0");
        }
    }
}
