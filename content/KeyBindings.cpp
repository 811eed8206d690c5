/*
 * Keeps the game's named actions together with the key, mouse button and joystick button bound to
 * each. ParseVirtualKeyLine stores names only; ResolveVirtualKeys later turns them into codes, and
 * until then a new record has key code -1. Callers address a record by a virtual key code, its
 * index in m_virtualKeys plus kVirtualKeyCodeBase, so records may be appended but not removed or
 * reordered. Binding, resetting and clearing change the records and then write the user
 * configuration.
 */
#include "content/KeyBindings.h"

#include "content/DefaultContentServices.h"
#include "content/Localization.h"
#include "core/CommandSystem.h"
#include "core/InputSystem.h"
#include "core/LogSystem.h"
#include "core/Strings.h"
#include "core/Tokenizer.h"
#include "core/UserVarSystem.h"

KeyBindings* g_keyBindings = nullptr;

namespace
{
int KeyCodeFromName(const std::string& name)
{
    return g_localization ? g_localization->KeyCodeFromName(name) : -1;
}

std::string KeyNameFromCode(int code)
{
    return g_localization ? g_localization->KeyNameFromCode(code) : std::string();
}

// A key name as a key (kind 0) or a mouse button (kind 1); code -1 when it is neither.
void ResolveName(const std::string& name, int& code, int& kind)
{
    // Keys are tried before mouse buttons, so a name known to both stands for the key.
    code = KeyCodeFromName(name);
    kind = kVirtualKeyKeyboard;
    if (code != -1)
        return;
    code = CompareNoCase(name, "LeftMouseButton") == 0 ? 0 : InputSystem::GetMouseButtonFromName(name);
    kind = kVirtualKeyMouse;
}

// Gives an empty string for a joystick kind and for a code without a name. BindVirtualKey relies
// on that to tell a joystick binding from one it can show and save by name.
std::string NameOfBinding(int code, int kind)
{
    if (kind == kVirtualKeyKeyboard)
        return KeyNameFromCode(code);
    if (kind == kVirtualKeyMouse)
    {
        const char* name = InputSystem::GetMouseButtonName(code);
        return name ? name : "";
    }
    return std::string();
}
} // namespace

KeyBindings::KeyBindings()
{
    InstallContentServices();
}

void KeyBindings::SaveUserConfig()
{
    if (g_userVarSystem)
        g_userVarSystem->SaveUserConfig();
}

// Later lines of a name overwrite the key name and joystick button but leave a default that is
// already set. After Jump "Space" 3 and then Jump "F" 5, the record holds F, button 5 and default
// Space. The codes follow only when ResolveVirtualKeys runs.
void KeyBindings::ParseVirtualKeyLine(Tokenizer& tokenizer, bool definesKeys)
{
    std::string name = tokenizer.ReadString(false);
    std::u16string wideKeyName = tokenizer.ReadWideString();
    int joystickButton = -1;
    if (!tokenizer.ReadInt(joystickButton, false))
        joystickButton = -1;
    if (name.empty())
        return;
    std::string keyName;
    WideToCodePage(keyName, wideKeyName);

    int index = FindVirtualKey(name);
    if (index < 0 && !definesKeys)
    {
        // Unknown names 1 to 10 get a line each, the 11th gets one closing line, and later ones
        // are only counted.
        ++m_droppedKeys;
        if (m_droppedKeys <= kMaxDroppedKeyWarnings)
            PrintWarning(FormatString("Unknown virtual key %s dropped from the settings\n", name.c_str()));
        else if (m_droppedKeys == kMaxDroppedKeyWarnings + 1)
            PrintWarning("Further unknown virtual keys are dropped from the settings without a line each\n");
        return;
    }
    if (index < 0)
    {
        VirtualKey key;
        key.name = name;
        m_virtualKeys.push_back(key);
        index = int(m_virtualKeys.size()) - 1;
        std::string lower = name;
        ToLower(lower);
        // The stored index must stay valid, as it also forms the virtual key code handed to
        // callers.
        m_indexByName.emplace(lower, index);
    }
    VirtualKey& key = m_virtualKeys[size_t(index)];
    key.keyName = keyName;
    if (key.defaultKeyName.empty())
        key.defaultKeyName = keyName;
    key.joystickButton = joystickButton;
}

void KeyBindings::RegisterCommands()
{
    if (g_commandSystem)
        g_commandSystem->AddCommand([this](const CommandArguments&) { ResetToDefaults(); }, "",
                                    "resetVirtualKeys", "", "Resets the virtual keys back to their defaults",
                                    false, 0);
    // The key names of the language must be loaded by now, because a name that cannot be resolved
    // is cleared.
    ResolveVirtualKeys();
}

void KeyBindings::ResolveVirtualKeys()
{
    for (VirtualKey& key : m_virtualKeys)
    {
        ResolveName(key.keyName, key.keyCode, key.kind);
        if (key.keyCode == -1)
        {
            // An unresolved name is dropped so that what is shown and saved agrees with the
            // unbound code -1.
            key.keyName.clear();
            key.kind = kVirtualKeyKeyboard;
        }
        // A default may name a mouse button too, so that resetting can restore it.
        key.defaultKeyCode = -1;
        key.defaultKind = kVirtualKeyKeyboard;
        if (!key.defaultKeyName.empty())
        {
            ResolveName(key.defaultKeyName, key.defaultKeyCode, key.defaultKind);
            if (key.defaultKeyCode == -1)
                key.defaultKind = kVirtualKeyKeyboard;
        }
    }
}

int KeyBindings::FindVirtualKey(std::string_view name, bool asCode) const
{
    auto found = m_indexByName.find(name); // a lookup by a literal name builds no string
    if (found == m_indexByName.end())
        return -1;
    return asCode ? kVirtualKeyCodeBase + found->second : found->second;
}

// Undoes the offset: with 10 records the codes 256 to 265 are valid and others give null. The
// pointer goes into m_virtualKeys, so it lasts only until ParseVirtualKeyLine adds a record.
const VirtualKey* KeyBindings::Find(int virtualKeyCode) const
{
    int index = virtualKeyCode - kVirtualKeyCodeBase;
    if (virtualKeyCode < kVirtualKeyCodeBase || index >= int(m_virtualKeys.size()))
        return nullptr;
    return &m_virtualKeys[size_t(index)];
}

VirtualKey* KeyBindings::FindMutable(int virtualKeyCode)
{
    return const_cast<VirtualKey*>(Find(virtualKeyCode));
}

int KeyBindings::GetVirtualKeyCode(int virtualKeyCode) const
{
    const VirtualKey* key = Find(virtualKeyCode);
    return key ? key->keyCode : -1;
}

int KeyBindings::GetVirtualKeyKind(int virtualKeyCode) const
{
    const VirtualKey* key = Find(virtualKeyCode);
    return key ? key->kind : kVirtualKeyKeyboard;
}

int KeyBindings::GetVirtualKeyJoystickButton(int virtualKeyCode) const
{
    const VirtualKey* key = Find(virtualKeyCode);
    return key ? key->joystickButton : -1;
}

std::string KeyBindings::GetVirtualKeyName(int virtualKeyCode) const
{
    const VirtualKey* key = Find(virtualKeyCode);
    return key ? key->keyName : std::string();
}

void KeyBindings::GetJoystickButtonName(int virtualKeyCode, std::string& out, bool shortForm) const
{
    out.clear();
    const VirtualKey* key = Find(virtualKeyCode);
    if (key && g_inputSystem)
        out = g_inputSystem->GetJoystickButtonName(key->joystickButton, shortForm);
}

int KeyBindings::VirtualKeyForJoystickButton(int button) const
{
    for (size_t i = 0; i < m_virtualKeys.size(); ++i)
        if (m_virtualKeys[i].joystickButton == button)
            return kVirtualKeyCodeBase + int(i);
    return -1;
}

bool KeyBindings::VirtualKeyMatches(int virtualKeyCode, int code, int kind) const
{
    const VirtualKey* key = Find(virtualKeyCode);
    if (!key)
        return false;
    if (kind == kVirtualKeyJoystick)
        return code == key->joystickButton;
    return code == key->keyCode && kind == key->kind;
}

// The binding is stored and saved first and only then compared with the others, so a false result
// can mean a shared binding that is already in effect. A key or mouse code without a name changes
// nothing, because the configuration stores names.
bool KeyBindings::BindVirtualKey(const std::string& name, int code, int kind)
{
    int index = FindVirtualKey(name);
    if (index < 0)
        return false;
    VirtualKey& key = m_virtualKeys[size_t(index)];
    std::string shown = NameOfBinding(code, kind);
    if (!shown.empty())
    {
        key.keyName = shown;
        key.kind = kind;
        key.keyCode = code;
        SaveUserConfig();
        // The press that made the binding must not also act. Mouse buttons have no key state here.
        if (kind == kVirtualKeyKeyboard && code < kKeyCodeCount && g_inputSystem)
            g_inputSystem->ClearKeyPressed(code);
    }
    else if (kind == kVirtualKeyJoystick)
    {
        key.joystickButton = code;
        SaveUserConfig();
    }

    for (size_t i = 0; i < m_virtualKeys.size(); ++i)
    {
        if (int(i) == index)
            continue;
        const VirtualKey& other = m_virtualKeys[i];
        // Only bindings of the same sort clash: key code 5 and joystick button 5 can belong to
        // different actions.
        bool same = kind == kVirtualKeyJoystick ? other.joystickButton == code
                                                : other.keyCode == code && other.kind == kind;
        if (same)
            return false;
    }
    return true;
}

void KeyBindings::ResetToDefaults()
{
    for (VirtualKey& key : m_virtualKeys)
    {
        // The kind counts too: mouse button 1 and key code 1 are different bindings.
        if (key.keyCode == key.defaultKeyCode && key.kind == key.defaultKind)
            continue;
        key.keyCode = key.defaultKeyCode;
        key.kind = key.defaultKind;
        // The name is rebuilt along with the code, since Save writes the name and not the code.
        key.keyName =
            key.defaultKeyCode == -1 ? std::string() : NameOfBinding(key.defaultKeyCode, key.defaultKind);
    }
    SaveUserConfig();
}

void KeyBindings::ClearJoystickButtons()
{
    for (VirtualKey& key : m_virtualKeys)
        key.joystickButton = -1;
    SaveUserConfig();
}

// Writes the same order that ParseVirtualKeyLine reads, such as VirtualKey Jump "Space" 3. The
// quotes keep the place of an empty key name, so the joystick number is not taken for it.
void KeyBindings::Save(std::string& out) const
{
    for (const VirtualKey& key : m_virtualKeys)
        AppendFormat(out, "VirtualKey %s \"%s\" %d\n", key.name.c_str(), key.keyName.c_str(),
                     key.joystickButton);
}

// A key with a command counts as handled even when no command system exists to run it.
bool KeyBindings::ExecuteKeyCommand(int keyCode, bool down)
{
    if (!down || keyCode < 0 || keyCode >= kKeyCommandCount || m_keyCommands[keyCode].empty())
        return false;
    if (g_commandSystem)
        g_commandSystem->Execute(m_keyCommands[keyCode], CommandSource::KeyBinding);
    return true;
}

// An empty line removes the command, since ExecuteKeyCommand passes over empty ones; codes out of
// range are ignored.
void KeyBindings::SetKeyCommand(int keyCode, const std::string& line)
{
    if (keyCode >= 0 && keyCode < kKeyCommandCount)
        m_keyCommands[keyCode] = line;
}
