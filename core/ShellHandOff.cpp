/*
 * Builds mail and web addresses as text and passes them to the platform's desktop opener. Mail
 * parts are percent-encoded before they are joined, so their own "&" or "?" can't be read as
 * separators. Without g_platformSystem, nothing is opened.
 */
#include "core/ShellHandOff.h"

#include "core/PlatformSystem.h"
#include "core/Strings.h"

#include <cerrno>

std::string PercentEncode(const std::string& text, bool keepAt)
{
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    // Unsigned, so bytes above 127 stay positive and the shift below gives an index from 0 to 15.
    for (unsigned char c : text)
    {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '.' || c == '_' || c == '~' || (keepAt && c == '@');
        if (plain)
            out += char(c);
        else
        {
            out += '%';
            // High half first: a space is 32, so 32 >> 4 = 2 and 32 & 15 = 0 give "%20".
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

std::string BuildMailtoAddress(const std::string& to, const std::string& subject, const std::string& body,
                               bool bodyThroughClipboard)
{
    // "@" stays readable in the recipient but becomes "%40" in subject and body.
    std::string address = "mailto:" + PercentEncode(to, true);
    if (!subject.empty() || !body.empty())
        address += "?";
    if (!subject.empty())
        address += "subject=" + PercentEncode(subject);
    if (!body.empty())
        address += "&body=" + PercentEncode(bodyThroughClipboard ? std::string(kEmailClipboardNotice) : body);
    return address;
}

std::string WebAddressWithScheme(const std::string& address)
{
    // substr stops at the end of a shorter text, so a short or empty address simply fails to
    // match.
    for (const char* scheme : {"http://", "https://"})
        if (CompareNoCase(address.substr(0, std::string(scheme).size()), scheme) == 0)
            return address;
    return "http://" + address;
}

bool IsOpenableAddress(const std::string& address)
{
    for (const char* scheme : {"mailto:", "http://", "https://"})
        if (CompareNoCase(address.substr(0, std::string(scheme).size()), scheme) == 0)
            return true;
    return false;
}

void ComposeEmail(const std::string& to, const std::string& subject, const std::string& body,
                  bool bodyThroughClipboard)
{
    if (!g_platformSystem)
        return;
    // Filled before the mail opens, so the text is ready to paste when the notice asks for it.
    if (bodyThroughClipboard && !body.empty())
        g_platformSystem->SetClipboardText(nullptr, body, true);
    // The retry below passes bodyThroughClipboard as true, which its own condition rules out, so
    // the recursion goes one level deep at most.
    const int result = g_platformSystem->OpenWithDesktop(BuildMailtoAddress(to, subject, body, bodyThroughClipboard));
    // A mail program that refuses a long address may still take the short one.
    if (result == EACCES && !bodyThroughClipboard)
        ComposeEmail(to, subject, body, true);
}

void OpenUrl(const std::string& address)
{
    if (!g_platformSystem || address.empty())
        return;
    g_platformSystem->MinimiseFullScreen();
    g_platformSystem->OpenWithDesktop(WebAddressWithScheme(address));
}
