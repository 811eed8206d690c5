// Small helpers of the area editor's files: its display vars and the renderer's built-in slots it draws with.
#pragma once

#include "core/UserVar.h"

#include <string>

namespace editorvars
{
// Built-in texture slots: the white, shadow and empty-tile images of the game constants.
constexpr int kWhiteSlot = 0;
constexpr int kShadowSlot = 5;
constexpr int kEmptyTileSlot = 10;

// The editor's vars mirror editing state: they never rewrite the settings file.
inline void SetVar(const UserVarRef& var, const std::string& text)
{
    if (UserVar* v = var.Get())
        v->SetString(text, true);
}

inline std::string VarText(const UserVarRef& var)
{
    const UserVar* v = var.Get();
    return v ? v->GetString() : std::string();
}

inline int VarInt(const UserVarRef& var)
{
    const UserVar* v = var.Get();
    return v ? v->GetInt() : 0;
}

inline float VarFloat(const UserVarRef& var)
{
    const UserVar* v = var.Get();
    return v ? v->GetFloat() : 0.0f;
}

inline bool VarBool(const UserVarRef& var)
{
    return VarInt(var) != 0;
}
} // namespace editorvars
