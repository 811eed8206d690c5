// The client's form of a status effect an entity carries: the shared effect bound to its entry, the
// shaders drawn on the victim, the icon's display flags and the time the server last reported.
#pragma once

#include "content/ResourceManager.h"
#include "core/SafeClass.h"
#include "gamedata/StatusEffectBase.h"

class EntityBase;

class StatusEffectClient : public StatusEffectBase
{
public:
    static constexpr int kVictimShaderKind = 5;

    StatusEffectClient();
    ~StatusEffectClient() override;

    // Stores the level; the entry is bound (and read) only when it is a new one. The client's own keys
    // are read every time.
    void SetDefinition(DatabaseEntry* entry, int level, EntityBase* target);
    float GetTime() const { return time; }
    // "Forever", unless "NotForeverOnPlayer" and it sits on a connected player's character.
    bool IsForever() const override;
    float GetTimeLeft() const override { return time; }

    SafePointer target;
    ResourceHandle victimShader;
    ResourceHandle victimShaderPlanet;
    bool VictimShaderOnChild = false;
    bool VictimShaderOnEquipment = false;
    bool FreezeAnim = false;
    bool PlayLostEffectSound = false;
    bool AlwaysPlayLostEffectSound = false;
    bool ShowHunger = false;
    bool HideIcon = false;
    bool HideIconUnlessSelected = false;
    bool AlwaysBlink = false;
    float time = 0.0f; // seconds, as the server reports them
    bool active = false; // the carrier's last record listed it
};

// The unlock criteria's comparison, kind 0 to 4: > >= = < <=; any other kind is false.
bool CompareValues(int value, int comparison, int threshold);
