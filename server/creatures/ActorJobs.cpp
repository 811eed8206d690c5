// Covenant work: the job step of a member's job skills (food, items, houses, insanity care), the
// staged construction of buildings, the focus and equipment lock a player sets, the expedition
// duties, and a monster's pick of better equipment from the ground.
#include "server/creatures/Actor.h"

#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "core/Random.h"
#include "core/Strings.h"
#include "core/TextKeys.h"
#include "gamedata/GameData.h"
#include "gamedata/ItemDefinitionRules.h"
#include "gamedata/MonsterArchetype.h"
#include "gamedata/MonsterType.h"
#include "gamedata/SkillDefinition.h"
#include "server/Game.h"
#include "server/covenants/Covenant.h"
#include "server/covenants/Recruit.h"
#include "server/creatures/ActivityRules.h"
#include "server/entities/Gate.h"
#include "server/entities/Inventory.h"
#include "server/entities/Item.h"
#include "server/entities/ItemGround.h"
#include "server/entities/SkillList.h"
#include "server/entities/Trigger.h"
#include "server/player/Player.h"
#include "server/quests/Quest.h"
#include "server/player/PlayerGeneratedItems.h"
#include "world/World.h"
#include "world/level/Level.h"

#include <cmath>

namespace
{
constexpr float kJobShareDecay = 0.75f; // each further member adds this share of the one before
constexpr float kMoneySoundRange = 200.0f;
constexpr int kAdventureKeepRarity = 4;  // finer finds than this are always taken on an adventure
constexpr int kFoodItemTimer1 = 1;        // the potion timers foragers gather
constexpr int kFoodItemTimer2 = 2;
constexpr int kWorldGateType = 0;

// SetFocus uses the focus value as the index here, so the order must match the focus numbers.
const char* const kFocusEffects[] = {"StatusEffectNpcFocusNormal", "StatusEffectNpcFocusWork",
                                     "StatusEffectNpcFocusGuard", "StatusEffectNpcFocusPlay",
                                     "StatusEffectNpcFocusConstruction"};

// The four food skills and the key of the owner's message for each.
struct FoodSkill
{
    const char* entry;
    const char* message;
};
const FoodSkill kFoodSkills[] = {{"SkillHunter", "SkillHunterJob"},
                                 {"SkillForager", "SkillForagerJob"},
                                 {"SkillFisher", "SkillFisherJob"},
                                 {"SkillTrapper", "SkillTrapperJob"}};

bool Roll(float p)
{
    // Without a generator every roll fails, so no job, job quest or rebuild happens.
    return g_random && g_random->Chance(p, 0);
}

Player* OwningPlayer(const Covenant* covenant)
{
    return covenant ? PlayerCast<Player>(covenant->GetLeader()) : nullptr;
}

// A "msg" news line of type 4 to one player; nothing while only chat is sent.
void NewsToPlayer(const Player* player, const std::string& text, bool log)
{
    if (!player || !g_game || (g_gameData && g_gameData->SendOnlyChatMessages))
        return;
    g_game->SendToPlayer(player, Game::FormatMsgLine(4, text, log, 0, -1, -1));
}

bool IsEntryOfType(const ItemBase* item, const char* type)
{
    const DatabaseEntry* entry = item ? item->GetEntry() : nullptr;
    // The type must match exactly; an entry whose type has another id does not count, however
    // closely related.
    return entry && g_database && DatabaseEntry::GetTypeId(entry) == g_database->TypeIndex(type);
}
} // namespace

// Lowers each member's chances as the covenant grows, while the total still rises. One member
// gives 1, two give (1 + 0.75) / 2 = 0.875, three give 2.3125 / 3, about 0.77. The total is the
// sum itself, which approaches 4 but does not pass it.
float Actor::GetJobShareFactor() const
{
    const Covenant* covenant = GetCovenant();
    const int n = covenant ? covenant->CountActiveMembers() : 0;
    if (n <= 1)
        return 1.0f;
    float sum = 0.0f;
    float share = 1.0f;
    for (int i = 0; i < n; ++i, share *= kJobShareDecay)
        sum += share;
    return sum / float(n);
}

// One job step over all the member's skills, done only on its home level. Each skill rolls for its
// quest and for its job separately, so one step can bring both, and several skills can succeed
// together.
void Actor::DoJob()
{
    Covenant* covenant = GetCovenant();
    if (!covenant || !activityrules::IsOnHomeLevel(this) || !g_game)
        return;
    const bool construction = focus == kConstructionFocus;
    // The construction focus gives this extra chance before the skills are looked at, so it needs
    // no carpenter skill.
    if (construction && Roll(kConstructionRebuildChance))
        g_game->RebuildHouse(position.cell, this);
    for (int i = 0; i < skills->Count(); ++i)
    {
        const SkillBase* skill = skills->At(i);
        const SkillDefinition* d = skill ? skill->definition : nullptr;
        if (!d || (d->JobChance <= 0.0f && d->JobQuestChance <= 0.0f))
            continue;
        const float f = GetJobShareFactor();
        // The quest comes of a successful roll (a chance of 1 always starts it).
        if (Roll(d->JobQuestChance * f) && !d->JobQuest.empty() && g_database && g_database->FindEntry(d->JobQuest) &&
            g_game->createWorldQuest)
            g_game->createWorldQuest(d->JobQuest, this);
        if (!Roll(d->JobChance * f))
            continue;
        const std::string entry = d->GetEntryName();
        // The construction focus suppresses the other trades only after the quest roll, so their
        // job quests can still start.
        if (construction && entry != "SkillCarpenter")
            continue;
        // The item comes before the branches on the kind of job, so a carpenter or therapist can
        // make one as well, provided the skill lists base items.
        CreateJobItem(d);
        const float u = g_random ? g_random->Float(0) : 0.0f;
        // The yield lies evenly between the two bounds. Bounds of 1 and 4 with u = 0.5 give r =
        // 2.5 and n = 2. The food skills use n, the other two use r with its fraction.
        const float r = d->JobMinSuccess + u * (d->JobMaxSuccess - d->JobMinSuccess);
        const int n = int(std::floor(r));
        if (entry == "SkillCarpenter")
        {
            // For a carpenter the yield is a chance, doubled under the construction focus: 0.3
            // becomes 0.6.
            if (Roll(construction ? 2.0f * r : r))
                g_game->RebuildHouse(position.cell, this);
            continue;
        }
        if (entry == "SkillTherapist")
        {
            std::vector<Actor*> others;
            for (const Recruit* record : covenant->recruitSlots)
                if (Actor* other = record ? record->GetActor() : nullptr; other && other != this)
                    others.push_back(other);
            // One other member, picked at random, receives the change. The amount is passed with
            // its sign, so the skill's bounds decide whether insanity rises or falls.
            if (!others.empty())
                others[std::size_t(g_random ? g_random->Int(int(others.size()), 0) : 0)]->AddInsanity(r);
            continue;
        }
        for (const FoodSkill& food : kFoodSkills)
        {
            // A yield below one whole unit adds no food and sends no message.
            if (entry != food.entry || n <= 0)
                continue;
            covenant->stats.Set(CovenantStat::Food, covenant->stats.Get(CovenantStat::Food) + n);
            std::string text;
            MakeTextKey(text, food.message, "%s %d", GetDisplayName(false, false).c_str(), n);
            NewsToPlayer(OwningPlayer(covenant), text, true);
        }
    }
}

void Actor::CreateJobItem(const SkillDefinition* definition)
{
    DatabaseEntry* skillEntry = definition ? definition->GetEntry() : nullptr;
    // Items are made for the player who leads the covenant; a covenant with another leader gets
    // none.
    Player* player = OwningPlayer(GetCovenant());
    if (!skillEntry || !player || !g_database)
        return;
    std::vector<std::string> names;
    DatabaseEntry::GetStrings(skillEntry, "JobBaseItem", names);
    if (names.empty())
        return;
    DatabaseEntry* base = g_database->FindEntry(names[std::size_t(g_random ? g_random->Int(int(names.size()), 0) : 0)]);
    if (!base)
        return;
    const GeneratedItem made = GenerateItemForEntity(base, player, kJobItemMinRarity, GetEffectiveLevel(), false);
    // An item that did not arrive is not announced. Otherwise made.given picks between the text
    // for a handed-over item and the one for an item on the ground.
    if (!made.Arrived())
        return;
    std::string key = DatabaseEntry::GetString(skillEntry, made.given ? "CreatedItemText" : "CreatedItemTextGround");
    if (key.empty())
        key = made.given ? "NpcCreatedItemX" : "NpcCreatedItemXGround";
    std::string text;
    MakeTextKey(text, key, "%s %s", GetDisplayName(false, false).c_str(), made.name.c_str());
    NewsToPlayer(player, text, false);
}

// Moves a building through its stage models, one per StageBuildTime. With three models,
// StartBuilding shows index 0, two steps show 1 and 2, and the third step puts up the final model.
// A negative buildStage means no construction is under way.
void Actor::UpdateBuildStages(float dt)
{
    if (buildStage < 0 || !monsterType)
        return;
    stageTimer += dt;
    if (stageTimer < monsterType->StageBuildTime)
        return;
    const int maxHealth = GetMaxHealth();
    // The shares are taken before the stage changes, because RecalculateStats below may set new
    // maxima. A maximum of zero counts as a full share.
    const float healthRatio = maxHealth > 0 ? float(health) / float(maxHealth) : 1.0f;
    const int maxPlating = GetStat(CharacterStat::MaxArmorPlating);
    const float platingRatio = maxPlating > 0 ? float(GetStat(CharacterStat::ArmorPlating)) / float(maxPlating) : 1.0f;
    ++buildStage;
    // Time beyond the stage's end is dropped, so one long step advances a single stage.
    stageTimer = 0.0f;
    const auto& stages = monsterType->BuildingModelName;
    if (buildStage < int(stages.size()))
        SetModel(stages[std::size_t(buildStage)]);
    else
    {
        // The stage is set to -1 before the news and the quests are told, and later calls then
        // return at once.
        buildStage = -1;
        ApplyFinalModel();
        const Covenant* covenant = GetCovenant();
        const Sentient* leader = GetLeader();
        DatabaseEntry* entry = monsterType->Entry;
        if (archetype && archetype->Starbase && entry && covenant && leader && g_game && g_world)
        {
            Level* level = g_world->GetLevel(position.cell);
            // The leader's name is a player's own text.
            const std::string leaderName =
                g_game->GetSentientTextName(leader, false, false, false);
            std::string text;
            MakeTextKey(text, "XInYBuiltZStation", "%s %s %s", leaderName.c_str(),
                        level ? level->name.c_str() : "", DatabaseEntry::GetString(entry, "Name").c_str());
            g_game->SendMsgToInvolvedPlayers(covenant, nullptr, nullptr, text, 0);
            g_game->NotifyQuestsOfBuilding(this);
        }
    }
    // The maximum follows the stage: health keeps its share of it.
    RecalculateStats(false);
    // Half health stays half: 50 of 100 becomes 120 when the new maximum is 240. Adding 0.5 before
    // the floor rounds to the nearest point.
    health = int(std::floor(float(GetMaxHealth()) * healthRatio + 0.5f));
    SetStat(CharacterStat::ArmorPlating,
            int(std::floor(float(GetStat(CharacterStat::MaxArmorPlating)) * platingRatio + 0.5f)));
}

void Actor::StartBuilding()
{
    // Only starbases with stage models are built in steps. For others nothing is changed here,
    // including buildStage.
    if (!archetype || !archetype->Starbase || !monsterType || monsterType->BuildingModelName.empty())
        return;
    SetModel(monsterType->BuildingModelName.front());
    stageTimer = 0.0f;
    buildStage = 0;
}

void Actor::ApplyFinalModel()
{
    if (monsterType && !monsterType->RandomModelName.empty())
    {
        const int count = int(monsterType->RandomModelName.size());
        const float u = g_random ? g_random->Float(0) : 0.0f;
        // The draw is scaled to an index: u = 0.5 with three models gives 1. The min covers a draw
        // of exactly 1, which would otherwise point past the end.
        SetModel(monsterType->RandomModelName[std::size_t(std::min(int(u * float(count)), count - 1))]);
    }
    else if (monsterType && !monsterType->ModelName.empty())
        SetModel(monsterType->ModelName);
    else if (archetype && !archetype->ModelName.empty())
        SetModel(archetype->ModelName);
}

float Actor::GetBuildProgress() const
{
    if (IsBuildingFinished())
        return 1.0f;
    // Both sides count one extra step, so progress neither starts at 0 nor reaches 1 before the
    // end: with three models the stages give 1/4, 2/4 and 3/4.
    return float(buildStage + 1) / float(monsterType->BuildingModelName.size() + 1);
}

void Actor::SetFocus(int value, bool store)
{
    // A value outside the effect table is still stored as the focus; it just brings no status
    // effect.
    focus = value;
    if (value >= 0 && value < int(std::size(kFocusEffects)))
        AddStatusEffectByName(kFocusEffects[value], this, 1, 0);
    // With store set, the covenant's record gets the same value. Without it the change stays on
    // the actor alone.
    if (Covenant* covenant = store ? GetCovenant() : nullptr)
        if (Recruit* record = covenant->GetMemberSlotRecord(this))
            record->activity = value;
}

void Actor::SetEquipmentLock(bool value)
{
    // The lock is held both by the actor and by its covenant record, so a change has to go through
    // here to keep the two equal.
    equipmentLocked = value;
    if (Covenant* covenant = GetCovenant())
        if (Recruit* record = covenant->GetMemberSlotRecord(this))
            record->equipmentLocked = value;
}

bool Actor::IsOnExpedition() const
{
    const Covenant* covenant = GetCovenant();
    const Recruit* record = covenant ? covenant->GetMemberSlotRecord(this) : nullptr;
    return record && record->onExpedition;
}

void Actor::DoExpeditionDuties()
{
    // The cast gives null for covenants of another kind, which have no expeditions of this sort.
    // The checks below run in order, so a single kind of duty is done per call.
    const auto* covenant = dynamic_cast<const PlayerCovenant*>(GetCovenant());
    if (!covenant || !IsOnExpedition())
        return;
    if (covenant->IsOnAdventureExpedition())
        DoAdventureDuties();
    else if (covenant->IsOnHuntingExpedition())
        DoHuntingDuties();
    else if (covenant->IsOnForagingExpedition())
        DoForagingDuties();
}

namespace
{
// The entities next to the member, for its covenant's player; nothing for another owner.
template <typename Visit> void ForNearbyEntities(Actor& actor, Visit&& visit)
{
    // The duties act in the name of the leading player: pickups, triggers and gates are used as
    // that player, though the search is centred on the member.
    Player* player = OwningPlayer(actor.GetCovenant());
    if (!player || !g_game || !g_gameData)
        return;
    std::vector<Entity*> near;
    // The actor's radius is added so that the reach counts from the edge of its body, not from its
    // centre.
    g_game->QueryEntitiesInRadius(actor.position, g_gameData->NextToDistanceForItems + actor.radius, false, false,
                                  near);
    for (Entity* e : near)
        if (e && e != &actor)
            visit(*player, *e);
}

Item* SettledItem(Entity& e)
{
    auto* ground = dynamic_cast<ItemGround*>(&e);
    return ground && ItemGround::IsSettled(ground) ? ground->item : nullptr;
}
} // namespace

void Actor::DoAdventureDuties()
{
    ForNearbyEntities(*this, [](Player& player, Entity& e) {
        if (Item* item = SettledItem(e))
        {
            if (IsEntryOfType(item, "Money"))
            {
                e.PlaySound("Sounds/Items/money.snd", kMoneySoundRange, 1.0f);
                player.PickUp(e.entityId);
            }
            else if (IsEntryOfType(item, "QuestItem") || item->UseOnPickup || item->Rarity > kAdventureKeepRarity)
                player.PickUp(e.entityId);
            // A ground item ends the visit whether or not it was taken, so it is not tested
            // against the other kinds.
            return;
        }
        // A held character is freed for the player by the quest that holds it.
        if (auto* held = dynamic_cast<Actor*>(&e); held && held->IsCaptive() && held->archetype &&
                                                   held->archetype->CanBeRescued)
        {
            // The first rescue or kidnapping quest that claims the captive settles it. With no
            // such quest the captive is left where it is.
            for (Quest* quest : g_game->worldQuests)
                if (quest && (quest->questType == QuestType::RescueNpc || quest->questType == QuestType::Kidnapping) &&
                    quest->IsRescueSubject(held))
                    return quest->OnRescue(held, &player, false, false);
            return;
        }
        if (auto* trigger = dynamic_cast<Trigger*>(&e))
        {
            if (!trigger->triggered)
                trigger->Use(&player);
            return;
        }
        // A gate is used only while the player does not know one in that cell at the current
        // difficulty, so known gates are not used again on every pass.
        if (auto* gate = dynamic_cast<Gate*>(&e); gate && gate->type == kWorldGateType && g_world &&
                                                  !player.knownGates.Find(gate->position.cell, g_world->difficulty))
            gate->Use(&player);
    });
}

void Actor::DoHuntingDuties()
{
    ForNearbyEntities(*this, [](Player& player, Entity& e) {
        // Both conditions count: food that is not used on pickup is left lying.
        if (Item* item = SettledItem(e);
            item && item->UseOnPickup && (item->ItemType == ItemType::Food || item->ItemType == ItemType::Drink))
            player.PickUp(e.entityId);
    });
}

void Actor::DoForagingDuties()
{
    ForNearbyEntities(*this, [](Player& player, Entity& e) {
        if (Item* item = SettledItem(e); item && item->ItemType == ItemType::Potion &&
                                         (item->ItemTimer == kFoodItemTimer1 || item->ItemTimer == kFoodItemTimer2))
            player.PickUp(e.entityId);
    });
}

// Says whether the item would be an improvement the monster can really wear. It changes nothing,
// and PickUpItem relies on it for its cast and its pointers.
bool Actor::ShouldPickUpItem(Entity* groundEntity) const
{
    auto* ground = dynamic_cast<ItemGround*>(groundEntity);
    const Item* item = ground ? ground->item : nullptr;
    if (!item || !archetype || !archetype->CanPickUp(item))
        return false;
    const int slot = ItemTypeToEquipLocation(item->ItemType);
    Inventory* inventory = GetServerInventory();
    if (slot < 0 || slot >= EquipedLocation::None || !inventory)
        return false;
    auto* placed = const_cast<Item*>(item);
    // The const cast is there only because this check is not a const method.
    if (!placed->CanBePlacedInSlot(this, slot, ItemBase::SlotTypeOfGroupSlot(slot, InventoryGroupIndex::Equipment),
                                   InventoryGroupIndex::Equipment, nullptr))
        return false;
    const ItemBase* current = inventory->GetItem(InventoryGroupIndex::Equipment, slot);
    // The worn piece will have to move into a bag, so one free place in any of the four bags is
    // required before a swap is considered.
    if (current)
    {
        bool room = false;
        for (int bag = InventoryGroupIndex::Bag1; bag <= InventoryGroupIndex::Bag4 && !room; ++bag)
            for (int i = 0; i < inventory->GetGroupSize(bag) && !room; ++i)
                room = inventory->GetItem(bag, i) == nullptr;
        if (!room)
            return false;
    }
    if (item->ConflictsWithEquippedGroup(InventoryGroupIndex::Equipment, inventory))
        return false;
    // The new item must be worth strictly more. Accepting equal values would let a monster swap
    // two like items back and forth.
    if (current && item->GetValue(false) <= current->GetValue(false))
        return false;
    if (item->ItemRequirement == ItemRequirement::Shield && !current)
        return false;
    // A weapon may replace only one of the same item type, so the monster keeps its way of
    // fighting. An empty slot takes any weapon.
    if (item->IsWeapon() && current && current->ItemType != item->ItemType)
        return false;
    return true;
}

void Actor::PickUpItem(Entity* groundEntity)
{
    // The same checks run again at the moment of pickup, which also makes the static cast and the
    // unchecked pointers below valid.
    if (!ShouldPickUpItem(groundEntity) || !g_game)
        return;
    auto* ground = static_cast<ItemGround*>(groundEntity);
    Item* item = ground->item;
    Inventory* inventory = GetServerInventory();
    const int slot = ItemTypeToEquipLocation(item->ItemType);
    if (ItemBase* old = inventory->GetItem(InventoryGroupIndex::Equipment, slot))
    {
        // The old piece leaves its slot before it goes into a bag, so it is not held in two places
        // at once.
        inventory->ClearSlot(slot, InventoryGroupIndex::Equipment);
        bool stored = false;
        for (int bag = InventoryGroupIndex::Bag1; bag <= InventoryGroupIndex::Bag4 && !stored; ++bag)
            stored = inventory->AddToGroup(old, bag, 0, inventory->GetGroupSize(bag), false) == 0;
        // If no bag accepts the old piece, it returns to its slot and the new item stays on the
        // ground, so neither is lost.
        if (!stored)
        {
            inventory->SetItem(InventoryGroupIndex::Equipment, slot, old, false, true);
            return;
        }
    }
    // The item is detached from the ground entity, and its link back is cleared, before that
    // entity is deleted. Otherwise the entity would still hold the item at deletion, and the item
    // would point to something gone.
    ground->ReleaseItem(item);
    item->ground = nullptr;
    inventory->SetItem(InventoryGroupIndex::Equipment, slot, item, true, true);
    RecalculateStats(false);
    g_game->DeleteEntity(ground, false);
    // Only a monster that players hunt for a quest speaks up about its find, and one randomly
    // chosen player is addressed.
    if (g_game->IsPlayerQuestTarget(this))
        if (Player* player = g_game->GetRandomPlayer())
            g_game->SendMonsterChat(player, this, "MonsterNewItem", GetDisplayName(false, false));
}
