/*
 * Turns a covenant's values into a message and back as a bare sequence: this code puts no field
 * names or tags between the values, so position alone says which is which. Read therefore has to
 * mirror Write call for call, and a field added, moved or retyped in one must change the same way
 * in the other. Lists whose elements have several fields travel inside a record array bracket, and
 * a count refused there ends Read early.
 */
#include "net/CovenantRecord.h"

#include "core/MessageBuffer.h"
#include "net/RecordArray.h"

namespace
{
// Ints take at least 17 bits (bit-packed) or 4 bytes; the element bounds count only those.
constexpr int kIntBits = 17;
constexpr int kIntBytes = 4;
} // namespace

void CovenantRecord::Write(MessageBuffer& b) const
{
    b.WriteInt(definitionIndex);
    b.WriteString(name);
    b.WriteInt(homeLevel);
    b.WriteFloat(homeX);
    b.WriteFloat(homeY);
    b.WriteBool(eliminated);
    b.WriteInt(destroyerEntryId);
    // The order inside these braces is the order in the message; the pointer list in Read repeats
    // it name for name.
    for (int v : {influenceAdventure, influenceCompetition, influenceWorld, influenceTransferred, guardCosts, people,
                  items, lifeStone, house, moneyStat, level, lifestoneHealth, lifestoneMaxHealth})
        b.WriteInt(v);
    BeginRecordArrayWrite(b, int(relations.size()));
    for (const CovenantRelationSlot& r : relations)
    {
        b.WriteFloat(r.relation);
        b.WriteInt(r.state);
        b.WriteInt(r.routeValue);
        for (int v : r.routeData)
            b.WriteInt(v);
        b.WriteFloat(r.routeTime);
    }
    EndRecordArray(b);
    b.WriteInt(questProgress);
    BeginRecordArrayWrite(b, int(traits.size()));
    for (int trait : traits)
        b.WriteInt(trait);
    EndRecordArray(b);
    b.WriteInt(money);
    b.WriteBool(underRaid);
    b.WriteInt(raidTarget);
    b.WriteInts(offeredQuests);
    b.WriteInt(recruitMembers);
    b.WriteInt(activeMembers);
    BeginRecordArrayWrite(b, int(agreements.size()));
    for (const CovenantAgreementSlot& a : agreements)
    {
        for (int v : {a.partner, a.other, a.kind, a.lapseDay, a.lapseHour, a.lapseMinute})
            b.WriteInt(v);
        b.WriteFloat(a.lapseSecond);
        b.WriteBool(a.first);
        b.WriteBool(a.second);
    }
    EndRecordArray(b);
    b.WriteInt(kills);
    b.WriteInt(ancientCount);
}

// Fills the record in place, so after false it holds a mix: the fields before the refused list are
// new, that list is empty, and the later fields keep their earlier values.
bool CovenantRecord::Read(MessageBuffer& b)
{
    definitionIndex = b.ReadInt();
    name = b.ReadString();
    homeLevel = b.ReadInt();
    homeX = b.ReadFloat();
    homeY = b.ReadFloat();
    eliminated = b.ReadBool();
    destroyerEntryId = b.ReadInt();
    for (int* v : {&influenceAdventure, &influenceCompetition, &influenceWorld, &influenceTransferred, &guardCosts,
                   &people, &items, &lifeStone, &house, &moneyStat, &level, &lifestoneHealth, &lifestoneMaxHealth})
        *v = b.ReadInt();
    // Five ints per slot are the state, the route value and the three route data, so the bound is
    // 5 * 17 = 85 bits or 20 bytes; the two floats are left out.
    int count = BeginRecordArrayRead(b, kMaxRelations, 5 * kIntBits, 5 * kIntBytes);
    // A refused count is negative and becomes 0 here, which empties the list and skips the loop.
    // The assign also resets slots left from an earlier read.
    relations.assign(std::size_t(count > 0 ? count : 0), CovenantRelationSlot());
    for (CovenantRelationSlot& r : relations)
    {
        r.relation = b.ReadFloat();
        r.state = b.ReadInt();
        r.routeValue = b.ReadInt();
        for (int& v : r.routeData)
            v = b.ReadInt();
        r.routeTime = b.ReadFloat();
    }
    EndRecordArray(b);
    // Tested only after EndRecordArray, so the bracket is closed on the failing path too.
    if (count < 0)
        return false;
    questProgress = b.ReadInt();
    count = BeginRecordArrayRead(b, kMaxTraits, kIntBits, kIntBytes);
    traits.assign(std::size_t(count > 0 ? count : 0), 0);
    for (int& trait : traits)
        trait = b.ReadInt();
    EndRecordArray(b);
    if (count < 0)
        return false;
    money = b.ReadInt();
    underRaid = b.ReadBool();
    raidTarget = b.ReadInt();
    b.ReadInts(offeredQuests);
    recruitMembers = b.ReadInt();
    activeMembers = b.ReadInt();
    // The six ints of a slot give 6 * 17 = 102 bits or 24 bytes; the float and the two bools are
    // not counted.
    count = BeginRecordArrayRead(b, kMaxAgreements, 6 * kIntBits, 6 * kIntBytes);
    agreements.assign(std::size_t(count > 0 ? count : 0), CovenantAgreementSlot());
    for (CovenantAgreementSlot& a : agreements)
    {
        for (int* v : {&a.partner, &a.other, &a.kind, &a.lapseDay, &a.lapseHour, &a.lapseMinute})
            *v = b.ReadInt();
        a.lapseSecond = b.ReadFloat();
        a.first = b.ReadBool();
        a.second = b.ReadBool();
    }
    EndRecordArray(b);
    if (count < 0)
        return false;
    // A record that ends after its agreements is an older one: no counts.
    const bool counted = b.DeltaActive() || b.RemainingBits() > 0;
    // Outside a delta, leftover bits are the only sign of the counts, so an older record must be
    // the last thing in its buffer.
    kills = counted ? b.ReadInt() : 0;
    ancientCount = counted ? b.ReadInt() : 0;
    return true;
}
