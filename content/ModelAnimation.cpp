/*
 * Turns one animation entry of a model definition into file requests and event lists, then answers
 * timing questions about it. ReadSkeletal or ReadSprite runs first and sets the kind, which
 * decides whether the frame count comes from the animation file or from the entry itself. Move
 * speed, play time and event times are worked out on each call from that count and the fps, so
 * nothing has to be refreshed when either changes. ExpectOpenBrace and TokenizerLine also serve
 * the model parser.
 */
#include "content/ModelAnimation.h"

#include "content/AnimationResource.h"
#include "content/FileSystem.h"
#include "core/LogSystem.h"
#include "core/Strings.h"
#include "core/Tokenizer.h"

#include <cstdlib>

namespace
{
// Without a resource manager the handle stays as it was: the entry is still read, but has no file.
void Request(const std::string& name, ResourceHandle& handle)
{
    if (g_resourceManager)
        g_resourceManager->Request(name, handle, 0, nullptr);
}

int EventKindFromWord(const std::string& word)
{
    static const char* const kWords[] = {"entry", "exit", "first", "last", "every"};
    // The words stand in the order of the enum, so the index is added to the first kind: "last" is
    // index 3 and gives 1 + 3 = 4, kAnimationEventLast.
    for (int i = 0; i < 5; ++i)
        if (CompareNoCase(word, kWords[i]) == 0)
            return kAnimationEventEntry + i;
    return kAnimationEventFrame;
}

const char* DirectionPart(int direction)
{
    static const char* const kParts[] = {"_u_", "_ur_", "_r_", "_dr_", "_d_", "_dl_", "_l_", "_ul_"};
    return direction >= 0 && direction < 8 ? kParts[direction] : "";
}

int FrameDigits(int frames)
{
    // The count sets the width for the whole sequence: 9 frames use one digit, 10 use two, so
    // frame 1 becomes "1" or "01".
    if (frames < 10)
        return 1;
    if (frames < 100)
        return 2;
    if (frames < 1000)
        return 3;
    return 4;
}
} // namespace

int TokenizerLine(const Tokenizer& t)
{
    int line = 1;
    // Wide text takes two bytes per character; stepping by one would test half characters.
    const int step = t.wide ? 2 : 1;
    for (const unsigned char* p = t.start; p && p < t.cursor; p += step)
        if (t.CharAt(p) == '\n')
            ++line;
    return line;
}

bool ExpectOpenBrace(Tokenizer& t, const std::string& fileName, const char* blockName)
{
    // The copy remembers the position, so a wrong word can be given back to the caller and the
    // error names the line before it.
    Tokenizer before = t;
    std::string word;
    if (t.ReadToken(word, true) && word == "{")
        return true;
    t = before;
    PrintError(
        FormatString("%s line %d: \"{\" expected after %s\n", fileName.c_str(), TokenizerLine(t), blockName));
    return false;
}

bool ModelAnimation::ReadSkeletal(Tokenizer& t, const std::string& folder, const std::string& modelName)
{
    m_kind = kSkeletal;
    std::string file = t.ReadString(false);
    if (!file.empty())
    {
        EnsureExtension(file, "mda");
        Request(folder + file, m_animation);
    }

    std::string word;
    // Modifiers run to the end of the line and unknown words are skipped. A "{" on this line would
    // be skipped too, so the event block has to open on a later line.
    while (t.ReadToken(word, false) && !word.empty())
    {
        if (CompareNoCase(word, "matchMoveSpeed") == 0)
            m_matchMoveSpeed = true;
        else if (CompareNoCase(word, "matchAttackSpeed") == 0)
            m_matchAttackSpeed = true;
        else if (CompareNoCase(word, "matchSkillSpeed") == 0)
            m_matchSkillSpeed = true;
        else if (CompareNoCase(word, "matchRandomSpeed") == 0)
            m_matchRandomSpeed = true;
        else if (CompareNoCase(word, "fps") == 0)
            m_fps = t.ReadFloatOrZero(false);
        else if (CompareNoCase(word, "animMoveSpeed") == 0)
            m_animMoveSpeed = t.ReadFloatOrZero(false);
        else if (CompareNoCase(word, "backwards") == 0)
            m_backwards = true;
    }

    if (ExpectOpenBrace(t, modelName, FormatString("animation %s", m_name.c_str()).c_str()))
    {
        while (t.ReadToken(word, true) && word != "}")
        {
            if (CompareNoCase(word, "client") == 0)
                ReadEventBlock(t, m_clientEvents, modelName);
            else if (CompareNoCase(word, "server") == 0)
                ReadEventBlock(t, m_serverEvents, modelName);
        }
    }
    // Runs after the block is read because it walks the finished client event list.
    PreloadEventResources();
    return true;
}

void ModelAnimation::ReadEventBlock(Tokenizer& t, std::vector<AnimationEvent>& events,
                                    const std::string& modelName)
{
    if (!ExpectOpenBrace(t, modelName, "client or server"))
        return;
    std::string word;
    while (t.ReadToken(word, true) && word != "}")
    {
        AnimationEvent event;
        event.kind = EventKindFromWord(word);
        // A word that is no number gives frame 0, as atoi does.
        event.frame = event.kind == kAnimationEventFrame ? atoi(word.c_str()) : -1;
        event.name = t.ReadString(false);
        std::string parameter;
        // The parameters are whatever is left on the event's line, so a "}" there would become a
        // parameter; the closing brace needs its own line.
        while (t.ReadToken(parameter, false))
            event.parameters.push_back(parameter);
        events.push_back(std::move(event));
    }
}

void ModelAnimation::PreloadEventResources()
{
    // Server events are not searched: their parameters request no files.
    for (const AnimationEvent& event : m_clientEvents)
        for (const std::string& parameter : event.parameters)
        {
            const char* folder = nullptr;
            if (HasExtension(parameter, "eff") || HasExtension(parameter, "bem") ||
                HasExtension(parameter, "swp"))
                folder = "Effects";
            else if (HasExtension(parameter, "wav") || HasExtension(parameter, "snd") ||
                     HasExtension(parameter, "ogg"))
                folder = "Sounds";
            if (!folder)
                continue;
            const std::string path = FileSystem::MakeAssetPath(folder, parameter);
            // Several events may name the same file; the path is compared without case so that one
            // handle is held for it.
            bool held = false;
            for (const ResourceHandle& handle : m_preloaded)
                held = held || CompareNoCase(handle.GetName(), path) == 0;
            if (held)
                continue;
            ResourceHandle handle;
            Request(path, handle);
            if (handle.IsValid())
                m_preloaded.push_back(std::move(handle));
        }
}

bool ModelAnimation::ReadSprite(Tokenizer& t, const std::string& modelName)
{
    m_kind = kSprite;
    if (!ExpectOpenBrace(t, modelName, FormatString("sprite animation %s", m_name.c_str()).c_str()))
        return false;
    std::string key;
    while (t.ReadToken(key, true) && key != "}")
    {
        // These keys are matched with their exact case, unlike the modifiers of a skeletal entry.
        if (key == "baseTexture")
            m_baseTexture = t.ReadString(false);
        else if (key == "frames")
            m_frameCount = t.ReadIntOrZero(false);
        else if (key == "fps")
            m_fps = t.ReadFloatOrZero(false);
        else if (key == "directions")
            m_directions = t.ReadIntOrZero(false);
        else if (key == "additive")
            m_additive = true;
    }
    if (m_baseTexture.empty() || m_frameCount < 1)
        return false;
    if (m_directions < 1)
        m_directions = 1;
    // Checked before the resize below, which would otherwise allocate whatever product the file
    // asks for.
    if (m_frameCount > kMaxSpriteFrames || m_directions > kMaxSpriteDirections)
    {
        PrintError(
            FormatString("%s: sprite animation %s has %d frames in %d directions; at most %d frames in %d "
                         "directions are possible\n",
                         modelName.c_str(), m_name.c_str(), m_frameCount, m_directions, kMaxSpriteFrames,
                         kMaxSpriteDirections));
        return false;
    }

    std::string prefix = m_baseTexture;
    RemoveExtension(prefix);
    prefix = "Textures/" + prefix;
    m_frameTextures.resize(size_t(m_directions) * size_t(m_frameCount));
    const int digits = FrameDigits(m_frameCount);
    for (int d = 0; d < m_directions; ++d)
    {
        const char* part = m_directions <= 1 ? "" : DirectionPart(d);
        for (int f = 0; f < m_frameCount; ++f)
        {
            // File numbers start at 1 while f starts at 0. With 12 frames in 8 directions,
            // direction 2 and f = 0 give the base name plus "_r_01.tga", stored at index 0 + 2 *
            // 12 = 24. A single direction has no direction part in its name.
            const std::string name = FormatString("%s%s%0*d.tga", prefix.c_str(), part, digits, f + 1);
            Request(name, m_frameTextures[size_t(f + d * m_frameCount)]);
        }
    }
    return true;
}

AnimationResource* ModelAnimation::GetAnimationResource() const
{
    if (m_kind != kSkeletal || !m_animation.IsValid())
        return nullptr;
    // The cast gives null when the named file loaded as some other kind of resource.
    return dynamic_cast<AnimationResource*>(m_animation.Get());
}

int ModelAnimation::GetFrameCount() const
{
    if (m_kind != kSkeletal)
        return m_frameCount;
    const AnimationResource* animation = GetAnimationResource();
    return animation ? animation->GetFrameCount() : 0;
}

float ModelAnimation::GetMoveSpeed() const
{
    // A speed set in the entry wins over the file, and also works while no file is there.
    if (m_animMoveSpeed > 0.0f)
        return m_animMoveSpeed;
    const AnimationResource* animation = GetAnimationResource();
    // No frames would divide by zero: a missing animation does not move.
    if (!animation || animation->GetFrameCount() <= 0)
        return 0.0f;
    float distance = 0.0f;
    for (int f = 0; f < animation->GetFrameCount(); ++f)
        distance += animation->GetMotion(f)->values[0];
    // The summed distance divided by the play time: 40 frames at 20 fps last 2 seconds, so a
    // distance of 3 gives 20 / 40 * 3 = 1.5 per second.
    return m_fps / float(animation->GetFrameCount()) * distance;
}

float ModelAnimation::GetPlayTime() const
{
    return m_fps > 0.0f ? float(GetFrameCount()) / m_fps : 0.0f;
}

float ModelAnimation::GetSpeedForDuration(float seconds) const
{
    // 30 frames in 1.5 seconds need 20 fps.
    return seconds > 0.0f ? float(GetFrameCount()) / seconds : m_fps;
}

int ModelAnimation::FindNextEvent(int after, int kind, int value) const
{
    const int count = int(m_clientEvents.size());
    // Passing the last result back as after walks through all matches; -1 starts at the first
    // event.
    for (int i = after < -1 ? 0 : after + 1; i < count; ++i)
    {
        const AnimationEvent& event = m_clientEvents[size_t(i)];
        bool matches = false;
        if (kind == kAnimationEventFrame)
        {
            switch (event.kind)
            {
            case kAnimationEventEvery:
                matches = true;
                break;
            case kAnimationEventFirst:
                matches = value == 0;
                break;
            case kAnimationEventLast:
                // Frames count from 0, so the last of 30 frames is value 29. For a skeletal entry
                // this asks the animation file each time.
                matches = GetFrameCount() == value + 1;
                break;
            default:
                matches = event.frame == value;
                break;
            }
        }
        else if (kind == kAnimationEventEntry || kind == kAnimationEventExit)
            matches = event.kind == kind;
        if (matches)
            return i;
    }
    return -1;
}

int ModelAnimation::GetEventFrame(const std::string& name) const
{
    for (const AnimationEvent& event : m_serverEvents)
    {
        // The first event of that name decides; later ones with the same name are not reached.
        if (CompareNoCase(event.name, name) != 0)
            continue;
        if (event.kind == kAnimationEventFirst)
            return 0;
        if (event.kind == kAnimationEventLast)
            return GetFrameCount();
        return event.frame;
    }
    return 0;
}

float ModelAnimation::GetEventTime(const std::string& name, float fps) const
{
    // With an event at frame 10, an fps of 20 gives 0.5 seconds.
    const float rate = fps > 0.0f ? fps : m_fps;
    return rate > 0.0f ? float(GetEventFrame(name)) / rate : 0.0f;
}
