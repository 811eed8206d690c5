// A projectile mirror's beam in the effects system, apart from the record reader so that the reader
// builds without the effects.
#pragma once

class EntityClient;

// Starts the entity's projectile beam while it is active, stops it once not.
void UpdateProjectileBeam(EntityClient& entity, bool active);
