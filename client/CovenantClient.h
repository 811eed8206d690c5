// The client's mirror of one covenant of the server world: the shared covenant filled from the covenant
// record (name, home, stats, level, lifestone, relations, traits), with the record as last received for
// what the shared part does not hold, and the questions the interface asks about the covenant.
#pragma once

#include "content/ResourceManager.h"
#include "gamedata/CovenantBase.h"
#include "net/CovenantRecord.h"

#include <memory>
#include <vector>

class CovenantTrait;
class InventoryClient;
class ItemBase;
class MessageBuffer;

class CovenantClient : public CovenantBase
{
public:
    static constexpr int kGoodsGroup = 15;          // the goods inventory's group the interface shows
    static constexpr float kLowRelation = 45.0f;    // a fall to this or below explains relations
    static constexpr int kSmallCrestShaderKind = 5; // the crest's request kind

    explicit CovenantClient(int covenantIndex);
    ~CovenantClient() override;

    // The record; relations are kept inside 0 to 100. False when it was damaged.
    bool ReadUpdate(MessageBuffer& buffer);
    // Stat AbsoluteInfluence: the sum of the four influence values.
    int GetInfluence() const override;
    int GetLevel() const override { return level; }
    // The income a trade route of that size toward the covenant gives on amount, since start.
    int GetTradeRouteValue(int amount, int covenantIndex, int size, const GameTime& start) const;
    int GetTradeRouteIncome(int amount, int covenantIndex, int size, const GameTime& start) const override
    {
        return GetTradeRouteValue(amount, covenantIndex, size, start);
    }
    // The definition's small crest, requested on first use.
    const ResourceHandle& GetSmallCrest();
    // The n-th trait that has an icon; none past them.
    const CovenantTrait* GetTraitWithIcon(int n) const;
    // An open, visible world quest the covenant offers that the local player does not hold.
    bool HasOfferableQuest() const;
    bool HasOfferableQuestInLevel(int level) const;
    // A quest the covenant offers is solved and waits to be handed in.
    bool HasSolvedQuest() const;
    bool OffersQuest(int questIndex) const;
    ItemBase* GetGoodsItem(int n) const;
    // Raided, or the giver of an open world quest that attacks it (an assassin, renegades, a town
    // attack, a siege, a monster scout).
    bool IsUnderAttack() const;

    bool readOnce = false;
    // From the record: its members' kills in this world, and an Ancient covenant's members in the field.
    int kills = 0;
    int ancientCount = 0;
    CovenantRecord record;
    const DatabaseEntry* destroyer = nullptr; // the definition entry of the covenant that destroyed it
    std::vector<const CovenantTrait*> traits; // null for an index the definitions lack
    ResourceHandle eliminatedSound;
    ResourceHandle crest;
    std::unique_ptr<InventoryClient> goods;

private:
    bool OffersOpenQuest(int level) const;

    std::vector<float> m_previousRelations;
};
