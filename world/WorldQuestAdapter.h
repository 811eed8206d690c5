// The world's answers to what quests ask of it (gamedata/QuestWorld.h). A world installs one for
// itself while it exists; the last world made answers.
#pragma once

class World;

// Makes g_questWorld answer for the world.
void InstallWorldQuestAdapter(World* world);
// Clears g_questWorld when it answers for the world.
void RemoveWorldQuestAdapter(const World* world);
