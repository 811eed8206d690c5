// The starter models of Assets/, made by code: a skinned humanoid with the animations the game plays
// ("idle", "walk", "attack", "throwItem", "jump", "dying", "dead"), its tags, skin and textures;
// a sword for its hand tag; the simple shadow's texture; an eight-direction sprite model with its
// frame textures; the one-direction level-up effect, the hit effects and the loose item on the ground
// ("fall" and "idle"); and the door and gate, each with "closed", "open", "opening", "closing" and
// "breaking".
#pragma once

#include <string>
#include <vector>

struct StarterFile
{
    std::string path; // relative to the asset folder
    std::vector<char> bytes;
};

// Every file, in a fixed order; the same bytes on every run.
std::vector<StarterFile> MakeStarterModels();
// Writes them below assetFolder; false (after trying every file) when one could not be written.
bool WriteStarterModels(const std::string& assetFolder);
