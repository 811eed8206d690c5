#include "client/CovenantClient.h"

#include "client/QuestClient.h"
#include "core/MessageBuffer.h"
#include "gamedata/GameEnums.h"
#include "support/ClientSoundTest.h"

#include <gtest/gtest.h>

namespace
{
// A local player who records the help topics it is shown.
struct HelpedPlayer : FakeLocalPlayer
{
    void ShowHelpTopic(const std::string& name) override { topics.push_back(name); }
    std::vector<std::string> topics;
};

class CovenantClientTest : public ClientSoundTest
{
protected:
    void SetUp() override
    {
        ClientSoundTest::SetUp();
        helped.entity = player;
        game.SetLocalPlayer(&helped);
        for (int i = 0; i < 3; ++i)
            game.AddCovenantClient(i);
        game.m_covenantCount = 3;
    }
    // The covenant's record in byte mode, read by its mirror.
    static void Read(CovenantClient& covenant, const CovenantRecord& record)
    {
        MessageBuffer m;
        m.bitPacked = false;
        record.Write(m);
        m.position = m.bitPosition = 0;
        ASSERT_TRUE(covenant.ReadUpdate(m));
    }
    static CovenantRecord WithRelations(std::vector<float> values)
    {
        CovenantRecord r;
        for (float v : values)
            r.relations.push_back({v, 1, 0, {0, 0, 0}, 0.0f});
        return r;
    }

    HelpedPlayer helped;
};

// Relations from the peer are kept in 0..100; the influence is the sum of its four parts; a trait number
// the definitions lack is a null trait; a fall to 45 toward the newest covenant explains relations once.
TEST_F(CovenantClientTest, TheRecordIsClampedAndSummed)
{
    CovenantClient& mirror = game.AddCovenantClient(0);
    CovenantRecord r = WithRelations({150.0f, -5.0f, 46.0f});
    r.influenceAdventure = 10, r.influenceCompetition = 20, r.influenceWorld = 30, r.influenceTransferred = 40;
    r.traits = {99};
    Read(mirror, r);
    EXPECT_EQ(mirror.GetRelation(0), 100.0f);
    EXPECT_EQ(mirror.GetRelation(1), 0.0f);
    EXPECT_EQ(mirror.GetInfluence(), 100);
    ASSERT_EQ(mirror.traits.size(), 1u);
    EXPECT_EQ(mirror.traits[0], nullptr);
    EXPECT_EQ(mirror.GetTraitWithIcon(0), nullptr);

    struct Step
    {
        float relation;
        bool explained;
    } steps[] = {{45.0f, true}, {30.0f, false}, {60.0f, false}};
    for (const Step& s : steps)
    {
        helped.topics.clear();
        Read(mirror, WithRelations({100.0f, 0.0f, s.relation}));
        EXPECT_EQ(helped.topics, s.explained ? std::vector<std::string>{"LowRelation"} : std::vector<std::string>{})
            << s.relation;
    }
}

// The fall of a covenant sounds once, and never for one already gone in its first record.
TEST_F(CovenantClientTest, TheEliminationSoundsOnlyOnAChange)
{
    sounds->files["gone.wav"] = MakeWav(1, 100);
    CovenantClient& first = game.AddCovenantClient(1);
    first.eliminatedSound = Load("gone.wav");
    CovenantRecord gone;
    gone.eliminated = true;
    Read(first, gone);
    Read(first, gone);
    EXPECT_TRUE(driver->starts.empty());

    CovenantClient& second = game.AddCovenantClient(2);
    second.eliminatedSound = Load("gone.wav");
    Read(second, CovenantRecord());
    Read(second, gone);
    Read(second, gone);
    EXPECT_EQ(driver->starts.size(), 1u);
}

// An attack on the covenant is a raid on it or an open attacking quest it gave; what it offers is asked
// by quest index, and nothing is offerable without a local player.
TEST_F(CovenantClientTest, AttacksAndOffers)
{
    CovenantClient& mirror = game.AddCovenantClient(1);
    CovenantRecord r;
    r.offeredQuests = {0, 4};
    Read(mirror, r);
    EXPECT_TRUE(mirror.OffersQuest(4));
    EXPECT_FALSE(mirror.OffersQuest(1));
    EXPECT_FALSE(mirror.HasOfferableQuest()) << "no local player mirror";
    EXPECT_EQ(mirror.GetGoodsItem(0), nullptr);
    EXPECT_FALSE(mirror.IsUnderAttack());
    r.underRaid = true;
    Read(mirror, r);
    EXPECT_TRUE(mirror.IsUnderAttack());
}
} // namespace
