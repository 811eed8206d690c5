// A new quest's start: parent hand-over, start actions and the one notice that tells the players.
#include "server/quests/Quest.h"

#include "content/Database.h"
#include "content/Localization.h"
#include "core/Random.h"
#include "core/Strings.h"
#include "core/TextKeys.h"
#include "gamedata/CharacterClass.h"
#include "gamedata/GameData.h"
#include "gamedata/GameEnums.h"
#include "gamedata/MonsterArchetype.h"
#include "gamedata/MonsterType.h"
#include "gamedata/QuestDefinition.h"
#include "server/FactionSystem.h"
#include "server/Game.h"
#include "server/PersistentWorld.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/entities/Sentient.h"
#include "server/player/Player.h"

namespace
{
constexpr float kAnnounceSoundRange = 100.0f;
constexpr float kQuietStartSeconds = 5.0f; // the world's own opening quests come without a fanfare

// Lets callers pass a giver or target that may be missing; null in gives null out.
const Covenant* CovenantOf(const Entity* entity)
{
    return entity ? entity->GetCovenant() : nullptr;
}

// Gives an empty string when the goal has no monster type, the faction system isn't there or the
// faction is unknown, so a war notice can still be built with a blank.
std::string FactionOfGoal(Quest& quest, int goal)
{
    const MonsterType* type = quest.GetTargetEntry(goal);
    if (!type || !g_factionSystem)
        return "";
    const int index = g_factionSystem->FindFactionIndex(type->GetFactionName());
    return index < 0 ? std::string() : g_factionSystem->GetFactionName(index);
}
} // namespace

// Hands the active children of one quest to another. With old parent 5, children 7, 8 and 9, and
// new parent 8, quests 7 and 9 now point to 8, while 8 itself loses its parent.
void Game::ReparentQuests(int oldParent, int newParent)
{
    for (Quest* quest : worldQuests)
        if (quest && quest->IsActive() && quest->hasParent && quest->linkedQuestId == oldParent)
        {
            // Without this case the new parent would become its own parent.
            if (quest->index == newParent)
                quest->hasParent = false, quest->linkedQuestId = -1;
            else
                quest->linkedQuestId = newParent;
        }
}

// Adds one to the parent's count per call, so it must run once for a quest and only after its
// parent link is final.
void Quest::CountChildOfParent()
{
    if (Quest* parent = hasParent && g_game ? g_game->GetQuest(linkedQuestId) : nullptr)
        ++parent->followUpCount;
}

// Eliminated covenants are skipped, so a definition whose covenant has fallen gives null.
// AnnounceStart uses this when the giver has no covenant to judge visibility by.
Covenant* Quest::FindCovenantOfDefinition() const
{
    if (!g_game || !sourceCovenantDefinition)
        return nullptr;
    for (Covenant* covenant : g_game->covenants)
        if (covenant && !covenant->eliminated && covenant->GetDefinition() == sourceCovenantDefinition)
            return covenant;
    return nullptr;
}

// Decides whether players may hear of a covenant's quest, from the broadest reason to the
// narrowest: no covenant or the players' own, AlwaysAnnounce, an alliance, then mere acquaintance
// if the definition allows it.
bool Quest::IsVisibleToPlayer(const Covenant* covenant, const Quest* quest)
{
    if (!covenant || covenant->IsPlayerCovenant() || (quest && quest->definition && quest->definition->AlwaysAnnounce))
        return true;
    if (!g_game)
        return false;
    // One allied player is enough for the notice to go to everybody.
    for (const Player* player : g_game->players)
        if (const Covenant* own = player ? player->GetCovenant() : nullptr;
            own && covenant->GetRelationState(own->index) == CovenantTreaty::Alliance)
            return true;
    if (quest && quest->definition && quest->definition->AnnounceIfKnowEitherCovenant)
    {
        const Covenant* players = g_game->GetPlayerCovenant();
        const Covenant* other = CovenantOf(quest->GetTarget());
        // Either side of the quest will do: the covenant itself or the one its target belongs to.
        // The question is whether they know the players' covenant, not the reverse.
        return players && (covenant->IsKnownCovenant(players->index) ||
                           (other && other->IsKnownCovenant(players->index)));
    }
    return false;
}

// Fills the text key with the values its quest type needs. Their order is a contract with the
// translated texts, so a value that is missing is passed as an empty string and never left out,
// which would shift those after it.
std::string Quest::MakeAnnouncement(const std::string& key, Quest* parent)
{
    std::string out;
    std::string subject = subjectName;
    // The parent's rank is added to the subject before any text is built, so each type that prints
    // the subject shows it. Only one tag is added, with Nemesis going first.
    if (parent && parent->IsNemesis())
        subject += " ($$Nemesis$$)";
    else if (parent && parent->definition && parent->definition->ArchNemesis)
        subject += " ($$ArchNemesis$$)";
    const auto monster = [this](bool plural, bool addition, int goal) {
        return GetMonsterTargetText(plural ? 2 : 1, true, plural, addition, goal);
    };
    // These are worked out for every quest type although each uses only a few, so the getters have
    // to cope with a quest that lacks a target, a level or a covenant.
    const std::string n0 = GetTargetName(0), n1 = GetTargetName(1);
    // The numbers run opposite to the names: l1 asks for 2, l2 for 1 and l3 for 0. Check this
    // before changing which one a case prints.
    const std::string l1 = GetTargetLevelText(2, true), l2 = GetTargetLevelText(1, true),
                      l3 = GetTargetLevelText(0, true);
    const std::string c0 = GetCovenantName(0), c1 = GetCovenantName(1);
    Entity* giverEntity = GetGiver();
    const auto* giverSentient = SentientCast<const Sentient>(giverEntity);
    // Empty when the giver isn't a Sentient or no Game is running.
    const auto giverName = [&](bool withCovenant) {
        return giverSentient && g_game ? g_game->GetSentientDisplayName(giverSentient, withCovenant, true, false)
                                       : std::string();
    };
    const MonsterType* entry = GetTargetEntry(0);
    const std::string entryName = entry ? entry->Name : std::string();
    const std::string s = subject;
    using namespace QuestType;
    switch (questType)
    {
    case Boss: MakeTextKey(out, key, "%s %s %s", monster(false, true, 0).c_str(), l1.c_str(), s.c_str()); break;
    case UniqueMonsterSpotted:
    {
        // A negative index means no fallen hero is tied to this monster; the fourth value is then
        // blank.
        const std::string hero = fallenHeroIndex >= 0 && g_persistentWorld
                                     ? g_persistentWorld->GetFallenCharacterName(fallenHeroIndex)
                                     : std::string();
        MakeTextKey(out, key, "%s %s %s %s", monster(false, true, 0).c_str(), l1.c_str(), s.c_str(), hero.c_str());
        break;
    }
    case IncomingObject: MakeTextKey(out, key, "%s %s %s", n0.c_str(), l1.c_str(), s.c_str()); break;
    case Assassin: MakeTextKey(out, key, "%s %s %s", monster(false, true, 0).c_str(), s.c_str(), l3.c_str()); break;
    case MonsterQuestItem:
    {
        // Both the monster type and its archetype may be missing, so each is tested before the
        // item's name is read.
        const std::string item = entry && entry->Archetype ? entry->Archetype->QuestItemName : std::string();
        MakeTextKey(out, key, "%s %s %s %s %s", entryName.c_str(), item.c_str(), n0.c_str(), l1.c_str(), c0.c_str());
        break;
    }
    case LevelQuestItem:
        MakeTextKey(out, key, "%s %s %s %s %s", GetItemName(2).c_str(), l1.c_str(), n0.c_str(), c0.c_str(),
                    s.c_str());
        break;
    case Traps: MakeTextKey(out, key, "%s %s", s.c_str(), l1.c_str()); break;
    case QuestType::Recruit:
    {
        const auto* npc = dynamic_cast<const Actor*>(giverEntity);
        // Without an Actor as giver the text gets an empty name, level 0 and an empty class.
        const CharacterClass* characterClass = npc ? npc->GetCharacterClass() : nullptr;
        MakeTextKey(out, key, "%s %d %s", npc ? npc->GetDisplayName(false, true).c_str() : "",
                    npc ? npc->GetStat(CharacterStat::Level) : 0,
                    characterClass ? characterClass->GetDisplayName().c_str() : "");
        break;
    }
    case KillMonsterGroup: MakeTextKey(out, key, "%s %s", monster(false, true, 0).c_str(), l1.c_str()); break;
    case RescueNpc: MakeTextKey(out, key, "%s %s %s %s", n1.c_str(), l1.c_str(), c0.c_str(), s.c_str()); break;
    case ClearLevel: MakeTextKey(out, key, "%s %s", l1.c_str(), c0.c_str()); break;
    case Delivery: case Sabotage: case Propaganda:
        // The second target name comes before the first here, as it does for Renegade below.
        MakeTextKey(out, key, "%s %s %s %s", n1.c_str(), n0.c_str(), c0.c_str(), c1.c_str());
        break;
    case Uprising:
        MakeTextKey(out, key, "%s %s %s %s", monster(true, false, 0).c_str(), l1.c_str(), s.c_str(), c0.c_str());
        break;
    case Renegade:
        MakeTextKey(out, key, "%s %s %s %s %s", n1.c_str(), s.c_str(), n0.c_str(), c0.c_str(), l1.c_str());
        break;
    case RenegadeAttack: MakeTextKey(out, key, "%s", n0.c_str()); break;
    case War:
        // Takes the factions of goals 0 and 1, the two sides of the war.
        MakeTextKey(out, key, "%s %s %s", FactionOfGoal(*this, 0).c_str(), FactionOfGoal(*this, 1).c_str(),
                    s.c_str());
        break;
    case Escort: MakeTextKey(out, key, "%s %s %s", n1.c_str(), l1.c_str(), l2.c_str()); break;
    case TreasureMap: MakeTextKey(out, key, "%s %s", l1.c_str(), n0.c_str()); break;
    case PoisonedSupply:
    {
        // The chosen index is checked at both ends: with three texts in the list 0 to 2 are valid,
        // while -1 or 3 gives an empty string instead of reading outside it.
        const std::string listEntry =
            definition && choiceIndex >= 0 && choiceIndex < int(definition->TextList.size())
                ? definition->TextList[std::size_t(choiceIndex)]
                : std::string();
        MakeTextKey(out, key, "%s %s", listEntry.c_str(), s.c_str());
        break;
    }
    case DeadlyPoison: case Petrify: case Illness: MakeTextKey(out, key, "%s %s", n0.c_str(), s.c_str()); break;
    case Plague: MakeTextKey(out, key, "%s %s %s %s", s.c_str(), n0.c_str(), l3.c_str(), n1.c_str()); break;
    case TownAttack:
        MakeTextKey(out, key, "%s %s %s %s", monster(false, false, 0).c_str(), s.c_str(), l3.c_str(), c0.c_str());
        break;
    case Thief: MakeTextKey(out, key, "%s", s.c_str()); break;
    case Kidnapping:
        MakeTextKey(out, key, "%s %s %s", monster(false, true, 0).c_str(), giverName(false).c_str(), s.c_str());
        break;
    // needed goes in as a number, so the text has to keep its first place for %d.
    case Siege: MakeTextKey(out, key, "%d %s %s", needed, s.c_str(), l1.c_str()); break;
    case WanderingVendor: case Debt: case Evidence: MakeTextKey(out, key, "%s", giverName(true).c_str()); break;
    case MonsterScout: MakeTextKey(out, key, "%s %s %s", entryName.c_str(), s.c_str(), l3.c_str()); break;
    case MonsterHunter:
        MakeTextKey(out, key, "%s %s %s %s", entryName.c_str(), l1.c_str(), s.c_str(), c0.c_str());
        break;
    case WarAgainstBarbarians:
        MakeTextKey(out, key, "%s %s %s %s", monster(true, false, 0).c_str(), s.c_str(), n0.c_str(), c0.c_str());
        break;
    // Names one monster target for each of the two goals.
    case Meeting:
        MakeTextKey(out, key, "%s %s %s", monster(false, false, 0).c_str(), monster(false, false, 1).c_str(),
                    l1.c_str());
        break;
    case Trigger: MakeTextKey(out, key, "%s %s %s", n0.c_str(), l1.c_str(), s.c_str()); break;
    case SpawnSomething: MakeTextKey(out, key, "%s", giverName(false).c_str()); break;
    case NeededItem: MakeTextKey(out, key, "%s %s %s", n0.c_str(), s.c_str(), c0.c_str()); break;
    case PlanetKnowledge: case Colonize:
        MakeTextKey(out, key, "%s %s %s", c0.c_str(), n1.c_str(), l1.c_str());
        break;
    case TechnologyKnowledge:
    {
        const std::string technology = g_gameData ? g_gameData->GetDefinitionDisplayName(questItemEntry) : "";
        MakeTextKey(out, key, "%s %s %s", c0.c_str(), technology.c_str(), c1.c_str());
        break;
    }
    case KillCovenantMember: case StartWar: case StartAlliance: case StopWar:
        MakeTextKey(out, key, "%s %s", c0.c_str(), c1.c_str());
        break;
    case DestroyPlanet: MakeTextKey(out, key, "%s %s", c0.c_str(), n1.c_str()); break;
    case GuardPlanet: MakeTextKey(out, key, "%s %s", n0.c_str(), l1.c_str()); break;
    case DestroyCovenant: case ProtectCovenant: case AllyCovenant: case MostPowerfulCovenant:
    case NotMostPowerfulCovenant:
        MakeTextKey(out, key, "%s", c1.c_str());
        break;
    // These texts take no values, so the key between its $$ marks is the whole text, the same form
    // as the Nemesis tag above.
    case PreventWinType: case ActivateAllGates: out = "$$" + key + "$$"; break;
    // Any type without a case of its own gets the subject and the first target's name.
    default: MakeTextKey(out, key, "%s %s", s.c_str(), n0.c_str()); break;
    }
    return out;
}

// Brings a new quest into play. Links to the parent are settled first, then its dialog and the
// quests it sets off are started, and only then is its notice decided, because that may depend on
// whether any of those were made.
void Quest::AnnounceStart(Quest* parent, Quest* quest, bool force)
{
    if (!quest || !quest->definition)
        return;
    const QuestDefinition& d = *quest->definition;
    if (d.BecomeNewParentQuest && parent)
    {
        // A quest that replaces its parent also takes over the parent's success value, along with
        // its children.
        quest->success = parent->success;
        if (g_game)
            g_game->ReparentQuests(parent->index, quest->index);
    }
    // Marks the target with this quest's index if it is an Actor that is hidden or has a rarity
    // above 4; rarity 4 itself isn't enough.
    if (auto* actor = quest->target.GetAs<Actor>(); actor && (actor->IsHidden() || actor->rarity > 4))
        actor->questIndex = quest->index;

    // Comes after the reparenting, so a quest just cut loose from its parent is no longer counted
    // as its child.
    quest->CountChildOfParent();
    ShowDialog(quest, d.OnStartDialog);
    StartFollowUpQuests(d.OnStartQuestName, quest, d.OnStartQuestChance, d.OnStartQuestOnlyOne,
                        d.OnStartQuestAlwaysOne);
    quest->StartOnEnemyMembers(d.StartQuestOnAllEnemyPlanets);
    // Only this result feeds DontAnnounceIfNoStartedQuests below; quests started on the enemy's
    // members don't enter into it.
    const bool startedAny = quest->StartOnAllMembers(d.StartQuestOnAllPlanets);

    // force replaces the definition's Announce and nothing else. A forced quest that is hidden
    // still stays silent without AnnounceEvenWhenHidden.
    const bool announce = (!d.DontAnnounceIfNoStartedQuests || startedAny) && (d.Announce || force) &&
                          (!quest->hidden || d.AnnounceEvenWhenHidden);
    const Entity* giverEntity = quest->GetGiver();
    const Covenant* own = CovenantOf(giverEntity);
    if (announce && g_game)
        if (const std::string key = quest->GetAnnounceKey(parent); !key.empty())
        {
            std::string text = quest->MakeAnnouncement(key, parent);
            if (!text.empty())
            {
                // Names the giver's own covenant only. The covenant found through the definition
                // below serves to judge visibility and isn't printed.
                if (d.AnnounceCovenant && own)
                    text += FormatString(" (%s)", own->GetName().c_str());
                // A priority of 2 adds " - $$QuestPriorityShort2$$"; priority 0 and quests that
                // are events only add nothing.
                if (d.Priority >= 1 && !d.EventOnly)
                    text += FormatString(" - $$QuestPriorityShort%d$$", d.Priority);
                // Without this fallback a quest whose giver has no covenant would pass a null
                // covenant, which IsVisibleToPlayer treats as visible to everyone.
                const Covenant* noticeCovenant = own ? own : quest->FindCovenantOfDefinition();
                constexpr int kCenterType = 2, kCenterSpecific = 7; // a notice in the middle of the screen
                constexpr int kQuestNewsType = 9;
                const int type = d.CenterAnnouncement ? kCenterType : kQuestNewsType;
                const int specific = d.CenterAnnouncement ? kCenterSpecific : 0;
                // Visibility is tested first, so nothing is sent for a quest the players may not
                // know of. The sound and the announced mark follow only if SendMsg reports
                // success.
                if (IsVisibleToPlayer(noticeCovenant, quest) && g_game->SendMsg(type, text, true, specific, -1, -1))
                {
                    quest->PlayAnnounceSound();
                    quest->announced = true;
                }
            }
        }
    // A plague's event text doesn't depend on announce, so it can go out for a quest that had no
    // notice of its own. Visibility is judged by the giver's covenant alone, without the fallback
    // used above.
    if (quest->questType == QuestType::Plague && !d.EventText.empty() && !d.UseNpcAsVictim && g_game &&
        IsVisibleToPlayer(own, quest))
    {
        const QuestVictim victim = quest->GetFirstVictim();
        // No text is sent if the first victim no longer exists, as the message would have no name
        // to show.
        if (const auto* s = victim.sentient.GetAs<Sentient>())
        {
            const std::string text =
                LIFESTONE_TEXT_KEY(d.EventText, "%s", g_game->GetSentientDisplayName(s, false, true, false).c_str());
            constexpr int kQuestNewsType = 9;
            if (g_game->SendCovenantMsg(own, kQuestNewsType, text, 0, false))
                quest->PlayAnnounceSound();
        }
    }
}

// The quiet start silences only the sound, not the notice: at 4.9 seconds a quest is announced
// without it, from 5.0 on with it.
void Quest::PlayAnnounceSound() const
{
    if (g_game && definition && !definition->AnnounceSound.empty() &&
        g_game->elapsed.ToSeconds() >= kQuietStartSeconds)
        g_game->PlaySoundForAllPlayers(definition->AnnounceSound, kAnnounceSoundRange, 1.0f);
}

// refused isn't written when this returns early, so the caller must set it to false beforehand, as
// StartOnMembersOf does for each member.
Quest* Game::TryCreateQuestFor(const DatabaseEntry* entry, Entity* giver, bool& refused)
{
    const QuestDefinition* definition = g_gameData ? g_gameData->FindQuestDefinition(entry) : nullptr;
    if (fakeGame || !definition)
        return nullptr;
    return TryCreateQuestRepeated(definition, giver, nullptr, false, -1, refused);
}

namespace
{
// A member quest whose own definition starts member quests again stops there: one level deep.
int g_memberQuestDepth = 0;

// The named quest tried with each recruit member of the covenant as its giver; true when one was
// made or the Game refused one for good.
bool StartOnMembersOf(const Covenant* covenant, const std::string& name, float chance)
{
    // During the loop below the depth is 1, so a member quest that comes back here gets false at
    // once. Its own AnnounceStart then sees no started quests, which keeps it silent if
    // DontAnnounceIfNoStartedQuests is set.
    if (!covenant || name.empty() || !g_game || !g_database || g_memberQuestDepth > 0)
        return false;
    const DatabaseEntry* entry = g_database->FindEntry(name);
    if (!entry)
        return false;
    // The members are gathered before any quest is made, so a new quest that changes the
    // covenant's member list can't disturb the walk.
    std::vector<Actor*> members;
    for (const SafePointer& cell : covenant->members)
        if (auto* actor = cell.GetAs<Actor>(); actor && actor->HasRecruitData())
            members.push_back(actor);
    // Must be matched by the decrement after the loop. An early return added in between would
    // leave the depth raised and stop all later member quests.
    ++g_memberQuestDepth;
    bool any = false;
    for (Actor* member : members)
    {
        // A chance of 0 means no roll, so every member is tried. With 0.25, a roll of 0.1 goes
        // ahead and 0.25 or more skips the member; if there is no random source, a positive chance
        // skips everyone.
        if (chance > 0.0f && !(g_random && g_random->Float(0) < chance))
            continue;
        bool refused = false;
        if (Quest* created = g_game->TryCreateQuestFor(entry, member, refused))
        {
            // Whatever the creation set, a member quest ends up not hidden.
            created->hidden = false;
            any = true;
        }
        // A refusal counts like a made quest. If two of three members are skipped by the roll and
        // the third is refused, the result is still true.
        any = any || refused;
    }
    --g_memberQuestDepth;
    return any;
}
} // namespace

// Uses the covenant of the target. The chance of 0 passed on means each of its recruit members is
// tried without a roll.
bool Quest::StartOnEnemyMembers(const std::string& name)
{
    const Entity* t = target.GetAs<Entity>();
    return StartOnMembersOf(t ? t->GetCovenant() : nullptr, name, 0.0f);
}

// Uses the covenant of the giver and the definition's own chance. The giver is among those tried
// if it is a recruit member itself.
bool Quest::StartOnAllMembers(const std::string& name)
{
    const Entity* own = GetGiver();
    return StartOnMembersOf(own ? own->GetCovenant() : nullptr, name,
                            definition ? definition->StartQuestOnAllPlanetsChance : 0.0f);
}
