// The record of a covenant member that outlives its presence in the world: what it is, its stats,
// its own inventory, enhancements, personalities, skills, infection state, its relationships to the
// other members and its guard post. The server's covenant member and the client's mirror derive
// from it; each writes the common stream below and appends fields of its own after it.
#pragma once

#include "core/WorldPos.h"
#include "gamedata/StatArray.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class InventoryBase;
class MessageBuffer;

class RecruitBase
{
public:
    static constexpr int kStats = 207; // CharacterStat
    // Bits of infectionFlags, as the member's sentient flags have them.
    static constexpr uint32_t kInfected = 1u << 13;
    static constexpr uint32_t kCarrier = 1u << 14;
    static constexpr uint32_t kInfectionStage2 = 1u << 15;
    static constexpr uint32_t kInfectionStage3 = 1u << 16;
    static constexpr float kNeutralOpinion = 50.0f;
    // Format versions that added fields to the stream.
    static constexpr int kVersionInfection = 152;
    static constexpr int kVersionRarity = 155;
    static constexpr int kVersionPersonalities = 156;
    static constexpr int kVersionRelationships = 160;
    static constexpr int kVersionGuardPost = 164;

    struct Relationship
    {
        float opinion = 0.0f;
        int kind = 0;    // 1 spouse; 1 to 4 count as family
        int status = 0;  // 1 the other died, 2 the other left town
        int member = -1; // the other's member number in the covenant

        bool operator==(const Relationship& other) const = default;
    };

    RecruitBase();
    virtual ~RecruitBase();
    RecruitBase(const RecruitBase&) = delete;
    RecruitBase& operator=(const RecruitBase&) = delete;

    // The common stream. A record without an inventory writes an empty one.
    virtual void Write(MessageBuffer& buffer) const;
    // Reads what the writer of that format version wrote; fields a version lacks keep their values.
    // False, with an error naming source (the file, or "" for a peer's record), when a count is
    // negative or larger than the data left, or the inventory stream is damaged.
    virtual bool Read(int version, MessageBuffer& buffer, const std::string& source = std::string());

    int GetSkillCount() const { return int(skillEntryIds.size()); }
    int GetSkillId(int index) const;
    bool HasSkill(int skillEntryId) const
    {
        return std::find(skillEntryIds.begin(), skillEntryIds.end(), skillEntryId) != skillEntryIds.end();
    }
    // Of the first record for that member: 50 and 0 without one.
    float GetOpinionOf(int member) const;
    int GetRelationshipKind(int member) const;

    StatArray stats;
    std::unique_ptr<InventoryBase> inventory; // made by the derived class
    std::vector<int> enhancements;            // "MonsterEnhancement" entry ids
    std::vector<int> personalities;           // entry ids
    // Entry ids of the member's skills in skill-list order (-1 for a skill without an entry); the
    // recruit screens read the points of skill i from stats[13 + i].
    std::vector<int> skillEntryIds;
    uint32_t infectionFlags = 0;
    std::vector<Relationship> relationships;
    int definition = -1; // the member's own entry (its monster or NPC type)
    uint32_t nameSeed = 0;
    int rarity = 0; // MonsterRarity
    float insanity = 0.0f;
    float morale = 0.0f;
    WorldPos2 guardPost;
    // The focus "NpcFocus" sets (0 Normal, 1 Work, 2 Guard, 3 Play, 4 Construction ...): 2 to 4 keep
    // the member out of the profession lists, 1 counts it twice. Kept by the derived streams.
    int activity = 0;
    bool equipmentLocked = false; // "NpcEquipmentLock"; kept by the derived streams

private:
    bool ReadIdList(MessageBuffer& buffer, std::vector<int>& list, const char* what, const std::string& source);
};
