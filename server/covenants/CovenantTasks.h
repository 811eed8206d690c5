#pragma once

// The covenant tasks of a member sent off on an errand of its own: scouting (1), colonizing (2) and
// the ships' errands (food, minerals, goods, cruise, diplomat: 5 to 9). The rules over tasks (who
// stays awake, who strolls, who is on duty) each add their own to these.
inline bool IsErrandTask(int task)
{
    return task == 1 || task == 2 || (task >= 5 && task <= 9);
}
