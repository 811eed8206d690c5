#include "server/CombatSystem.h"

#include "server/CombatTestSupport.h"
#include "server/covenants/Recruit.h"
#include "server/player/Player.h"

#include <gtest/gtest.h>


namespace
{
struct Prey : Sentient
{
    int GetScoreValue() const override { return score; }
    Entity* GetKillCredit() const override { return credit; }
    void OnDeath(Entity* killer) override
    {
        ++deaths;
        killedBy = killer;
        Sentient::OnDeath(killer);
    }
    int score = 0;
    Entity* credit = nullptr;
    int deaths = 0;
    Entity* killedBy = nullptr;
};

struct KillWorld : combattest::CombatWorld
{
    KillWorld()
    {
        g_gameData->ShouldShareXP = false;
        g_gameData->ShouldShareScore = false;
        g_gameData->DynamicStatBase[DynamicCharacterStat::ScoreKillMult] = 1.0f;
    }

    template <typename T = Sentient> T* Fighter()
    {
        T* s = Make<T>();
        s->SetStat(CharacterStat::XpNeeded, 1000000);
        return s;
    }
};
} // namespace

TEST(CombatKillsTest, APartyOfFourSharesFromItsTopLeader)
{
    KillWorld w;
    Sentient* lone = w.Fighter();
    Prey* first = w.Fighter<Prey>();
    w.combat.OnKilled(first, lone, true, nullptr);
    const int full = lone->GetStat(CharacterStat::Xp);
    EXPECT_GT(full, 0);
    EXPECT_EQ(first->deaths, 1);
    EXPECT_EQ(first->killedBy, lone);

    // A follower kills: its leader and every follower of the leader are paid 1/4 + 3/4 x 0.5.
    Sentient* leader = w.Fighter();
    std::vector<Sentient*> party{leader};
    for (int i = 0; i < 3; ++i)
    {
        party.push_back(w.Fighter());
        ASSERT_TRUE(Sentient::AttachFollower(party.back(), leader, 10, false));
    }
    Sentient::RecalculateGroupXpShare(leader);
    EXPECT_FLOAT_EQ(party[3]->groupXpShare, 0.625f);
    Prey* second = w.Fighter<Prey>();
    w.combat.OnKilled(second, party[3], true, nullptr);
    for (Sentient* member : party)
        EXPECT_EQ(member->GetStat(CharacterStat::Xp), int(float(full) * 0.625f)) << member->entityId;
}

TEST(CombatKillsTest, CreditScoreAndANonSentientKiller)
{
    KillWorld w;
    auto* player = w.Fighter<Player>();
    w.server.host.clients.resize(1);
    w.server.host.clients[0].playerId = player->entityId;

    // The kill credit beats the attacker; the score is told with its colour code.
    Sentient* bystander = w.Fighter();
    Prey* prey = w.Fighter<Prey>();
    prey->credit = player;
    prey->score = 7;
    w.combat.OnKilled(prey, bystander, true, nullptr);
    EXPECT_EQ(bystander->GetStat(CharacterStat::Xp), 0);
    EXPECT_GT(player->GetStat(CharacterStat::Xp), 0);
    EXPECT_EQ(player->GetStat(CharacterStat::Score), 7);
    bool scoreLine = false;
    for (const std::string& line : w.server.host.clients[0].QueuedLines())
        scoreLine = scoreLine || line == "dmg " + std::to_string(player->entityId) + " ^f006+7$$ScorePrint$$";
    EXPECT_TRUE(scoreLine);

    // A trap is credited: nobody is paid, the victim still dies once.
    Entity trap;
    Prey* other = w.Fighter<Prey>();
    w.combat.OnKilled(other, &trap, false, nullptr);
    EXPECT_EQ(other->deaths, 1);
    EXPECT_EQ(other->killedBy, &trap);
}

// A covenant member's fight in the abstract: won by the level gap's chance, and every fight fought
// counts in the member's streak.
TEST(CombatKillsTest, ARecruitsFightGoesByTheLevelGapAndCountsInItsStreak)
{
    const struct
    {
        int levelsAbove;
        float chance;
    } chances[] = {{-5, 0.99f}, {-1, 0.99f}, {0, 0.98f}, {1, 0.75f}, {2, 0.5f}, {3, 0.25f}, {4, 0.0f}, {20, 0.0f}};
    for (const auto& c : chances)
        EXPECT_FLOAT_EQ(CombatSystem::RecruitWinChance(c.levelsAbove), c.chance) << c.levelsAbove;

    KillWorld w;
    Recruit recruit;
    recruit.stats.SetCount(Sentient::kStatCount);
    recruit.stats.Set(CharacterStat::Level, 5);
    Sentient* opponent = w.Fighter();
    EXPECT_FALSE(CombatSystem::RecruitFightRoll(&recruit, nullptr));
    EXPECT_EQ(recruit.failureStreak, 0) << "no opponent, no fight";

    // Four levels up: lost without a roll, and a loss ends a run of wins.
    opponent->SetStat(CharacterStat::Level, 9);
    recruit.successStreak = 4;
    EXPECT_FALSE(CombatSystem::RecruitFightRoll(&recruit, opponent));
    EXPECT_EQ(recruit.failureStreak, 1);
    EXPECT_EQ(recruit.successStreak, 0);

    // Far below the member: nearly every fight is won.
    opponent->SetStat(CharacterStat::Level, 1);
    int wins = 0;
    for (int i = 0; i < 9; ++i)
        wins += CombatSystem::RecruitFightRoll(&recruit, opponent) ? 1 : 0;
    EXPECT_GE(wins, 8);
    if (wins == 9)
        EXPECT_EQ(recruit.successStreak, 9);
}
