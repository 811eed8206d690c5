// Loot of the spawn system: how many items a dying monster or a projectile leaves, which are rolled
// again (cursed, the source's preferred kind, what the killer can use), and where each ends up.
#include "server/SpawnSystem.h"

#include "content/DatabaseEntry.h"
#include "core/Random.h"
#include "core/Strings.h"
#include "core/TextKeys.h"
#include "gamedata/MonsterArchetype.h"
#include "gamedata/MonsterType.h"
#include "server/Game.h"
#include "server/creatures/Actor.h"
#include "server/entities/Chest.h"
#include "gamedata/GameData.h"
#include "server/entities/Item.h"
#include "server/entities/ItemGround.h"
#include "server/covenants/Covenant.h"
#include "server/player/Player.h"
#include "world/World.h"

#include <algorithm>

namespace
{
constexpr float kCrewMessageRange = 500.0f; // players this near hear of stranded crew

// Without a generator the draw is 0, so a test such as Draw() < chance passes for every chance
// above 0.
float Draw()
{
    return g_random ? g_random->Float(0) : 0.0f;
}

// A null source, or one that is not an Actor, fails the cast and yields 0, so SpawnLootItem makes
// no reroll towards a preferred kind.
float LootSkewChance(const Entity* source)
{
    const auto* actor = dynamic_cast<const Actor*>(source);
    return actor && actor->archetype ? actor->archetype->LootSkewChance : 0.0f;
}

const DatabaseEntry* LootSkewType(const Entity* source)
{
    const auto* actor = dynamic_cast<const Actor*>(source);
    return actor && actor->archetype ? actor->archetype->LootSkewType : nullptr;
}

// One modifier whose entry has "Cursed" set is enough. Modifiers without an entry are passed over.
bool IsCursed(const Item* item)
{
    return std::any_of(item->MagicModifiers.begin(), item->MagicModifiers.end(), [](const AppliedModifier& m) {
        return m.Entry && DatabaseEntry::GetBool(m.Entry, "Cursed");
    });
}

// A target that is not a player counts as able to use everything, so the usability reroll in
// SpawnLootItem has an effect for players alone.
bool CanUse(const Sentient* target, const Item* item)
{
    return !PlayerCast<const Player>(target) || item->CanBeUsedBy(target, true, false);
}
} // namespace

// A single roll against chance decides whether there is any loot at all. Only then is the number
// of items rolled, and each item goes through SpawnLootItem on its own. out receives just the
// items that landed on the ground: one taken by the receiver comes back as null and is not listed.
void SpawnSystem::SpawnLoot(float chance, int minCount, int maxCount, int level, int moneyBonus, int itemsChance,
                            int magicFind, int amountBonus, float groundChance, const WorldPos2& position,
                            Sentient* receiver, Entity* source, Sentient* skewTarget, std::vector<ItemGround*>* out)
{
    if (g_game && g_game->fakeGame)
        return;
    // Loot of level 1 gets a quarter more chance: 0.4 becomes 0.5.
    if (level == 1)
        chance *= 1.25f;
    // The negated comparisons also stop a chance that is not a number.
    if (!(chance > 0.0f) || !(Draw() < chance))
        return;
    const int n = spawn::RollSpawnCount(minCount, maxCount, itemsChance);
    for (int i = 0; i < n; ++i)
    {
        // A null receiver sends the item to the ground. With groundChance 0 no draw is made and
        // each item is offered to the receiver.
        Sentient* to = groundChance > 0.0f && Draw() < groundChance ? nullptr : receiver;
        ItemGround* ground =
            SpawnLootItem(level, position, to, moneyBonus, magicFind, amountBonus, source, ItemRarity::Normal, skewTarget);
        if (ground && out)
            out->push_back(ground);
    }
}

// Returns the item on the ground, or null both when nothing was made and when the receiver took
// it, so null does not mean that no item exists. The order of the rerolls matters: the cursed one
// comes first, and the later steps look at whether it replaced the item.
ItemGround* SpawnSystem::SpawnLootItem(int level, const WorldPos2& position, Sentient* receiver, int moneyBonus,
                                       int magicFind, int amountBonus, Entity* source, int minRarity,
                                       Sentient* skewTarget)
{
    // What the source lets drop: a chest answers by its "NoGold", "NoTech" and "NoCrew".
    const bool money = !source || source->CanHoldGold();
    const bool technology = !source || source->CanHoldTech();
    const bool crew = !source || source->CanHoldCrew();
    Item* item = nullptr;
    // Each roll destroys the item before it, so at most one candidate is alive. The generator may
    // give null, which is why the loops below test item again after each roll.
    const auto roll = [&] {
        delete item;
        item = GenerateItem(level, money, moneyBonus, magicFind, amountBonus, -1, -1, -1.0f, -1, nullptr, minRarity,
                            ItemRarity::Legendary, technology, false, position.cell);
    };
    roll();
    // The generator is not told about crew, so a source that refuses crew gets one second try
    // here. If that is crew as well, nothing drops.
    if (item && item->Crew && !crew)
    {
        roll();
        if (item && item->Crew)
        {
            delete item;
            return nullptr;
        }
    }
    bool rerolled = false;
    // The world modifiers start from 0, so without any of them, or without a game, there is no
    // reroll for a curse.
    float p = g_game ? g_game->ApplyWorldModifiers(position.cell, 0.0f, 17) : 0.0f;
    while (item && !IsCursed(item) && p > 0.0f && Draw() < p)
    {
        roll();
        // A chance above 1 stands for several rerolls. With p at 1.5 the first test is made
        // against 1.5 and the next against 0.5. A cursed item ends the loop early.
        p -= 1.0f;
        rerolled = true;
    }
    // An item already rolled again for a curse is left out here, since another roll could throw
    // the cursed item away.
    if (source && !rerolled)
    {
        const DatabaseEntry* wanted = LootSkewType(source);
        // Without a preferred kind q is 0, so the loop below leaves at its first pass and keeps
        // the item.
        float q = wanted ? LootSkewChance(source) : 0.0f;
        while (item)
        {
            const DatabaseEntry* entry = item->GetEntry();
            // The kind itself and entries derived from it both count as a match. This is tested
            // before the draw, so a fitting item is not put at risk.
            if (wanted && (entry == wanted || DatabaseEntry::DerivesFrom(entry, wanted)))
                break;
            if (q <= 0.0f || Draw() >= q)
                break;
            roll();
            q -= 1.0f;
            rerolled = true;
        }
    }
    // A first roll that was kept is not tested for usability; only an item that came from a reroll
    // is. The chance falls by 1 for each try, as in the loops above.
    if (skewTarget && rerolled && item)
        for (float s = LootSkewedChance; item && !CanUse(skewTarget, item) && s > 0.0f && Draw() < s; s -= 1.0f)
            roll();
    if (!item)
        return nullptr;
    // Such an item needs a Sentient as its source. Without a source, or with one of another kind,
    // it is destroyed and not replaced.
    if (item->OnlySpawnFromKills && !SentientCast<Sentient>(source))
    {
        delete item;
        return nullptr;
    }
    const auto* receiverActor = dynamic_cast<const Actor*>(receiver);
    // A vendor as receiver is not handed the item; it drops at the position instead.
    const bool vendor = receiverActor && receiverActor->monsterType && receiverActor->monsterType->Vendor;
    if (receiver && !vendor)
    {
        const int result = receiver->GiveItem(item, InventoryGroupIndex::Equipment, true);
        if (result != Sentient::kGiveRefused)
            return nullptr;
        // Refused: the item goes to the ground where the receiver would have had it.
    }
    // The rarity is read before the drop because DropOrDelete takes the item over, and the pointer
    // must not be used after it.
    const int rarity = item->Rarity;
    // Extra set pieces come only when there was no receiver. A set item that a receiver refused,
    // or that a vendor's loot put on the ground, brings none.
    const bool setPiece = rarity == ItemRarity::Set && !receiver;
    ItemGround* ground = DropOrDelete(item, position, true);
    if (!ground)
        return nullptr;
    if (rarity >= ItemRarity::Set && rarity <= ItemRarity::Legendary)
        ground->PlaySound("Sounds/Items/uniqueSpawn.ogg", kUniqueSoundRange, 1.0f);
    if (ground->item && ground->item->Crew)
    {
        ground->PlaySound("Sounds/Ship/strandedCrew.ogg", kUniqueSoundRange, 1.0f);
        if (g_game)
        {
            const std::string key = std::string(kTextKeyMarker) + "FoundStrandedCrew" + kTextKeyMarker;
            g_game->SendToPlayersInRange(FormatString("msg %d \"%s\" %d %d %d %d", 2, key.c_str(), 1, 0, -1, -1),
                                         position, kCrewMessageRange, nullptr);
        }
    }
    // The ground item takes over the owner of its source, if the source has one.
    if (source && source->GetOwnerEntity())
        ground->SetOwnerEntity(source->GetOwnerEntity());
    if (setPiece && ground->item)
        SpawnExtraSetItems(ground->item, position);
    return ground;
}

// The dying actor is both the source and the receiver: what groundChance does not send to the
// ground is offered to the actor itself. The killer, if it is a Sentient, is the one whose ability
// to use the item matters.
void SpawnSystem::DropLoot(Actor* actor, float groundChance, int moneyBonus, int itemsChance, int magicFind,
                           int amountBonus, Entity* killer)
{
    if (!actor)
        return;
    int rarity = actor->rarity;
    // The archetype can raise the loot rarity but not lower it: a monster of rarity 1 with
    // LootRarity 3 drops as 3, and one of rarity 4 stays at 4.
    if (actor->archetype)
        rarity = std::max(rarity, actor->archetype->LootRarity);
    // The result indexes loot and monsterLevelIncrease, so it has to stay within their range.
    rarity = std::clamp(rarity, 0, kTopMonsterRarity);
    const LootRecord& record = loot[std::size_t(rarity)];
    const int level = actor->GetEffectiveLevel() + monsterLevelIncrease[std::size_t(rarity)];
    SpawnLoot(record.itemChance, record.minItems, record.maxItems, level, moneyBonus, itemsChance,
              magicFind + record.increasedMagicChance, amountBonus, groundChance, actor->position, actor, actor,
              SentientCast<Sentient>(killer), nullptr);
    // With groundChance 0 no quest item is tried either.
    if (groundChance > 0.0f)
        DropQuestItem(actor, killer);
}

// Two rolls can stand between a kill and its quest item: the archetype's chance first, then the
// chance the needing player's quest gives. One half and one fifth make one in ten.
void SpawnSystem::DropQuestItem(Actor* victim, Entity* killer)
{
    if (!victim || victim->gargoyle || !victim->monsterType || !victim->monsterType->Archetype || !g_game ||
        !g_world || !g_world->GetLevel(victim->position.cell))
        return;
    const MonsterArchetype& archetype = *victim->monsterType->Archetype;
    if (!g_random || !g_random->Chance(archetype.QuestItemDropChance, 0))
        return;
    // A kill by a covenant's follower counts for the covenant's leader when that is a player.
    auto* killerPlayer = PlayerCast<Player>(killer);
    if (!killerPlayer && killer)
        if (const Covenant* covenant = killer->GetCovenant())
            killerPlayer = PlayerCast<Player>(covenant->GetLeader());
    const Player* needing = nullptr;
    // The first player found to need the item ends the search, so one kill drops at most one quest
    // item however many players need it.
    for (int i = 0; i < int(g_game->players.size()) && !needing; ++i)
        if (const Player* player = g_game->GetPlayerAt(i);
            player && player->NeedsQuestItemFrom(victim->monsterType, killerPlayer))
            needing = player;
    if (!needing)
        return;
    DatabaseEntry* item = nullptr;
    float chance = 0.0f;
    needing->GetQuestItemFor(victim->monsterType, killerPlayer, item, chance);
    // When the quest names no item, the archetype's own is dropped without a second roll.
    if (!item)
    {
        if (archetype.QuestItem)
            CreateAndDropItem(archetype.QuestItem, victim->monsterType->Entry, victim->position);
    }
    else if (g_random->Chance(chance, 0))
        CreateAndDropItem(item, nullptr, victim->position);
}

// No receiver is given, so the item can only go to the ground. Without a game the level is 1,
// which also brings the higher chance of level 1 in SpawnLoot.
void SpawnSystem::SpawnProjectileLoot(Entity* projectile, float chance)
{
    if (!projectile)
        return;
    const int level = g_game ? g_game->GetLevelMonsterLevel(projectile->position.cell) : 1;
    SpawnLoot(chance, 1, 1, level, 0, 100, 0, 0, 1.0f, projectile->position, nullptr, projectile, nullptr, nullptr);
}

namespace
{
constexpr int kGuaranteedRarityTries = 10; // tries at a chest's guaranteed rarity

void TellChestBroke(const Chest& chest, const char* key)
{
    // One player near the chest is enough for the message to go to all players.
    if (!g_game || !g_gameData || g_gameData->SendOnlyChatMessages || !g_game->IsNearAnyPlayer(chest.position))
        return;
    g_game->SendToAllPlayers(FormatString("msg %d \"%s\" %d %d %d %d", 4, key, 0, 0, -1, -1));
}
} // namespace

// Returns the number of items put on the ground, the guaranteed one included. Extra set pieces are
// not counted, because SpawnLootItem does not report them.
int SpawnSystem::FillChest(Chest* chest, int moneyBonus, int itemsChance, int magicFind, float breakChance,
                           Entity* opener)
{
    if (!chest)
        return 0;
    const float chance = chest->noLootIfTrap && chest->trap ? 0.0f : chest->itemChance;
    int minimum = chest->minItems;
    int maximum = chest->maxItems;
    if (breakChance > 0.0f && Draw() < breakChance)
    {
        // A break chance of 1 or more loses the whole content. A lower one that hits costs a
        // single item: a range of 2 to 4 becomes 1 to 3.
        if (breakChance >= 1.0f)
        {
            TellChestBroke(*chest, "$$AllItemsInChestBroken$$");
            return 0;
        }
        TellChestBroke(*chest, "$$ItemInChestBroken$$");
        --minimum;
        --maximum;
    }
    const int magic = magicFind + chest->increasedMagicChance;
    auto* skew = SentientCast<Sentient>(opener);
    std::vector<ItemGround*> made;
    SpawnLoot(chance, minimum, maximum, chest->level, moneyBonus, itemsChance, magic, 0, 1.0f, chest->position, nullptr,
              chest, skew, &made);
    int count = int(made.size());
    const int wanted = chest->atLeastOneOrAboveRarity;
    // An empty list also passes this test, so a chest that rolled no items still gets its tries at
    // the guaranteed rarity.
    if (wanted != 0 && std::none_of(made.begin(), made.end(), [wanted](const ItemGround* g) {
            return g && g->item && g->item->Rarity >= wanted;
        }))
        for (int i = 0; i < kGuaranteedRarityTries; ++i)
        {
            ItemGround* ground =
                SpawnLootItem(chest->level, chest->position, nullptr, moneyBonus, magic, 0, chest, wanted, nullptr);
            if (!ground)
                continue;
            // Items that take no rarity (potions, elixirs) come out plain: they do not keep the promise.
            if (ground->item && ground->item->Rarity < wanted && g_game)
            {
                g_game->DeleteEntity(ground, true);
                continue;
            }
            ++count;
            // The first item that is good enough ends the tries. If all of them fail, the chest
            // goes without.
            break;
        }
    return count;
}

// The chest serves only as the source of its loot and is deleted once it has been emptied. It must
// be positioned before FillChest, which drops the items where the chest stands.
void SpawnSystem::SpawnPlanetChest(DatabaseEntry* entry, int level, const WorldPos2& position, Entity* opener)
{
    Chest* chest = CreateChest(position.cell, entry, level);
    if (!chest)
        return;
    chest->SetPosition(position);
    const auto stat = [opener](int which) { return opener ? opener->GetStat(which) : 0; };
    // The opener adds its bonuses through the stats, or zeros when there is none, but is not
    // passed on, so no item is rolled again to suit it.
    FillChest(chest, stat(CharacterStat::ExtraMoney), stat(CharacterStat::ItemsChance),
              stat(CharacterStat::MagicChance), 0.0f, nullptr);
    delete chest;
}
