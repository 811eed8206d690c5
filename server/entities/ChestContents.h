// The plain chest contents the server starts with (ChestContents.cpp).
#pragma once

// Fills the unset chest content hooks with the plain contents.
void InstallChestContents();
