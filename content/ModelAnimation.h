// One named animation of a model definition: a skeletal animation played from an "mda" file, or a
// sprite animation played from a sequence of textures; its playback modifiers and timed events.
#pragma once

#include "content/ResourceManager.h"

#include <string>
#include <vector>

class AnimationResource;
class Tokenizer;

enum AnimationEventKind
{
    kAnimationEventFrame = 0, // at the event's frame
    kAnimationEventEntry = 1,
    kAnimationEventExit = 2,
    kAnimationEventFirst = 3,
    kAnimationEventLast = 4,
    kAnimationEventEvery = 5,
};

// What the name and the parameters do belongs to the code that plays the animation.
struct AnimationEvent
{
    int kind = kAnimationEventFrame;
    int frame = -1; // -1 for every kind but kAnimationEventFrame
    std::string name;
    std::vector<std::string> parameters;
};

class ModelAnimation
{
public:
    static constexpr int kSkeletal = 1;
    static constexpr int kSprite = 0;
    // Frame numbers of sprite textures have at most four digits.
    static constexpr int kMaxSpriteFrames = 9999;
    // Only eight directions have names of their own; more would request the same textures again.
    static constexpr int kMaxSpriteDirections = 8;

    // Reads a skeletal entry (the rest of the name's line: file and modifiers, then the event
    // block). Always succeeds.
    bool ReadSkeletal(Tokenizer& t, const std::string& folder, const std::string& modelName);
    // Reads a sprite entry's block; false (the entry is dropped) without a base texture or frames.
    bool ReadSprite(Tokenizer& t, const std::string& modelName);

    // The animation file, none for a sprite or a file that is not an animation.
    AnimationResource* GetAnimationResource() const;
    // Skeletal: the animation file's frame count (0 when it is not an animation); sprite: its own.
    int GetFrameCount() const;
    // The anim move speed when set, else the distance the animation file moves per second; 0 when
    // that cannot be known (no file, no frames).
    float GetMoveSpeed() const;
    // frame count / fps, 0 when fps is not above 0.
    float GetPlayTime() const;
    // The fps that plays the animation in seconds; fps itself when seconds is not above 0.
    float GetSpeedForDuration(float seconds) const;
    // The next client event after index after that matches kind (0 frame events, 1 entry, 2 exit)
    // and, for frame events, frame value; -1 when there is none.
    int FindNextEvent(int after, int kind, int value) const;
    // The frame of the first server event named name: 0 for "first", the frame count for "last",
    // its own frame otherwise; 0 when there is none.
    int GetEventFrame(const std::string& name) const;
    // GetEventFrame in seconds at fps (the entry's own when fps is not above 0); 0 when neither is.
    float GetEventTime(const std::string& name, float fps) const;

    int m_kind = kSkeletal;
    std::string m_name;
    ResourceHandle m_animation;
    int m_frameCount = 0; // sprites only
    float m_fps = 20.0f;
    bool m_additive = false;
    bool m_matchMoveSpeed = false;
    bool m_matchAttackSpeed = false;
    bool m_matchSkillSpeed = false;
    bool m_matchRandomSpeed = false;
    float m_animMoveSpeed = 0.0f; // 0: computed from the animation file
    std::string m_baseTexture;
    int m_directions = 8; // sprites; below 1 counts as 1
    bool m_backwards = false;
    // Sprites: frame count x directions textures, direction after direction.
    std::vector<ResourceHandle> m_frameTextures;
    std::vector<AnimationEvent> m_clientEvents;
    std::vector<AnimationEvent> m_serverEvents;
    // The effect and sound files the client events name, held while the model is loaded.
    std::vector<ResourceHandle> m_preloaded;

private:
    void ReadEventBlock(Tokenizer& t, std::vector<AnimationEvent>& events, const std::string& modelName);
    void PreloadEventResources();
};

// Reads "{" across lines; when the next word is something else it is left unread, an error naming
// the file and line is logged and the result is false.
bool ExpectOpenBrace(Tokenizer& t, const std::string& fileName, const char* blockName);
// The 1-based line of the tokenizer's position.
int TokenizerLine(const Tokenizer& t);
