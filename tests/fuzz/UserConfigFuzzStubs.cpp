// What the settings round-trip target needs beyond the settings themselves: no commands. Without
// content services there are no files and no key bindings; only text is read and made.
#include "core/CommandSystem.h"

CommandSystem* g_commandSystem = nullptr;

void CommandSystem::AddCommand(CommandHandler, const std::string&, const std::string&, const std::string&,
                               const std::string&, bool, unsigned)
{
}
