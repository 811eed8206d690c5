/*
 * Writes the game state into a message buffer in one fixed field order, which the reading side has
 * to follow exactly. Scalars go straight to the buffer, while each list is bracketed by
 * BeginRecordArrayWrite and EndRecordArray. The covenant and quest lists share one lambda that
 * hands present elements to the caller's writers. Delta mode and plain mode run through the same
 * code and differ here just in how such an element is opened and closed.
 */
#include "net/GameStateRecord.h"

#include "core/DeltaRecord.h"
#include "core/MessageBuffer.h"
#include "net/RecordArray.h"

void GameStateRecord::Write(MessageBuffer& b, const DeltaRecord* covenantSchema, const DeltaRecord* questSchema,
                            const ElementWriter& writeCovenant, const ElementWriter& writeQuest) const
{
    b.WriteInt(days);
    b.WriteInt(hours);
    b.WriteInt(minutes);
    b.WriteFloat(seconds);
    b.WriteInt(worldCreation);
    b.WriteBool(won);
    b.WriteBool(lost);
    b.WriteBool(defeatPending);
    // Floats kept reliable are resent until a message carrying their change is acknowledged.
    b.WriteFloat(defeatCountdown, true);
    // The default of -1 goes out as 0xFFFFFFFF; casting it back to int restores -1.
    b.WriteUInt(uint32_t(keepAliveEntry));
    b.WriteUInt(uint32_t(destroyEntry));
    b.WriteInt(allianceA);
    b.WriteInt(allianceB);
    b.WriteBool(allianceAchieved);
    b.WriteInt(warA);
    b.WriteInt(warB);
    b.WriteBool(warAchieved);
    b.WriteInt(nemesisQuest);
    b.WriteInt(nemesisEntity);
    b.WriteUInt(uint32_t(archNemesisQuest));
    b.WriteInt(archNemesisEntity);
    b.WriteInt(victoryKind);
    b.WriteInt(defeatReason);
    // The array length is the number of slots, not of present ones, so an element's position is
    // its index. With present = {true, false, true} and a writer, three elements go out and the
    // writer runs for 0 and 2.
    auto writeElements = [&](const std::vector<bool>& present, const DeltaRecord* schema, const ElementWriter& write) {
        BeginRecordArrayWrite(b, int(present.size()));
        for (std::size_t i = 0; i < present.size(); ++i)
        {
            const bool here = present[i] && write;
            if (InDeltaMode(b))
                b.delta->BeginObjectWrite(here, schema);
            else
                b.WriteBool(here);
            if (here)
                write(b, int(i));
            // Absent elements are closed too, because BeginObjectWrite opened a nested level for
            // them as well.
            if (InDeltaMode(b))
                b.delta->EndNested();
        }
        EndRecordArray(b);
    };
    writeElements(covenantsPresent, covenantSchema, writeCovenant);
    b.WriteFloat(timeOfDay);
    b.WriteUInt(uint32_t(dayNumber));
    BeginRecordArrayWrite(b, int(townNpcs.size()));
    for (const TownNpcSlot& npc : townNpcs)
    {
        b.WriteInt(npc.type);
        b.WriteString(npc.name);
    }
    EndRecordArray(b);
    writeElements(questsPresent, questSchema, writeQuest);
    for (float v : {foodPrice, drinkPrice, itemPrice})
        b.WriteFloat(v, true);
    for (float v : {rain, windX, windY, weatherThird})
        b.WriteFloat(v);
    BeginRecordArrayWrite(b, int(worldModifiers.size()));
    for (const WorldModifierSlot& modifier : worldModifiers)
    {
        b.WriteUInt(uint32_t(modifier.entryId));
        b.WriteUInt(uint32_t(modifier.tag));
    }
    EndRecordArray(b);
    BeginRecordArrayWrite(b, int(covenantColors.size()));
    for (int color : covenantColors)
        b.WriteInt(color);
    EndRecordArray(b);
    // Each level writes its own bit vector, so levels may differ in cell count.
    BeginRecordArrayWrite(b, int(explored.size()));
    for (const std::vector<bool>& cells : explored)
        b.WriteBoolVector(cells);
    EndRecordArray(b);
    b.WriteBool(alliedVictory);
    b.WriteBool(confirmWin);
    for (float v : {sunLightFactor, dynamicLightFactor, economicPoints, fearPoints, legendPoints})
        b.WriteFloat(v, true);
    b.WriteString(persistentWorldName);
    b.WriteFloat(zombieThreat, true);
}
