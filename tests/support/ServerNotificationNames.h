// The game's commands a remote server may send (the server-notification mark), as the game defines
// them; the engine client adds its own "hnd".
#pragma once

#include <set>
#include <string>

inline const std::set<std::string>& GameServerNotificationNames()
{
    static const std::set<std::string> names = {
        "msg",          "dmg",           "kill",          "death",         "timer",          "warp",
        "warpDir",      "usedSkill",     "usedItem",      "itemReuseTime", "installItem",    "itemTimer",
        "enemySearch",  "npcChat",       "shake",         "dipRes",        "diplomacyStatement", "RelationCauses",
        "PlanetStatus", "wonGameText",   "unlock",        "offerToPlayer", "offerExpired",   "updateTrade"};
    return names;
}
