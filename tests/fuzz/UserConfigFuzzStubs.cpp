// What the settings round-trip target needs beyond the file system: no key bindings and no
// commands. Only text is read and made.
#include "content/KeyBindings.h"
#include "core/CommandSystem.h"

KeyBindings* g_keyBindings = nullptr;
CommandSystem* g_commandSystem = nullptr;

void KeyBindings::ParseVirtualKeyLine(Tokenizer&) {}
void KeyBindings::Save(std::string&) const {}
void CommandSystem::AddCommand(CommandHandler, const std::string&, const std::string&, const std::string&,
                               const std::string&, bool, unsigned)
{
}
