// Reads typed values out of the "GameSystem" database entry. Every key is looked up through the
// entry's overrides and Base chain; a missing or empty key gives 0, false or the empty text, and no
// missing key is reported. Families of keys are built from an enumeration's names:
// prefix + name [+ suffix], one element per value.
#pragma once

#include "core/ColorTable.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class DatabaseEntry;
class GameData;

// Two floats read from "x y" text.
struct FloatPair
{
    float x = 0.0f;
    float y = 0.0f;
};

// The names of an enumeration by value, from a static name array or from a run-time table.
class EnumNameView
{
public:
    using NameOf = std::function<std::string(int value)>;

    EnumNameView(NameOf nameOf, int count) : m_nameOf(std::move(nameOf)), m_count(count) {}
    template <std::size_t N>
    EnumNameView(const char* const (&names)[N])
        : m_nameOf([&names](int value) { return std::string(names[value]); }), m_count(int(N))
    {
    }

    int Count() const { return m_count; }
    // The name of value; empty outside 0 to Count() - 1.
    std::string operator[](int value) const
    {
        return value >= 0 && value < m_count ? m_nameOf(value) : std::string();
    }

private:
    NameOf m_nameOf;
    int m_count;
};

class GameSystemReader
{
public:
    // entry may be null: then every read gives its type's zero. data is the GameData being filled,
    // for groups whose derived values use another group's constants.
    explicit GameSystemReader(DatabaseEntry* entry, const GameData* data = nullptr)
        : m_entry(entry), m_data(data)
    {
    }

    // Content checks: called with the entry and key of every read, from any reader, until reset
    // with an empty function. Keys of the "GameSystem" entry that nothing asks for are misspellings.
    using KeyRecorder = std::function<void(const DatabaseEntry* entry, const std::string& key)>;
    static void SetKeyRecorder(KeyRecorder recorder);

    DatabaseEntry* Entry() const { return m_entry; }
    const GameData* Data() const { return m_data; }

    // Single values.
    int Int(const std::string& key) const;          // leading integer part; 0 when missing or empty
    // Int of a key used as a count or a size: clamped to 0 .. limit, with a warning naming the file and
    // the key, so a damaged value can neither allocate without end nor loop for hours.
    int Count(const std::string& key, int limit) const;
    uint8_t SmallInt(const std::string& key) const; // Int, low 8 bits
    float Float(const std::string& key) const;      // 0 when missing or empty
    float Float(const std::string& key, float missing) const;
    bool Flag(const std::string& key) const;        // Int is not 0
    std::string Text(const std::string& key) const; // empty when missing

    // Lists: every value of the key, own and inherited; empty when missing.
    std::vector<std::string> Texts(const std::string& key) const;
    std::vector<int> Ints(const std::string& key) const;
    std::vector<float> Floats(const std::string& key) const;
    std::vector<bool> Flags(const std::string& key) const;
    // The key's texts, each looked up as an entry name in the whole database; unknown names are left out.
    std::vector<DatabaseEntry*> Entries(const std::string& key) const;

    // Colours named by the key's value.
    int ColorType(const std::string& key) const;         // the colour type; 146 for an unknown name
    std::string ColorCode(const std::string& key) const; // "^c" and the colour type in three digits
    ::Color ColorValue(const std::string& key) const;    // through the colour table; its default when unknown

    // "x y" text of the key as a pair; a missing number gives 0.
    FloatPair Pair(const std::string& key) const;
    static FloatPair ParsePair(const std::string& text);

    // A key of a family: prefix, the name, suffix, without separators.
    static std::string FamilyKey(const std::string& prefix, const std::string& name,
                                 const std::string& suffix = "");

    // Fills out[v] from the key prefix + names[v] + suffix with read(key), for every v below N and
    // below names.Count(); elements without a name keep their zero.
    template <typename T, std::size_t N, typename ReadOne>
    void Family(std::array<T, N>& out, const std::string& prefix, const EnumNameView& names,
                const std::string& suffix, ReadOne read) const
    {
        for (std::size_t v = 0; v < N; ++v)
        {
            out[v] = T{};
            if (int(v) < names.Count())
                out[v] = read(FamilyKey(prefix, names[int(v)], suffix));
        }
    }

    template <std::size_t N>
    void IntFamily(std::array<int, N>& out, const std::string& prefix, const EnumNameView& names,
                   const std::string& suffix = "") const
    {
        Family(out, prefix, names, suffix, [this](const std::string& key) { return Int(key); });
    }
    template <std::size_t N>
    void FloatFamily(std::array<float, N>& out, const std::string& prefix, const EnumNameView& names,
                     const std::string& suffix = "") const
    {
        Family(out, prefix, names, suffix, [this](const std::string& key) { return Float(key); });
    }
    template <std::size_t N>
    void FlagFamily(std::array<bool, N>& out, const std::string& prefix, const EnumNameView& names,
                    const std::string& suffix = "") const
    {
        Family(out, prefix, names, suffix, [this](const std::string& key) { return Flag(key); });
    }
    template <std::size_t N>
    void TextFamily(std::array<std::string, N>& out, const std::string& prefix, const EnumNameView& names,
                    const std::string& suffix = "") const
    {
        Family(out, prefix, names, suffix, [this](const std::string& key) { return Text(key); });
    }
    template <std::size_t N>
    void ColorCodeFamily(std::array<std::string, N>& out, const std::string& prefix,
                         const EnumNameView& names, const std::string& suffix = "") const
    {
        Family(out, prefix, names, suffix, [this](const std::string& key) { return ColorCode(key); });
    }
    template <std::size_t N>
    void ColorTypeFamily(std::array<int, N>& out, const std::string& prefix, const EnumNameView& names,
                         const std::string& suffix = "") const
    {
        Family(out, prefix, names, suffix, [this](const std::string& key) { return ColorType(key); });
    }

    // A division by a data value: a zero divisor logs an error naming the entry's file and the key
    // and gives 0, so bad data never produces a crash, an infinity or a NaN.
    float Divide(float numerator, float divisor, const char* divisorKey) const;
    int DivideInt(int numerator, int divisor, const char* divisorKey) const;

    // Limits of Count: levels read one key per level into a table; other counts size lists.
    static constexpr int kMaxLevels = 10000;
    static constexpr int kMaxCount = 100000;

private:
    void ReportZeroDivisor(const char* divisorKey) const;
    void Record(const std::string& key) const;
    // "Database/" + the entry's file, for messages.
    std::string FileOfEntry() const;

    DatabaseEntry* m_entry;
    const GameData* m_data;
};
