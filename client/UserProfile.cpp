#include "client/UserProfile.h"

void UserProfile::Save() {}
