// One fuzz input read as a configuration file, every setting it gave saved as "user.cfg" text, and
// that text read again: it must read cleanly and give every setting the same value. Shared by the
// libFuzzer target and a random-input test of the sanitizer build. Any broken expectation aborts.
#pragma once

#include "core/UserVarSystem.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace fuzz
{
inline void CheckConfig(bool condition, const char* what, const std::string& detail)
{
    if (!condition)
    {
        fprintf(stderr, "fuzz check failed: %s (%s)\n", what, detail.c_str());
        abort();
    }
}

inline void RunUserConfigOne(const uint8_t* data, size_t size)
{
    UserVarSystem* saved = g_userVarSystem;
    UserVarSystem first;
    g_userVarSystem = &first;
    first.ParseText(data, static_cast<int>(size), false);
    std::vector<UserVar*> vars;
    first.FindWithPrefix("", vars);
    for (UserVar* var : vars)
    {
        var->SetSave(true);
    }
    const std::string text = first.UserConfigText();

    UserVarSystem second;
    g_userVarSystem = &second;
    std::string problem;
    CheckConfig(second.ParseText(text.data(), static_cast<int>(text.size()), false, &problem),
                "saved text reads cleanly", problem);
    CheckConfig(second.VarCount() == first.VarCount(), "same settings", text);
    for (UserVar* var : vars)
    {
        UserVar* again = second.Find(var->GetName());
        CheckConfig(again != nullptr, "setting read back", var->GetName());
        CheckConfig(again->GetString() == var->GetString(), "value read back equal", var->GetName());
    }
    g_userVarSystem = saved;
}
} // namespace fuzz
