// Random proper names from the seed files in "Names": a character-level Markov chain over example
// words with lists of ready-made parts and whole names, and monster names joined from a prefix and a
// suffix list. Every name depends only on its files and a seed (random stream 4 is seeded first).
// Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class Random;

constexpr int kNameRandomStream = 4;

class NameSeed
{
public:
    static constexpr int kEndMark = 256;
    static constexpr int kTotalEntry = 257;
    static constexpr int kMaxRetries = 10;        // short chains redrawn at most this often per name
    static constexpr int kMaxPickDepth = 100;     // redraws of a part equal to the first part
    static constexpr int kMaxOrder = 16;          // longer contexts only cost memory: no file needs them
    static constexpr int kMaxNameLength = 255;    // a chain whose contexts never end still stops
    using CountTable = std::array<uint32_t, 258>; // 0-255 next byte, 256 word ends, 257 total

    // Reads and trains the model; false (logged) when the file is missing or has no "parms".
    bool Load(const std::string& fileName);
    // The model's name for that seed, first letter upper-cased; "" when it cannot make one.
    std::string Generate(int seed);
    // One name from the current state of stream 4.
    void BuildName(std::string& out, float defaultEndChance);
    int NextChar();
    bool CanEnd() const;
    std::string PickPart(const std::vector<std::string>& list, const std::string& nameSoFar, int depth);
    void BuildContext(const std::string& word, int position);
    void Train(const std::string& word);
    void AddWord(const std::string& word, const std::string& lowered, const std::string& label);

    std::string name;
    int order = 0;
    int minLength = 0;
    int maxLength = 0;
    float endChance = 0.0f;
    std::map<std::string, CountTable> contexts;
    bool usable = false;
    std::vector<std::string> prefix;
    std::vector<std::string> suffix;
    std::vector<std::string> requiredPrefix;
    std::vector<std::string> requiredSuffix;
    std::vector<std::string> whole;
    float wholeChance = 0.0f;
    float comboChance = 0.0f;

private:
    void SetChances();

    std::string m_context;
};

class NameGenerator
{
public:
    NameGenerator();
    ~NameGenerator();
    NameGenerator(const NameGenerator&) = delete;
    NameGenerator& operator=(const NameGenerator&) = delete;

    // Creates the one generator (g_nameGenerator) when none exists.
    static void Create();
    // "generateNames" and "monsterNames".
    void RegisterCommands();

    void Generate(std::string& out, const std::string& seedFile, int seed);
    void GenerateWithSeed(std::string& out, const std::string& prefixFile, const std::string& suffixFile,
                          int seed, bool useLanguage);
    // The model of that file (any case), created and loaded on the first request.
    NameSeed* GetSeed(const std::string& seedFile);
    void LoadNameParts(const std::string& prefixFile, const std::string& suffixFile, bool useLanguage);
    void LoadNameList(const std::string& file, std::vector<std::string>& list, bool useLanguage);
    void PrintMonsterName();

    std::string prefixFile;
    std::string suffixFile;
    std::vector<std::string> prefixes;
    std::vector<std::string> suffixes;
    std::vector<std::unique_ptr<NameSeed>> seeds;

private:
    // The words of each plain list read so far, by asset path: a world's levels and chests switch
    // between a few prefix and suffix pairs many times, and each file is read and split only once.
    std::map<std::string, std::vector<std::string>> m_readLists;
};

extern NameGenerator* g_nameGenerator;

// The random streams names draw from: the game's, or a private one when the game has none (tools).
Random& NameRandom();
