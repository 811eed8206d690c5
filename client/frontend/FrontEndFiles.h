// Files of the front end named after users and characters: one rule (MakeSafeFileName) makes every
// such path, and a name is taken when a file of that path exists in any letter case.
#pragma once

#include <string>

namespace front_end_files
{
// What MakeSafeFileName keeps of the name; empty when nothing is left.
std::string SafeNamePart(const std::string& name);
// A file of the writable user folder at that relative path exists, its name compared without case.
bool UserFileExistsNoCase(const std::string& relativePath);
// The file of the writable user folder at that path, its name matched without case; empty for none.
std::string FindUserFileNoCase(const std::string& relativePath);
// Removes that file (matched as above); a missing one is no error.
void RemoveUserFileNoCase(const std::string& relativePath);
// The user var's text; empty without the user var system.
std::string Var(const std::string& name);
// Sets the user var, making it when missing.
void SetVar(const std::string& name, const std::string& value);
} // namespace front_end_files
