#include "server/creatures/SpawnTestSupport.h"

#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "core/EnumNames.h"
#include "core/MessageBuffer.h"
#include "core/Random.h"
#include "gamedata/CharacterClass.h"
#include "gamedata/GameData.h"
#include "gamedata/MonsterArchetype.h"
#include "gamedata/MonsterType.h"
#include "gamedata/Personality.h"
#include "gamedata/SkillDefinition.h"
#include "server/creatures/Actor.h"
#include "server/entities/Skill.h"
#include "server/entities/SkillList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
class ActorSaveTest : public SpawnStarterTest
{
protected:
    std::unique_ptr<Actor> Make(const char* type, int rarity, int level)
    {
        return std::unique_ptr<Actor>(spawns->CreateMonster(g_gameData->FindMonsterType(type), rarity, level, 0, false,
                                                            false, -1, nullptr));
    }

    static std::vector<unsigned char> Record(Actor& actor, int version = kSavedFileVersion)
    {
        MessageBuffer buffer;
        actor.WriteRecord(buffer, version);
        return std::vector<unsigned char>(buffer.data.begin(), buffer.data.end());
    }

    // A new actor of the saved one's entry and model reads the record, as the world loader has it.
    static std::unique_ptr<Actor> Load(const Actor& saved, const std::vector<unsigned char>& bytes,
                                       int version = kSavedFileVersion, std::string* log = nullptr)
    {
        auto actor = std::make_unique<Actor>();
        actor->SetEntry(saved.GetEntry());
        actor->SetModel(saved.modelName);
        MessageBuffer buffer;
        buffer.data = bytes;
        testing::internal::CaptureStderr();
        actor->Load(version, buffer);
        const std::string text = testing::internal::GetCapturedStderr();
        if (log)
            *log = text;
        return actor;
    }
};
} // namespace

TEST_F(ActorSaveTest, AMonsterAndACharacterComeBackAsTheyWere)
{
    auto outlaw = Make("MonsterOutlaw", MonsterRarity::Rare, 12);
    outlaw->flags |= Actor::kFlagHidden | 0x4000u;
    outlaw->morale = 3.5f;
    outlaw->SetNameSeed(991);
    outlaw->SetStat(CharacterStat::Money, 77);
    outlaw->SetGuardPosition(WorldPos2(0, 120.0f, 240.0f));
    outlaw->respawns = false;
    outlaw->covenantTask = Actor::kGuardTask;
    outlaw->memberDeaths = 2;
    outlaw->raisedBody = true;

    std::string log;
    const auto loaded = Load(*outlaw, Record(*outlaw), kSavedFileVersion, &log);
    ASSERT_FALSE(loaded->loadFailed) << log;
    EXPECT_EQ(loaded->monsterType, outlaw->monsterType);
    EXPECT_EQ(loaded->GetStat(CharacterStat::Level), 12);
    EXPECT_EQ(loaded->rarity, int(MonsterRarity::Rare));
    EXPECT_EQ(loaded->GetHealth(), outlaw->GetHealth());
    EXPECT_EQ(loaded->GetMaxHealth(), outlaw->GetMaxHealth());
    EXPECT_TRUE(loaded->IsHidden());
    EXPECT_EQ(loaded->flags & 0x4000u, 0x4000u);
    EXPECT_FLOAT_EQ(loaded->morale, 3.5f);
    EXPECT_EQ(loaded->nameSeed, 991u);
    EXPECT_EQ(loaded->nameListIndex, outlaw->nameListIndex);
    EXPECT_EQ(loaded->GetStat(CharacterStat::Money), 77);
    EXPECT_EQ(loaded->guardPosition.cell, 0);
    EXPECT_FLOAT_EQ(loaded->guardPosition.y, 240.0f);
    EXPECT_TRUE(loaded->hasGuardPost);
    EXPECT_FALSE(loaded->respawns);
    EXPECT_EQ(loaded->covenantTask, Actor::kGuardTask);
    EXPECT_EQ(loaded->memberDeaths, 2);
    EXPECT_TRUE(loaded->raisedBody);
    EXPECT_EQ(loaded->modelName, outlaw->modelName);
    // The record of the loaded actor is the record it was loaded from, but for what the set-up rolls.
    EXPECT_EQ(Record(*loaded).size(), Record(*outlaw).size());

    auto villager = Make("MonsterVillager", MonsterRarity::Normal, 7);
    ASSERT_TRUE(villager->IsNpc());
    villager->personalities.clear();
    villager->AddPersonality(g_gameData->FindPersonality("PersonalityBrave"), false, 0);
    villager->SetHappiness(12);
    villager->SetStat(CharacterStat::Hunger, 4);
    villager->insanity = 0.25f;
    const auto back = Load(*villager, Record(*villager), kSavedFileVersion, &log);
    ASSERT_FALSE(back->loadFailed) << log;
    EXPECT_EQ(back->GetStat(CharacterStat::Level), 7);
    ASSERT_EQ(back->personalities.size(), 1u);
    EXPECT_EQ(back->personalities[0], g_gameData->FindPersonality("PersonalityBrave"));
    EXPECT_EQ(back->GetStat(CharacterStat::Happiness), 12);
    EXPECT_EQ(back->GetStat(CharacterStat::Hunger), 4);
    EXPECT_FLOAT_EQ(back->insanity, 0.25f);
}

TEST_F(ActorSaveTest, OlderVersionsReadOnlyWhatTheyHeld)
{
    // A monster at level 30: from 181 the level is its own; before, the set-up's level stands.
    auto outlaw = Make("MonsterOutlaw", MonsterRarity::Normal, 30);
    const int setUpLevel = g_gameData->FindMonsterType("MonsterOutlaw")->GetMinLevel(false);
    ASSERT_NE(setUpLevel, 30);
    EXPECT_EQ(Load(*outlaw, Record(*outlaw, 180), 180)->GetStat(CharacterStat::Level), setUpLevel);
    EXPECT_EQ(Load(*outlaw, Record(*outlaw, 181), 181)->GetStat(CharacterStat::Level), 30);
    // A character always climbs to its level.
    auto villager = Make("MonsterVillager", MonsterRarity::Normal, 30);
    EXPECT_EQ(Load(*villager, Record(*villager, 180), 180)->GetStat(CharacterStat::Level), 30);

    // Version 151: no four flags, no raised-body byte, no learned skills; the bits are the flag word's.
    outlaw->flags |= 0x2000u;
    outlaw->raisedBody = true;
    const std::vector<unsigned char> old = Record(*outlaw, 151);
    EXPECT_LT(old.size(), Record(*outlaw, 194).size());
    std::string log;
    const auto loaded = Load(*outlaw, old, 151, &log);
    ASSERT_FALSE(loaded->loadFailed) << log;
    EXPECT_EQ(loaded->flags & 0x2000u, 0x2000u);
    EXPECT_FALSE(loaded->raisedBody);
}

TEST_F(ActorSaveTest, HealthAndTheCorpseSurviveTheLoad)
{
    // The rarity's effect raises the maximum as the record is read: the health read stays.
    auto outlaw = Make("MonsterOutlaw", MonsterRarity::VeryRare, 10);
    ASSERT_GT(outlaw->GetMaxHealth(), 40);
    outlaw->SetHealth(40);
    const auto loaded = Load(*outlaw, Record(*outlaw));
    EXPECT_EQ(loaded->GetHealth(), 40);
    EXPECT_EQ(loaded->GetMaxHealth(), outlaw->GetMaxHealth());

    // A dead monster without a covenant lies as a corpse for its archetype's fade time.
    outlaw->SetHealth(0);
    outlaw->health = 0;
    const auto corpse = Load(*outlaw, Record(*outlaw));
    EXPECT_EQ(corpse->deathState, 2);
    EXPECT_FALSE(corpse->solid);
    EXPECT_TRUE(corpse->deathTimer.armed);
    EXPECT_FLOAT_EQ(corpse->deathTimer.remaining, outlaw->archetype->DeathFadeTime);
}

TEST_F(ActorSaveTest, DamagedRecordsAreRefused)
{
    auto villager = Make("MonsterVillager", MonsterRarity::Normal, 5);
    villager->personalities.clear();
    villager->AddPersonality(g_gameData->FindPersonality("PersonalityBrave"), false, 0);
    const std::vector<unsigned char> bytes = Record(*villager);
    ASSERT_FALSE(Load(*villager, bytes)->loadFailed);
    // Every cut of the record is refused.
    for (std::size_t cut = 0; cut < bytes.size(); ++cut)
    {
        const std::vector<unsigned char> part(bytes.begin(), bytes.begin() + std::ptrdiff_t(cut));
        EXPECT_TRUE(Load(*villager, part)->loadFailed) << "cut at " << cut << " of " << bytes.size();
    }

    // Values a record of this game never holds: the first int after the sentient part (8 bytes) is
    // the level, the recruit state's inventory group count follows its level, health, three stats,
    // morale, hidden flag, seed, happiness and hunger.
    auto patched = [&](std::size_t at, int value) {
        std::vector<unsigned char> copy = bytes;
        for (int i = 0; i < 4; ++i)
            copy[at + std::size_t(i)] = static_cast<unsigned char>(uint32_t(value) >> (8 * i));
        return copy;
    };
    std::string log;
    EXPECT_TRUE(Load(*villager, patched(8, 0), kSavedFileVersion, &log)->loadFailed);
    EXPECT_NE(log.find("level 0"), std::string::npos) << log;
    // A level past the last is replayed only up to the last.
    const auto capped = Load(*villager, patched(8, 1000000), kSavedFileVersion, &log);
    ASSERT_FALSE(capped->loadFailed) << log;
    EXPECT_EQ(capped->GetStat(CharacterStat::Level), g_gameData->MaxLevel);
    EXPECT_TRUE(Load(*villager, patched(8 + 4 * 10, 36), kSavedFileVersion, &log)->loadFailed);
    EXPECT_NE(log.find("inventory groups"), std::string::npos) << log;

    // An entity of an entry that is no monster type never gets set up.
    auto stranger = std::make_unique<Actor>();
    stranger->SetEntry(g_database->FindEntry("PersonalityBrave"));
    MessageBuffer buffer;
    buffer.data = bytes;
    testing::internal::CaptureStderr();
    stranger->Load(kSavedFileVersion, buffer);
    log = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(stranger->loadFailed);
    EXPECT_EQ(stranger->monsterType, nullptr);
    EXPECT_NE(log.find("monster type is unknown"), std::string::npos) << log;
}

TEST_F(ActorSaveTest, PersonalitiesKeepTheirRules)
{
    auto villager = Make("MonsterVillager", MonsterRarity::Normal, 5);
    villager->personalities.clear();
    const Personality* brave = g_gameData->FindPersonality("PersonalityBrave");
    const Personality* coward = g_gameData->FindPersonality("PersonalityCoward");
    const Personality* cautious = g_gameData->FindPersonality("PersonalityCautious");
    ASSERT_NE(brave, nullptr);
    EXPECT_FALSE(villager->AddPersonality(nullptr, false, 0));
    EXPECT_TRUE(villager->AddPersonality(brave, false, 0));
    EXPECT_FALSE(villager->AddPersonality(brave, false, 0));
    if (coward)
        EXPECT_FALSE(villager->AddPersonality(coward, false, 0));
    if (cautious)
        EXPECT_FALSE(villager->AddPersonality(cautious, false, 1));
    EXPECT_EQ(villager->personalities.size(), 1u);
    // Happiness is capped for characters and means nothing to monsters.
    villager->SetHappiness(g_gameData->MaxHappiness + 50);
    EXPECT_EQ(villager->GetStat(CharacterStat::Happiness), g_gameData->MaxHappiness);
    auto outlaw = Make("MonsterOutlaw", MonsterRarity::Normal, 5);
    const int before = outlaw->GetStat(CharacterStat::Happiness);
    outlaw->SetHappiness(before + 10);
    EXPECT_EQ(outlaw->GetStat(CharacterStat::Happiness), before);
}

// A hired member's recruit flag is not in its record: the record must not hold what only the flag
// would have the reader look for, or everything after it is read out of step.
TEST_F(ActorSaveTest, AHiredMembersRecordReadsBackInStep)
{
    auto hired = Make("MonsterVillager", MonsterRarity::Normal, 5);
    hired->hasRecruitData = true;
    hired->memberDeaths = 3;
    hired->buildStage = 2;
    std::string log;
    const auto back = Load(*hired, Record(*hired), kSavedFileVersion, &log);
    ASSERT_FALSE(back->loadFailed) << log;
    EXPECT_EQ(back->memberDeaths, 3);
    EXPECT_EQ(back->buildStage, 2);
}

// A character read back climbs its saved levels with one stat reckoning at the top: every stat is
// the one a climb that reckons at each level gives, but for power and shields, which the record
// puts back, and the attack speed an unarmed one rolls at every reckoning.
TEST_F(ActorSaveTest, ACharacterReadBackClimbsToTheStatsOfAClimbLevelByLevel)
{
    MonsterType* type = g_gameData->FindMonsterType("MonsterVillager");
    ASSERT_NE(type, nullptr);
    for (const int level : {2, 9, 30})
    {
        auto climb = [&](bool replay) {
            ScopedRandom seeded(77);
            auto actor = std::make_unique<Actor>();
            actor->restoringFromSave = true;
            actor->SetArchetype(type, 1, true);
            if (replay)
                actor->LevelUpTo(level);
            else
            {
                while (actor->GetStat(CharacterStat::Level) < level && actor->LevelUp(true))
                    ;
                actor->RecalculateStats(false);
            }
            return actor;
        };
        const auto replayed = climb(true);
        const auto stepped = climb(false);
        EXPECT_EQ(replayed->GetStat(CharacterStat::Level), std::min(level, g_gameData->MaxLevel));
        EXPECT_EQ(replayed->GetHealth(), stepped->GetHealth()) << "level " << level;
        for (int stat = 0; stat < kCharacterStatCount; ++stat)
            if (stat != CharacterStat::Power && stat != CharacterStat::Shields && stat != CharacterStat::AttackSpeed)
                EXPECT_EQ(replayed->GetStat(stat), stepped->GetStat(stat)) << "level " << level << ", stat " << stat;
    }
}

// The levels a skill-point character bought are in its record, each skill in its slot; an older
// record names the skills only and still reads back whole.
TEST_F(ActorSaveTest, ASkillPointCharactersSkillLevelsComeBackAsTheSetUpSpentThem)
{
    MonsterType* type = g_gameData->FindMonsterType("MonsterVillager");
    ASSERT_NE(type, nullptr);
    ASSERT_NE(type->Archetype, nullptr);
    MonsterArchetype& a = *type->Archetype;
    struct Restore
    {
        MonsterArchetype& a;
        decltype(a.UseSkillPoints) use;
        decltype(a.StartingSkillPoints) points;
        decltype(a.RequiredSkill) required;
        ~Restore()
        {
            a.UseSkillPoints = use;
            a.StartingSkillPoints = points;
            a.RequiredSkill = required;
        }
    } restore{a, a.UseSkillPoints, a.StartingSkillPoints, a.RequiredSkill};
    a.UseSkillPoints = true;
    a.StartingSkillPoints = 6;
    a.RequiredSkill = {"SkillStrike", "SkillHeal"};

    auto levels = [](const Actor& actor)
    {
        std::vector<std::pair<std::string, int>> out;
        for (int i = 0; i < actor.skills->Count(); ++i)
            if (const Skill* s = actor.skills->GetSkill(i); s && s->definition && s->slotIndex >= 1)
                out.emplace_back(s->definition->GetEntryName(),
                                 actor.GetStat(CharacterStat::Skill1 + s->slotIndex - 1));
        std::sort(out.begin(), out.end());
        return out;
    };
    auto villager = Make("MonsterVillager", MonsterRarity::Normal, 10);
    const auto setUp = levels(*villager);
    ASSERT_EQ(setUp.size(), 2u);
    ASSERT_TRUE(std::any_of(setUp.begin(), setUp.end(), [](const auto& s) { return s.second > 0; }));

    std::string log;
    const auto back = Load(*villager, Record(*villager), kSavedFileVersion, &log);
    ASSERT_FALSE(back->loadFailed) << log;
    EXPECT_EQ(levels(*back), setUp);

    const int older = Actor::kFirstVersionWithSkillLevels - 1;
    const auto old = Load(*villager, Record(*villager, older), older, &log);
    EXPECT_FALSE(old->loadFailed) << log;
    for (const auto& [name, level] : setUp)
        EXPECT_NE(old->skills->FindSkillByName(name), nullptr) << name;
}

namespace
{
// The streams of g_random, to run one sequence of loads twice from the same draws.
std::array<uint32_t, kRandomStreamCount> Streams()
{
    std::array<uint32_t, kRandomStreamCount> states{};
    for (int s = 0; s < kRandomStreamCount; ++s)
        states[std::size_t(s)] = g_random->GetState(s);
    return states;
}

void SetStreams(const std::array<uint32_t, kRandomStreamCount>& states)
{
    for (int s = 0; s < kRandomStreamCount; ++s)
        g_random->Seed(s, states[std::size_t(s)]);
}

// What an actor read back from its record is, and where it leaves the random streams.
struct LoadedState
{
    std::vector<unsigned char> record;
    std::vector<int> stats;
    int health = 0;
    int maxHealth = 0;
    float scale = 0.0f;
    std::array<float, 4> light{};
    uint32_t nameListIndex = 0;
    int sprintSpeed = 0;
    std::size_t behaviors = 0;
    std::size_t effects = 0;
    std::array<uint32_t, kRandomStreamCount> streams{};
    bool operator==(const LoadedState&) const = default;
};
} // namespace

TEST_F(ActorSaveTest, LoadsSharingTheBareReckoningComeBackAsTheOnesWithout)
{
    struct Case
    {
        const char* type;
        int rarity;
        int level;
    };
    const Case cases[] = {{"MonsterOutlaw", MonsterRarity::Rare, 12},
                          {"MonsterVillager", MonsterRarity::Normal, 7},
                          {"MonsterWolf", MonsterRarity::Normal, 3},
                          {"MonsterVillager", MonsterRarity::Normal, 1},
                          {"MonsterWolf", MonsterRarity::Uncommon, 9}};
    std::vector<std::unique_ptr<Actor>> saved;
    std::vector<std::vector<unsigned char>> records;
    for (const Case& c : cases)
    {
        saved.push_back(Make(c.type, c.rarity, c.level));
        ASSERT_NE(saved.back(), nullptr) << c.type;
        records.push_back(Record(*saved.back()));
    }
    auto loadAll = [&]() {
        std::vector<LoadedState> states;
        for (std::size_t i = 0; i < saved.size(); ++i)
        {
            std::string log;
            const auto actor = Load(*saved[i], records[i], kSavedFileVersion, &log);
            EXPECT_FALSE(actor->loadFailed) << cases[i].type << ": " << log;
            LoadedState s;
            s.record = Record(*actor);
            s.stats = actor->GetStats()->values;
            s.health = actor->GetHealth();
            s.maxHealth = actor->GetMaxHealth();
            s.scale = actor->scale;
            s.light = {actor->lightColor[0], actor->lightColor[1], actor->lightColor[2], actor->lightFalloff};
            s.nameListIndex = actor->nameListIndex;
            s.sprintSpeed = actor->sprintSpeed;
            s.behaviors = actor->behaviors.size();
            s.effects = actor->statusEffects.size();
            s.streams = Streams();
            states.push_back(std::move(s));
        }
        return states;
    };

    // The bare actors themselves, before any record: what the copies put in place, their own
    // starting happiness included.
    auto makeBare = [](std::vector<std::vector<int>>& out) {
        for (int i = 0; i < 3; ++i)
        {
            const Actor bare;
            std::vector<int> seen = bare.GetStats()->values;
            seen.push_back(bare.GetHealth());
            seen.push_back(bare.GetMaxHealth());
            for (uint32_t state : Streams())
                seen.push_back(int(state));
            out.push_back(std::move(seen));
        }
    };
    const auto bareStart = Streams();
    std::vector<std::vector<int>> bareAlone;
    makeBare(bareAlone);
    SetStreams(bareStart);
    std::vector<std::vector<int>> bareShared;
    {
        const Actor::SharedBareReckoning reckoning;
        makeBare(bareShared);
        EXPECT_EQ(reckoning.Copies(), 2);
    }
    EXPECT_EQ(bareShared, bareAlone);

    const auto start = Streams();
    const std::vector<LoadedState> alone = loadAll();
    SetStreams(start);
    std::vector<LoadedState> shared;
    int copies = 0;
    {
        const Actor::SharedBareReckoning reckoning;
        shared = loadAll();
        copies = reckoning.Copies();
    }
    EXPECT_EQ(copies, int(std::size(cases)) - 1); // every actor but the first copied it
    ASSERT_EQ(shared.size(), alone.size());
    for (std::size_t i = 0; i < alone.size(); ++i)
    {
        SCOPED_TRACE(cases[i].type);
        EXPECT_EQ(shared[i].stats, alone[i].stats);
        EXPECT_EQ(shared[i].record, alone[i].record);
        EXPECT_EQ(shared[i].streams, alone[i].streams);
        EXPECT_TRUE(shared[i] == alone[i]);
    }
}

TEST_F(ActorSaveTest, AClassChangedWhileTheReckoningIsSharedIsReckonedAgain)
{
    CharacterClass* generic = g_gameData->GetCharacterClass(g_gameData->GetGenericMonsterClassIndex());
    ASSERT_NE(generic, nullptr);
    ASSERT_NE(generic->GetEntry(), nullptr);
    const int basePower = generic->BasePower;
    auto change = [&](int power) {
        // Content read again (as a mod's reload does): the class's entry changes and its values with it.
        generic->BasePower = power;
        DatabaseEntry::AddField(generic->GetEntry(), "BasePower", std::to_string(power));
    };
    std::vector<int> before;
    std::vector<int> changed;
    std::vector<int> copied;
    std::array<uint32_t, kRandomStreamCount> streams{};
    int copies = -1;
    {
        const Actor::SharedBareReckoning reckoning;
        before = Actor().GetStats()->values;
        change(basePower + 7);
        streams = Streams();
        changed = Actor().GetStats()->values;
        EXPECT_EQ(reckoning.Copies(), 0);
        copied = Actor().GetStats()->values; // the changed class's reckoning, copied
        copies = reckoning.Copies();
    }
    SetStreams(streams);
    const std::vector<int> reference = Actor().GetStats()->values;
    change(basePower);
    EXPECT_EQ(copies, 1);
    EXPECT_EQ(changed, reference);
    EXPECT_EQ(changed[std::size_t(CharacterStat::MaxPower)], before[std::size_t(CharacterStat::MaxPower)] + 7);
    EXPECT_EQ(copied[std::size_t(CharacterStat::MaxPower)], reference[std::size_t(CharacterStat::MaxPower)]);
}
