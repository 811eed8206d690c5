#include "gamedata/StarterGameData.h"

#include "core/DeltaRecord.h"
#include "core/MessageBuffer.h"
#include "net/CovenantRecord.h"
#include "net/GameProtocol.h"
#include "server/ServerHost.h"
#include "server/ServerTestSupport.h"
#include "server/entities/Item.h"
#include "server/game/Entity.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Reads one record the way its writer wrote it, field by field in the types of the record shape.
// Absent objects carry nothing; the entries under them read as zeros.
void ReadInShape(MessageBuffer& b, const DeltaRecord& shape)
{
    for (const DeltaField& f : shape.fields)
    {
        switch (f.type)
        {
        case DeltaFieldType::Int:
            if (f.isSigned)
                b.ReadInt(f.bits);
            else
                b.ReadUInt(f.bits);
            break;
        case DeltaFieldType::Float:
            b.ReadFloat();
            break;
        case DeltaFieldType::Double:
            b.ReadDouble();
            break;
        case DeltaFieldType::Bool:
            b.ReadBool();
            break;
        case DeltaFieldType::String:
            b.ReadString();
            break;
        case DeltaFieldType::Strings:
        {
            std::vector<std::string> list;
            b.ReadStrings(list);
            break;
        }
        case DeltaFieldType::Ints:
        {
            std::vector<int> list;
            b.ReadInts(list);
            break;
        }
        case DeltaFieldType::Bools:
        {
            std::vector<bool> list;
            b.ReadBoolVector(list, true);
            break;
        }
        case DeltaFieldType::Object:
            b.delta->BeginObjectRead(nullptr);
            ReadInShape(b, *shape.children[std::size_t(f.index)]);
            b.delta->EndNested();
            break;
        case DeltaFieldType::Array:
            b.delta->BeginArrayRead();
            ReadInShape(b, *shape.children[std::size_t(f.index)]);
            b.delta->EndNested();
            break;
        }
    }
}

// The single ints as the stream carries them (a narrow field keeps its low bits only), then the
// elements of the int lists.
std::vector<int> WireInts(const DeltaRecord& r)
{
    std::vector<int> ints;
    for (const DeltaField& f : r.fields)
        if (f.type == DeltaFieldType::Int)
            ints.push_back(f.bits < 32 ? f.IntValue() & int((1u << f.bits) - 1u) : f.IntValue());
    ints.insert(ints.end(), r.ints.begin(), r.ints.end());
    return ints;
}

// The single values of one type, which the entries keep themselves.
template <class T>
std::vector<T> Singles(const DeltaRecord& r, DeltaFieldType type, T (DeltaField::*value)() const)
{
    std::vector<T> values;
    for (const DeltaField& f : r.fields)
        if (f.type == type)
            values.push_back((f.*value)());
    return values;
}

// Same shape and the same values wherever a value travelled.
void ExpectSameRecord(const DeltaRecord& a, const DeltaRecord& b, const std::string& where)
{
    ASSERT_EQ(a.EntryCount(), b.EntryCount()) << where;
    EXPECT_EQ(WireInts(a), WireInts(b)) << where;
    EXPECT_EQ(Singles(a, DeltaFieldType::Float, &DeltaField::FloatValue),
              Singles(b, DeltaFieldType::Float, &DeltaField::FloatValue))
        << where;
    EXPECT_EQ(Singles(a, DeltaFieldType::Bool, &DeltaField::BoolValue),
              Singles(b, DeltaFieldType::Bool, &DeltaField::BoolValue))
        << where;
    EXPECT_EQ(a.strings, b.strings) << where;
    EXPECT_EQ(a.boolLists, b.boolLists) << where;
    for (int i = 0; i < a.EntryCount(); ++i)
    {
        const DeltaField& fa = a.fields[std::size_t(i)];
        const DeltaField& fb = b.fields[std::size_t(i)];
        ASSERT_EQ(fa.type, fb.type) << where << " entry " << i;
        if (fa.type == DeltaFieldType::Object)
        {
            ASSERT_EQ(fa.present, fb.present) << where << " entry " << i;
            if (fa.present)
                ExpectSameRecord(*a.children[std::size_t(fa.index)], *b.children[std::size_t(fb.index)],
                                 where + "/" + std::to_string(i));
        }
        if (fa.type == DeltaFieldType::Array)
        {
            ASSERT_EQ(fa.count, fb.count) << where << " entry " << i;
            ExpectSameRecord(*a.children[std::size_t(fa.index)], *b.children[std::size_t(fb.index)],
                             where + "/" + std::to_string(i));
        }
    }
}

// The server's start-up: its classes, its host and its game, whose baselines come last.
struct StartedServer
{
    StartedServer()
    {
        g_serverHost = &host;
        g_game = &game;
        testing::internal::CaptureStderr();
        game.BuildNetworkBaselines();
        log = testing::internal::GetCapturedStderr();
    }
    ~StartedServer()
    {
        g_game = nullptr;
        g_serverHost = nullptr;
    }
    servertest::ScopedServerClasses classes;
    ServerHost host;
    Game game;
    std::string log;
};
} // namespace

class GameBaselinesTest : public StarterGameDataTest
{
};

TEST_F(GameBaselinesTest, TheJoinResponseCarriesEveryKindButTheClientInputBackToBack)
{
    StartedServer server;
    EXPECT_EQ(server.log.find("baseline sample"), std::string::npos) << server.log;
    MessageBuffer join;
    BeginMessage(join, kMsgJoinResponse);
    const int head = join.bitCount;
    server.game.WriteBaselines(join);

    MessageBuffer r;
    r.bitPacked = true;
    r.data = join.data;
    r.bitCount = join.bitCount;
    r.ReadUInt(8);
    for (int kind = 0; kind < ReplicatedKind::kCount; ++kind)
    {
        SCOPED_TRACE(kind);
        const DeltaRecord* baseline = server.game.GetNetworkBaseline(kind);
        if (kind == ReplicatedKind::ClientInput)
        {
            EXPECT_EQ(baseline, nullptr);
            continue;
        }
        ASSERT_NE(baseline, nullptr);
        // The player covenant's record goes only in a game with covenants; every other kind has its
        // sample's fields.
        const bool empty = kind == ReplicatedKind::PlayerCovenant && !(g_gameData && g_gameData->UsingCovenants);
        EXPECT_EQ(baseline->EntryCount() == 0, empty);
        DeltaRecord::BeginFullStateRead(r);
        ReadInShape(r, *baseline);
        DeltaRecord* read = r.EndDeltaRead();
        ASSERT_NE(read, nullptr);
        ExpectSameRecord(*read, *baseline, "kind " + std::to_string(kind));
        DeltaRecord::ReleaseToPool(read);
    }
    // Nothing else, and nothing for kind 17.
    EXPECT_EQ(r.position * 8 + r.bitPosition, join.bitCount);
    int total = 0;
    for (const MessageBuffer& bits : server.game.networkBaselineBits)
        total += bits.bitCount;
    EXPECT_EQ(join.bitCount - head, total);
    EXPECT_EQ(server.game.networkBaselineBits[ReplicatedKind::ClientInput].bitCount, 0);
}

TEST_F(GameBaselinesTest, SamplesDecodeToWhatTheyAreAndTheGameStateIsThatOfNoWorld)
{
    StartedServer server;
    // The item sample: "BaseItem" again when read back.
    {
        MessageBuffer& bits = server.game.networkBaselineBits[ReplicatedKind::Item];
        bits.position = 0;
        bits.bitPosition = 0;
        DeltaRecord::BeginFullStateRead(bits);
        Item item;
        item.Read(bits, false, kSavedFileVersion, false);
        DeltaRecord::ReleaseToPool(bits.EndDeltaRead());
        EXPECT_EQ(item.GetEntryName(), "BaseItem");
    }
    // The AI covenant sample: a covenant without definition or home.
    {
        MessageBuffer& bits = server.game.networkBaselineBits[ReplicatedKind::AiCovenant];
        bits.position = 0;
        bits.bitPosition = 0;
        DeltaRecord::BeginFullStateRead(bits);
        CovenantRecord covenant;
        EXPECT_TRUE(covenant.Read(bits));
        DeltaRecord::ReleaseToPool(bits.EndDeltaRead());
        EXPECT_EQ(covenant.definitionIndex, -1);
        EXPECT_EQ(covenant.homeLevel, -1);
        EXPECT_TRUE(covenant.relations.empty());
    }
    // The player list as the host has it at start-up: no players.
    {
        MessageBuffer& bits = server.game.networkBaselineBits[ReplicatedKind::PlayerList];
        bits.position = 0;
        bits.bitPosition = 0;
        DeltaRecord::BeginFullStateRead(bits);
        NetReader reader(bits);
        ServerPlayerList list;
        list.Read(reader);
        DeltaRecord::ReleaseToPool(bits.EndDeltaRead());
        EXPECT_TRUE(reader.ok());
        EXPECT_TRUE(list.slots.empty());
    }
    // The game state is that of a fresh game without world, bit for bit.
    Game fresh;
    MessageBuffer state;
    state.bitPacked = true;
    DeltaRecord::BeginFullStateWrite(state);
    Game::WriteServerData(state, fresh, nullptr);
    DeltaRecord::ReleaseToPool(state.EndDeltaWrite());
    EXPECT_EQ(state.data, server.game.networkBaselineBits[ReplicatedKind::GameState].data);
}

TEST_F(GameBaselinesTest, AKindOutsideTheTableGivesNoneAndIsLogged)
{
    StartedServer server;
    for (int kind : {-1, ReplicatedKind::kCount, 1000})
    {
        testing::internal::CaptureStderr();
        EXPECT_EQ(server.game.GetNetworkBaseline(kind), nullptr) << kind;
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_NE(log.find("No network baseline of replicated kind " + std::to_string(kind)), std::string::npos)
            << log;
    }
    // Rebuilt, they replace the old ones (the samples, the item inside the ground item among them, go
    // once each: the sanitizer run would report a second deletion).
    server.game.BuildNetworkBaselines();
    EXPECT_NE(server.game.GetNetworkBaseline(ReplicatedKind::GroundItem), nullptr);
}
