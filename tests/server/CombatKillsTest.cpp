#include "server/CombatSystem.h"

#include "server/CombatTestSupport.h"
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
