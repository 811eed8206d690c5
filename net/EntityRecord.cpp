/*
 * Writes a game entity's replicated state in two steps: a base common to all entities, then a part
 * whose layout depends on what the entity is. Two lookups choose that part, one from a type name
 * and one from a record kind. Neither writer puts the chosen part into the message, so the reading
 * side has to know it by other means and take the fields in the same order and widths.
 */
#include "net/EntityRecord.h"

#include "core/MessageBuffer.h"
#include "core/RecordWriter.h"
#include "net/RecordArray.h"

namespace
{
// The flag reaches the two coordinates only, never the cell. The base flags its position and
// destination; projectile targets and gate cells use the default and go unflagged.
void WritePos(RecordWriter& w, int cell, float x, float y, bool flagged = false)
{
    w.Int(cell);
    w.Float(x, flagged);
    w.Float(y, flagged);
}
} // namespace

// facingFlag affects the facing alone; the flags of the other fields are fixed here or follow from
// the light type.
void WriteEntityRecordBase(MessageBuffer& buffer, const EntityRecordFields& f, bool facingFlag)
{
    RecordWriter w(buffer);
    w.Int(f.entryId);
    w.UInt(f.flags);
    w.Bool(f.solid);
    w.Int(f.covenantIndex);
    WritePos(w, f.positionCell, f.positionX, f.positionY, true);
    WritePos(w, f.destinationCell, f.destinationX, f.destinationY, true);
    // Unsigned in 13 bits, which hold 0 to 8191; a projectile's owner and target use the same
    // width but go signed.
    w.UInt(uint32_t(f.parentNumber), 13);
    w.UInt(uint32_t(f.parentTag));
    // A star keeps its light fields flagged, and only its light type goes signed.
    const bool star = f.lightType == kLightTypeStar;
    // Colour and falloff go out before the light type, although their flag depends on it.
    for (float c : f.lightColor)
        w.Float(c, star);
    w.Float(f.lightFalloff, star);
    if (star)
        w.Int(f.lightType);
    else
        w.UInt(uint32_t(f.lightType));
    for (float o : f.lightOffset)
        w.Float(o);
    w.Int(f.model);
    w.Int(f.health);
    w.Int(f.maxHealth);
    w.UInt(uint32_t(f.animation));
    w.UInt(uint32_t(f.animationMode), 2);
    w.UInt(uint32_t(f.animationCounter));
    w.Float(f.facing, facingFlag);
    w.Float(f.scale, true);
    w.Float(f.opacity);
    w.BoolVector(f.surfaceVisibility);
    w.Bool(f.easyToFind);
    // The array calls take the writer's own buffer, so the count and the elements land in one
    // stream. An empty list still writes its begin and end.
    BeginRecordArrayWrite(w.Buffer(), int(f.statusEffects.size()));
    for (const ReplicatedStatusEffect& e : f.statusEffects)
    {
        w.Int(e.entryId);
        w.Int(e.level);
        w.Int(e.secondsLeft);
    }
    EndRecordArray(w.Buffer());
}

void WriteEntityRecordPart(MessageBuffer& buffer, const EntityRecordFields& f, EntityRecordPart part)
{
    RecordWriter w(buffer);
    switch (part)
    {
    // Both parts start with the equipment and these six values, and a Sentient ends there. A field
    // meant for Actor only belongs below the break.
    case EntityRecordPart::Sentient:
    case EntityRecordPart::Actor:
        for (int e : f.equipment)
            w.Int(e);
        for (int v : {f.power, f.maxPower, f.shields, f.maxShields, f.armorPlating, f.maxArmorPlating})
            w.Int(v);
        if (part == EntityRecordPart::Sentient)
            break;
        // The move speed, the quests offered, the name seed and the order flag are resent until
        // acknowledged: a client that missed one would show a wrong walk, menu or name for good.
        w.Int(f.moveSpeed, 32, true);
        w.Bool(f.fullEquipmentAccess);
        w.Int(f.rarity);
        w.Ints(f.quests, true);
        // The width is spelled out only to reach the flag argument after it.
        w.UInt(f.appearanceSeed, 32, true);
        for (int v : {f.level, f.money, f.happiness, f.attackSpeed, f.skillSpeed})
            w.Int(v);
        w.Bool(f.busy);
        w.Int(f.hull);
        w.Bool(f.dynamicDialog, true);
        break;
    // These three share one layout, so choosing one or another of them gives the same output.
    case EntityRecordPart::Item:
    case EntityRecordPart::Money:
    case EntityRecordPart::QuestItem:
        w.Int(f.linkedEntry);
        w.Int(f.quantity);
        w.Int(f.itemQuality);
        w.Int(f.itemValue);
        w.Bool(f.identified);
        break;
    case EntityRecordPart::Projectile:
        w.Bool(f.active);
        w.Int(f.owner, 13);
        w.Int(f.ownerTag);
        w.Int(f.target, 13);
        w.Int(f.targetTag);
        WritePos(w, f.targetCell, f.targetX, f.targetY);
        w.Float(f.elevation);
        break;
    // A chest is its usable flag and name followed by the whole door layout, so a field added to
    // Door also lengthens every chest.
    case EntityRecordPart::Chest:
        w.Bool(f.usable);
        w.String(f.displayName);
        [[fallthrough]];
    case EntityRecordPart::Door:
        w.Bool(f.locked);
        w.Float(f.lockPickChance);
        w.Float(f.trapPerceptionChance);
        w.Int(f.trapEntry);
        w.Float(f.disarmChance);
        break;
    case EntityRecordPart::Gate:
        WritePos(w, f.gateCell, f.gateX, f.gateY);
        break;
    // There is no default case: a part without a case of its own writes nothing after the base.
    case EntityRecordPart::None:
        break;
    }
}

// Names are compared exactly, case included, and win over isGate: "Door" with isGate set still
// gives Door. An unknown or empty name gives Gate or None, depending on isGate.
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
    // Money and QuestItem are not results of this lookup; ground items map to Item.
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
