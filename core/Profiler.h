// A light frame profiler in timer milliseconds: the frame time and a fixed set of named sections,
// switched by the user var "profile": 0 off; 1 measure, with an overall report at shutdown; 2 a
// line per frame without the client and server host sections; 3 or more, a line with all sections.
#pragma once

#include "core/UserVar.h"

#include <cstdint>
#include <string>

class Profiler
{
public:
    enum Section
    {
        kClientReceive, // "ClSt"
        kClientUpdate,  // "ClRn"
        kClientRender,  // "ClEnd"
        kServerStart,   // "SrvSt": time accumulation and packet receiving
        kServerUpdate,  // "SrvRn"
        kServerEnd,     // "SrvEnd": marked by the frame loop while a server game runs
        kRender,        // "Rend"
        kGame,          // "Gm": the game's ticks inside the server update
        kUser1,         // "User1" to "User5": free for temporary measurements
        kUser2,
        kUser3,
        kUser4,
        kUser5,
        kSectionCount,
    };
    static constexpr int kFirstListedAtLevel2 = kRender; // "profile" 2 leaves out the sections before it

    struct SectionData
    {
        std::string name;
        uint32_t start = 0;
        uint32_t end = 0;
        uint32_t thisFrame = 0; // accumulated in the current frame
        uint32_t total = 0;     // over all profiled frames
        uint32_t highest = 0;   // the highest thisFrame seen
        int lastFrame = -1;     // the frame count at its last end
        bool running = false;
    };

    Profiler();

    // Registers "profile" (default "0").
    void RegisterVars();

    // First and last in every frame. A change of "profile" takes effect at the next BeginFrame.
    void BeginFrame();
    void EndFrame();
    // Bracket a measured part; a section bracketed several times in a frame adds up.
    void Begin(int section);
    void End(int section);

    // The overall report at shutdown; nothing when profiling was never on.
    void PrintOverall();

    const SectionData& GetSection(int section) const { return m_sections[section]; }
    uint32_t FrameCount() const { return m_frameCount; }
    uint32_t LastFrameTime() const { return m_lastFrameTime; }
    uint32_t TotalFrameTime() const { return m_totalFrameTime; }
    bool IsProfilingThisFrame() const { return m_profilingThisFrame; }

private:
    static uint32_t Now();
    static uint32_t Elapsed(uint32_t earlier, uint32_t later);
    int Level() const;

    bool m_everProfiled = false;
    bool m_profilingThisFrame = false;
    UserVarRef m_profile;
    uint32_t m_frameStart = 0;
    uint32_t m_frameEnd = 0;
    uint32_t m_lastFrameTime = 0;
    uint32_t m_totalFrameTime = 0;
    uint32_t m_frameCount = 0;
    SectionData m_sections[kSectionCount];
};

extern Profiler* g_profiler;
