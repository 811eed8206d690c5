/*
 * Turns the keys of one database entry into typed values: a read first reports its key to an
 * optional recorder shared by the whole process, then asks DatabaseEntry's static getters. Derived
 * reads such as Flag, Count, ColorCode and Pair go through Int or Text, so one read reports its
 * key once. Count and the two divisions also replace numbers that cannot be used and log which key
 * of which file held them.
 */
#include "gamedata/GameSystemReader.h"

#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "core/ColorTable.h"
#include "core/EnumNames.h"
#include "core/LogSystem.h"
#include "core/Strings.h"
#include "core/Tokenizer.h"

namespace
{
// A function-local static is built at the first call, so a reader used while other globals are
// still being initialised finds a valid, empty recorder.
GameSystemReader::KeyRecorder& Recorder()
{
    static GameSystemReader::KeyRecorder recorder;
    return recorder;
}
} // namespace

void GameSystemReader::SetKeyRecorder(KeyRecorder recorder)
{
    Recorder() = std::move(recorder);
}

void GameSystemReader::Record(const std::string& key) const
{
    // Calling an empty std::function throws, and the recorder is empty unless a content check has
    // set one.
    if (Recorder())
        Recorder()(m_entry, key);
}

int GameSystemReader::Int(const std::string& key) const
{
    Record(key);
    return DatabaseEntry::GetInt(m_entry, key, 0, true);
}

uint8_t GameSystemReader::SmallInt(const std::string& key) const
{
    // Going through unsigned makes the wrap well defined for negative numbers too: 300 gives 44
    // and -1 gives 255.
    return uint8_t(unsigned(Int(key)) & 0xffu);
}

float GameSystemReader::Float(const std::string& key) const
{
    return Float(key, 0.0f);
}

float GameSystemReader::Float(const std::string& key, float missing) const
{
    Record(key);
    return DatabaseEntry::GetFloat(m_entry, key, missing);
}

bool GameSystemReader::Flag(const std::string& key) const
{
    return Int(key) != 0;
}

std::string GameSystemReader::Text(const std::string& key) const
{
    Record(key);
    return DatabaseEntry::GetString(m_entry, key);
}

std::vector<std::string> GameSystemReader::Texts(const std::string& key) const
{
    Record(key);
    std::vector<std::string> out;
    DatabaseEntry::GetStrings(m_entry, key, out, true, false);
    return out;
}

std::vector<int> GameSystemReader::Ints(const std::string& key) const
{
    Record(key);
    std::vector<int> out;
    DatabaseEntry::GetInts(m_entry, key, out, true, false);
    return out;
}

std::vector<float> GameSystemReader::Floats(const std::string& key) const
{
    Record(key);
    std::vector<float> out;
    DatabaseEntry::GetFloats(m_entry, key, out, true, false);
    return out;
}

std::vector<bool> GameSystemReader::Flags(const std::string& key) const
{
    Record(key);
    std::vector<bool> out;
    DatabaseEntry::GetBools(m_entry, key, out, true, false);
    return out;
}

std::vector<DatabaseEntry*> GameSystemReader::Entries(const std::string& key) const
{
    Record(key);
    std::vector<DatabaseEntry*> out;
    DatabaseEntry::GetEntries(m_entry, key, out);
    return out;
}

int GameSystemReader::ColorType(const std::string& key) const
{
    return ColorTypeFromName(Text(key));
}

std::string GameSystemReader::ColorCode(const std::string& key) const
{
    // An unknown name has already become a colour type in ColorType, so it still gives a usable
    // code.
    return ColorCodeForIndex(ColorType(key));
}

::Color GameSystemReader::ColorValue(const std::string& key) const
{
    ::Color out;
    FindColor(out, Text(key));
    return out;
}

FloatPair GameSystemReader::Pair(const std::string& key) const
{
    return ParsePair(Text(key));
}

FloatPair GameSystemReader::ParsePair(const std::string& text)
{
    FloatPair out;
    ParseVec2FromString(text, out.x, out.y);
    return out;
}

std::string GameSystemReader::FamilyKey(const std::string& prefix, const std::string& name,
                                        const std::string& suffix)
{
    return prefix + name + suffix;
}

std::string GameSystemReader::FileOfEntry() const
{
    std::string file = "Database";
    // Ids are dealt out in equal blocks, so the quotient is the sub-database's number: with blocks
    // of 1000, id 2345 would lie in number 2. Without an entry or a database the text stays
    // "Database".
    const SubDatabase* subDatabase =
        m_entry && g_database ? g_database->GetSubDatabase(m_entry->Id() / Database::kIdsPerSubDatabase)
                              : nullptr;
    if (subDatabase)
        file += "/" + subDatabase->fileName;
    return file;
}

void GameSystemReader::ReportZeroDivisor(const char* divisorKey) const
{
    const std::string entryName = m_entry ? m_entry->Name() : "GameSystem";
    PrintError(FormatString("%s: %s \"%s\" is 0; values divided by it are 0\n", FileOfEntry().c_str(),
                            entryName.c_str(), divisorKey));
}

int GameSystemReader::Count(const std::string& key, int limit) const
{
    const int value = Int(key);
    if (value >= 0 && value <= limit)
        return value;
    // With a limit of 100, -5 becomes 0 and 250 becomes 100. limit itself must not be negative, or
    // it would be returned as the count.
    const int clamped = value < 0 ? 0 : limit;
    const std::string entryName = m_entry ? m_entry->Name() : "GameSystem";
    PrintWarning(FormatString("%s: %s \"%s\" is %d; %d is used (counts lie between 0 and %d)\n",
                              FileOfEntry().c_str(), entryName.c_str(), key.c_str(), value, clamped, limit));
    return clamped;
}

float GameSystemReader::Divide(float numerator, float divisor, const char* divisorKey) const
{
    // The comparison holds for -0.0 as well, which would otherwise give an infinity of the
    // opposite sign.
    if (divisor == 0.0f)
    {
        ReportZeroDivisor(divisorKey);
        return 0.0f;
    }
    return numerator / divisor;
}

int GameSystemReader::DivideInt(int numerator, int divisor, const char* divisorKey) const
{
    // Integer division by zero is undefined and usually ends the process, so the test comes first.
    // Other quotients round toward zero: -7 / 2 is -3.
    if (divisor == 0)
    {
        ReportZeroDivisor(divisorKey);
        return 0;
    }
    return numerator / divisor;
}
