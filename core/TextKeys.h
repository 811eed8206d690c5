// Text keys: "$$Key$$" names a translated text, "~<a@@b@@>~" its parameters. Building them is plain
// string work, so code below the localisation (input names, formulas) can make keys it translates later.
#pragma once

#include <string>

// Text key markers.
inline constexpr const char* kTextKeyMarker = "$$";
inline constexpr const char* kParamsOpen = "~<";
inline constexpr const char* kParamsClose = ">~";
inline constexpr const char* kParamSeparator = "@@";
inline constexpr const char* kParamNumberMarker = "##";
constexpr int kMaxTextParams = 1023; // longest formatted parameter group, in characters

// Text key builders (8-bit).
std::string MakeParamFormat(const std::string& format);
void MakeTextParams(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));
void MakeTextKey(std::string& out, const std::string& key, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
void MakeTextKey2(std::string& out, const std::string& first, const std::string& second);
// MakeTextKey as an expression: LIFESTONE_TEXT_KEY("Key", "%d", n) is the key with its parameters.
#define LIFESTONE_TEXT_KEY(...)                                                                              \
    (                                                                                                        \
        [&]                                                                                                  \
        {                                                                                                    \
            std::string key_;                                                                                \
            MakeTextKey(key_, __VA_ARGS__);                                                                  \
            return key_;                                                                                     \
        }())
// MakeTextParams as an expression: LIFESTONE_TEXT_PARAMS("%s %d", name, n) is the parameter group.
#define LIFESTONE_TEXT_PARAMS(...)                                                                           \
    (                                                                                                        \
        [&]                                                                                                  \
        {                                                                                                    \
            std::string params_;                                                                             \
            MakeTextParams(params_, __VA_ARGS__);                                                            \
            return params_;                                                                                  \
        }())
std::string StripTextKeyMarkers(const std::string& text);
