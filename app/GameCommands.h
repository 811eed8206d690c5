// The top-level game commands ("quit", "start", "resumeGame", "saveAndExit", ...) and the operations
// beside them: saving everything, returning to the menus and the background game behind the main menu.
#pragma once

#include "app/GameServices.h"

#include <string>

// Saves the client side and the server's world (never the background game's) when saved games are used.
// onExit: the save of leaving the game, which also logs the character's sheet.
// False when the exit save of the character failed.
bool SaveGame(bool onExit = false);
// Starts the background game behind the main menu on the world definition "WorldOpeningScreen".
void StartFakeGame();
// Ends any running game and shows the start menus.
void ReturnToMenus();
// What a client's disconnect ends besides its own session: the server host's and the world.
void EndServerSession();
// True when a world definition of that name (any case) exists, official or not, unlocked or not.
bool WorldDefinitionExists(const std::string& name);
// Registers the eleven top-level commands.
void RegisterTopLevelCommands();

// The command handlers, by their names.
void CmdQuit();
void CmdStart(const std::string& startWhat, const std::string& loadedCharacter,
              const std::string& multiplayer);
void CmdStartFakeGame();
void CmdStopFakeGame();
void CmdResumeGame();
void CmdSaveAndExit();
void CmdStartServer();
void CmdStartInternetServer();
void CmdDisconnect();
void CmdLeaveGame();
void CmdTryAutoStart();
