// Parsing the starter database copied many times over, each copy's entries and references renamed so
// that every "Base" lookup resolves inside its own copy: with name lookups that do not walk the entry
// list, ten times the entries should take about ten times as long.
#include "content/Database.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
std::string StarterText()
{
    // In the list file's order, the order the game reads them, so each base comes before its users.
    const std::string folder = std::string(LIFESTONE_SOURCE_DIR) + "/Assets/Database/";
    std::ifstream list(folder + "database.dbl");
    std::string text;
    std::string line;
    while (std::getline(list, line))
    {
        std::istringstream words(line);
        std::string file;
        words >> file;
        if (file.empty() || file.rfind("//", 0) == 0)
            continue;
        std::ifstream in(folder + file);
        std::stringstream content;
        content << in.rdbuf();
        text += content.str() + "\n";
    }
    return text;
}

// The text with every entry name and every name an entry refers to ("Base", "overrides", "addsTo")
// given the suffix.
std::string Renamed(const std::string& text, const std::string& suffix)
{
    std::istringstream in(text);
    std::string out;
    std::string line;
    while (std::getline(in, line))
    {
        bool nameLine = !line.empty() && line[0] != '\t' && line[0] != ' ' && line[0] != '{' &&
                        line[0] != '}' && line.rfind("//", 0) != 0;
        if (nameLine)
        {
            std::istringstream words(line);
            std::string name;
            std::string relation;
            std::string target;
            words >> name >> relation >> target;
            line = name + suffix;
            if (!relation.empty())
                line += " " + relation + " " + target + suffix;
        }
        else
        {
            size_t at = line.find_first_not_of(" \t");
            if (at != std::string::npos && line.compare(at, 5, "Base ") == 0)
                line += suffix;
        }
        out += line + "\n";
    }
    return out;
}

double ParseCopies(const std::vector<std::string>& copies, int count)
{
    Database database;
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < count; ++i)
        database.LoadText(i, "copy" + std::to_string(i) + ".gdb", 0, -1, copies[size_t(i)]);
    double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
    benchmark::DoNotOptimize(database.Entries().size());
    return ns;
}

// "ratio": the time of 1,000 copies over the time of 100.
void BM_DatabaseParseScaling(benchmark::State& state)
{
    const std::string starter = StarterText();
    std::vector<std::string> copies;
    for (int i = 0; i < 1000; ++i)
        copies.push_back(Renamed(starter, "_c" + std::to_string(i)));
    double small = 0.0;
    double large = 0.0;
    for (auto _ : state)
    {
        small += ParseCopies(copies, 100);
        large += ParseCopies(copies, 1000);
    }
    state.counters["ratio"] = small > 0.0 ? large / small : 0.0;
    state.counters["ms_1000"] = large / double(state.iterations()) / 1e6;
}
BENCHMARK(BM_DatabaseParseScaling)->Iterations(3)->Unit(benchmark::kMillisecond);
} // namespace
