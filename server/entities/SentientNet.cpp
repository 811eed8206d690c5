// The sentient's parts of the network record and of the world file.
#include "server/entities/Sentient.h"

#include "content/DatabaseEntry.h"
#include "core/LogSystem.h"
#include "core/MessageBuffer.h"
#include "core/Strings.h"
#include "gamedata/ItemBase.h"
#include "net/EntityRecord.h"
#include "server/Game.h"
#include "server/covenants/ActorCovenant.h"

namespace
{
int64_t BytesLeft(const MessageBuffer& buffer)
{
    return buffer.RemainingBits() / 8;
}

// A covenant member made again from its record on loading is not in the file's entity list: a reference to it
// is saved as none (its covenant links its ships to it again).
int SavedId(const SafePointer& place)
{
    const Entity* entity = place.GetAs<Entity>();
    return entity && !ActorCovenant::IsRebuiltOnLoad(entity) ? entity->entityId : -1;
}

// One saved reference: -1 or an entity slot; anything else is damage.
bool ReadSavedReference(MessageBuffer& buffer, SafePointer& place, const std::string& fileName, const char* what)
{
    if (BytesLeft(buffer) < 4)
    {
        PrintError(FormatString("%s: saved %s is cut short\n", fileName.c_str(), what));
        return false;
    }
    const int at = buffer.position, atBit = buffer.bitPosition;
    const int id = buffer.ReadInt(32);
    if (id < -1 || id >= Sentient::kMaxSavedFollowers)
    {
        PrintError(FormatString("%s: saved %s id %d is not an entity\n", fileName.c_str(), what, id));
        return false;
    }
    if (g_game)
    {
        buffer.position = at; // the game reads the reference itself
        buffer.bitPosition = atBit;
        g_game->ReadEntityReference(place, false, buffer);
    }
    else
        place = nullptr;
    return true;
}
} // namespace

void Sentient::FillSentientNetPart(EntityRecordFields& fields) const
{
    for (int i = 0; i < 10; ++i)
    {
        const ItemBase* item = GetItem(kEquipmentGroup, kNetEquipmentSlots[i]);
        const DatabaseEntry* entry = item && !item->IsBroken() ? item->GetEntry() : nullptr;
        fields.equipment[i] = entry ? entry->Id() : -1;
    }
    fields.power = GetStat(CharacterStat::Power);
    fields.maxPower = GetStat(CharacterStat::MaxPower);
    fields.shields = GetStat(CharacterStat::Shields);
    fields.maxShields = GetStat(CharacterStat::MaxShields);
    fields.armorPlating = GetStat(CharacterStat::ArmorPlating);
    fields.maxArmorPlating = GetStat(CharacterStat::MaxArmorPlating);
}

void Sentient::WriteNet(MessageBuffer& buffer, Player* receiver)
{
    Entity::WriteNet(buffer, receiver);
    EntityRecordFields fields;
    FillSentientNetPart(fields);
    WriteEntityRecordPart(buffer, fields, EntityRecordPart::Sentient);
}

void Sentient::Save(MessageBuffer& buffer)
{
    Entity::Save(buffer);
    buffer.WriteInt(SavedId(leader));
    buffer.WriteInt(int(followers.size()));
    for (const SafePointer& follower : followers)
        buffer.WriteInt(SavedId(follower));
}

void Sentient::Load(int version, MessageBuffer& buffer)
{
    Entity::Load(version, buffer);
    if (!ReadSavedGroup(buffer, "world file"))
        loadFailed = true;
}

bool Sentient::ReadSavedGroup(MessageBuffer& buffer, const std::string& fileName)
{
    if (!ReadSavedReference(buffer, leader, fileName, "leader"))
        return false;
    const int count = BytesLeft(buffer) >= 4 ? buffer.ReadInt(32) : -1;
    if (count < 0 || count > kMaxSavedFollowers || int64_t(count) * 4 > BytesLeft(buffer))
    {
        PrintError(FormatString("%s: saved follower count %d does not fit the record\n", fileName.c_str(), count));
        return false;
    }
    // The references point into the list: it must not move while they wait to be resolved.
    const std::size_t first = followers.size();
    followers.resize(first + std::size_t(count));
    for (int i = 0; i < count; ++i)
        if (!ReadSavedReference(buffer, followers[first + std::size_t(i)], fileName, "follower"))
            return false;
    return true;
}
