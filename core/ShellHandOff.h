// Work handed to the user's own programs: a new e-mail in the mail program, a web page in the browser.
// The desktop's opener gets one address and no shell ever reads it; only "mailto:", "http://" and
// "https://" addresses are handed on.
#pragma once

#include <string>

// Stands in the mail for a body that went through the clipboard.
// clang-format off
inline constexpr const char* kEmailClipboardNotice = "The message body was too big, so I had to use the copy and paste method.  Please hit ctrl-V to paste the message into the email.";
// clang-format on

// Every byte but letters, digits and "-._~" (and "@" when keepAt) as "%xx".
std::string PercentEncode(const std::string& text, bool keepAt = false);
// "mailto:" + to, then "?subject=..." and "&body=..." for those not empty, each percent-encoded; with
// bodyThroughClipboard the body is the clipboard notice.
std::string BuildMailtoAddress(const std::string& to, const std::string& subject, const std::string& body,
                               bool bodyThroughClipboard);
// "http://" in front unless the text already starts with "http://" or "https://" (any case).
std::string WebAddressWithScheme(const std::string& address);
// The address starts with one of the schemes the opener may be given.
bool IsOpenableAddress(const std::string& address);

// Opens a new mail; with bodyThroughClipboard the body goes to the clipboard as HTML first. A mail the
// desktop refuses is tried once more through the clipboard.
void ComposeEmail(const std::string& to, const std::string& subject, const std::string& body,
                  bool bodyThroughClipboard);
// Opens the page in the browser (the address without its scheme, "http://" is put in front); a
// full-screen game is minimised first.
void OpenUrl(const std::string& address);
