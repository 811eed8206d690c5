// What a turned-in quest pays: money, score, reputation, an item or chest, victory points, teleport
// stones and experience for the player and the player's companions.
#include "server/quests/Quest.h"
#include "server/quests/QuestNotices.h"

#include "content/Database.h"
#include "content/Localization.h"
#include "core/Random.h"
#include "core/Strings.h"
#include "gamedata/GameData.h"
#include "gamedata/MonsterType.h"
#include "gamedata/QuestDefinition.h"
#include "server/FactionSystem.h"
#include "server/Game.h"
#include "server/SpawnSystem.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Vendor.h"
#include "server/entities/Chest.h"
#include "server/entities/Item.h"
#include "server/entities/ItemGround.h"
#include "server/player/Player.h"
#include "world/World.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int kPersonalNotice = 2;
constexpr int kTownNotice = 4;
constexpr float kDefenderMinDistance = 100.0f; // and as far again at most
constexpr int kChestSearchRings = 8; // a reward chest stands near the player or not at all

// The log flag becomes the first number after the quoted text. Without a running game the message
// is dropped.
void ToPlayer(const Player* player, const std::string& text, bool log = true)
{
    if (g_game)
        g_game->SendToPlayer(player, FormatString("msg %d \"%s\" %d %d %d %d", kPersonalNotice, text.c_str(),
                                                  log ? 1 : 0, 0, -1, -1));
}

void ToEveryone(int type, const std::string& text)
{
    if (g_game)
        g_game->SendToAllPlayers(FormatString("msg %d \"%s\" %d %d %d %d", type, text.c_str(), 1, 0, -1, -1));
}

// Shields and capes count as armour for an ArmorReward; any requirement not listed does not.
bool IsArmourRequirement(int requirement)
{
    switch (requirement)
    {
    case ItemRequirement::ArmorCloth:
    case ItemRequirement::ArmorLeather:
    case ItemRequirement::ArmorMail:
    case ItemRequirement::ArmorPlate:
    case ItemRequirement::Shield:
    case ItemRequirement::Cape: return true;
    default: return false;
    }
}
} // namespace

// Generates items until one passes the definition's tests, or gives null when the tries run out.
// The returned item belongs to the caller, who must place or delete it.
Item* Quest::RollRewardItem(Player* player, float classSkewChance)
{
    if (!definition || !g_spawnSystem)
        return nullptr;
    const QuestDefinition& d = *definition;
    // At most two passes: the first with the given chance, the second with 0, which switches the
    // class test off. With 5 tries per pass that is up to 10 items. A chance of 0 at the start, or
    // no player, leaves a single pass.
    for (float c = classSkewChance;; c = 0.0f)
    {
        for (int attempt = 0; attempt < d.MaxItemGenerationTries; ++attempt)
        {
            Item* item = g_spawnSystem->GenerateItem(level, false, 0, d.MagicChance, 0, d.MinSpread, d.MaxSpread,
                                                     d.AboveLevelChance, d.AboveLevelSpread, nullptr,
                                                     d.MinItemRarity, -1, false, false, -1);
            // A failed generation uses up its try, so the loop ends even if no item can be made.
            if (!item)
                continue;
            bool rejected = false;
            // The flags come first: for an armour or weapon reward the class test is not reached.
            // Otherwise an item the player cannot use is refused with chance c, so at 0.75 about
            // one in four such items still passes.
            if (d.ArmorReward)
                rejected = !IsArmourRequirement(item->ItemRequirement);
            else if (d.WeaponReward)
                rejected = !item->IsWeapon();
            else if (player && c > 0.0f && !item->CanBeUsedBy(player, true, false) && g_random &&
                     g_random->Float(0) < c)
                rejected = true;
            // Both lists apply on top of the tests above, in both passes. An empty list accepts
            // everything.
            const auto& requirements = d.ItemRewardRequirement;
            const auto& types = d.ItemRewardType;
            if (!requirements.empty() &&
                std::find(requirements.begin(), requirements.end(), item->ItemRequirement) == requirements.end())
                rejected = true;
            if (!types.empty() && std::find(types.begin(), types.end(), item->ItemType) == types.end())
                rejected = true;
            if (!rejected)
                return item;
            delete item;
        }
        // Every try failed on the class test: one more pass without it rather than no item.
        if (!(player && c > 0.0f))
            return nullptr;
    }
}

// True means the item reached the player or the ground. A secret reward hides only its failures; a
// success is announced either way.
bool Quest::GiveRewardItem(Player* player, float classSkewChance)
{
    if (!player || !definition)
        return false;
    const bool secret = definition->ItemRewardSecret;
    Item* item = RollRewardItem(player, classSkewChance);
    if (!item)
    {
        if (!secret)
            ToPlayer(player, PlainKey("QuestItemRewardNone"));
        return false;
    }
    // Set before the display name is read for the message.
    item->Identified = true;
    const char* key = "QuestSpecificItemReward";
    // Only a lone active player gets the item straight into the inventory, where 0 means success.
    // In company, or if the item is not taken, it is dropped at the player's position instead.
    if (g_game && g_game->GetNumActivePlayers() == 1 && player->GiveItem(item, -1, false) == 0)
        key = "QuestSpecificItemRewardDirect";
    else if (!ItemGround::DropItem(player->position, item, false, true, false, true))
    {
        // An item that could not be dropped still belongs to this method.
        delete item;
        if (!secret)
            ToPlayer(player, PlainKey("QuestItemRewardNone"), false);
        return false;
    }
    ToPlayer(player, LIFESTONE_TEXT_KEY(key, "%s", item->GetDisplayName(false, true).c_str()));
    return true;
}

// Relies on GiveRewards having checked player and definition.
void Quest::GiveChestReward(Player* player)
{
    const QuestDefinition& d = *definition;
    Chest* chest = g_spawnSystem ? g_spawnSystem->CreateChest(level, d.ChestReward, level) : nullptr;
    // A chest made without a running game to put it in is deleted here; deleting null does
    // nothing.
    if (!chest || !g_game)
    {
        delete chest;
        return;
    }
    WorldPos2 at = player->position;
    if (g_world && g_world->IsLevelGenerated(at.cell))
    {
        const WorldPos2 centre = at;
        // Tries nine rings, 0 to 8, nearest first. The search may alter the position it is given,
        // so after each miss it is reset, and if all fail it is the player's own.
        for (int ring = 0; ring <= kChestSearchRings; ++ring)
            if (g_game->FindFreeCellNear(at, centre, ring, chest, false, false, 0))
                break;
            else
                at = centre;
    }
    chest->SetPosition(at);
    chest->SetGridPosition(at);
    chest->facing = 180.0f;
    // A negative result means the chest was not taken in, so it is still owned here and no notice
    // goes out.
    if (g_game->AddEntity(chest, 0, true) < 0)
        delete chest;
    else
        ToEveryone(kPersonalNotice, PlainKey("QuestChestReward"));
    if (!d.EffectModelName.empty())
        g_game->SpawnEffect(d.EffectModelName, at, 30.0f, nullptr);
}

// Pays each kind of reward on its own: a part the definition leaves at zero or empty is skipped,
// and a failed one does not stop those after it. Only the item, sale and chest rewards exclude
// each other.
void Quest::GiveRewards(Player* player)
{
    if (!player || !definition || !g_gameData || !g_game)
        return;
    const QuestDefinition& d = *definition;
    const GameData& g = *g_gameData;
    Entity* giverEntity = GetGiver();

    if (const int money = GetMoneyReward(player); money != 0)
    {
        g_game->AddEconomicPoints(money); // pays every player, split when the game shares gold
        // With CovenantsPayForQuests set, the giver's covenant is charged the full amount once. A
        // giver without a covenant charges nobody.
        if (g.CovenantsPayForQuests)
            if (Covenant* payer = giverEntity ? giverEntity->GetCovenant() : nullptr)
                Covenant::RemoveMoney(nullptr, payer, money, -g.MaxMoney);
    }

    // With 10 per count, 5 needed and a base of 20 the score is 70. A total below 1 pays nothing.
    if (const int score = d.ScorePerCount * needed + d.ScoreBase; score >= 1)
    {
        player->SetStat(CharacterStat::Score, player->GetStat(CharacterStat::Score) + score);
        g_game->AddScoreToOtherPlayers(player, score);
    }

    if (d.ReputationChangeSuccess != 0)
        for (int i = 0; i < g_game->GetNumPlayers(); ++i)
            if (Player* each = g_game->GetPlayerAt(i))
            {
                // The change is scaled for each player by the gap between the quest's level and
                // that player's, so one quest can be worth different amounts within a group.
                const float m = g.GetLevelDifferenceMult(level, each->GetStat(CharacterStat::Level), false);
                // Rounds downwards, which favours neither sign equally: at a multiplier of 0.5, a
                // change of 5 becomes 2, while -5 becomes -3.
                const int amount = int(std::floor(m * float(d.ReputationChangeSuccess)));
                if (amount == 0)
                    continue;
                // LoseReputation takes the loss as a positive amount, so the sign is turned for
                // the call and turned back for the result. The notice shows what the call reports,
                // not what was asked.
                const int change = amount > 0 ? each->GainReputation(amount, level) : -each->LoseReputation(-amount, level);
                if (change == 0)
                    continue;
                // The sign is part of the text: "%+s" is no format, so it is written here.
                const std::string text = (change > 0 ? "+" : "") + FormatThousands(change);
                g_game->SendToPlayer(each, FormatString("dmg %d %s$$rp$$", each->entityId, text.c_str()));
            }

    // The first matching branch wins: a sale puts the item into the stock of the vendor the player
    // is talking to, and no rolled item or chest is given besides.
    if (d.SellItem)
    {
        if (auto* vendor = dynamic_cast<Vendor*>(player->GetInteractionTarget()); vendor && rewardItemEntry)
            vendor->AddStockItem(rewardItemEntry, vendor->GetStat(CharacterStat::Level), false);
    }
    else if (d.ArmorReward || d.WeaponReward || !d.ItemRewardRequirement.empty() || !d.ItemRewardType.empty())
        GiveRewardItem(player, d.ClassSkewChance);
    else if (d.ChestReward)
        GiveChestReward(player);

    // A fixed item, paid in addition to the branch above, but only while the player's solved bit
    // is not set.
    if (d.ItemReward && !IsSolvedBitSet(player) && g_spawnSystem)
    {
        Item* item = g_spawnSystem->GenerateItem(level, false, 0, 0, 0, 0, 0, 0.0f, 0, d.ItemReward, d.MinItemRarity,
                                                 -1, false, true, -1);
        const bool dropped = item && ItemGround::DropItem(player->position, item, false, true, false, true);
        if (item && !dropped)
            delete item;
        ToPlayer(player, PlainKey(dropped ? "QuestItemReward" : "QuestItemRewardNone"));
    }

    // Helping a monster's kind may end its feud with the player's side.
    if (questType == QuestType::MonsterQuest && giverEntity && g_factionSystem)
    {
        FactionSystem& factions = *g_factionSystem;
        // Reads the relation anew on each call, so the same expression serves before and after the
        // change.
        const auto relation = [&]() { return factions.GetRelationLevel(factions.GetReputation(giverEntity, player)); };
        const int before = relation();
        factions.ChangeReputation(factions.GetEntityFactionIndex(giverEntity), factions.GetEntityFactionIndex(player),
                                  d.ReputationChange);
        const int after = relation();
        const auto* giverActor = dynamic_cast<const Actor*>(giverEntity);
        // Announces the truce only when the level crosses from 1 or below to above 1: going from 1
        // to 2 is news, from 2 to 3 is not.
        if (before <= 1 && after > 1 && giverActor && giverActor->monsterType)
        {
            const int kind = factions.FindFactionIndex(giverActor->monsterType->GetFactionName());
            ToEveryone(kPersonalNotice, LIFESTONE_TEXT_KEY("QuestMonsterQuestTruce", "%s",
                                                           factions.GetFactionDisplayName(kind).c_str()));
        }
    }

    ApplyRelationChanges(player);
    g_game->fearPoints += d.FearReward;
    g_game->legendPoints += d.LegendReward;

    const Entity* aboutEntity = target.GetAs<Entity>();
    Covenant* giverOwn = giverEntity ? giverEntity->GetCovenant() : nullptr;
    Covenant* targetOwn = aboutEntity ? aboutEntity->GetCovenant() : nullptr;
    // The two directions are kept apart: one covenant's view of the other can change while the
    // reverse stays as it was.
    if (giverOwn && targetOwn)
    {
        if (d.RelationChange2ndNpcOf1stNpc != 0.0f)
            targetOwn->ChangeRelationWith(giverOwn->index, d.RelationChange2ndNpcOf1stNpc);
        if (d.RelationChange1stNpcOf2ndNpc != 0.0f)
            giverOwn->ChangeRelationWith(targetOwn->index, d.RelationChange1stNpcOf2ndNpc);
    }

    // Needs a free slot for this kind of NPC; without one the reward lapses silently. The newcomer
    // is raised to the level of the highest player.
    if (d.NpcReward != 0)
        if (const int slot = g_game->FindFreeTownNpcSlot(d.NpcReward); slot >= 0)
            if (Actor* npc = g_game->SpawnTownNpc(d.NpcReward, slot, nullptr))
            {
                int lowest = 0, average = 0, highest = 0;
                g_game->GetPlayerLevelRange(lowest, average, highest, nullptr);
                npc->LevelUpTo(highest);
                ToEveryone(kPersonalNotice,
                           LIFESTONE_TEXT_KEY("QuestNewNpcAnnouncement", "%s %s",
                                              g_game->GetSentientTextName(npc, true, false, false).c_str(),
                                              TownLevelName().c_str()));
            }

    const bool notices = !g.SendOnlyChatMessages;
    if (!d.TownDefenseReward.empty() && g_spawnSystem && g_world && g_random)
    {
        // The defender stands beyond the player, seen from the town: between the town and what threatens it.
        Vec2 away = WorldPos2::Difference(g_world->townCenterPosition, player->position);
        away.Normalize();
        // Gives 100 plus up to 100 more: a draw of 0.5 puts the defender 150 beyond the player.
        const float reach = kDefenderMinDistance + kDefenderMinDistance * g_random->Float(0);
        const WorldPos2 place = WorldPos2::Offset(player->position, Vec2(away.x * reach, away.y * reach));
        std::string name;
        // The reward's name is tried as a monster type first and as another entity after that. The
        // name stays empty if nothing was created, which also holds back the notice.
        if (MonsterType* type = g.FindMonsterType(d.TownDefenseReward))
        {
            if (auto* defender = dynamic_cast<Actor*>(g_spawnSystem->SpawnMonster(type, place, level, 0, 0, nullptr)))
                name = defender->GetDisplayName(false, true);
        }
        else if (g_spawnSystem->CreateEntityByName(d.TownDefenseReward, place, 0) && g_database)
            name = DatabaseEntry::GetString(g_database->FindEntry(d.TownDefenseReward), "Name");
        if (!name.empty() && notices)
            ToEveryone(kTownNotice, LIFESTONE_TEXT_KEY("DefenseAddedToTown", "%s", name.c_str()));
    }

    // The statue's own notice goes out with it.
    if (d.TownRewardChance > 0.0f && g_random && g_random->Float(0) < d.TownRewardChance)
        g_game->ErectStatue(player);

    if (d.TeleportStoneReward)
        g_game->SetPlayerFlagForAll(Player::kFlagTeleportStoneReady);

    if (d.OutfitTown >= 1 && g_spawnSystem && g_database)
    {
        int lowest = 0, average = 0, highest = 0;
        g_game->GetPlayerLevelRange(lowest, average, highest, nullptr);
        // Capped by the strongest player: a quest of level 30 with a highest player level of 22
        // outfits the town with level 22 pieces.
        const int itemLevel = std::min(level, highest);
        for (int i = 0; i < d.OutfitTown; ++i)
        {
            const int rarity = g_spawnSystem->RollRarity(0, 1, 4);
            DatabaseEntry* base = g_database->FindEntry(g_game->GetStarterArmorName());
            if (Item* piece = base ? g_spawnSystem->CreateItem(base, itemLevel, rarity) : nullptr)
                g_game->DonateItemToTown(piece, g_game->GetRandomPlayer());
        }
        if (notices)
            ToEveryone(kTownNotice, LIFESTONE_TEXT_KEY("TownOutfitted", "%d", d.OutfitTown));
    }

    // Experience: the nemesis doubles only the turner's share.
    const float divisor = 100.0f * g.GetLevelDifferenceMult(1, 1, false);
    // Guards the division: a multiplier of zero at equal levels would make the divisor 0, and then
    // no experience is paid.
    if (divisor > 0.0f)
    {
        // Turns the reward into a fraction: 250 with a multiplier of 1 gives a share of 2.5. A
        // nemesis makes that 5 for the player, while everyone else still gets 2.5.
        const float share = float(xpReward) / divisor;
        player->AddXp(level, XpSource::Plain, share * (IsNemesis() ? 2.0f : 1.0f));
        if (g.ShouldShareXP)
            g_game->ShareXpWithOtherPlayers(player, level, XpSource::Plain, share);
        // Either the covenant's slot members or the first follower gain experience, not both. With
        // sharing on, a player without a covenant passes nothing on.
        if (g.ShareQuestExperienceWithCovenant)
        {
            if (Covenant* own = player->GetCovenant())
                own->GiveXpToSlotMembers(level, share);
        }
        else if (Sentient* follower = player->GetFirstFollower())
        {
            // The floating text is sent only for a gain of at least 1, to players within screen
            // distance of the follower.
            if (const int gained = follower->AddXp(level, XpSource::Plain, share); gained >= 1)
                g_game->SendToPlayersInRange(
                    FormatString("dmg %d +%s$$xp$$", follower->entityId, FormatThousands(gained).c_str()),
                    follower->position, g.OnScreenDistance, nullptr);
        }
    }

    if (d.RestoreBurnedAreasReward)
        g_game->ClearBurnedBlocks(GetTargetLevel());

    // The evidence brought in convicts the target of the crime against the giver.
    if (questType == QuestType::Evidence && d.Crime)
        if (auto* culprit = target.GetAs<Sentient>())
            g_game->ApplyCrime(d.Crime->Id(), culprit, SentientCast<Sentient>(giverEntity));

    // The NPC the player is talking to profits from an optional quest: its mood follows the
    // unscaled reputation change, and it gets the same money as the reward. Debt quests are
    // excluded.
    if (d.Optional && questType != QuestType::Debt)
        if (auto* npc = dynamic_cast<Actor*>(player->GetInteractionTarget()); npc && npc->IsNpc())
        {
            npc->ChangeHappiness(float(d.ReputationChangeSuccess) * g.ReputationToHappinessMult, 0, 0);
            npc->AddMoney(GetMoneyReward(player));
        }
}

