// lifestone-world-run: the server world without a window, a client or a clock of its own. It starts
// the world "World" of the packed starter content from a seed, puts one recording player on the start
// level and runs a number of 50 ms ticks as fast as they go. Every line the server sends the player
// is printed as "SENT <line>"; at the end one "COVENANT" line per covenant tells its index, name,
// money, income per tax period, money before the first tick, whether it is an AI covenant, members,
// lifestone, each relation's value and state, its hero records and whether it lives; a "RAID" line marks each raid's
// start and end. One seed gives the same output in every run, so the running world can be checked
// from outside.
// With --save the world is written after the run (a "SAVED <file> quests <open world quests>" line) as the game saves it ("chars/Hero.wld" of the user
// folder under --data, through ".tmp" and ".bak"); with --load the saved world there is started in
// place of a new one, so "--load --save --ticks 0" reads a world file and writes it again.
// Each --quest NAME makes that quest when the player arrives ("MADE QUEST <index> <name>" or "NO QUEST
// <name>"); with --attack the player steps up to every open boss now and then and hurts it, so its
// tactics show in the sent lines. A "VENDORS" line at the start and at the end counts the town
// vendors' stocked items.
//
// With --errands the first two AI covenants go to war, each gets a planet beside the player, free
// planets lie around, and the first sends one ship on each errand; at the end an "ERRAND" line per ship
// tells its task, whether it is on its errand, done with it or gone, and its ticks without moving.
// Every run ends with a "FLEET" line per AI covenant: its money and first planet's minerals, the worth
// of its last ship of each price class, and the ships it had over the run by task and kind, with the
// tick each kind was first seen (-1 for those it started with).
//
// With --roam the player counts as gone out of the town, as the world's quest timers wait for; each
// world quest gets a "QUEST ... state new" line when it is made, besides the list at the end.
//
// With --covenant-attack a member of an AI covenant other than the giver's strikes every open boss now and
// then in the player's place; a boss it fells is that covenant's solve, and a "CREDIT <quest> <solver>
// <giver's covenant> <the giver's covenant's relation toward the solver before the last blow> <after>"
// line follows, when the player holds the quest.
//
// With --take the player takes each world quest as it appears, as accepting it from the quest menu ("TOOK
// QUEST <index>"), while it has a free quest slot, so that the world tells it what becomes of them. It turns
// in each solved copy as the quest menu does ("TURNED IN QUEST <index> type <type>") and drops each failed or
// ended one ("DROPPED QUEST <index> type <type> state <state>"), so its slots stay free for new quests.
//
// With --solve (which walks, as --walk) the player goes after each quest it holds, now and then, as a player
// would: to the quest's level, where it strikes the quest's monsters as --attack does, picks up its items as
// --gather does, talks to its captives and leads an escort to its destination, and stays where it ended.
// A --quest of type Ambush is made with the player as its source once the player stands out of town. At
// the end a "SPAWNED <quest> type <type> alive <n>" line per world quest with spawned entities tells how
// many of them live.
//
// With --talk the player talks to every town character now and then and hears the gossip each has
// stored for it ("GOSSIP <text key>").
//
// With --explore the player explores an unexplored place on the nearest level out of town when it
// arrives ("EXPLORED <place> level <level>"), so that the AI covenants that have not sighted it ask for
// news of it.
//
// With --donate the player, given the price, makes the town's shrine keeper a donation when it arrives, as the
// "npcDonation" command does: the money goes into the town's lottery pot ("DONATED <amount>", or "NO DONATION"
// without a shrine keeper); now and then it takes every debt quest of a town character and pays the debt off in
// donations ("PAID DEBT ...").
//
// With --gather the player accepts every world quest that asks for items laid out on a level, as from the quest
// menu, and now and then walks to each of those items that has settled on the ground, picks it up and comes back:
// "GATHERED <quest> <items picked> state <solved|open>" tells whether the pickups completed its copy of the quest.
//
// With --walk the world's creatures walk by the path finder and fight by the combat rules, as in the game,
// without the errand set-up of --errands (which walks too).
//
// With --hourly one "HOUR <hour> <index> ai <0|1> money <m> income <i> influence <f> lifestone <health>/<max>
// members <n> researching <entry|-> researched <k> relations <j>:<value>:<state>:<peace need>:<minutes>..." line
// per covenant comes before the first tick and after every hour of game time (72,000 ticks, the clock of the
// covenant timers): researched counts the technologies obtained over the run, and minutes how long the pair
// has stood at war above the peace need in a row (an AI covenant's count; 0 for the others). Each peace
// proposal between AI covenants prints "PEACE <tick> <from> <to> accepted|refused".
// After every game hour of ticks, "hour <n>: <seconds> s (cpu <seconds> s)" on stderr tells the wall time and
// the processor time it took (stderr, so that the output of one seed stays the same in every run; the
// processor time is the figure to compare on a busy machine). A "census <n>: ..." line follows it, and one
// comes before the first tick: entities, actors and the active ones; the sentients and the others an active
// actor's sight scan takes from the level index, on average; the nodes, leaves and empty leaves of the
// levels' index trees; the active actors' status effects, the most one holds and the five commonest; the
// four commonest entries of plain entities. The census is not timed in the hour after it.
//
// With --size the world is made at that size (Tiny, the default, Small, Standard, Large or Huge), as the
// new-world menu's choice makes it; a "WORLD <size> levels <count>" line at the start tells what was made.
//
// With --class the player plays that class entry (as a new character of it), its chosen trees given by
// --trees FIRST,SECOND for a class whose trees the player picks; a "HERO <class> trees <tree>... skills
// <skill>..." line tells the class, the trees it plays and their skills. Without --class the player
// keeps the first class of the database, as before.
//
//   lifestone-world-run [--seed N] [--ticks N] [--size NAME] [--assets DIR] [--data DIR] [--save] [--load] [--covenants]
//                       [--quest NAME]... [--attack] [--errands] [--roam] [--take]
//                       [--covenant-attack] [--talk] [--explore] [--donate] [--gather] [--walk] [--solve]
//                       [--hourly] [--class NAME [--trees FIRST,SECOND]]
#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "content/DefaultContentServices.h"
#include "content/FileSystem.h"
#include "content/NameGenerator.h"
#include "content/ResourceManager.h"
#include "core/ClassRegistry.h"
#include "core/ColorTable.h"
#include "core/EventSystem.h"
#include "core/MessageBuffer.h"
#include "core/Random.h"
#include "core/UserVarSystem.h"
#include "core/math/Grid.h"
#include "gamedata/CharacterClass.h"
#include "gamedata/GameData.h"
#include "gamedata/GameEnums.h"
#include "gamedata/MonsterType.h"
#include "gamedata/QuestDefinition.h"
#include "gamedata/SkillBase.h"
#include "gamedata/SkillDefinition.h"
#include "gamedata/SkillTree.h"
#include "world/level/LevelGeometry.h"
#include "platform/SdlFileSystem.h"
#include "server/Game.h"
#include "server/CombatSystem.h"
#include "server/ServerClasses.h"
#include "server/ServerClient.h"
#include "server/ServerHost.h"
#include "server/SpawnSystem.h"
#include "server/entities/ItemGround.h"
#include "server/entities/SkillList.h"
#include "server/entities/StatusEffect.h"
#include "server/covenants/ActorCovenant.h"
#include "server/covenants/Covenant.h"
#include "server/covenants/Recruit.h"
#include "server/game/LevelState.h"
#include "server/game/QuadTree.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Behaviors.h"
#include "server/creatures/Vendor.h"
#include "server/player/Player.h"
#include "server/quests/Quest.h"
#include "world/PathFinder.h"
#include "world/World.h"
#include "world/area/AreaDefinition.h"
#include "world/level/Level.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

namespace
{
constexpr float kTickSeconds = 0.05f;
constexpr int kDefaultTicks = 1200; // one minute of play
constexpr int kMaxTicks = 10000000; // a typo must not run for days
constexpr int kRecordingPlayerKey = 1; // the level-activity key of the recording player
constexpr const char* kOwnerName = "Hero"; // whose world file --save and --load use
constexpr int kAttackEveryTicks = 40;       // two seconds between the scripted attacker's blows
constexpr float kAttackShare = 0.25f;       // of the boss's health before armour: a few blows cross every band
constexpr int kQuestRetryTicks = 600;       // half a minute between tries of a quest not yet made
constexpr int kTalkEveryTicks = 600;        // half a minute between rounds of talk: stored lines last minutes

struct Options
{
    uint32_t seed = 1;
    int ticks = kDefaultTicks;
    int size = 1; // "WorldSize": Tiny
    std::string assets;
    std::string data; // kept after the run; a temporary folder of the run's own when empty
    bool save = false;
    bool load = false;
    bool covenants = false; // the player gets a covenant the AI covenants know, and diplomacy starts
    std::vector<std::string> quests; // made when the player arrives
    bool attack = false;             // the player hurts the open bosses now and then
    bool errands = false;            // two AI covenants at war get planets and ships beside the player
    bool roam = false;               // the player counts as out of the town: the world makes its quests
    bool take = false;               // the player takes the world quests
    bool covenantAttack = false;     // an AI covenant's member hurts the open bosses now and then
    bool talk = false;               // the player hears the town's gossip now and then
    bool explore = false;            // the player explores a place on the nearest level out of town
    bool donate = false;             // the player puts money into the town's lottery pot
    bool gather = false;             // the player fetches the items that world quests lay out on levels
    bool walk = false;               // creatures walk by the path finder
    bool hourly = false;             // a line per covenant every game hour, and the peace proposals
    bool solve = false;              // the player goes after the quests it holds (and walks)
    std::string heroClass;           // the player's class entry; the database's first when empty
    std::string heroTrees;           // "FIRST,SECOND": the trees of a class whose trees are chosen
};

bool ReadNumber(const char* text, long long low, long long high, long long& out)
{
    char* end = nullptr;
    const long long value = std::strtoll(text, &end, 10);
    if (!text[0] || *end || value < low || value > high)
        return false;
    out = value;
    return true;
}

// The "WorldSize" setting of a size's name, 0 for no size.
int WorldSizeSetting(const std::string& name)
{
    constexpr const char* kSizes[] = {"Tiny", "Small", "Standard", "Large", "Huge"};
    for (int i = 0; i < 5; ++i)
        if (name == kSizes[i])
            return i + 1;
    return 0;
}

bool ParseOptions(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        if (arg == "--save" || arg == "--load")
        {
            (arg == "--save" ? options.save : options.load) = true;
            continue;
        }
        if (arg == "--covenants" || arg == "--attack")
        {
            (arg == "--covenants" ? options.covenants : options.attack) = true;
            continue;
        }
        if (arg == "--errands" || arg == "--roam")
        {
            (arg == "--errands" ? options.errands : options.roam) = true;
            continue;
        }
        if (arg == "--take" || arg == "--covenant-attack")
        {
            (arg == "--take" ? options.take : options.covenantAttack) = true;
            continue;
        }
        if (arg == "--explore" || arg == "--gather")
        {
            (arg == "--explore" ? options.explore : options.gather) = true;
            continue;
        }
        if (arg == "--walk" || arg == "--hourly" || arg == "--solve")
        {
            (arg == "--walk" ? options.walk : arg == "--hourly" ? options.hourly : options.solve) = true;
            if (options.solve)
                options.walk = true;
            continue;
        }
        if (arg == "--talk" || arg == "--donate")
        {
            (arg == "--talk" ? options.talk : options.donate) = true;
            continue;
        }
        if (i + 1 >= argc)
        {
            std::fprintf(stderr, "lifestone-world-run: %s needs a value\n", arg.c_str());
            return false;
        }
        const char* value = argv[++i];
        long long number = 0;
        if (arg == "--seed" && ReadNumber(value, 0, 0xffffffffLL, number))
            options.seed = uint32_t(number);
        else if (arg == "--ticks" && ReadNumber(value, 0, kMaxTicks, number))
            options.ticks = int(number);
        else if (arg == "--size" && WorldSizeSetting(value) > 0)
            options.size = WorldSizeSetting(value);
        else if (arg == "--assets")
            options.assets = value;
        else if (arg == "--data" && value[0])
            options.data = value;
        else if (arg == "--quest" && value[0])
            options.quests.emplace_back(value);
        else if (arg == "--class" && value[0])
            options.heroClass = value;
        else if (arg == "--trees" && std::strchr(value, ',') && value[0] != ',')
            options.heroTrees = value;
        else
        {
            std::fprintf(stderr, "lifestone-world-run: bad option %s %s\n", arg.c_str(), value);
            return false;
        }
    }
    return true;
}

// The player becomes a new character of the class entry, with the chosen trees first, as the server
// makes one from a client's new character; then the HERO line. False (and why on stderr) for a name
// that is no class or a tree that is no skill tree.
bool MakeHero(Player& player, const Options& options)
{
    const CharacterClass* characterClass = g_gameData->FindCharacterClass(options.heroClass);
    if (!characterClass)
    {
        std::fprintf(stderr, "lifestone-world-run: --class %s is no class\n", options.heroClass.c_str());
        return false;
    }
    int trees[2] = {-1, -1};
    if (characterClass->PlayerChosenSkillTrees > 0 && options.heroTrees.empty())
    {
        std::fprintf(stderr, "lifestone-world-run: --class %s has chosen trees: --trees FIRST,SECOND names them\n",
                     options.heroClass.c_str());
        return false;
    }
    if (!options.heroTrees.empty())
    {
        const std::size_t comma = options.heroTrees.find(',');
        const std::string names[2] = {options.heroTrees.substr(0, comma), options.heroTrees.substr(comma + 1)};
        for (int i = 0; i < 2; ++i)
            if ((trees[i] = g_gameData->FindSkillTreeIndex(names[i])) < 0)
            {
                std::fprintf(stderr, "lifestone-world-run: --trees %s: %s is no skill tree\n",
                             options.heroTrees.c_str(), names[i].c_str());
                return false;
            }
    }
    player.SetStat(CharacterStat::SkillTree1, trees[0]);
    player.SetStat(CharacterStat::SkillTree2, trees[1]);
    player.SetCharacterClass(characterClass->ClassIndex, false);
    player.CopyClassBaseStats();
    player.RecalculateStats(true);
    // The list the player's first update would make, made now for the line.
    player.skills->Rebuild(characterClass, &player);
    std::string line = "HERO " + options.heroClass + " trees";
    for (int i = 0; i < int(characterClass->SkillTrees.size()); ++i)
    {
        const SkillTree* tree = characterClass->GetSkillTree(i, &player);
        line += " " + (tree ? tree->GetEntryName() : std::string("-"));
    }
    line += " skills";
    for (const auto& skill : player.skills->skills)
        line += " " + (skill && skill->definition ? skill->definition->GetEntryName() : std::string("-"));
    std::printf("%s\n", line.c_str());
    return true;
}

// Text fields go out on one line: line breaks become spaces.
std::string OneLine(std::string text)
{
    for (char& c : text)
        if (c == '\n' || c == '\r')
            c = ' ';
    return text;
}

// The lines queued for the recording client since the last call; they count as delivered.
void PrintSent(ServerClient& recorder)
{
    for (const std::string& line : recorder.QueuedLines())
        std::printf("SENT %s\n", OneLine(line).c_str());
    recorder.AckCommands(recorder.sequence);
}

// Each town character tells the player the line it has stored for it, as a talk would begin.
void HearGossip(Game& game, const Player* player)
{
    for (const SafePointer& pointer : game.townNpcs)
    {
        const auto* npc = pointer.GetAs<Actor>();
        if (!npc || !game.HasPendingNpcChat(player, npc->GetCovenant(), npc->GetNpcType(), npc))
            continue;
        std::string text;
        game.TakePendingNpcChat(player, npc->GetCovenant(), npc->GetNpcType(), npc, text);
        if (!text.empty())
            std::printf("GOSSIP %s\n", OneLine(text).c_str());
    }
}

// The starter world's maps hold no unexplored place outside a star map: an unexplored garden world
// is set out at the centre of the nearest level out of town (the lowest index among the nearest), as a
// star system sets out its planets, and the player explores it, as using it would. The AI covenants
// that have not sighted it are given its knowledge quests. "EXPLORED <place> level <level>", or
// "NOTHING TO EXPLORE" without such a level.
void Explore(Game& game, World& world, Player* player)
{
    int nearest = -1, best = 0;
    for (int level = 0; level < world.LevelCount(); ++level)
    {
        const Level* where = world.GetLevel(level);
        if (!where || !where->area || where->area->TownLevel || where->area->MonsterChancePerBlock <= 0.0f)
            continue;
        const int steps = world.GetLevelDistance(player->position.cell, level);
        if (steps >= 0 && (nearest < 0 || steps < best))
        {
            nearest = level;
            best = steps;
        }
    }
    MonsterType* type = g_gameData->FindMonsterType("MonsterPlanetGarden");
    if (nearest < 0 || !type)
    {
        std::printf("NOTHING TO EXPLORE\n");
        return;
    }
    auto* place = new Actor;
    place->SetArchetype(type, 1);
    const WorldPos2 at(nearest, g_gameData->LevelWidth * 0.5f, g_gameData->LevelHeight * 0.5f);
    place->position = at;
    place->SetGridPosition(at);
    place->flags |= Actor::kUnexploredFlag;
    if (game.AddEntity(place, 0, false) < 0)
    {
        delete place;
        std::printf("NOTHING TO EXPLORE\n");
        return;
    }
    std::printf("EXPLORED %d level %d\n", place->entityId, nearest);
    place->Use(player, player);
}

// The player makes the town's Avatar, whose purse is the lottery pot, one donation of the price the game asks.
void DonateToShrine(Game& game, Player* player)
{
    Actor* keeper = nullptr;
    for (const SafePointer& pointer : game.townNpcs)
        if (auto* npc = pointer.GetAs<Actor>(); npc && !keeper && npc->GetNpcType() == NpcType::Avatar)
            keeper = npc;
    if (!keeper || !g_gameData)
    {
        std::printf("NO DONATION\n");
        return;
    }
    const int price = g_gameData->GetDonationValue(keeper->GetStat(CharacterStat::Level));
    player->GiveMoneyCapped(price);
    const int before = keeper->GetStat(CharacterStat::Money);
    player->DonateToNpc(keeper);
    std::printf("DONATED %d\n", keeper->GetStat(CharacterStat::Money) - before);
}

// The player takes every open debt quest of a town character and pays the debt off in donations of the price
// the game asks, as "npcDonation" gives them: "PAID DEBT <quest> <character> <donations> state <solved|open>".
void PayDebts(Game& game, Player* player)
{
    constexpr int kMostDonations = 100; // a debt is a few times a character's expected money
    for (std::size_t i = 0; i < game.worldQuests.size(); ++i)
    {
        Quest* quest = game.worldQuests[i];
        auto* npc = quest ? quest->GetGiver() : nullptr;
        auto* debtor = dynamic_cast<Actor*>(npc);
        if (!quest || !quest->IsValid() || quest->questType != QuestType::Debt || quest->solved || quest->ended ||
            quest->failed || !debtor || !g_gameData)
            continue;
        if (player->FindQuestSlot(quest->index) < 0 && !player->TakeQuestCopy(quest))
            continue;
        const int id = quest->index;
        int donations = 0;
        while (donations < kMostDonations && debtor->GetStat(CharacterStat::Money) < 0 && game.GetQuest(id) == quest)
        {
            player->GiveMoneyCapped(g_gameData->GetDonationValue(debtor->GetStat(CharacterStat::Level)));
            player->DonateToNpc(debtor);
            ++donations;
        }
        const int slot = player->FindQuestSlot(id);
        const bool solved = slot >= 0 && player->GetQuestSlot(slot)->solved;
        std::printf("PAID DEBT %d %d %d state %s\n", id, debtor->entityId, donations, solved ? "solved" : "open");
    }
}

// The player accepts each open world quest that lays its items out on a level, then steps onto each of them that
// has settled, picks it up as a player standing there would, and goes back where it stood.
void GatherQuestItems(Game& game, World& world, Player* player)
{
    const WorldPos2 home = player->position;
    bool moved = false;
    // By index: a completed quest may leave its slot, and accepting one may lay out its items.
    for (std::size_t i = 0; i < game.worldQuests.size(); ++i)
    {
        Quest* quest = game.worldQuests[i];
        if (!quest || !quest->IsValid() || quest->questType != QuestType::LevelQuestItem || quest->solved ||
            quest->ended || quest->failed)
            continue;
        const int id = quest->index;
        if (player->FindQuestSlot(id) < 0 && !player->AcceptQuest(id, 0))
            continue;
        std::vector<SafePointer> items;
        for (const SafePointer& pointer : quest->spawned)
            if (const auto* ground = pointer.GetAs<ItemGround>(); ground && ItemGround::IsSettled(ground))
                items.emplace_back(pointer.Get());
        int picked = 0;
        for (const SafePointer& item : items)
        {
            const auto* ground = item.GetAs<ItemGround>();
            if (!ground || game.GetQuest(id) != quest || quest->solved)
                break;
            player->SetPosition(ground->position);
            world.SetActorLevel(kRecordingPlayerKey, ground->position.cell);
            moved = true;
            player->PickUp(ground->entityId);
            // A picked item leaves the ground; a refused one falls back and stays.
            const auto* left = item.GetAs<ItemGround>();
            picked += !left || !ItemGround::IsSettled(left) || left->IsDeletePending() ? 1 : 0;
        }
        if (picked == 0)
            continue;
        const int slot = player->FindQuestSlot(id);
        const bool solved = slot >= 0 && player->GetQuestSlot(slot)->solved;
        std::printf("GATHERED %d %d state %s\n", id, picked, solved ? "solved" : "open");
    }
    if (moved)
    {
        player->SetPosition(home);
        world.SetActorLevel(kRecordingPlayerKey, home.cell);
    }
}

// The recording player leads a covenant of its own that every AI covenant has met.
void GiveCovenant(Game& game, Player* player)
{
    auto* covenant = new PlayerCovenant;
    game.AddCovenant(covenant);
    covenant->SetDefinitionByName("ClanPlayer");
    covenant->leader = player;
    player->covenantIndex = covenant->index;
    const std::vector<Covenant*> all = game.covenants;
    for (Covenant* other : all)
        if (auto* ai = dynamic_cast<ActorCovenant*>(other); ai && !ai->eliminated)
        {
            ai->InitRelation(covenant->index);
            game.MeetCovenants(ai, covenant);
        }
}

// Each covenant's money before the first tick, by index.
std::vector<int> MoneyOf(const Game& game)
{
    std::vector<int> money;
    for (int i = 0; i < game.GetCovenantCount(); ++i)
        money.push_back(Covenant::GetMoney(game.GetCovenantAt(i)));
    return money;
}

void PrintCovenants(const Game& game, const std::vector<int>& startMoney)
{
    for (int i = 0; i < game.GetCovenantCount(); ++i)
    {
        const Covenant* c = game.GetCovenantAt(i);
        if (!c)
            continue;
        std::string line = "COVENANT " + std::to_string(i) + " \"" + OneLine(c->GetName()) + "\"";
        line += " money " + std::to_string(Covenant::GetMoney(c));
        line += " income " + std::to_string(c->GetIncome());
        line += " start " + std::to_string(i < int(startMoney.size()) ? startMoney[std::size_t(i)] : 0);
        line += dynamic_cast<const ActorCovenant*>(c) ? " ai 1" : " ai 0";
        line += " members " + std::to_string(c->CountRecruitMembers()) + "/" + std::to_string(c->CountActiveMembers()) +
                "/" + std::to_string(c->GetMemberSlotCount());
        line += " lifestone " + std::to_string(c->GetLifestoneHealth()) + "/" + std::to_string(c->GetLifestoneMaxHealth());
        line += " relations";
        for (int k = 0; k < game.GetCovenantCount(); ++k)
        {
            char entry[64];
            std::snprintf(entry, sizeof entry, " %d:%.3f:%d", k, double(c->GetRelation(k)), c->GetRelationState(k));
            line += entry;
        }
        int heroes = 0;
        for (const Recruit* record : c->recruitSlots)
            heroes += record && record->hero ? 1 : 0;
        line += " hero " + std::to_string(heroes);
        line += c->eliminated ? " live 0" : " live 1";
        std::printf("%s\n", line.c_str());
    }
}

constexpr int kTicksPerHour = 72000; // 50 ms ticks in an hour of game time
int g_tick = 0;                        // the tick the peace proposals are printed with

void PrintPeaceProposal(int from, int to, bool accepted)
{
    std::printf("PEACE %d %d %d %s\n", g_tick, from, to, accepted ? "accepted" : "refused");
}

// Counts by name, in the order first met.
void Tally(std::vector<std::pair<std::string, int>>& counts, const DatabaseEntry* entry)
{
    const std::string name = entry ? entry->Name() : std::string("-");
    auto it = std::find_if(counts.begin(), counts.end(), [&](const auto& c) { return c.first == name; });
    if (it == counts.end())
        counts.emplace_back(name, 1);
    else
        ++it->second;
}

std::string Most(std::vector<std::pair<std::string, int>> counts, size_t shown)
{
    std::stable_sort(counts.begin(), counts.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    std::string text;
    for (size_t i = 0; i < counts.size() && i < shown; ++i)
        text += " " + counts[i].first + " " + std::to_string(counts[i].second);
    return text;
}

// The census lines (see the top comment): what the world holds after each hour, to see what grows.
void PrintCensus(Game& game, int hour)
{
    int entities = 0, actors = 0, active = 0, effects = 0, mostEffects = 0;
    long long nearSentients = 0, nearOthers = 0;
    std::vector<std::pair<std::string, int>> plain, effectNames;
    std::vector<Entity*> around;
    for (int id = 0; id < Game::kEntitySlots; ++id)
    {
        Entity* entity = game.GetEntity(id);
        if (!entity)
            continue;
        ++entities;
        if (!entity->IsActor())
        {
            if (typeid(*entity) == typeid(Entity))
                Tally(plain, entity->GetEntry());
            continue;
        }
        ++actors;
        auto* actor = static_cast<Actor*>(entity);
        if (!actor->active)
            continue;
        ++active;
        const std::vector<StatusEffect*>& held = actor->GetStatusEffects();
        effects += int(held.size());
        mostEffects = std::max(mostEffects, int(held.size()));
        for (const StatusEffect* effect : held)
            Tally(effectNames, effect ? effect->GetEntry() : nullptr);
        // What the actor's sight scan takes from the level index.
        around.clear();
        game.QueryEntitiesInRadius(actor->position, 2.0f * actor->GetBaseAggressionRange(), false, false, around);
        for (Entity* e : around)
            ++(SentientCast<Sentient>(e) ? nearSentients : nearOthers);
    }
    int nodes = 0, leaves = 0, emptyLeaves = 0;
    std::vector<const QuadTreeNode*> walk;
    for (const LevelState* state : game.levelStates)
        if (state)
            walk.push_back(&state->quadTree);
    while (!walk.empty())
    {
        const QuadTreeNode* node = walk.back();
        walk.pop_back();
        ++nodes;
        if (!node->IsLeaf())
        {
            for (int i = 0; i < 4; ++i)
                walk.push_back(node->GetChild(i));
            continue;
        }
        ++leaves;
        emptyLeaves += node->GetCount() == 0 ? 1 : 0;
    }
    std::string line = "census " + std::to_string(hour) + ": entities " + std::to_string(entities) + " actors " +
                       std::to_string(actors) + " active " + std::to_string(active);
    line += " sensed sentients " + std::to_string(active > 0 ? nearSentients / active : 0) + " others " +
            std::to_string(active > 0 ? nearOthers / active : 0);
    line += " tree nodes " + std::to_string(nodes) + " leaves " + std::to_string(leaves) + " empty " +
            std::to_string(emptyLeaves);
    line += " effects " + std::to_string(effects) + " most " + std::to_string(mostEffects) + Most(effectNames, 5);
    line += " plain" + Most(plain, 4);
    std::fprintf(stderr, "%s\n", line.c_str());
}

// The HOUR lines of --hourly (see the top comment).
void PrintHour(const Game& game, int hour)
{
    for (int i = 0; i < game.GetCovenantCount(); ++i)
    {
        const Covenant* c = game.GetCovenantAt(i);
        if (!c)
            continue;
        const auto* ai = dynamic_cast<const ActorCovenant*>(c);
        std::string line = "HOUR " + std::to_string(hour) + " " + std::to_string(i) + (ai ? " ai 1" : " ai 0");
        line += " money " + std::to_string(Covenant::GetMoney(c));
        line += " income " + std::to_string(c->GetIncome());
        line += " influence " + std::to_string(c->GetInfluence());
        line += " lifestone " + std::to_string(c->GetLifestoneHealth()) + "/" + std::to_string(c->GetLifestoneMaxHealth());
        line += " members " + std::to_string(c->CountActiveMembers());
        line += " researching " + (ai && ai->currentResearch ? ai->currentResearch->Name() : std::string("-"));
        line += " researched " + std::to_string(ai ? ai->technologiesObtained : 0);
        line += " relations";
        for (int k = 0; k < game.GetCovenantCount(); ++k)
        {
            const Covenant* other = game.GetCovenantAt(k);
            if (k == i || !other)
                continue;
            const float minutes = ai && k < CovenantBase::kMaxCovenants ? ai->peaceSeconds[std::size_t(k)] / 60.0f : 0.0f;
            char entry[96];
            std::snprintf(entry, sizeof entry, " %d:%.3f:%d:%.3f:%.1f", k, double(c->GetRelation(k)),
                          c->GetRelationState(k), double(c->GetPeaceRelationNeeded(other)), double(minutes));
            line += entry;
        }
        std::printf("%s\n", line.c_str());
    }
}

// A "RAID <tick> <raider> <target> start|end state <relation state>" line whenever a covenant's raid
// target changes: a raid under way is state 4 toward its target.
void PrintRaidChanges(const Game& game, int tick, std::vector<int>& raids)
{
    raids.resize(std::size_t(game.GetCovenantCount()), -1);
    for (int i = 0; i < game.GetCovenantCount(); ++i)
    {
        const Covenant* c = game.GetCovenantAt(i);
        const int now = c ? c->raidTarget : -1;
        int& before = raids[std::size_t(i)];
        if (now == before)
            continue;
        if (before >= 0)
            std::printf("RAID %d %d %d end state %d\n", tick, i, before, c ? c->GetRelationState(before) : -1);
        if (now >= 0)
            std::printf("RAID %d %d %d start state %d\n", tick, i, now, c->GetRelationState(now));
        before = now;
    }
}

// One "KNOWLEDGE" line per AI covenant: its level and the level it started at, its technology points, what it researched, the blocks
// and levels it knows, its sightings, how many of its members are on a task and how many of those are ships
// (members without a recruit record), how many of its members stand in the first town, and its ships per task
// ("task:count", "-" for none).
void PrintKnowledge(const Game& game, const std::vector<int>& startLevels)
{
    for (int i = 0; i < game.GetCovenantCount(); ++i)
    {
        const auto* c = dynamic_cast<const ActorCovenant*>(game.GetCovenantAt(i));
        if (!c || c->eliminated)
            continue;
        int blocks = 0;
        for (std::size_t level = 0; level < c->fullyExploredLevels.size() || level < c->exploredBlocks.size(); ++level)
        {
            if (c->IsLevelFullyExplored(int(level)))
                blocks += g_gameData ? g_gameData->BlocksPerLevel : 0;
            else if (level < c->exploredBlocks.size())
                for (bool b : c->exploredBlocks[level])
                    blocks += b ? 1 : 0;
        }
        int known = 0;
        for (bool b : c->knownLevels)
            known += b ? 1 : 0;
        int researched = 0;
        for (const DatabaseEntry* t : c->researchedTechs)
            researched += t ? 1 : 0;
        int tasked = 0, ships = 0, inFirstTown = 0;
        constexpr int kTaskKinds = 12; // covenant tasks 1 to 11
        int perTask[kTaskKinds] = {};
        for (const SafePointer& cell : c->members)
            if (const auto* a = cell.GetAs<Actor>())
            {
                inFirstTown += a->position.cell == 0 ? 1 : 0;
                if (a->covenantTask <= 0)
                    continue;
                ++tasked;
                ships += a->HasRecruitData() ? 0 : 1;
                if (!a->HasRecruitData() && a->covenantTask < kTaskKinds)
                    ++perTask[a->covenantTask];
            }
        std::string kinds;
        for (int t = 1; t < kTaskKinds; ++t)
            if (perTask[t] > 0)
                kinds += (kinds.empty() ? "" : ",") + std::to_string(t) + ":" + std::to_string(perTask[t]);
        const int startLevel = i < int(startLevels.size()) ? startLevels[std::size_t(i)] : 0;
        std::printf("KNOWLEDGE %d level %d start %d technology %d researched %d blocks %d levels %d sightings %d "
                    "tasked %d ships %d town %d kinds %s\n",
                    i, c->GetLevel(), startLevel, c->stats.Get(CovenantStat::Technology), researched, blocks, known,
                    int(c->sightings.size()), tasked, ships, inFirstTown, kinds.empty() ? "-" : kinds.c_str());
    }
}

// The ships each AI covenant has had over the run, by task and kind, as they are first seen among its
// members after a tick.
struct FleetKind
{
    std::string key; // "task:kind"
    int count = 0;
    int firstTick = 0;
};

struct FleetSeen
{
    std::vector<int> ids; // every ship already counted
    std::vector<FleetKind> kinds;
};

void NoteFleets(const Game& game, int tick, std::vector<FleetSeen>& fleets)
{
    fleets.resize(std::size_t(game.GetCovenantCount()));
    for (int i = 0; i < game.GetCovenantCount(); ++i)
    {
        const auto* c = dynamic_cast<const ActorCovenant*>(game.GetCovenantAt(i));
        if (!c)
            continue;
        FleetSeen& seen = fleets[std::size_t(i)];
        for (const SafePointer& cell : c->members)
        {
            const auto* a = cell.GetAs<Actor>();
            if (!a || a->HasRecruitData() || a->covenantTask <= 0 ||
                std::find(seen.ids.begin(), seen.ids.end(), a->entityId) != seen.ids.end())
                continue;
            seen.ids.push_back(a->entityId);
            const std::string key = std::to_string(a->covenantTask) + ":" +
                                    (a->monsterType && a->monsterType->Entry ? a->monsterType->Entry->Name() : std::string("-"));
            auto it = std::find_if(seen.kinds.begin(), seen.kinds.end(),
                                   [&](const FleetKind& kind) { return kind.key == key; });
            if (it == seen.kinds.end())
                seen.kinds.push_back({key, 1, tick});
            else
                ++it->count;
        }
    }
}

// One "FLEET" line per AI covenant: its money, its first planet's minerals, the worth of the last ship of
// each price class, and every ship it had over the run ("task:kind:count:first tick", by task; tick -1
// for the ships it started with).
void PrintFleets(const Game& game, std::vector<FleetSeen> fleets)
{
    for (int i = 0; i < game.GetCovenantCount() && i < int(fleets.size()); ++i)
    {
        const auto* c = dynamic_cast<const ActorCovenant*>(game.GetCovenantAt(i));
        if (!c || c->eliminated)
            continue;
        auto& built = fleets[std::size_t(i)].kinds;
        std::sort(built.begin(), built.end(), [](const FleetKind& a, const FleetKind& b) { return a.key < b.key; });
        std::string kinds;
        for (const FleetKind& kind : built)
            kinds += (kinds.empty() ? "" : ",") + kind.key + ":" + std::to_string(kind.count) + ":" +
                     std::to_string(kind.firstTick);
        const Actor* base = c->GetFirstRecruitMember();
        std::printf("FLEET %d money %d minerals %d worth %d elite %d colony %d civilian %d built %s\n", i,
                    Covenant::GetMoney(c), base ? base->GetStat(CharacterStat::Minerals) : 0, c->lastShipValue,
                    c->lastEliteShipValue, c->lastColonyShipValue, c->lastCivilianShipValue,
                    kinds.empty() ? "-" : kinds.c_str());
    }
}

// One "MOODS" line over the characters of the town level: how many, their happiness, hunger and morale in sum,
// and a digest of each one's values in entity order.
void PrintMoods(const Game& game)
{
    std::vector<const Actor*> town;
    for (const EntitySlot& slot : game.entities)
        if (const auto* actor = dynamic_cast<const Actor*>(slot.entity); actor && actor->position.cell == 0)
            town.push_back(actor);
    std::sort(town.begin(), town.end(), [](const Actor* a, const Actor* b) { return a->entityId < b->entityId; });
    long long happiness = 0, hunger = 0;
    double morale = 0.0;
    uint64_t digest = 1469598103934665603ull; // FNV-1a
    auto mix = [&digest](long long value)
    {
        for (int i = 0; i < 8; ++i)
            digest = (digest ^ uint64_t((value >> (8 * i)) & 0xff)) * 1099511628211ull;
    };
    int count = 0;
    for (const Actor* a : town)
    {
        if (!a->IsNpc())
            continue;
        ++count;
        happiness += a->GetStat(CharacterStat::Happiness);
        hunger += a->GetStat(CharacterStat::Hunger);
        morale += double(a->morale);
        mix(a->entityId);
        mix(a->GetStat(CharacterStat::Happiness));
        mix(a->GetStat(CharacterStat::Hunger));
        mix(std::llround(double(a->morale) * 1000.0));
    }
    std::printf("MOODS npcs %d happiness %lld hunger %lld morale %.3f digest %016llx\n", count, happiness, hunger,
                morale, (unsigned long long)digest);
}
// A "QUEST" line: id, type, level, giver, target, state, the subject and the target level. An entity is
// checked against the world: "missing" when its id names another entity, "nowhere" off the world's levels
// ("away" for a thief hiding after a theft);
// the subject is the target, else goal 0's monster type ("none" for quests about no one).
void PrintQuest(const Game& game, const Quest* quest, const char* stateOverride)
{
    const int levels = g_world ? g_world->LevelCount() : 0;
    auto who = [&](const Entity* entity) -> std::string {
        if (!entity)
            return "none";
        std::string text = std::to_string(entity->entityId) + (entity->GetHealth() > 0 ? ":alive" : ":dead");
        if (game.GetEntity(entity->entityId) != entity)
            text += ":missing";
        else if (entity->position.cell < 0 || entity->position.cell >= levels)
            // A thief that slipped away after a theft is off the levels until it shows up again.
            text += quest->monstersAway && quest->questType == QuestType::Thief ? ":away" : ":nowhere";
        return text;
    };
    std::string subject = "none";
    if (const Entity* target = quest->target.GetAs<Entity>())
        subject = who(target);
    else if (!quest->goals.empty() && quest->goals[0].monsterType)
        subject = "type:" + std::to_string(quest->goals[0].monsterType->Entry ? quest->goals[0].monsterType->Entry->Id() : -1);
    const int where = quest->targetLevel;
    const std::string at = where == -1 ? "none" : where >= 0 && where < levels ? std::to_string(where) : "invalid";
    const char* state = stateOverride ? stateOverride
                        : quest->failed ? "failed" : quest->ended ? "ended" : quest->solved ? "solved" : "open";
    std::printf("QUEST %d type %d entry %s level %d giver %s target %s state %s subject %s at %s\n", quest->index,
                quest->questType, quest->definition->GetEntryName().c_str(), quest->level,
                who(quest->GetGiver()).c_str(), who(quest->GetTarget()).c_str(), state, subject.c_str(), at.c_str());
}

// One "QUEST" line per world quest at the end of the run.
void PrintQuests(const Game& game)
{
    for (const Quest* quest : game.worldQuests)
        if (quest && quest->IsValid())
            PrintQuest(game, quest, nullptr);
}

// A "QUEST ... state new" line for each world quest made since the last look.
void PrintNewQuests(const Game& game, std::vector<const Quest*>& seen)
{
    if (seen.size() < game.worldQuests.size())
        seen.resize(game.worldQuests.size(), nullptr);
    for (std::size_t i = 0; i < game.worldQuests.size(); ++i)
    {
        const Quest* quest = game.worldQuests[i];
        if (quest != seen[i] && quest && quest->IsValid())
            PrintQuest(game, quest, "new");
        seen[i] = quest && quest->IsValid() ? quest : nullptr;
    }
}
// The player takes every open world quest it lacks, while a slot is free.
void TakeQuests(const Game& game, Player* player)
{
    for (Quest* quest : game.worldQuests)
        if (quest && quest->IsValid() && quest->IsActive() && player->FindQuestSlot(quest->index) < 0 &&
            player->TakeQuestCopy(quest))
            std::printf("TOOK QUEST %d\n", quest->index);
}

// The player hands in each solved copy as the quest menu's turn-in does and drops each failed or ended one.
void TurnInAndDrop(Game& game, Player* player)
{
    for (int slot = 0; slot < Player::kQuestSlots; ++slot)
    {
        const Quest* copy = player->GetQuestSlot(slot);
        if (!Player::IsSlotLive(copy))
            continue;
        const int id = copy->index;
        const int type = copy->questType;
        const Quest* world = game.GetQuest(id);
        if (copy->solved && !copy->ended && !copy->failed && world && world->solved && !world->failed)
        {
            player->TurnInQuest(id);
            if (player->FindQuestSlot(id) < 0)
                std::printf("TURNED IN QUEST %d type %d\n", id, type);
            continue;
        }
        if (copy->failed || copy->ended || !world || world->ended)
        {
            const char* state = copy->failed || (world && world->failed) ? "failed" : "ended";
            player->DeclineQuestSlot(slot);
            std::printf("DROPPED QUEST %d type %d state %s\n", id, type, state);
        }
    }
}

// A monster the quest wants dead: alive, in the world, no townsperson.
bool IsQuarry(const Game& game, const Entity* entity)
{
    const auto* actor = dynamic_cast<const Actor*>(entity);
    return actor && !actor->IsNpc() && actor->GetHealth() > 0 && actor->position.cell >= 0 &&
           game.GetEntity(actor->entityId) == actor;
}

// The monsters the quest is about: its target and third party, what it spawned, and on its level the
// monsters of its goals' kinds.
std::vector<Actor*> QuarryOf(Game& game, Quest* quest)
{
    std::vector<Actor*> out;
    const auto add = [&](Entity* entity) {
        if (IsQuarry(game, entity) && std::find(out.begin(), out.end(), entity) == out.end())
            out.push_back(static_cast<Actor*>(entity));
    };
    add(quest->target.GetAs<Entity>());
    add(quest->thirdNpc.GetAs<Entity>());
    for (const SafePointer& pointer : quest->spawned)
        add(pointer.GetAs<Entity>());
    const int where = quest->targetLevel;
    if (where < 0)
        return out;
    for (const EntitySlot& slot : game.entities)
        if (const auto* actor = dynamic_cast<const Actor*>(slot.entity); actor && actor->position.cell == where)
            for (const QuestBaseEntry& goal : quest->goals)
                if (goal.monsterType && goal.monsterType == actor->monsterType && goal.current < goal.needed)
                    add(slot.entity);
    return out;
}

// The player goes after every quest it holds: escorts are led through to their destination, captives
// talked to, the quest's monsters struck; it stays where it ended, as a player would.
void SolveHeldQuests(Game& game, World& world, Player* player)
{
    constexpr int kMaxBlowsPerRound = 8; // a crowded level is worked on over several rounds
    const auto go = [&](const WorldPos2& at) {
        player->SetPosition(at);
        world.SetActorLevel(kRecordingPlayerKey, at.cell);
    };
    for (int slot = 0; slot < Player::kQuestSlots; ++slot)
    {
        const Quest* copy = player->GetQuestSlot(slot);
        if (!Player::IsSlotLive(copy) || copy->solved || copy->ended || copy->failed)
            continue;
        Quest* quest = game.GetQuest(copy->index);
        // An ambush falls on the player; nobody hands it out or takes it back.
        if (!quest || !quest->IsActive() || quest->questType == QuestType::Ambush)
            continue;
        if (quest->questType == QuestType::Escort)
        {
            auto* escorted = quest->target.GetAs<Actor>();
            const int destination = quest->GetSecondTargetLevel();
            if (!escorted || escorted->GetHealth() <= 0 || destination < 0)
                continue;
            go(escorted->position);
            player->Escort(escorted);
            const WorldPos2 there = world.GetRandomPositionInLevel(destination);
            if (there.cell != destination)
                continue;
            game.NotifyQuestsSentientMoved(player, escorted->position, there);
            go(there);
            continue;
        }
        if (quest->questType == QuestType::RescueNpc || quest->questType == QuestType::Kidnapping)
        {
            Entity* captive = quest->questType == QuestType::RescueNpc ? quest->target.GetAs<Entity>()
                                                                       : quest->GetGiver();
            if (captive && captive->GetHealth() > 0 && captive->position.cell >= 0)
            {
                go(captive->position);
                player->Rescue(captive);
            }
        }
        if (!g_combatSystem)
            continue;
        int blows = 0;
        for (Actor* monster : QuarryOf(game, quest))
        {
            if (blows++ >= kMaxBlowsPerRound || game.GetQuest(copy->index) != quest)
                break;
            go(monster->position);
            const int blow = std::max(1, int(float(monster->GetMaxHealth()) * kAttackShare));
            g_combatSystem->DealDamage(blow, player, monster, 1, false, true);
        }
    }
}

// A "SPAWNED <quest> type <type> alive <n>" line per world quest with spawned entities.
void PrintSpawned(const Game& game)
{
    for (const Quest* quest : game.worldQuests)
    {
        if (!quest || !quest->IsValid())
            continue;
        int held = 0, alive = 0;
        for (const SafePointer& pointer : quest->spawned)
            if (const auto* entity = pointer.GetAs<Entity>())
            {
                ++held;
                alive += game.GetEntity(entity->entityId) == entity &&
                                 (entity->GetMaxHealth() <= 0 || entity->GetHealth() > 0)
                             ? 1
                             : 0;
            }
        if (held > 0)
            std::printf("SPAWNED %s type %d alive %d\n", quest->definition->GetEntryName().c_str(), quest->questType,
                        alive);
    }
}

// The stocked items of every vendor in town, in sum.
void PrintVendors(const Game& game)
{
    int vendors = 0, items = 0;
    for (int slot = 0; slot < game.GetTownNpcSlotCount(); ++slot)
        if (const auto* vendor = dynamic_cast<const Vendor*>(game.GetTownNpc(slot)))
        {
            ++vendors;
            for (int i = 0; i < vendor->slotCount; ++i)
                items += vendor->GetStockItem(i) ? 1 : 0;
        }
    std::printf("VENDORS %d items %d\n", vendors, items);
}

// The player steps up to each open boss and strikes it with fire.
void AttackBosses(Game& game, World& world, Player* player)
{
    for (Quest* quest : std::vector<Quest*>(game.worldQuests))
    {
        auto* boss = quest && quest->IsActive() && quest->questType == QuestType::Boss ? quest->target.GetAs<Actor>()
                                                                                       : nullptr;
        if (!boss || boss->GetHealth() <= 0 || boss->position.cell < 0 || !g_combatSystem)
            continue;
        player->SetPosition(boss->position);
        world.SetActorLevel(kRecordingPlayerKey, boss->position.cell);
        const int blow = std::max(1, int(float(boss->GetMaxHealth()) * kAttackShare));
        g_combatSystem->DealDamage(blow, player, boss, 1, false, true);
    }
}

// A living leader of the first AI covenant, other than the given one, that is free to take quests.
Sentient* PickStriker(const Game& game, const Covenant* besides)
{
    for (Covenant* c : game.covenants)
        if (auto* ai = dynamic_cast<ActorCovenant*>(c);
            ai && ai != besides && !ai->eliminated && !ai->destroyed && ai->adventurePartner == -1)
            if (Sentient* leader = ai->GetLeader(); leader && leader->GetHealth() > 0)
                return leader;
    return nullptr;
}

// A boss an AI covenant's member struck, and the relation of the giver's covenant toward the striker's
// covenant before the latest blow.
struct Strike
{
    int quest;
    int solver;
    int giverCovenant; // -1 without one
    float before;
};

// An AI covenant's member strikes each open boss as the player does in AttackBosses. By index: a quest
// solved by a blow may leave its slot.
void CovenantAttackBosses(Game& game, std::vector<Strike>& strikes)
{
    for (std::size_t i = 0; i < game.worldQuests.size() && g_combatSystem; ++i)
    {
        Quest* quest = game.worldQuests[i];
        auto* boss = quest && quest->IsActive() && quest->questType == QuestType::Boss ? quest->target.GetAs<Actor>()
                                                                                       : nullptr;
        if (!boss || boss->GetHealth() <= 0 || boss->position.cell < 0)
            continue;
        const Entity* npc = quest->GetGiver();
        Covenant* giverSide = npc ? npc->GetCovenant() : nullptr;
        Sentient* striker = PickStriker(game, giverSide);
        Covenant* solver = striker ? striker->GetCovenant() : nullptr;
        if (!solver)
            continue;
        const Strike strike{quest->index, solver->index, giverSide ? giverSide->index : -1,
                            giverSide ? giverSide->GetRelation(solver->index) : 0.0f};
        auto held = std::find_if(strikes.begin(), strikes.end(),
                                 [&](const Strike& s) { return s.quest == strike.quest; });
        if (held == strikes.end())
            strikes.push_back(strike);
        else
            *held = strike; // the relation just before the latest blow
        const int blow = std::max(1, int(float(boss->GetMaxHealth()) * kAttackShare));
        g_combatSystem->DealDamage(blow, striker, boss, 1, false, true);
    }
}

// A "CREDIT" line for each struck quest a covenant has solved since; struck quests that ended otherwise
// are forgotten.
void PrintCredits(const Game& game, std::vector<Strike>& strikes)
{
    for (auto it = strikes.begin(); it != strikes.end();)
    {
        const Quest* quest = game.GetQuest(it->quest);
        if (quest && quest->IsActive())
        {
            ++it;
            continue;
        }
        if (quest && quest->ended && quest->failReason == Quest::kEndSolvedByCovenant)
        {
            const Covenant* giverSide = game.GetCovenantAt(it->giverCovenant);
            std::printf("CREDIT %d %d %d %.3f %.3f\n", it->quest, it->solver, it->giverCovenant, double(it->before),
                        double(giverSide ? giverSide->GetRelation(it->solver) : 0.0f));
        }
        it = strikes.erase(it);
    }
}

// The errand ships of --errands: kind and task of each, in the order they were sent.
struct ErrandShip
{
    SafePointer ship;
    std::string kind;
    int task;
};

constexpr float kErrandSpread = 160.0f; // planets and ships stay within sight of the recording player
constexpr int kErrandPlanetPopulation = 2000;

Actor* SpawnNear(Game& game, const char* typeName, const WorldPos2& centre, float dx, float dy)
{
    MonsterType* type = g_gameData->FindMonsterType(typeName);
    if (!type)
        return nullptr;
    // Short of the first wall between the player and the wanted place.
    const WorldPos2 at = game.FindFreePointTowards(centre, WorldPos2(centre.cell, centre.x + dx, centre.y + dy),
                                                   nullptr, 8.0f);
    auto* actor = new Actor;
    actor->SetArchetype(type, 5);
    actor->position = at;
    actor->SetGridPosition(at);
    game.AddEntity(actor, 0, false);
    return actor;
}

void Join(Actor* actor, Covenant* covenant, int task)
{
    if (!actor || !covenant)
        return;
    actor->covenantIndex = covenant->index;
    covenant->members.emplace_back(actor);
    actor->covenantTask = task;
    actor->idleDistance = 4.0f * kErrandSpread;
}

std::vector<ErrandShip> PlaceErrands(Game& game, const WorldPos2& centre)
{
    std::vector<ErrandShip> ships;
    std::vector<ActorCovenant*> ai;
    for (int i = 0; i < game.GetCovenantCount() && ai.size() < 2; ++i)
        if (auto* c = dynamic_cast<ActorCovenant*>(game.GetCovenantAt(i)); c && !c->destroyed)
            ai.push_back(c);
    if (ai.size() < 2)
    {
        std::printf("NO ERRANDS\n");
        return ships;
    }
    ActorCovenant* sender = ai[0];
    ActorCovenant* enemy = ai[1];
    sender->SetRelationState(enemy->index, CovenantTreaty::War);
    enemy->SetRelationState(sender->index, CovenantTreaty::War);
    std::vector<Actor*> planets;
    Actor* home = SpawnNear(game, "MonsterPlanetGarden", centre, kErrandSpread, 0.0f);
    Join(home, sender, 0);
    Actor* target = SpawnNear(game, "MonsterPlanetRocky", centre, -kErrandSpread, 0.0f);
    Join(target, enemy, 0);
    planets = {home, target, SpawnNear(game, "MonsterPlanetGarden", centre, 0.0f, kErrandSpread),
               SpawnNear(game, "MonsterPlanetRocky", centre, 0.0f, -kErrandSpread)};
    // Peopled planets, so that they are worth settling and supplying.
    for (Actor* planet : planets)
        if (planet)
        {
            planet->SetStat(CharacterStat::Population, kErrandPlanetPopulation);
            sender->RecordSighting(planet, nullptr, false);
        }
    static const std::pair<const char*, int> kShips[] = {
        {"MonsterScoutShip", 1},   {"MonsterColonyShip", 2},  {"MonsterAttackShip", 4},   {"MonsterFreighter", 5},
        {"MonsterFreighter", 6},   {"MonsterCruiseLiner", 8}, {"MonsterDiplomatShip", 9}, {"MonsterTransferShip", 11}};
    float dx = -kErrandSpread * 0.5f;
    for (const auto& [kind, task] : kShips)
    {
        Actor* ship = SpawnNear(game, kind, centre, dx, kErrandSpread * 0.25f);
        dx += kErrandSpread / float(std::size(kShips));
        if (!ship)
            continue;
        Join(ship, sender, task);
        ships.push_back({SafePointer(ship), kind, task});
    }
    return ships;
}

// One "ERRAND" line per ship: gone (used up or lost), a guard (a transfer that arrived), on its errand,
// done with it, or waiting (its errand cannot start yet); its ticks without moving.
int ErrandType(int task)
{
    switch (task)
    {
    case 1: return ActorBehavior::Scout;
    case 2: return ActorBehavior::Colonize;
    case 4: return ActorBehavior::AttackPlanet;
    case 11: return ActorBehavior::Transfer;
    default: return ActorBehavior::Deliver;
    }
}

void PrintErrands(const std::vector<ErrandShip>& ships)
{
    for (const ErrandShip& e : ships)
    {
        const auto* ship = e.ship.GetAs<Actor>();
        const ErrandBehavior* errand = nullptr;
        for (const BehaviorBase* b : ship ? ship->behaviors : std::vector<BehaviorBase*>())
            if (b && b->GetType() == ErrandType(e.task))
                errand = dynamic_cast<const ErrandBehavior*>(b);
        const char* state = !ship || ship->IsDeletePending()       ? "gone"
                            : e.task == 11 && ship->covenantTask == 3 ? "guard"
                            : !errand                                 ? "none"
                            : ship->currentBehavior == errand         ? "errand"
                            : errand->done                            ? "done"
                                                                      : "waiting";
        std::printf("ERRAND %s task %d state %s stuck %d\n", e.kind.c_str(), e.task, state,
                    errand ? errand->stuckTicks : 0);
    }
}

// The AI covenants' own ships on an errand (every task but guarding), at the end of a run.
std::vector<ErrandShip> CovenantErrandShips(const Game& game)
{
    constexpr int kErrandTasks[] = {1, 2, 4, 5, 6, 8, 9, 11};
    std::vector<ErrandShip> ships;
    for (int i = 0; i < game.GetCovenantCount(); ++i)
    {
        const auto* c = dynamic_cast<const ActorCovenant*>(game.GetCovenantAt(i));
        if (!c || c->eliminated)
            continue;
        for (const SafePointer& member : c->members)
            if (auto* ship = member.GetAs<Actor>();
                ship && !ship->planetType && ship->monsterType && ship->monsterType->Entry &&
                std::find(std::begin(kErrandTasks), std::end(kErrandTasks), ship->covenantTask) != std::end(kErrandTasks))
                ships.push_back({SafePointer(ship), ship->monsterType->Entry->Name(), ship->covenantTask});
    }
    return ships;
}
} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!ParseOptions(argc, argv, options) || ((options.save || options.load) && options.data.empty()))
    {
        std::fprintf(stderr, "usage: lifestone-world-run [--seed N] [--ticks N] [--size Tiny|Small|Standard|Large|Huge]\n"
                             "       [--assets DIR] [--data DIR] "
                             "[--save] [--load] [--covenants] [--quest NAME]... [--attack] [--errands] [--roam]\n"
                             "       [--take] [--covenant-attack] [--talk] [--explore] [--donate] [--gather] [--walk] [--hourly]\n"
                             "       [--solve]\n"
                             "       (--save and --load need --data)\n");
        return 2;
    }
    // The packed starter content beside the build, unless told otherwise; saved files go to a folder of
    // this run's own.
    const std::string base = !options.assets.empty() ? options.assets : std::string(LIFESTONE_BINARY_DIR);
    const bool keepUser = !options.data.empty();
    const std::string user =
        keepUser ? options.data
                 : (std::filesystem::temp_directory_path() / ("lifestone-world-run-" + std::to_string(options.seed)))
                       .string();

    Random random;
    for (int s = 0; s < kRandomStreamCount; ++s)
        random.Seed(s, options.seed + uint32_t(s) * 7919u);
    g_random = &random;
    ColorTable colors;
    g_colorTable = &colors;
    FileSystem::Install(new SdlFileSystem(base, user), "Assets");
    g_fileSystem->MountArchives();
    InstallContentServices();
    auto database = std::make_unique<Database>();
    g_database = database.get();
    g_database->Load();
    GameData::Create();
    if (!g_gameData)
    {
        std::fprintf(stderr, "lifestone-world-run: no game data under %s\n", base.c_str());
        return 1;
    }
    NameGenerator names;
    g_nameGenerator = &names;
    UserVarSystem vars;
    vars.SetReady(true);
    g_userVarSystem = &vars;
    vars.FindOrCreate("WorldSize", "0")->SetInt(options.size);
    // The host's settings as a fresh configuration has them, set so that reading them is quiet.
    for (const auto& [name, value] : {std::pair<const char*, const char*>{"ServerName", ""}, {"ServerPassword", ""},
                                      {"ServerMaxPlayers", "4"}, {"paused", "0"}, {"pausedAuto", "0"},
                                      {"n_serverMaxDataRate", "10000"}})
        vars.FindOrCreate(name, value)->SetString(value);
    ClassRegistry registry;
    g_classRegistry = &registry;
    EventSystem events;
    g_eventSystem = &events;
    events.FillPool();
    RegisterServerClasses();
    registry.RunInit();
    registry.RunPostInit();
    g_worldGrid.cellWidth = g_worldGrid.cellHeight = g_gameData->GridSize;
    g_worldGrid.halfCellWidth = g_worldGrid.halfCellHeight = g_gameData->GridSize * 0.5f;
    g_worldGrid.offsetX = g_gameData->GridOffset;
    g_worldGrid.levelWidthInCells = CurrentLevelGeometry().cellsX;
    g_gameData->UseCollision = true;
    if (options.covenants)
        g_gameData->UsingCovenants = true;
    ResourceManager resources;
    g_resourceManager = &resources;
    World world;
    g_world = &world;
    world.RegisterAreaResourceType();
    SpawnSystem spawns;
    g_spawnSystem = &spawns;
    spawns.Load();
    // Walking, only for --walk and the errand ships' run: the other runs keep the world they were
    // recorded with, where nobody walks.
    std::unique_ptr<PathFinder> paths;
    if (options.errands || options.walk)
    {
        paths = std::make_unique<PathFinder>();
        g_pathFinder = paths.get();
    }

    int status = 0;
    {
        ServerHost host;
        host.Init();
        g_serverHost = &host;
        // The recording client listens from the start: the world's own news comes before its player.
        ServerClient listener;
        listener.state = kServerClientPlaying;
        host.clients.push_back(std::move(listener));
        auto game = std::make_unique<Game>();
        g_game = game.get();
        Game::NewWorldSettings settings;
        settings.monsterLevel = 1;
        settings.covenantStartingLevel = 1;
        settings.covenantCount = 3;
        settings.worldName = "World";
        const bool started = game->StartWorld(false, options.load, settings, kOwnerName, "World");
        if (started)
            std::printf("WORLD %s levels %d\n", game->worldSizeName.c_str(), world.LevelCount());
        PrintSent(host.clients.front());
        if (!started)
        {
            std::fprintf(stderr, "lifestone-world-run: the world %s did not start\n",
                         options.load ? Game::WorldFileName(kOwnerName).c_str() : "\"World\"");
            status = 1;
        }
        else
        {
            auto* player = new Player;
            if (!options.heroClass.empty() && !MakeHero(*player, options))
                status = 1;
            player->SetPosition(world.playerGatePosition);
            game->AddEntity(player, 0, false);
            world.SetActorLevel(kRecordingPlayerKey, world.playerGatePosition.cell);
            ServerClient& record = host.clients.front();
            record.hasPlayer = true;
            record.playerId = player->entityId;
            host.localPlayerId = player->entityId; // the world is saved for the local player
            if (options.covenants)
            {
                GiveCovenant(*game, player);
                game->diplomacyStarted = true; // as if the player had left the town
            }
            // A quest that cannot be set up yet (its town is not peopled) is tried again now and then.
            std::vector<std::string> wanted = options.quests;
            const auto makeQuests = [&]() {
                for (auto it = wanted.begin(); it != wanted.end();)
                {
                    // An ambush falls on the player, once it stands out of town.
                    const QuestDefinition* definition = g_gameData->FindQuestDefinitionByEntry(g_database->FindEntry(*it));
                    const bool ambush = definition && definition->Type == QuestType::Ambush;
                    if (ambush && world.IsTownLevel(player->position.cell))
                    {
                        ++it;
                        continue;
                    }
                    bool happened = false;
                    if (Quest* quest = ambush ? game->TryCreateQuestRepeated(definition, player, nullptr, false, -1, happened)
                                              : game->TryCreateQuest(g_database->FindEntry(*it), nullptr))
                    {
                        std::printf("MADE QUEST %d %s\n", quest->index, it->c_str());
                        it = wanted.erase(it);
                    }
                    else
                        ++it;
                }
            };
            if (options.attack || options.covenantAttack || options.walk)
                CombatSystem::Create(); // the blows go through the combat rules
            const std::vector<ErrandShip> errandShips =
                options.errands ? PlaceErrands(*game, player->position) : std::vector<ErrandShip>();
            makeQuests();
            if (options.explore)
                Explore(*game, world, player);
            if (options.donate)
                DonateToShrine(*game, player);
            PrintSent(host.clients.front());
            PrintVendors(*game);
            if (options.roam)
                game->playerLeftFirstLevel = true;
            std::vector<const Quest*> seenQuests;
            PrintNewQuests(*game, seenQuests);
            if (options.take)
                TakeQuests(*game, player);
            std::vector<int> raids;
            std::vector<Strike> strikes;
            const std::vector<int> startMoney = MoneyOf(*game);
            std::vector<FleetSeen> fleets;
            NoteFleets(*game, -1, fleets);
            if (options.hourly)
            {
                ActorCovenant::peaceProposalObserver = PrintPeaceProposal;
                PrintHour(*game, 0);
            }
            std::vector<int> startLevels;
            for (int i = 0; i < game->GetCovenantCount(); ++i)
                startLevels.push_back(game->GetCovenantAt(i) ? game->GetCovenantAt(i)->GetLevel() : 0);
            PrintCensus(*game, 0);
            auto hourStart = std::chrono::steady_clock::now();
            std::clock_t hourCpuStart = std::clock();
            for (int tick = 0; tick < options.ticks; ++tick)
            {
                g_tick = tick;
                world.UpdateLevels();
                if (!wanted.empty() && tick % kQuestRetryTicks == 0)
                    makeQuests();
                game->Update(kTickSeconds);
                if (options.attack && tick % kAttackEveryTicks == kAttackEveryTicks - 1)
                    AttackBosses(*game, world, player);
                if (options.covenantAttack && tick % kAttackEveryTicks == kAttackEveryTicks - 1)
                    CovenantAttackBosses(*game, strikes);
                PrintSent(host.clients.front());
                PrintRaidChanges(*game, tick, raids);
                PrintNewQuests(*game, seenQuests);
                PrintCredits(*game, strikes);
                if (options.solve && tick % kAttackEveryTicks == kAttackEveryTicks - 1)
                    SolveHeldQuests(*game, world, player);
                if (options.solve && tick % kTalkEveryTicks == kTalkEveryTicks - 1)
                    GatherQuestItems(*game, world, player);
                if (options.take)
                {
                    TurnInAndDrop(*game, player);
                    TakeQuests(*game, player);
                }
                if (options.talk && tick % kTalkEveryTicks == kTalkEveryTicks - 1)
                    HearGossip(*game, player);
                NoteFleets(*game, tick, fleets);
                if (options.donate && tick % kTalkEveryTicks == kTalkEveryTicks - 1)
                    PayDebts(*game, player);
                if (options.gather && tick % kTalkEveryTicks == kTalkEveryTicks - 1)
                    GatherQuestItems(*game, world, player);
                if (options.hourly && tick % kTicksPerHour == kTicksPerHour - 1)
                    PrintHour(*game, (tick + 1) / kTicksPerHour);
                if (tick % kTicksPerHour == kTicksPerHour - 1)
                {
                    const auto now = std::chrono::steady_clock::now();
                    const std::clock_t cpuNow = std::clock();
                    std::fprintf(stderr, "hour %d: %.1f s (cpu %.1f s)\n", (tick + 1) / kTicksPerHour,
                                 std::chrono::duration<double>(now - hourStart).count(),
                                 double(cpuNow - hourCpuStart) / CLOCKS_PER_SEC);
                    PrintCensus(*game, (tick + 1) / kTicksPerHour);
                    hourStart = std::chrono::steady_clock::now();
                    hourCpuStart = std::clock();
                }
            }
            ActorCovenant::peaceProposalObserver = nullptr;
            PrintVendors(*game);
            if (options.attack || options.covenantAttack || options.walk)
                CombatSystem::Destroy();
            for (const std::string& name : wanted)
                std::printf("NO QUEST %s\n", name.c_str());
            PrintCovenants(*game, startMoney);
            PrintKnowledge(*game, startLevels);
            PrintFleets(*game, fleets);
            PrintMoods(*game);
            PrintQuests(*game);
            PrintSpawned(*game);
            PrintErrands(options.errands ? errandShips : CovenantErrandShips(*game));
            if (options.save)
            {
                const std::string fileName = Game::WorldFileName(kOwnerName);
                const std::string path = g_fileSystem->MakeFullPath(fileName, kWritableUserDir);
                game->SaveWorld(kOwnerName);
                // The save logs its own failure; a file that does not hold the world's bytes fails the run.
                MessageBuffer expected;
                game->WriteWorld(expected, Game::kWorldFileVersion);
                std::vector<char> bytes;
                g_fileSystem->ReadWholeFile(fileName, kWritableUserDir, bytes);
                if (bytes.size() != std::size_t(expected.Size()) ||
                    !std::equal(bytes.begin(), bytes.end(), reinterpret_cast<const char*>(expected.Data())))
                {
                    std::fprintf(stderr, "lifestone-world-run: the world file %s was not written\n", path.c_str());
                    status = 1;
                }
                else
                {
                    int quests = 0;
                    for (const Quest* quest : game->worldQuests)
                        quests += quest && quest->IsValid() ? 1 : 0;
                    std::printf("SAVED %s quests %d\n", path.c_str(), quests);
                }
            }
            host.clients.clear();
        }
        game.reset();
        g_game = nullptr;
        g_serverHost = nullptr;
    }
    resources.Stop();
    g_pathFinder = nullptr;
    g_spawnSystem = nullptr;
    g_world = nullptr;
    g_resourceManager = nullptr;
    g_eventSystem = nullptr;
    g_classRegistry = nullptr;
    g_userVarSystem = nullptr;
    g_nameGenerator = nullptr;
    delete g_gameData;
    g_gameData = nullptr;
    g_database = nullptr;
    std::error_code ignored;
    if (!keepUser)
        std::filesystem::remove_all(user, ignored);
    std::fflush(stdout);
    return status;
}
