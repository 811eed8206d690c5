// The quest's monsters, NPCs and objects in the world, made when it is new and again after a load.
#include "server/quests/Quest.h"

void Quest::CreateWorldObjects(bool restoring, Quest* parent)
{
    (void)restoring;
    (void)parent;
}
