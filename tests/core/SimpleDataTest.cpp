/*
 * Checks how an object is bound to a database entry by pointer, id or name, and how its typed
 * getters read through that binding. The fixture parses two entries and makes its database the
 * global one, which the id and name lookups depend on.
 */
#include "core/SimpleData.h"

#include "content/Database.h"
#include "content/DatabaseEntry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
// Records every rebinding, the way definition classes read their fields.
struct Recorder : SimpleData
{
    void OnEntryChanged(DatabaseEntry* entry) override
    {
        changes.push_back(entry);
        // Reading a field here shows that the new entry is already bound when the notice arrives:
        // binding Sword leaves damage at 5.
        damage = GetInt("Damage");
    }
    std::vector<DatabaseEntry*> changes;
    int damage = -1;
};

class SimpleDataTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // TearDown puts the earlier global back, because m_database dies with the fixture.
        m_saved = g_database;
        g_database = &m_database;
        // Axe names Sword as its base and overrides Damage alone, so Damage reads 7 while Sharp
        // and Weight come from Sword.
        const char* text = "Sword\n{\n  Damage 5\n  Sharp 1\n  Weight 2.5\n}\n"
                           "Axe\n{\n  Base Sword\n  Damage 7\n}\n";
        m_database.ParseText(text, int(strlen(text)), "test.gdb");
        m_sword = m_database.FindEntry("Sword");
        m_axe = m_database.FindEntry("Axe");
        ASSERT_NE(m_sword, nullptr);
        ASSERT_NE(m_axe, nullptr);
    }
    void TearDown() override { g_database = m_saved; }

    Database m_database;
    Database* m_saved = nullptr;
    DatabaseEntry* m_sword = nullptr;
    DatabaseEntry* m_axe = nullptr;
};
} // namespace

TEST_F(SimpleDataTest, BindingCallsOnEntryChangedOncePerChange)
{
    Recorder object;
    object.SetEntry(m_sword);
    object.SetEntry(m_sword); // the same entry: nothing happens
    EXPECT_EQ(object.changes, (std::vector<DatabaseEntry*>{m_sword}));
    EXPECT_EQ(object.damage, 5);

    // The lookup ignores case, yet GetEntryName below returns the spelling from the text, Axe.
    object.SetEntryByName("axe");
    EXPECT_EQ(object.GetEntry(), m_axe);
    EXPECT_EQ(object.damage, 7);
    EXPECT_EQ(object.GetInt("Sharp"), 1); // inherited from the base
    EXPECT_TRUE(object.GetBool("Sharp"));
    EXPECT_FLOAT_EQ(object.GetFloat("Weight"), 2.5f);
    EXPECT_EQ(object.GetEntryName(), "Axe");

    object.SetEntryById(m_sword->Id());
    EXPECT_EQ(object.GetEntry(), m_sword);

    object.SetEntryById(-1); // unbinds and tells the object
    EXPECT_EQ(object.GetEntry(), nullptr);
    EXPECT_EQ(object.changes, (std::vector<DatabaseEntry*>{m_sword, m_axe, m_sword, nullptr}));

    Recorder unbound;
    unbound.SetEntryById(-1); // already unbound: nothing happens
    // An unknown name on an unbound object changes nothing, so no notice is sent.
    unbound.SetEntryByName("NoSuchEntry");
    EXPECT_TRUE(unbound.changes.empty());
}

TEST_F(SimpleDataTest, UnboundObjectReadsNothing)
{
    SimpleData object;
    EXPECT_EQ(object.GetInt("Damage"), 0);
    EXPECT_FALSE(object.GetBool("Sharp"));
    EXPECT_EQ(object.GetFloat("Weight"), 0.0f);
    EXPECT_EQ(object.GetEntryName(), "");
    EXPECT_EQ(object.GetEntryTypeId(), 0);

    // The entries still live in m_database, so m_sword stays valid; just the route to them through
    // the global is gone.
    g_database = nullptr; // no database: the lookups bind nothing
    Recorder recorder;
    recorder.SetEntryById(m_sword->Id());
    recorder.SetEntryByName("Sword");
    EXPECT_TRUE(recorder.changes.empty());
}
