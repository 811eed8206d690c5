/*
 * Turns files of example words into repeatable names. NameSeed::Load sorts a file's words into
 * part lists, whole names and letter counts, from which SetChances weighs the ways to build a
 * name. BuildName takes one of those ways; its letter chain hands the last letters from
 * BuildContext to NextChar and CanEnd through m_context. NameGenerator keeps the loaded models and
 * word lists, and joins a prefix to a suffix on request. The seeded calls reset stream
 * kNameRandomStream first, so adding, dropping or reordering a draw changes the names that
 * existing seeds give.
 */
#include "content/NameGenerator.h"

#include "content/FileSystem.h"
#include "content/Localization.h"
#include "core/CommandSystem.h"
#include "core/LogSystem.h"
#include "core/PlatformSystem.h"
#include "core/Random.h"
#include "core/Strings.h"
#include "core/Tokenizer.h"

#include <algorithm>

NameGenerator* g_nameGenerator = nullptr;

namespace
{
bool ReadAsset(const std::string& path, std::vector<char>& bytes)
{
    bytes.clear();
    return g_fileSystem && g_fileSystem->ReadWholeFile(path, kAssetDir, bytes) > 0 && !bytes.empty();
}

std::string CodePageToken(const std::u16string& wide)
{
    std::string out;
    WideToCodePage(out, wide);
    return out;
}

// An index drawn as truncation of Float x size, kept inside the list.
int DrawIndex(int size)
{
    // For size 3 a draw of 0.7 gives 2.1 and so index 2; a draw that reached 1.0 would give 3 and
    // is pulled back to 2. The size must be at least 1, or the clamp's bounds cross.
    int k = int(NameRandom().Float(kNameRandomStream) * float(size));
    return std::clamp(k, 0, size - 1);
}
} // namespace

Random& NameRandom()
{
    if (g_random)
        return *g_random;
    static Random own;
    return own;
}

// ---------------------------------------------------------------------------------------------
// NameSeed

bool NameSeed::Load(const std::string& fileName)
{
    // Set before the file is read: GetSeed finds a failed model by this name and does not try the
    // file again.
    name = fileName;
    std::string path = FileSystem::MakeAssetPath("Names", fileName);
    EnsureExtension(path, "txt");
    std::vector<char> bytes;
    if (!ReadAsset(path, bytes))
    {
        PrintError(FormatString("Couldn't find name seed file %s!\n", path.c_str()));
        return false;
    }
    Tokenizer tokenizer(bytes.data(), int(bytes.size()));
    if (!tokenizer.Expect("parms"))
    {
        PrintError(FormatString("Name seed file %s doesn't specify parms!\n", path.c_str()));
        return false;
    }
    // The settings follow the keyword in this order: "parms 2 4 9 0.3" means order 2, lengths 4 to
    // 9 and end chance 0.3.
    tokenizer.ReadInt(order, false);
    tokenizer.ReadInt(minLength, false);
    tokenizer.ReadInt(maxLength, false);
    tokenizer.ReadFloat(endChance, false);
    bool keepCase = false;
    tokenizer.ReadBool(keepCase);
    if (order < 0 || order > kMaxOrder)
    {
        PrintWarning(FormatString("%s(1): order %d outside 0 to %d; %d used\n", path.c_str(), order,
                                  kMaxOrder, std::clamp(order, 0, kMaxOrder)));
        // Settled before the first word, because Train builds contexts of this length and
        // BuildContext uses it as a string size, where a negative value would become huge.
        order = std::clamp(order, 0, kMaxOrder);
    }

    std::u16string token;
    while (tokenizer.NextToken(token, true))
    {
        std::string word = CodePageToken(token);
        std::string lowered = word;
        if (!keepCase)
            ToLower(lowered);
        std::u16string labelToken;
        std::string label;
        if (tokenizer.NextToken(labelToken, false))
            label = CodePageToken(labelToken);
        AddWord(word, lowered, label);
    }
    SetChances();
    return true;
}

// Sorts one word by its label, ignoring case. A word with no label or an unknown one trains the
// letter chain. Whole names keep the file's case; the rest use the lowered form.
void NameSeed::AddWord(const std::string& word, const std::string& lowered, const std::string& label)
{
    if (CompareNoCase(label, "Prefix") == 0)
        prefix.push_back(lowered);
    else if (CompareNoCase(label, "Suffix") == 0)
        suffix.push_back(lowered);
    else if (CompareNoCase(label, "RequiredPrefix") == 0)
        requiredPrefix.push_back(lowered);
    else if (CompareNoCase(label, "RequiredSuffix") == 0)
        requiredSuffix.push_back(lowered);
    else if (CompareNoCase(label, "Whole") == 0)
        whole.push_back(word);
    else
        Train(lowered);
}

void NameSeed::SetChances()
{
    if (!whole.empty())
    {
        // Ten whole names beside 20 parts and 70 contexts give 10 / (70 + 30) = 0.1.
        size_t parts =
            requiredSuffix.size() + requiredPrefix.size() + suffix.size() + prefix.size() + whole.size();
        wholeChance = float(whole.size()) / float(contexts.size() + parts);
    }
    if (!prefix.empty() || !suffix.empty() || !requiredPrefix.empty() || !requiredSuffix.empty())
    {
        comboChance = 0.5f;
        // The 0.5 survives only when both prefix and suffix hold words: a required list replaces
        // one side of a pair, and the other side still comes from its plain list.
        if ((!requiredPrefix.empty() && suffix.empty()) || (!requiredSuffix.empty() && prefix.empty()) ||
            (!prefix.empty() && suffix.empty()) || (!suffix.empty() && prefix.empty()))
            comboChance = 0.0f;
    }
    // Without a letter chain to fall back on, the last way left must not fail its draw. Five whole
    // names and five prefixes with no suffix start at 5 / 10 = 0.5 and are raised to 1.
    if (contexts.empty())
    {
        if (comboChance > 0.0f)
            comboChance = 1.0f;
        else if (wholeChance > 0.0f)
            wholeChance = 1.0f;
    }
    if (wholeChance > 0.0f || comboChance > 0.0f)
        usable = true;
}

// Puts the order bytes before position into m_context, with spaces where the word has not begun.
// With order 3 and "anna", position 1 gives two spaces and "a", position 4 gives "nna". Order 0
// gives the empty string, so one table serves all positions.
void NameSeed::BuildContext(const std::string& word, int position)
{
    m_context.assign(size_t(order), ' ');
    for (int i = 0; i < order; ++i)
    {
        int source = position - order + i;
        if (source >= 0 && source < int(word.size()))
            m_context[size_t(i)] = word[size_t(source)];
    }
}

void NameSeed::Train(const std::string& word)
{
    int n = int(word.size());
    // The pass at p == n counts the word's end. With order 1, "ab" counts a after a space, b after
    // "a" and the end mark after "b".
    for (int p = 0; p <= n; ++p)
    {
        BuildContext(word, p);
        auto it = contexts.find(m_context);
        if (it == contexts.end())
        {
            CountTable empty{};
            it = contexts.emplace(m_context, empty).first;
            usable = true;
        }
        CountTable& counts = it->second;
        // The cast keeps bytes above 127 from becoming negative indices.
        int entry = p == n ? kEndMark : int(static_cast<unsigned char>(word[size_t(p)]));
        ++counts[size_t(entry)];
        ++counts[kTotalEntry];
    }
}

// Draws a byte in proportion to how often it followed m_context. With a counted 3 times, b once
// and the end once, the total is 5: a draw of 0.7 gives k = 3, which is not below a's sum of 3 but
// is below b's 4. A k of 4 lies past all the bytes and means the end. An untrained context also
// ends the word.
int NameSeed::NextChar()
{
    auto it = contexts.find(m_context);
    if (it == contexts.end())
        return kEndMark;
    const CountTable& counts = it->second;
    uint32_t total = counts[kTotalEntry];
    auto k = uint32_t(NameRandom().Float(kNameRandomStream) * float(total));
    if (k >= total && total > 0)
        k = total - 1;
    uint32_t sum = 0;
    for (int value = 0; value < 256; ++value)
    {
        sum += counts[size_t(value)];
        if (k < sum)
            return value;
    }
    return kEndMark;
}

// Reads the context left by the last BuildContext: true when a trained word ended there or the
// context is unknown.
bool NameSeed::CanEnd() const
{
    auto it = contexts.find(m_context);
    return it == contexts.end() || it->second[kEndMark] > 0;
}

// Redraws while the part equals nameSoFar, ignoring case, so that a pair does not double one word.
// At kMaxPickDepth a repeat is accepted, which ends the loop for a list of equal words. A single
// entry is returned without a draw, equal or not.
std::string NameSeed::PickPart(const std::vector<std::string>& list, const std::string& nameSoFar, int depth)
{
    if (list.empty())
        return std::string();
    if (list.size() == 1)
        return list[0];
    for (;;)
    {
        const std::string& candidate = list[size_t(DrawIndex(int(list.size())))];
        if (depth >= kMaxPickDepth || CompareNoCase(candidate, nameSoFar) != 0)
            return candidate;
        ++depth;
    }
}

// Tries a whole name, then a joined pair, then the letter chain. An unusable model leaves out
// empty and draws nothing.
void NameSeed::BuildName(std::string& out, float defaultEndChance)
{
    out.clear();
    if (!usable)
        return;
    Random& random = NameRandom();

    if (wholeChance > 0.0f && !whole.empty())
    {
        float draw = random.Float(kNameRandomStream);
        if (wholeChance > draw)
        {
            out = whole[size_t(random.Int(int(whole.size()), kNameRandomStream))];
            return;
        }
    }

    if (random.Chance(comboChance, kNameRandomStream))
    {
        const std::vector<std::string>* first = &prefix;
        const std::vector<std::string>* second = &suffix;
        // With both required lists filled, a coin decides which side is required and the other
        // side comes from its plain list.
        if (!requiredPrefix.empty() && !requiredSuffix.empty())
        {
            if (random.Chance(0.5f, kNameRandomStream))
                first = &requiredPrefix;
            else
                second = &requiredSuffix;
        }
        else if (!requiredPrefix.empty())
            first = &requiredPrefix;
        else if (!requiredSuffix.empty())
            second = &requiredSuffix;
        if (!first->empty())
            out = (*first)[size_t(random.Int(int(first->size()), kNameRandomStream))];
        out += PickPart(*second, out, 0);
        return;
    }

    // Unset lengths mean 3 and 8. An end drawn before the minimum is drawn again from the same
    // context, up to kMaxRetries times per name; after that the short name stands.
    int minimum = minLength < 1 ? 3 : minLength;
    int maximum = maxLength < 1 ? 8 : maxLength;
    float end = endChance > 0.0f ? endChance : defaultEndChance;
    int retries = 0;
    while (int(out.size()) < kMaxNameLength)
    {
        BuildContext(out, int(out.size()));
        int c = NextChar();
        if (c == kEndMark)
        {
            if (int(out.size()) >= minimum || retries >= kMaxRetries)
                return;
            ++retries;
            continue;
        }
        out += char(c);
        // The maximum is where stopping begins, not a hard limit. With 8 and an end chance of 0.5,
        // each letter from the eighth on takes one draw, and the name stops if it is below 0.5 and
        // CanEnd agrees. kMaxNameLength is the hard stop.
        if (int(out.size()) < maximum)
            continue;
        // The context is the one the character was drawn from.
        if (end > random.Float(kNameRandomStream) && CanEnd())
            return;
    }
}

std::string NameSeed::Generate(int seed)
{
    NameRandom().Seed(kNameRandomStream, uint32_t(seed));
    std::string out;
    BuildName(out, 0.5f);
    if (!out.empty())
        ToUpper(out, 0);
    return out;
}

// ---------------------------------------------------------------------------------------------
// NameGenerator

NameGenerator::NameGenerator() = default;
NameGenerator::~NameGenerator() = default;

void NameGenerator::Create()
{
    if (!g_nameGenerator)
        g_nameGenerator = new NameGenerator();
}

namespace
{
// Names one console command prints: ten screens of the console; more only floods the log.
constexpr int kMaxNamesPerCommand = 1000;

int CappedNameCount(int count)
{
    if (count <= kMaxNamesPerCommand)
        return count;
    LogPrint(FormatString("At most %d names are made at once\n", kMaxNamesPerCommand));
    return kMaxNamesPerCommand;
}

// A quit (SIGINT, SIGTERM, the window closed) stops a long command between two names.
bool QuitWaiting(int done)
{
    // Asks at 63, 127, 191 and so on, so a run of up to 63 names never polls the platform.
    return done % 64 == 63 && g_platformSystem && g_platformSystem->QuitRequested();
}
} // namespace

void NameGenerator::RegisterCommands()
{
    if (!g_commandSystem)
        return;
    g_commandSystem->AddCommand(
        [this](const CommandArguments& arguments)
        {
            if (arguments.empty())
                return;
            NameSeed* model = GetSeed(arguments[0]);
            int count = CappedNameCount(arguments.size() > 1 ? StringToInt(arguments[1]) : 1);
            for (int i = 0; i < count && !QuitWaiting(i); ++i)
            {
                // Taken from stream 0 because Generate reseeds the name stream: drawn from there,
                // each seed would follow from the one before.
                int seed = int(NameRandom().Next(0));
                LogPrint(FormatString("%s\n", model->Generate(seed).c_str()));
            }
        },
        "sI", "generateNames", "seedFile numNames", "Generates random names");
    g_commandSystem->AddCommand(
        [this](const CommandArguments& arguments)
        {
            std::string prefixName = arguments.size() > 0 ? arguments[0] : "prefix";
            std::string suffixName = arguments.size() > 1 ? arguments[1] : "suffix";
            int count = CappedNameCount(arguments.size() > 2 ? StringToInt(arguments[2]) : 1);
            LoadNameParts(prefixName, suffixName, false);
            for (int i = 0; i < count && !QuitWaiting(i); ++i)
                PrintMonsterName();
        },
        "SSI", "monsterNames", "prefixFile suffixFile numNames", "Generates random monster names");
}

// The models are held by pointer, so a returned address stays good while seeds grows. A file that
// failed to load still gives a model, whose names are empty.
NameSeed* NameGenerator::GetSeed(const std::string& seedFile)
{
    for (const std::unique_ptr<NameSeed>& model : seeds)
        if (CompareNoCase(model->name, seedFile) == 0)
            return model.get();
    seeds.push_back(std::make_unique<NameSeed>());
    NameSeed* model = seeds.back().get();
    model->Load(seedFile);
    return model;
}

void NameGenerator::Generate(std::string& out, const std::string& seedFile, int seed)
{
    out = GetSeed(seedFile)->Generate(seed);
}

void NameGenerator::LoadNameParts(const std::string& prefixName, const std::string& suffixName,
                                  bool useLanguage)
{
    if (prefixName == prefixFile && suffixName == suffixFile)
        return;
    prefixes.clear();
    suffixes.clear();
    prefixFile = prefixName;
    suffixFile = suffixName;
    LoadNameList(prefixFile, prefixes, useLanguage);
    LoadNameList(suffixFile, suffixes, useLanguage);
}

void NameGenerator::LoadNameList(const std::string& file, std::vector<std::string>& list, bool useLanguage)
{
    if (file.empty())
        return;
    std::string path = useLanguage ? FormatString("$$lang$$/Names/%s.txt", file.c_str())
                                   : FormatString("Names/%s.txt", file.c_str());
    // A language's lists follow the language, which may change: only the plain lists are kept.
    if (!useLanguage)
        if (auto read = m_readLists.find(path); read != m_readLists.end())
        {
            list.insert(list.end(), read->second.begin(), read->second.end());
            return;
        }
    std::vector<char> bytes;
    if (!ReadAsset(path, bytes))
    {
        PrintError(FormatString("Couldn't find seed file %s!\n", file.c_str()));
        return;
    }
    Tokenizer tokenizer;
    tokenizer.SetText8Bit(bytes.data(), int(bytes.size()));
    std::vector<std::string> words;
    std::string word;
    while (tokenizer.ReadToken(word, true))
    {
        ToLower(word);
        words.push_back(word);
    }
    list.insert(list.end(), words.begin(), words.end());
    // Moved only now, after the words were copied into list. A failed read is not kept, so a later
    // load tries the file again.
    if (!useLanguage)
        m_readLists.emplace(std::move(path), std::move(words));
}

void NameGenerator::GenerateWithSeed(std::string& out, const std::string& prefixName,
                                     const std::string& suffixName, int seed, bool useLanguage)
{
    Random& random = NameRandom();
    // Loading draws nothing, so the picks are the first draws after the seed. An empty list is
    // skipped without a draw; "iron" and "fang" become "Ironfang".
    random.Seed(kNameRandomStream, uint32_t(seed));
    LoadNameParts(prefixName, suffixName, useLanguage);
    out.clear();
    if (!prefixes.empty())
        out += prefixes[size_t(random.Int(int(prefixes.size()), kNameRandomStream))];
    if (!suffixes.empty())
        out += suffixes[size_t(random.Int(int(suffixes.size()), kNameRandomStream))];
    ToLower(out);
    ToUpper(out, 0);
}

// Uses the lists of the last LoadNameParts and draws from stream 0, which leaves the name stream
// as it was. Prints nothing unless both lists have words.
void NameGenerator::PrintMonsterName()
{
    if (prefixes.empty() || suffixes.empty())
        return;
    Random& random = NameRandom();
    const std::string& first = prefixes[size_t(random.Int(int(prefixes.size()), 0))];
    const std::string& second = suffixes[size_t(random.Int(int(suffixes.size()), 0))];
    LogPrint(FormatString("%s\n", (first + second).c_str()));
}
