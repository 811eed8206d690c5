/*
 * Binds a status effect to its database entry, decides whether it lasts forever, and supplies a
 * general threshold comparison. SetDefinition runs the shared SetEntryAndLevel first and then
 * reads the client's shader and flag keys; IsForever judges by the effect's flags and the entity
 * its target pointer holds.
 */
#include "client/player/StatusEffectClient.h"

#include "client/Client.h"
#include "client/EntityClient.h"
#include "content/DatabaseEntry.h"
#include "content/ShaderHandles.h"

StatusEffectClient::StatusEffectClient() = default;

StatusEffectClient::~StatusEffectClient() = default; // the handles release their shaders

void StatusEffectClient::SetDefinition(DatabaseEntry* entry, int level, EntityBase* target_)
{
    (void)target_;
    SetEntryAndLevel(entry, level, 0);
    for (const auto& [key, handle] : {std::pair<const char*, ResourceHandle*>{"VictimShader", &victimShader},
                                      std::pair<const char*, ResourceHandle*>{"VictimShaderPlanet", &victimShaderPlanet}})
    {
        const std::string name = DatabaseEntry::GetString(entry, key);
        if (!name.empty() && g_shaderHandles)
            g_shaderHandles->SetShaderHandle(name, *handle, kVictimShaderKind);
    }
    // Pairs each key with its member so that one loop can read them; a new flag needs a row here
    // as well as a field. Any nonzero value counts as true.
    const std::pair<const char*, bool*> flags[] = {
        {"VictimShaderOnChild", &VictimShaderOnChild},
        {"VictimShaderOnEquipment", &VictimShaderOnEquipment},
        {"FreezeAnim", &FreezeAnim},
        {"PlayLostEffectSound", &PlayLostEffectSound},
        {"AlwaysPlayLostEffectSound", &AlwaysPlayLostEffectSound},
        {"ShowHunger", &ShowHunger},
        {"HideIcon", &HideIcon},
        {"HideIconUnlessSelected", &HideIconUnlessSelected},
        {"AlwaysBlink", &AlwaysBlink},
    };
    for (const auto& [key, flag] : flags)
        *flag = DatabaseEntry::GetInt(entry, key) != 0;
}

bool StatusEffectClient::IsForever() const
{
    if (!Forever)
        return false;
    if (NotForeverOnPlayer)
    {
        // The exception needs a proven player: an empty target, another entity type, no client or
        // an index of -1 all leave the effect forever.
        const auto* carrier = dynamic_cast<const EntityClient*>(target.Get());
        if (carrier && g_client && g_client->FindServerPlayerIndex(carrier) != -1)
            return false;
    }
    return true;
}

// The value is the left operand: with value 5 and threshold 7, kind 3 tests 5 < 7 and is true,
// while kind 1 tests 5 >= 7 and is false.
bool CompareValues(int value, int comparison, int threshold)
{
    switch (comparison)
    {
    case 0:
        return value > threshold;
    case 1:
        return value >= threshold;
    case 2:
        return value == threshold;
    case 3:
        return value < threshold;
    case 4:
        return value <= threshold;
    default:
        return false;
    }
}
