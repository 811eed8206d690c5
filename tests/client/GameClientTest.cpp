#include "client/GameClient.h"

#include "client/Client.h"
#include "client/CovenantClient.h"
#include "client/EntityClient.h"
#include "client/QuestClient.h"
#include "net/GameProtocol.h"
#include "render/GraphicsSystem.h"
#include "render/LightingSystem.h"
#include "support/FakeLocalPlayer.h"
#include "support/GameUpdateWriter.h"
#include "support/NetTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
EntityRecordFields Fields(int seed)
{
    EntityRecordFields f;
    f.flags = 0x80000001u + uint32_t(seed);
    f.solid = seed % 2 == 0;
    f.covenantIndex = seed % 5;
    f.positionCell = 2;
    f.positionX = 10.5f + float(seed);
    f.positionY = -3.25f;
    f.destinationCell = 2;
    f.destinationX = 12.0f;
    f.destinationY = 70000.0f;
    f.parentNumber = seed == 3 ? 1 : -1;
    f.parentTag = seed == 3 ? 4 : -1;
    f.lightColor[0] = 0.5f;
    f.lightFalloff = 20.0f;
    f.lightType = 4;
    f.lightOffset[2] = 3.0f;
    f.health = 100 + seed;
    f.maxHealth = 200;
    f.animation = 3;
    f.animationMode = 2;
    f.animationCounter = 9;
    f.facing = 45.5f;
    f.scale = 1.25f;
    f.opacity = 0.75f;
    f.surfaceVisibility = {true, false, true};
    f.easyToFind = true;
    f.statusEffects = {{17, 2, 30}, {-1, 1, 0}};
    for (int i = 0; i < 10; ++i)
        f.equipment[i] = i == 4 ? -1 : 100 + i;
    f.power = 5, f.maxPower = 50, f.shields = 6, f.maxShields = 60, f.armorPlating = 7, f.maxArmorPlating = 70;
    f.moveSpeed = 4;
    f.fullEquipmentAccess = true;
    f.rarity = 2;
    f.quests = {1, 5, 9};
    f.appearanceSeed = 0xdeadbeefu;
    f.level = 12, f.money = 300, f.happiness = -4, f.attackSpeed = 110, f.skillSpeed = 90;
    f.busy = true;
    f.hull = 1;
    f.dynamicDialog = true;
    f.linkedEntry = 77;
    f.quantity = 3, f.itemQuality = 4, f.itemValue = 250;
    f.identified = true;
    f.active = true;
    f.owner = 1, f.ownerTag = 2, f.target = 4095, f.targetTag = 0;
    f.targetCell = 1, f.targetX = 2.5f, f.targetY = 3.5f;
    f.elevation = 1.5f;
    f.usable = true;
    f.displayName = "Old chest";
    f.locked = true;
    f.lockPickChance = 0.25f, f.trapPerceptionChance = 0.5f, f.trapEntry = 8, f.disarmChance = 0.125f;
    f.gateCell = 3, f.gateX = 8.0f, f.gateY = 9.0f;
    return f;
}

// What a record of the kind carries; the fields of other parts keep their defaults on the client.
EntityRecordFields AsSent(EntityRecordFields f, int kind)
{
    EntityRecordFields d;
    const EntityRecordPart part = EntityRecordPartForKind(kind);
    const bool sentient = part == EntityRecordPart::Sentient || part == EntityRecordPart::Actor;
    if (!sentient)
    {
        std::copy(std::begin(d.equipment), std::end(d.equipment), std::begin(f.equipment));
        f.power = f.maxPower = f.shields = f.maxShields = f.armorPlating = f.maxArmorPlating = 0;
    }
    if (part != EntityRecordPart::Actor)
    {
        f.moveSpeed = d.moveSpeed, f.fullEquipmentAccess = d.fullEquipmentAccess, f.rarity = d.rarity;
        f.quests = d.quests, f.appearanceSeed = d.appearanceSeed;
        f.level = f.money = f.happiness = f.attackSpeed = f.skillSpeed = 0;
        f.busy = d.busy, f.hull = d.hull, f.dynamicDialog = d.dynamicDialog;
    }
    if (part != EntityRecordPart::Item)
        f.linkedEntry = d.linkedEntry, f.quantity = f.itemQuality = f.itemValue = 0, f.identified = false;
    if (part != EntityRecordPart::Projectile)
    {
        f.active = false, f.owner = f.ownerTag = f.target = f.targetTag = -1;
        f.targetCell = -1, f.targetX = f.targetY = f.elevation = 0.0f;
    }
    if (part != EntityRecordPart::Chest)
        f.usable = false, f.displayName.clear();
    if (part != EntityRecordPart::Chest && part != EntityRecordPart::Door)
    {
        f.locked = false, f.lockPickChance = f.trapPerceptionChance = f.disarmChance = 0.0f;
        f.trapEntry = -1;
    }
    if (part != EntityRecordPart::Gate)
        f.gateCell = -1, f.gateX = f.gateY = 0.0f;
    return f;
}

GameStateRecord State()
{
    GameStateRecord s;
    s.days = 2, s.hours = 3, s.minutes = 4, s.seconds = 5.5f;
    s.worldCreation = 7;
    s.defeatPending = true;
    s.defeatCountdown = 30.0f;
    s.keepAliveEntry = 11, s.destroyEntry = 12, s.allianceA = 13, s.allianceB = -1, s.allianceAchieved = true;
    s.warA = 14, s.warB = 15, s.warAchieved = true;
    s.nemesisQuest = 2, s.nemesisEntity = 300, s.archNemesisQuest = -1, s.archNemesisEntity = -1;
    s.victoryKind = 0, s.defeatReason = 0;
    s.covenantsPresent = {false, false, false};
    s.timeOfDay = 13.5f, s.dayNumber = 40;
    s.townNpcs = {{3, "Alda"}, {0, ""}};
    s.questsPresent = {false, false};
    s.foodPrice = 1.1f, s.drinkPrice = 0.9f, s.itemPrice = 1.5f;
    s.rain = 0.3f, s.windX = 1.0f, s.windY = -1.0f, s.weatherThird = 0.2f;
    s.worldModifiers = {{21, 1}, {-1, 7}};
    s.covenantColors = {4, 9, 2};
    s.explored = {{true, false, true, true}, {}, {false}};
    s.sunLightFactor = 0.8f, s.dynamicLightFactor = 0.6f;
    s.economicPoints = 10.0f, s.fearPoints = 20.0f, s.legendPoints = 30.0f;
    s.persistentWorldName = "Shardwood";
    s.zombieThreat = 0.4f;
    return s;
}

const int kKinds[] = {kRecordActor,      kRecordChest,           kRecordEntity, kRecordGate,  kRecordGroundItem,
                      kRecordProjectile, kRecordPlayerCharacter, kRecordDoor,   kRecordTorch, kRecordGroundTrap};

struct Link
{
    explicit Link(bool bits) : bitPacked(bits)
    {
        MessageBuffer templates;
        writer.WriteTemplates(templates);
        templates.position = templates.bitPosition = 0;
        NetReader reader(templates);
        EXPECT_TRUE(client.BuildNetSchemas(reader));
    }

    bool Send(const GameStateRecord& state, const std::vector<int>& removed, const std::vector<TestEntityRecord>& e)
    {
        MessageBuffer message;
        message.bitPacked = bitPacked;
        writer.WriteUpdate(message, state, removed, e);
        message.position = message.bitPosition = 0;
        NetReader reader(message);
        return client.ReadUpdate(reader);
    }

    bool bitPacked;
    GameUpdateWriter writer;
    GameClient client;
};
} // namespace

TEST(GameClientTest, RecordsDecodeFieldEqualInByteAndDeltaMode)
{
    for (bool bits : {false, true})
    {
        SCOPED_TRACE(bits ? "delta" : "byte");
        Link link(bits);
        std::vector<TestEntityRecord> entities;
        for (int i = 0; i < int(std::size(kKinds)); ++i)
            entities.push_back({i * 400 + 1, kKinds[i], Fields(i)});
        ASSERT_TRUE(link.Send(State(), {}, entities));
        EXPECT_EQ(link.client.m_state, State());
        EXPECT_EQ(link.client.m_covenantCount, 3);
        for (const TestEntityRecord& e : entities)
        {
            const EntityClient* mirror = link.client.GetEntity(e.index);
            ASSERT_NE(mirror, nullptr) << e.kind;
            EXPECT_EQ(mirror->record, AsSent(e.fields, e.kind)) << e.kind;
            EXPECT_EQ(mirror->replicatedKind, e.kind);
            // A new mirror stands where the server says, without interpolating from the defaults.
            EXPECT_EQ(mirror->position.x, e.fields.positionX);
            EXPECT_EQ(mirror->facing, e.fields.facing);
        }

        // Only the health changes: every other field keeps the baseline's value.
        entities[0].fields.health = 5;
        entities[3].fields.displayName = "x"; // not part of a gate's record: ignored
        ASSERT_TRUE(link.Send(State(), {}, {entities[0], entities[3]}));
        EXPECT_EQ(link.client.GetEntity(1)->record, AsSent(entities[0].fields, kRecordActor));
        EXPECT_EQ(link.client.GetEntity(1)->health, 5);
        EXPECT_EQ(link.client.GetEntity(1201)->record, AsSent(entities[3].fields, kRecordGate));

        // Removed and sent again in the same update: re-created from the kind's template, so every field
        // that differs from the default travels again.
        EntityRecordFields changed = Fields(8);
        changed.statusEffects.clear();
        ASSERT_TRUE(link.Send(State(), {401}, {{401, kRecordChest, changed}}));
        EXPECT_EQ(link.client.GetEntity(401)->record, AsSent(changed, kRecordChest));

        // Removed, away for a few updates, back with the fields it left with.
        ASSERT_TRUE(link.Send(State(), {801}, {}));
        EXPECT_EQ(link.client.GetEntity(801), nullptr);
        ASSERT_TRUE(link.Send(State(), {}, {}));
        ASSERT_TRUE(link.Send(State(), {}, {entities[2]}));
        EXPECT_EQ(link.client.GetEntity(801)->record, AsSent(entities[2].fields, kRecordEntity));
    }
}

// Present covenants and quests are read by their mirrors, so what follows them stays in step; an absent
// covenant keeps its mirror, an absent quest goes, and a shorter quest list rebuilds the quests.
TEST(GameClientTest, CovenantAndQuestElementsDecodeInStep)
{
    for (bool bits : {false, true})
    {
        SCOPED_TRACE(bits ? "delta" : "byte");
        Link link(bits);
        CovenantRecord covenant;
        covenant.definitionIndex = 2;
        covenant.name = "Ashen Pact";
        covenant.homeLevel = 1, covenant.homeX = 4.5f;
        covenant.influenceAdventure = 10, covenant.influenceCompetition = 20, covenant.influenceWorld = 30;
        covenant.influenceTransferred = 40;
        covenant.relations = {{150.0f, 1, 3, {4, 5, 6}, 7.5f}, {-5.0f}, {50.0f}};
        covenant.traits = {0, 99};
        covenant.offeredQuests = {1};
        covenant.agreements = {{1, 2, 3, 4, 5, 6, 7.5f, true, false}};
        link.writer.covenants = {covenant, CovenantRecord(), covenant};
        link.writer.quests.push_back(std::make_unique<WriterQuest>());
        link.writer.quests.push_back(std::make_unique<WriterQuest>());
        link.writer.quests[0]->questId = 77, link.writer.quests[0]->progress = 3;
        link.writer.quests[0]->giverCovenant = 2;
        link.writer.quests[1]->questId = 78;
        GameStateRecord state = State();
        state.covenantsPresent = {true, false, true};
        state.questsPresent = {true, true};
        ASSERT_TRUE(link.Send(state, {}, {{5, kRecordChest, Fields(2)}}));
        EXPECT_EQ(link.client.m_state, state);
        ASSERT_NE(link.client.GetEntity(5), nullptr);
        EXPECT_EQ(link.client.GetEntity(5)->record, AsSent(Fields(2), kRecordChest));

        const CovenantClient* mirror = link.client.GetCovenantClient(2);
        ASSERT_NE(mirror, nullptr);
        CovenantRecord clamped = covenant;
        clamped.relations[0].relation = 100.0f, clamped.relations[1].relation = 0.0f;
        EXPECT_EQ(mirror->record, clamped);
        EXPECT_EQ(mirror->GetInfluence(), 100);
        // Equal influence: the higher index ranks first; an absent element keeps its place.
        link.client.RebuildRankings();
        EXPECT_EQ(link.client.GetInfluenceRank(2), 0);
        EXPECT_EQ(link.client.GetInfluenceRank(0), 1);
        EXPECT_EQ(link.client.GetInfluenceRank(1), 2);
        EXPECT_EQ(link.client.GetInfluenceRank(3), -1);
        EXPECT_FALSE(link.client.GetCovenantClient(1)->readOnce);
        ASSERT_NE(link.client.GetQuest(1), nullptr);
        EXPECT_EQ(link.client.GetQuest(0)->questId, 77);
        EXPECT_EQ(link.client.GetQuest(0)->progress, 3);
        EXPECT_EQ(link.client.GetQuest(1)->index, 1);

        // Covenant 2 absent keeps its mirror; quest 1 absent goes; the list then shrinks to one quest,
        // which is rebuilt from its record.
        state.covenantsPresent = {true, false, false};
        state.questsPresent = {true, false};
        link.writer.quests[0]->progress = 4;
        ASSERT_TRUE(link.Send(state, {}, {}));
        EXPECT_EQ(link.client.GetCovenantClient(2)->record, clamped);
        EXPECT_EQ(link.client.GetQuest(1), nullptr);
        // A mark only the old mirror carries shows the rebuild: the new one may reuse its address.
        ASSERT_NE(link.client.GetQuest(0), nullptr);
        link.client.GetQuest(0)->announced = true;
        state.questsPresent = {true};
        ASSERT_TRUE(link.Send(state, {}, {}));
        ASSERT_NE(link.client.GetQuest(0), nullptr);
        EXPECT_FALSE(link.client.GetQuest(0)->announced);
        EXPECT_EQ(link.client.GetQuest(0)->progress, 4);
        EXPECT_EQ(link.client.GetQuest(0)->giverCovenant, 2);
    }
}

TEST(GameClientTest, IndicesOutsideTheTableAreReadButNotKept)
{
    for (bool bits : {false, true})
    {
        Link link(bits);
        const std::vector<TestEntityRecord> entities = {
            {4000, kRecordActor, Fields(1)}, {-2, kRecordGate, Fields(2)}, {12, kRecordChest, Fields(3)}};
        EXPECT_TRUE(link.Send(State(), {}, entities));
        EXPECT_EQ(link.client.GetEntity(4000), nullptr);
        ASSERT_NE(link.client.GetEntity(12), nullptr);
        EXPECT_EQ(link.client.GetEntity(12)->record, AsSent(Fields(3), kRecordChest));
    }
}

// The server writes the local player's own entity record with no position (cell -1): the player's own
// record carries it, and the frame's sync puts the mirror there. An update read after that sync must
// leave the mirror where the player stands, through the frame's interpolation; other mirrors take the
// record's cell.
TEST(GameClientTest, TheOwnMirrorKeepsTheLevelItStandsOnThroughItsRecords)
{
    struct Case
    {
        const char* name;
        bool own;
        int sentCell;
        int expectedCell;
    };
    const Case cases[] = {
        {"own mirror, no position", true, -1, 0},
        {"another mirror, no position", false, -1, -1},
    };
    for (bool bits : {false, true})
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::string(c.name) + (bits ? ", delta" : ", byte"));
            Link link(bits);
            FakeLocalPlayer player;
            link.client.SetLocalPlayer(&player);
            EntityRecordFields fields = Fields(2);
            fields.positionCell = -1, fields.positionX = fields.positionY = 0.0f;
            ASSERT_TRUE(link.Send(State(), {}, {{96, kRecordPlayerCharacter, fields}}));
            EntityClient* mirror = link.client.GetEntity(96);
            ASSERT_NE(mirror, nullptr);
            // The frame's sync: the mirror stands where the player's own record put the player.
            if (c.own)
                player.entity = mirror;
            mirror->SetPosition(WorldPos2(0, 12.0f, 7.5f));

            fields.health = 50;
            fields.positionCell = c.sentCell;
            fields.positionX = c.sentCell < 0 ? 0.0f : 4.0f;
            ASSERT_TRUE(link.Send(State(), {}, {{96, kRecordPlayerCharacter, fields}}));
            EXPECT_EQ(mirror->health, 50);
            link.client.Update(0.05f, 0.05f);
            link.client.Update(0.05f, 0.05f);
            EXPECT_EQ(mirror->position.cell, c.expectedCell);
            if (c.expectedCell == 0)
                EXPECT_EQ(mirror->position.x, 12.0f);
            link.client.SetLocalPlayer(nullptr);
        }
}

TEST(GameClientTest, DamagedUpdatesDropTheRestOfTheMessage)
{
    // A covenant count far beyond the data in byte mode.
    GameStateRecord state = State();
    state.covenantsPresent.assign(GameStateRecord::kMaxCovenants + 1, false);
    Link link(false);
    EXPECT_FALSE(link.Send(state, {}, {{5, kRecordEntity, Fields(1)}}));
    EXPECT_EQ(link.client.GetEntity(5), nullptr);

    // Every cut of a full update in both modes: no crash, and a cut never leaves more mirrors than sent.
    for (bool bits : {false, true})
    {
        MessageBuffer whole;
        whole.bitPacked = bits;
        GameUpdateWriter writer;
        MessageBuffer templates;
        writer.WriteTemplates(templates);
        std::vector<TestEntityRecord> entities;
        for (int i = 0; i < int(std::size(kKinds)); ++i)
            entities.push_back({i + 1, kKinds[i], Fields(i)});
        writer.WriteUpdate(whole, State(), {3}, entities);
        Link cut(bits);
        for (int size = 0; size < whole.Size(); ++size)
        {
            cut.client.Reset();
            MessageBuffer message;
            message.bitPacked = bits;
            message.data.assign(whole.data.begin(), whole.data.begin() + size);
            NetReader reader(message);
            cut.client.ReadUpdate(reader);
            int mirrors = 0;
            for (int i = 0; i < GameClient::kEntitySlots; ++i)
                mirrors += cut.client.GetEntity(i) != nullptr;
            EXPECT_LE(mirrors, int(entities.size()));
        }
    }
}

TEST(GameClientTest, TheGameTimeStepStaysWithinOneSecond)
{
    struct Case
    {
        int minutes;
        float seconds;
        float step;
    };
    // From 2:03:04 and 5.5 s: the same clock, half a second on, five seconds on, a minute back.
    const Case cases[] = {{4, 5.5f, 1.0f}, {4, 6.0f, 0.5f}, {4, 10.5f, 1.0f}, {3, 5.5f, 1.0f}, {4, 5.25f, 1.0f}};
    for (const Case& c : cases)
    {
        Link link(true);
        ASSERT_TRUE(link.Send(State(), {}, {}));
        GameStateRecord next = State();
        next.minutes = c.minutes;
        next.seconds = c.seconds;
        ASSERT_TRUE(link.Send(next, {}, {}));
        EXPECT_FLOAT_EQ(link.client.m_gameTimeStep, c.step) << c.minutes << " " << c.seconds;
    }
}

TEST(GameClientTest, TheFirstUpdateRunsOnceAndResetClearsTheServerSlots)
{
    Link link(true);
    EXPECT_FALSE(link.client.m_gameRunning);
    ASSERT_TRUE(link.Send(State(), {}, {{7, kRecordTorch, Fields(1)}}));
    ASSERT_TRUE(link.Send(State(), {}, {}));
    EXPECT_TRUE(link.client.m_gameRunning);
    EXPECT_EQ(link.client.m_firstUpdateRuns, 1);
    EXPECT_EQ(link.client.m_lastKindRead, kRecordTorch);

    auto* local = new EntityClient;
    link.client.SetEntity(4050, local);
    link.client.Reset();
    EXPECT_EQ(link.client.GetEntity(7), nullptr);
    EXPECT_EQ(link.client.GetEntity(4050), local);
    EXPECT_EQ(link.client.m_lastKindRead, GameClient::kNoKind);
    EXPECT_FALSE(link.client.m_gameRunning);
    ASSERT_TRUE(link.Send(State(), {}, {}));
    EXPECT_EQ(link.client.m_firstUpdateRuns, 1); // once per game: counted again from the reset
}

TEST(GameClientTest, TheFrameRegistersTheSunAndEndsTheShake)
{
    LightingSystem lights;
    lights.SetMaxLights(8);
    GraphicsSystem* savedGraphics = g_graphicsSystem;
    g_lightingSystem = &lights;
    GameClient client;
    for (int frame = 0; frame < 3; ++frame)
    {
        lights.ClearLights();
        client.Update(0.05f, 0.05f);
        ASSERT_EQ(lights.Count(), 1) << frame;
        EXPECT_EQ(lights.Light(0).type, uint32_t(DynamicLight::Star));
        EXPECT_EQ(lights.Light(0).colour, Vec3(1.0f, 1.0f, 1.0f));
    }
    // The server's sun factor scales the colour.
    client.m_state.sunLightFactor = 0.5f;
    lights.ClearLights();
    client.Update(0.05f, 0.05f);
    EXPECT_EQ(lights.Light(0).colour, Vec3(0.5f, 0.5f, 0.5f));

    // Every mirror advances with the frame.
    auto* entity = new EntityClient;
    client.SetEntity(3, entity);
    client.m_screenShake = 0.1f;
    client.m_screenShakeDecay = 1.0f;
    client.Update(0.05f, 0.05f);
    EXPECT_FLOAT_EQ(client.m_screenShake, 0.05f);
    client.Update(0.05f, 0.05f);
    EXPECT_LE(client.m_screenShake, 0.0f);
    g_lightingSystem = nullptr;
    g_graphicsSystem = savedGraphics;
}

// While the player's covenant stays under attack the warning comes every 5 s (quiet after the first);
// once the attack ends, the next warning is the first again.
TEST(GameClientTest, TheTownAttackWarningRepeatsWhileTheAttackLasts)
{
    GameClient game;
    FakeLocalPlayer player;
    game.SetLocalPlayer(&player);
    player.underAttack = true;
    game.Update(0.05f, 0.05f);
    EXPECT_TRUE(game.m_townAttackWarned);
    EXPECT_FLOAT_EQ(game.m_townAttackTimer.remaining, 5.0f);
    for (int i = 0; i < 50; ++i)
        game.Update(0.05f, 0.05f);
    EXPECT_NEAR(game.m_townAttackTimer.remaining, 2.5f, 1e-4f); // not warned again within the 5 s
    for (int i = 0; i < 51; ++i)
        game.Update(0.05f, 0.05f);
    EXPECT_GT(game.m_townAttackTimer.remaining, 4.9f); // the second, quiet warning
    player.underAttack = false;
    game.Update(0.05f, 0.05f);
    EXPECT_FALSE(game.m_townAttackWarned);
}

namespace
{
// A server's records of a ServerData through the shared writers: the player list, the game state, the
// entity records and an empty own-player record, each against the baselines the writer keeps.
class ServerRecords : public ProtocolRecords
{
public:
    explicit ServerRecords(GameUpdateWriter& writer) : m_writer(writer) {}
    void WriteTemplateRecords(MessageBuffer& m) override { m_writer.WriteTemplates(m); }
    void WritePlayerList(MessageBuffer& m) override
    {
        m_writer.WriteDelta(m, kPlayerListKind, -1, [&] { ServerPlayerList().Write(m); });
    }
    void WriteGameState(MessageBuffer& m) override { m_writer.WriteGameState(m, state); }
    void WriteEntityRecords(MessageBuffer& m) override { m_writer.WriteEntities(m, entities); }
    void WriteOwnPlayer(MessageBuffer& m) override { m_writer.WriteDelta(m, 0, -1, [] {}); }

    GameStateRecord state;
    std::vector<TestEntityRecord> entities;

private:
    GameUpdateWriter& m_writer;
};
} // namespace

// The engine client hands the join response's templates and each ServerData's game state, removals and
// entity records to the game client, on a local link (byte mode) and from a remote server (bit-packed,
// against the connection's baselines, which the removals drop).
TEST(GameClientTest, TheEngineClientFillsTheMirrorsFromServerData)
{
    for (bool remote : {false, true})
    {
        SCOPED_TRACE(remote ? "remote" : "local");
        NetEnvironment env;
        env.net.m_localOnly = !remote;
        env.net.Start();
        GameClient game;
        g_gameClient = &game;
        Client client;
        NetAddress server = NetworkSystem::AddressFromText("10.0.0.2", kServerPort);
        if (!remote)
            server.family = kNetFamilyLoopback;
        client.m_connection.m_server = server;
        client.m_connection.m_connectionId = 5;

        GameUpdateWriter writer;
        ServerRecords records(writer);
        MessageBuffer join;
        JoinResponse response;
        response.connectionId = 5;
        WriteJoinResponse(join, response, records);
        ASSERT_EQ(ReadMessageType(join), kMsgJoinResponse);
        NetReader joinReader(join);
        ReadJoinResponse(joinReader, response, *client.m_connection.m_records);
        ASSERT_TRUE(joinReader.ok());
        ASSERT_NE(game.GetNetSchema(kRecordChest), nullptr);

        client.m_connection.m_state = kClientInGame;
        int sequence = 0;
        auto send = [&](const std::vector<int>& removed, const std::vector<TestEntityRecord>& entities) {
            ServerData data;
            data.sequence = sequence++;
            data.removedEntities = removed;
            writer.DropBaselines(removed);
            records.entities = entities;
            MessageBuffer message;
            WriteServerData(message, data, records, !remote);
            if (env.net.IsScrambledMessageType(kMsgServerData, server))
                message.Scramble(5);
            client.m_connection.HandleMessage(server, message);
        };

        records.state = State();
        const TestEntityRecord chest{12, kRecordChest, Fields(3)};
        TestEntityRecord actor{40, kRecordActor, Fields(1)};
        send({}, {chest, actor});
        EXPECT_EQ(game.m_state, State());
        EXPECT_EQ(game.m_firstUpdateRuns, 1);
        ASSERT_NE(game.GetEntity(12), nullptr);
        EXPECT_EQ(game.GetEntity(12)->record, AsSent(chest.fields, kRecordChest));
        ASSERT_NE(game.GetEntity(40), nullptr);
        EXPECT_EQ(game.GetEntity(40)->record, AsSent(actor.fields, kRecordActor));

        // A health change alone, then the chest goes and comes back with its fields from the template.
        actor.fields.health = 3;
        records.state.zombieThreat = 0.9f;
        send({}, {actor});
        EXPECT_EQ(game.GetEntity(40)->record, AsSent(actor.fields, kRecordActor));
        EXPECT_FLOAT_EQ(game.m_state.zombieThreat, 0.9f);
        send({12}, {});
        EXPECT_EQ(game.GetEntity(12), nullptr);
        send({}, {chest});
        ASSERT_NE(game.GetEntity(12), nullptr);
        EXPECT_EQ(game.GetEntity(12)->record, AsSent(chest.fields, kRecordChest));
        EXPECT_EQ(game.m_firstUpdateRuns, 1);

        // A new world drops the baselines with every mirror: its entities reuse the numbers.
        MessageBuffer world;
        WriteWorldMessage(world, kMsgNewWorld, WorldDescription{});
        if (env.net.IsScrambledMessageType(kMsgNewWorld, server))
            world.Scramble(5);
        client.m_connection.HandleMessage(server, world);
        EXPECT_EQ(game.GetEntity(12), nullptr);
        EXPECT_EQ(game.GetEntity(40), nullptr);
        writer.DropBaselines({-1, 12, 40}); // the host drops its side too
        send({}, {actor});
        ASSERT_NE(game.GetEntity(40), nullptr);
        EXPECT_EQ(game.GetEntity(40)->record, AsSent(actor.fields, kRecordActor));
        g_gameClient = nullptr;
    }
}
