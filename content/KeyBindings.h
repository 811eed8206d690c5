// Rebindable game actions ("virtual keys"): each is bound to one keyboard key or mouse button and,
// separately, to one joystick button. Defaults come from the first "VirtualKey" line of a name (in
// "default.cfg"), the player's choice from later lines (in "user.cfg"); every change is saved.
#pragma once

#include "core/Strings.h"

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class Tokenizer;

enum VirtualKeyKind
{
    kVirtualKeyKeyboard = 0,
    kVirtualKeyMouse = 1,
    kVirtualKeyJoystick = 2, // only ever a kind argument: joystick buttons are a separate binding
};

// Virtual key codes start above the 256 key codes so the two never collide.
constexpr int kVirtualKeyCodeBase = 256;

struct VirtualKey
{
    std::string name;
    std::string keyName; // the bound key or mouse button as shown and saved; empty when unbound
    int kind = kVirtualKeyKeyboard;
    int keyCode = -1; // a key code or a mouse button number, by kind
    std::string defaultKeyName;
    int defaultKeyCode = -1;
    int defaultKind = kVirtualKeyKeyboard;
    int joystickButton = -1;
};

class KeyBindings
{
public:
    static constexpr int kKeyCommandCount = 256; // one per key code
    // Unknown names in the player's file are named in the log up to this many; a file of thousands
    // would otherwise fill the log with them.
    static constexpr int kMaxDroppedKeyWarnings = 10;

    KeyBindings();

    // The rest of a "VirtualKey" configuration line: name, key name (usually quoted), joystick button.
    // Only the shipped defaults (definesKeys) make new virtual keys; a name the game does not know in
    // the player's file is dropped with a warning, so it is never saved back.
    void ParseVirtualKeyLine(Tokenizer& tokenizer, bool definesKeys = true);
    // Registers "resetVirtualKeys", then resolves the key names read so far.
    void RegisterCommands();
    void ResolveVirtualKeys();

    // The index of the virtual key (any case), or its virtual key code with asCode; -1 when none.
    int FindVirtualKey(std::string_view name, bool asCode = false) const;
    int GetVirtualKeyCode(int virtualKeyCode) const;
    int GetVirtualKeyKind(int virtualKeyCode) const;
    int GetVirtualKeyJoystickButton(int virtualKeyCode) const;
    std::string GetVirtualKeyName(int virtualKeyCode) const;
    void GetJoystickButtonName(int virtualKeyCode, std::string& out, bool shortForm) const;
    int VirtualKeyForJoystickButton(int button) const;
    bool VirtualKeyMatches(int virtualKeyCode, int code, int kind) const;

    // Binds and saves; false when no virtual key has the name, or when another one has the same
    // binding (both then keep it; the caller tells the player).
    bool BindVirtualKey(const std::string& name, int code, int kind);
    // "resetVirtualKeys": every binding back to its default; joystick buttons stay.
    void ResetToDefaults();
    void ClearJoystickButtons();
    // Appends the "VirtualKey" lines of "user.cfg".
    void Save(std::string& out) const;

    // A key press with a command line runs it as untrusted input; true when it did.
    bool ExecuteKeyCommand(int keyCode, bool down);
    void SetKeyCommand(int keyCode, const std::string& line);

    const std::vector<VirtualKey>& VirtualKeys() const { return m_virtualKeys; }
    // The record of a virtual key code, or null.
    const VirtualKey* Find(int virtualKeyCode) const;

private:
    VirtualKey* FindMutable(int virtualKeyCode);
    static void SaveUserConfig();

    std::string m_keyCommands[kKeyCommandCount];
    std::vector<VirtualKey> m_virtualKeys;
    // Lower-cased name to index in m_virtualKeys; found by a name in any case without a lowered copy.
    std::unordered_map<std::string, int, NoCaseHash, NoCaseEqual> m_indexByName;
    int m_droppedKeys = 0; // unknown names read from the player's file
};

extern KeyBindings* g_keyBindings;
