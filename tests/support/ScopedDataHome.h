// A user folder of a test's own: XDG_DATA_HOME points at a fresh temporary folder for the scope, and
// the folder goes afterwards. Tests run side by side and each writes its log, settings and lock.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

class ScopedDataHome
{
public:
    // Made below the old XDG_DATA_HOME when one is set, else below TMPDIR or /tmp.
    ScopedDataHome()
    {
        const char* old = std::getenv("XDG_DATA_HOME");
        m_saved = old ? old : "";
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(old ? old : (tmp ? tmp : "/tmp")) + "/testhome-XXXXXX";
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        if (mkdtemp(buffer.data()))
            m_path = buffer.data();
        if (!m_path.empty())
            setenv("XDG_DATA_HOME", m_path.c_str(), 1);
    }
    ~ScopedDataHome()
    {
        std::error_code ignored;
        if (!m_path.empty())
            std::filesystem::remove_all(m_path, ignored);
        if (m_saved.empty())
            unsetenv("XDG_DATA_HOME");
        else
            setenv("XDG_DATA_HOME", m_saved.c_str(), 1);
    }
    ScopedDataHome(const ScopedDataHome&) = delete;
    ScopedDataHome& operator=(const ScopedDataHome&) = delete;

    // Empty when the folder could not be made.
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
    std::string m_saved;
};
