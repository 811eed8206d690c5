// A hazard attached to a world object by its definition ("Hazard" values). The owner tells it of its
// ticks, damage, death and deletion; what a hazard does then comes with the hazard system.
#pragma once

class DatabaseEntry;
class Entity;

class Hazard
{
public:
    explicit Hazard(DatabaseEntry* definition) : m_definition(definition) {}
    virtual ~Hazard() = default;

    virtual void Update(Entity& owner, float elapsed);
    virtual void OnOwnerDamaged(Entity& owner, Entity* attacker, int amount, int kind);
    virtual void OnOwnerDied(Entity& owner, Entity* attacker);
    virtual void OnOwnerDeleted(Entity& owner);

    DatabaseEntry* Definition() const { return m_definition; }
    // The owner counts as a damage source of this DamageType and strength ("SourceType", "SourceStrength").
    virtual int GetSourceType() const;
    virtual float GetSourceStrength() const;
    // Whether the hazard is doing something now; its behaviours come with the hazard system.
    virtual bool IsActive() const { return false; }

private:
    DatabaseEntry* m_definition; // not owned; none for an unknown name
};
