// Console commands that load what the game would load from the asset tree and the database, so that
// missing or broken files show in the log at once; three of them also test content rules.
#pragma once

#include "client/commands/ClientCommandTable.h"

#include <string>

class ResourceHandle;

// Gives the client's "test_check" commands their work; before the client registers its commands.
void InstallContentChecks();
void AddContentCheckHandlers(ClientCommandHandlers& handlers);

// Loads what one name needs; nothing for an empty name.
void CheckTextureName(const std::string& name);
void CheckShaderTextures(const ResourceHandle& shader);
void CheckSkin(const std::string& name);
void CheckModel(const std::string& name);
// Only names with an extension are loaded (a sound or effect named without one is left alone).
void CheckSound(const std::string& name);
void CheckEffect(const std::string& name);
void CheckFile(const std::string& name);

void CheckEffects();
void CheckTextures();
void CheckItems();
void CheckStatusEffects();
void CheckMonsters();
void CheckProjectiles();
void CheckModels();
// Entries startIndex to endIndex (a negative start counts as 0; an end past the last is the last).
void CheckDatabase(int startIndex, int endIndex);
void CheckAreas();
// Each block's walkable cells must form one region.
void CheckAreaCollision();
// Each Area entry's model changes must keep the collision grid.
void CheckLevelModelChanges();
void CheckAll();
