// The front end's commands, lists and checks: users, characters, the new character and the new world.
#pragma once

#include "client/commands/ClientCommandTable.h"
#include "core/CommandSystem.h"

#include <string>
#include <vector>

class DatabaseEntry;

void AddUserHandlers(ClientCommandHandlers& handlers);

namespace front_end
{
// Commands by topic, and the lists and checks, registered before the client's placeholders.
void AddCharacterHandlers(ClientCommandHandlers& handlers);
void AddNewCharacterHandlers(ClientCommandHandlers& handlers);
void AddWorldHandlers(ClientCommandHandlers& handlers);
void RegisterCharacterLists();
void RegisterNewCharacterChecks();
void RegisterWorldLists();
// All of the above.
void AddFrontEndHandlers(ClientCommandHandlers& handlers);
void RegisterFrontEndListsAndChecks();

void DeleteCharacter();

// The new character's choice: the class and preview vars of the class (without gender) and gender.
void UpdateNewCharacter(const std::string& className, const std::string& gender);
// The class list's row (a played class, base and gender joined) or a base class with the chosen gender.
void UpdateNewCharacterClass(const std::string& name);
// A skill of the trees (empty places skipped) grants the requirement (compared without case).
bool TreesHaveItemRequirement(const std::vector<const DatabaseEntry*>& trees, const std::string& requirement);
void PickRandomHybrid();
void RotateUseSlots(int start, int end);
// The checks: false sets "LastError".
bool VerifyCharName();
bool VerifyClass();

// The world lists: official and non-official entries as allowed, and with the unlock filter only
// those that need no unlock or that the current profile holds.
void ListAdventureNames(std::vector<ListProviderEntry>& list, bool officialAllowed, bool nonOfficialAllowed,
                        bool unlockFilter);
void ListClassNames(std::vector<ListProviderEntry>& list, bool officialAllowed, bool nonOfficialAllowed,
                    bool specialAllowed, bool unlockFilter);
void SelectBestAdventure(const std::string& worldUserVar, const std::string& unlockText,
                         const std::string& defaultValue);
// The "NewWorld" line of the world form, its text arguments quoted where they need it.
std::string BuildNewWorldLine();
// The form's world ("WorldName"; empty, the one of "WorldShapeName" as the start names it) is one of
// the worlds a game can be made from; false sets "LastError" to the text naming it.
bool VerifyWorldName();
void StartNewWorld();
void ChoosePersistentWorldDefault();
void ChooseWorldDifficultyLevelDefault();
} // namespace front_end
