// A user var: a named setting holding a text with its integer and floating-point readings.
// Saved user vars rewrite "user.cfg" when they change.
#pragma once

#include <string>

class UserVar
{
public:
    explicit UserVar(const std::string& name) : m_name(name) {}

    // Nothing happens when the value equals the current text. noSave keeps "user.cfg" unwritten.
    void SetString(const std::string& value, bool noSave = false);
    void SetInt(int n);
    void SetFloat(float x);

    const std::string& GetString() const { return m_text; }
    int GetInt() const { return m_int; }
    float GetFloat() const { return m_float; }
    bool GetBool() const { return m_int != 0; }
    const std::string& GetName() const { return m_name; }
    const std::string& GetDefault() const { return m_defaultText; }
    bool IsSet() const { return m_set; }

    bool IsSaved() const { return m_save; }
    void SetSave(bool save) { m_save = save; }
    bool NeedsVideoRestart() const { return m_videoRestart; }
    void SetVideoRestart(bool videoRestart) { m_videoRestart = videoRestart; }

private:
    void AfterAssignment(bool allowSave);

    std::string m_text;
    float m_float = 0.0f;
    int m_int = 0;
    bool m_defaultCaptured = false;
    std::string m_defaultText;
    bool m_set = false;
    bool m_save = false;
    bool m_videoRestart = false;
    std::string m_name;
};

// A reference to one user var, kept by systems that read it often. It reads as not valid while it
// is empty or before the user var system is ready.
class UserVarRef
{
public:
    UserVarRef() = default;
    explicit UserVarRef(UserVar* var) : m_var(var) {}
    UserVarRef& operator=(UserVar* var)
    {
        m_var = var;
        return *this;
    }

    // With complain, an invalid reference prints an error line.
    bool IsValid(bool complain = true) const;
    bool IsEmpty() const { return m_var == nullptr; }
    UserVar* Get() const { return m_var; }

    std::string GetString() const;
    int GetInt() const;
    float GetFloat() const;
    bool GetBool() const;
    std::string GetName() const;
    void SetString(const std::string& value) const;

private:
    UserVar* m_var = nullptr;
};
