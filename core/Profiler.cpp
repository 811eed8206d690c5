/*
 * Measures frames and sections by the difference of two timer readings and writes the results to
 * the log. BeginFrame decides whether the frame counts, and Begin, End and EndFrame do nothing
 * when it does not. Sections add up their time between those calls, and EndFrame closes the frame
 * by raising m_frameCount. That counter also dates the sections: comparing it with lastFrame tells
 * whether a section's time belongs to the current frame.
 */
#include "core/Profiler.h"

#include "core/LogSystem.h"
#include "core/Strings.h"
#include "core/TimerSystem.h"
#include "core/UserVarSystem.h"

Profiler* g_profiler = nullptr;

namespace
{
// Indexed by Profiler::Section, so the order must match the enum. A name left out at the end would
// be a null pointer, which std::string cannot take.
const char* const kSectionNames[Profiler::kSectionCount] = {
    "ClSt", "ClRn",  "ClEnd", "SrvSt", "SrvRn", "SrvEnd", "Rend",
    "Gm",   "User1", "User2", "User3", "User4", "User5",
};
} // namespace

Profiler::Profiler()
{
    for (int i = 0; i < kSectionCount; ++i)
        m_sections[i].name = kSectionNames[i];
}

void Profiler::RegisterVars()
{
    if (g_userVarSystem)
        m_profile = g_userVarSystem->FindOrCreate("profile", "0");
}

uint32_t Profiler::Now()
{
    return g_timerSystem ? g_timerSystem->GetMilliseconds() : 0;
}

uint32_t Profiler::Elapsed(uint32_t earlier, uint32_t later)
{
    if (g_timerSystem)
        return g_timerSystem->Elapsed(earlier, later);
    return later >= earlier ? later - earlier : 0;
}

int Profiler::Level() const
{
    return m_profile.IsValid(false) ? m_profile.GetInt() : 0;
}

void Profiler::BeginFrame()
{
    // Decided once per frame, so that a change of the variable midway cannot separate a Begin from
    // its End.
    m_profilingThisFrame = Level() > 0;
    if (!m_profilingThisFrame)
        return;
    m_everProfiled = true;
    m_frameStart = Now();
}

void Profiler::Begin(int section)
{
    if (!m_profilingThisFrame || section < 0 || section >= kSectionCount)
        return;
    SectionData& s = m_sections[section];
    s.start = Now();
    s.running = true;
    // The count rises only in EndFrame, so the first Begin of a frame finds an older lastFrame and
    // clears the sum. After an End in the same frame the two are equal and the next bracket adds
    // to it.
    if (s.lastFrame != int(m_frameCount))
        s.thisFrame = 0;
}

void Profiler::End(int section)
{
    if (!m_profilingThisFrame || section < 0 || section >= kSectionCount)
        return;
    SectionData& s = m_sections[section];
    s.end = Now();
    uint32_t d = Elapsed(s.start, s.end);
    s.thisFrame += d;
    s.total += d;
    if (s.thisFrame > s.highest)
        s.highest = s.thisFrame;
    s.lastFrame = int(m_frameCount);
    s.running = false;
}

void Profiler::EndFrame()
{
    if (!m_profilingThisFrame)
        return;
    m_frameEnd = Now();
    uint32_t t = Elapsed(m_frameStart, m_frameEnd);
    ++m_frameCount;
    m_totalFrameTime += t;
    m_lastFrameTime = t;

    int level = Level();
    if (level <= 1)
        return;
    LogPrint("Profiling Frame Data\n");
    // The average includes this frame.
    float average = float(m_totalFrameTime) / float(m_frameCount);
    std::string line;
    // This frame weighs in its own average, so a spike needs at least a fourth profiled frame.
    // After three frames of 10, one of 100 makes the average 32.5, and 100 exceeds 97.5.
    if (average > 0.0f && float(t) > 3.0f * average)
        line = "SPIKE";
    AppendFormat(line, "  Total - %d", int(t));
    for (int i = level == 2 ? kFirstListedAtLevel2 : 0; i < kSectionCount; ++i)
    {
        const SectionData& s = m_sections[i];
        // m_frameCount has already been raised, hence the + 1. A section that did not end in this
        // frame still holds an old thisFrame and is left out here.
        if (s.lastFrame + 1 == int(m_frameCount) && s.thisFrame != 0)
            AppendFormat(line, ", %s-%d", s.name.c_str(), int(s.thisFrame));
    }
    line += "\n";
    LogPrint(line);
}

void Profiler::PrintOverall()
{
    if (!m_everProfiled)
        return;
    LogPrint("Overall Profiling Data\n");
    const float frames = float(m_frameCount);
    LogPrint(
        FormatString("  Average Frame time - %.1f\n", frames > 0 ? double(m_totalFrameTime) / frames : 0.0));
    for (const SectionData& s : m_sections)
    {
        // Still -1 when the section never reached its End.
        if (s.lastFrame == -1)
            continue;
        // Divides by all profiled frames, including those in which the section did not run.
        LogPrint(FormatString("  %s average - %.1f\n", s.name.c_str(),
                              frames > 0 ? double(s.total) / frames : 0.0));
        LogPrint(FormatString("  %s highest - %d\n", s.name.c_str(), int(s.highest)));
    }
}
