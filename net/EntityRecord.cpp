#include "net/EntityRecord.h"

#include "net/RecordArray.h"
#include "core/MessageBuffer.h"

namespace
{
void WritePos(MessageBuffer& buffer, int cell, float x, float y, bool flagged = false)
{
    buffer.WriteInt(cell);
    buffer.WriteFloat(x, flagged);
    buffer.WriteFloat(y, flagged);
}
} // namespace

void WriteEntityRecordBase(MessageBuffer& buffer, const EntityRecordFields& f, bool facingFlag)
{
    buffer.WriteInt(f.entryId);
    buffer.WriteUInt(f.flags);
    buffer.WriteBool(f.solid);
    buffer.WriteInt(f.covenantIndex);
    WritePos(buffer, f.positionCell, f.positionX, f.positionY, true);
    WritePos(buffer, f.destinationCell, f.destinationX, f.destinationY, true);
    buffer.WriteUInt(uint32_t(f.parentNumber), 13);
    buffer.WriteUInt(uint32_t(f.parentTag));
    // A star keeps its light fields flagged, and only its light type goes signed.
    const bool star = f.lightType == kLightTypeStar;
    for (float c : f.lightColor)
        buffer.WriteFloat(c, star);
    buffer.WriteFloat(f.lightFalloff, star);
    if (star)
        buffer.WriteInt(f.lightType);
    else
        buffer.WriteUInt(uint32_t(f.lightType));
    for (float o : f.lightOffset)
        buffer.WriteFloat(o);
    buffer.WriteInt(f.model);
    buffer.WriteInt(f.health);
    buffer.WriteInt(f.maxHealth);
    buffer.WriteUInt(uint32_t(f.animation));
    buffer.WriteUInt(uint32_t(f.animationMode), 2);
    buffer.WriteUInt(uint32_t(f.animationCounter));
    buffer.WriteFloat(f.facing, facingFlag);
    buffer.WriteFloat(f.scale, true);
    buffer.WriteFloat(f.opacity);
    buffer.WriteBoolVector(f.surfaceVisibility);
    buffer.WriteBool(f.easyToFind);
    BeginRecordArrayWrite(buffer, int(f.statusEffects.size()));
    for (const ReplicatedStatusEffect& e : f.statusEffects)
    {
        buffer.WriteInt(e.entryId);
        buffer.WriteInt(e.level);
        buffer.WriteInt(e.secondsLeft);
    }
    EndRecordArray(buffer);
}

void WriteEntityRecordPart(MessageBuffer& buffer, const EntityRecordFields& f, EntityRecordPart part)
{
    switch (part)
    {
    case EntityRecordPart::Sentient:
    case EntityRecordPart::Actor:
        for (int e : f.equipment)
            buffer.WriteInt(e);
        for (int v : {f.power, f.maxPower, f.shields, f.maxShields, f.armorPlating, f.maxArmorPlating})
            buffer.WriteInt(v);
        if (part == EntityRecordPart::Sentient)
            break;
        // The move speed, the quests offered, the name seed and the order flag are resent until
        // acknowledged: a client that missed one would show a wrong walk, menu or name for good.
        buffer.WriteInt(f.moveSpeed, 32, true);
        buffer.WriteBool(f.fullEquipmentAccess);
        buffer.WriteInt(f.rarity);
        buffer.WriteInts(f.quests, true);
        buffer.WriteUInt(f.appearanceSeed, 32, true);
        for (int v : {f.level, f.money, f.happiness, f.attackSpeed, f.skillSpeed})
            buffer.WriteInt(v);
        buffer.WriteBool(f.busy);
        buffer.WriteInt(f.hull);
        buffer.WriteBool(f.dynamicDialog, true);
        break;
    case EntityRecordPart::Item:
    case EntityRecordPart::Money:
    case EntityRecordPart::QuestItem:
        buffer.WriteInt(f.linkedEntry);
        buffer.WriteInt(f.quantity);
        buffer.WriteInt(f.itemQuality);
        buffer.WriteInt(f.itemValue);
        buffer.WriteBool(f.identified);
        break;
    case EntityRecordPart::Projectile:
        buffer.WriteBool(f.active);
        buffer.WriteInt(f.owner, 13);
        buffer.WriteInt(f.ownerTag);
        buffer.WriteInt(f.target, 13);
        buffer.WriteInt(f.targetTag);
        WritePos(buffer, f.targetCell, f.targetX, f.targetY);
        buffer.WriteFloat(f.elevation);
        break;
    case EntityRecordPart::Chest:
        buffer.WriteBool(f.usable);
        buffer.WriteString(f.displayName);
        [[fallthrough]];
    case EntityRecordPart::Door:
        buffer.WriteBool(f.locked);
        buffer.WriteFloat(f.lockPickChance);
        buffer.WriteFloat(f.trapPerceptionChance);
        buffer.WriteInt(f.trapEntry);
        buffer.WriteFloat(f.disarmChance);
        break;
    case EntityRecordPart::Gate:
        WritePos(buffer, f.gateCell, f.gateX, f.gateY);
        break;
    case EntityRecordPart::None:
        break;
    }
}

EntityRecordPart EntityRecordPartForType(const std::string& typeName, bool isGate)
{
    if (typeName == "MonsterType")
        return EntityRecordPart::Actor;
    if (typeName == "Class")
        return EntityRecordPart::Sentient;
    if (typeName == "Item")
        return EntityRecordPart::Item;
    if (typeName == "Money")
        return EntityRecordPart::Money;
    if (typeName == "QuestItem")
        return EntityRecordPart::QuestItem;
    if (typeName == "Projectile")
        return EntityRecordPart::Projectile;
    if (typeName == "Chest")
        return EntityRecordPart::Chest;
    if (typeName == "Door")
        return EntityRecordPart::Door;
    return isGate ? EntityRecordPart::Gate : EntityRecordPart::None;
}

EntityRecordPart EntityRecordPartForKind(int kind)
{
    switch (kind)
    {
    case kRecordActor:
        return EntityRecordPart::Actor;
    case kRecordChest:
        return EntityRecordPart::Chest;
    case kRecordGate:
        return EntityRecordPart::Gate;
    case kRecordGroundItem:
        return EntityRecordPart::Item;
    case kRecordProjectile:
        return EntityRecordPart::Projectile;
    case kRecordPlayerCharacter:
        return EntityRecordPart::Sentient;
    case kRecordDoor:
        return EntityRecordPart::Door;
    default:
        return EntityRecordPart::None;
    }
}
