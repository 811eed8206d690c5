/*
 * Keeps a setting's text, integer and float in step: each setter fills all three from the value it
 * got, and AfterAssignment then saves and captures the default. UserVarRef forwards to a variable
 * only while the system is ready, and otherwise returns empty or zero values.
 */
#include "core/UserVar.h"

#include "core/LogSystem.h"
#include "core/Strings.h"
#include "core/UserVarSystem.h"
#include "core/math/Scalars.h"

#include <climits>
#include <cmath>
#include <cstdlib>

namespace
{
// Conversions that stay defined for values outside the target's range (a setting typed by hand).
float ToFloat(double value)
{
    // A NaN reads as 0 and anything beyond the float range becomes an infinity, so the cast below
    // only sees values within that range.
    if (std::isnan(value))
        return 0.0f;
    if (value > 3.4028234663852886e38)
        return HUGE_VALF;
    if (value < -3.4028234663852886e38)
        return -HUGE_VALF;
    return float(value);
}
void ComplainNotSetUp()
{
    PrintError("Trying to reference a userVar before it has been set up!\n");
}
} // namespace

void UserVar::AfterAssignment(bool allowSave)
{
    m_set = true;
    // The save writes the new text, so setters store their values before calling this.
    if (m_save && allowSave && g_userVarSystem)
        g_userVarSystem->SaveUserConfig();
    if (!m_defaultCaptured)
    {
        // The first assignment that gets this far becomes the default; later ones leave it alone.
        m_defaultText = m_text;
        m_defaultCaptured = true;
    }
}

void UserVar::SetString(const std::string& value, bool noSave)
{
    if (value == m_text)
        return;
    m_text = value;
    m_float = ToFloat(atof(value.c_str()));
    m_int = atoi(value.c_str());
    AfterAssignment(!noSave);
}

void UserVar::SetInt(int n)
{
    // An unset variable already holds 0 with an empty text, so SetInt(0) must still get through to
    // write "0".
    if (n == m_int && !m_text.empty())
        return;
    m_int = n;
    m_text = FormatString("%d", n);
    m_float = float(n);
    AfterAssignment(true);
}

void UserVar::SetFloat(float x)
{
    if (x == m_float && !m_text.empty())
        return;
    m_float = x;
    m_text = FormatString("%f", double(x));
    m_int = SaturateToInt(x);
    AfterAssignment(true);
}

bool UserVarRef::IsValid(bool complain) const
{
    if (m_var && g_userVarSystem && g_userVarSystem->IsReady())
        return true;
    if (complain)
        ComplainNotSetUp();
    return false;
}

std::string UserVarRef::GetString() const
{
    return IsValid() ? m_var->GetString() : std::string();
}
int UserVarRef::GetInt() const
{
    return IsValid() ? m_var->GetInt() : 0;
}
float UserVarRef::GetFloat() const
{
    return IsValid() ? m_var->GetFloat() : 0.0f;
}
bool UserVarRef::GetBool() const
{
    return IsValid() && m_var->GetBool();
}
std::string UserVarRef::GetName() const
{
    return IsValid() ? m_var->GetName() : std::string();
}

void UserVarRef::SetString(const std::string& value) const
{
    if (IsValid())
        m_var->SetString(value, false);
}
