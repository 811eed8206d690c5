// The record of one covenant of the server world (replicated kind 16), as an element of the game
// state's covenant list: the values the server writes and the client's covenant mirror reads, in one
// place so both ends keep the same order and forms.
#pragma once

#include <string>
#include <vector>

class MessageBuffer;

struct CovenantRelationSlot
{
    float relation = 0.0f; // 0 to 100
    int state = 2;         // CovenantTreaty
    int routeValue = 0;
    int routeData[3] = {0, 0, 0};
    float routeTime = 0.0f;
    bool operator==(const CovenantRelationSlot&) const = default;
};

struct CovenantAgreementSlot
{
    int partner = -1;
    int other = -1;
    int kind = 0; // CovenantTreaty
    int lapseDay = 0, lapseHour = 0, lapseMinute = 0;
    float lapseSecond = 0.0f;
    bool first = false, second = false;
    bool operator==(const CovenantAgreementSlot&) const = default;
};

struct CovenantRecord
{
    // No world has near this many covenants, traits or agreements; a larger count is damage.
    static constexpr int kMaxRelations = 256;
    static constexpr int kMaxTraits = 256;
    static constexpr int kMaxAgreements = 1024;

    int definitionIndex = -1;
    std::string name;
    int homeLevel = -1;
    float homeX = 0.0f, homeY = 0.0f;
    bool eliminated = false;
    int destroyerEntryId = -1;
    int influenceAdventure = 0, influenceCompetition = 0, influenceWorld = 0, influenceTransferred = 0;
    int guardCosts = 0;
    int people = 0, items = 0, lifeStone = 0, house = 0, moneyStat = 0;
    int level = 0;
    int lifestoneHealth = 0, lifestoneMaxHealth = 0;
    std::vector<CovenantRelationSlot> relations; // one per covenant of the game's list
    int questProgress = 0;
    std::vector<int> traits;
    int money = 0;
    bool underRaid = false;
    int raidTarget = -1;
    std::vector<int> offeredQuests; // world-quest indices
    int recruitMembers = 0;
    int activeMembers = 0;
    std::vector<CovenantAgreementSlot> agreements;
    // Last, so a record written before them reads them as 0 and the rest as it was.
    int kills = 0;        // by the covenant's members in this world
    int ancientCount = 0; // an Ancient covenant's members still in the field; 0 for any other

    void Write(MessageBuffer& buffer) const;
    // False when an array count does not fit its cap or the data left (the rest is then unread);
    // a read past the end shows in the buffer's reader.
    bool Read(MessageBuffer& buffer);
    bool operator==(const CovenantRecord&) const = default;
};
