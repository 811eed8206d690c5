// The current language: translations of text keys ("$$Key$$" with optional parameters), the small
// grammar helpers that differ by language, language-independent number formatting, and the
// language's code page, key names and keyboard layouts.
#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <shared_mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/TextKeys.h"
#include "core/UserVar.h"

// One key code's name and typed characters, 8-bit text in the code page.
struct KeyNameRecord
{
    std::string name;
    std::string character;
    std::string shifted;
};

class Localization
{
public:
    static constexpr int kMaxTranslationPasses =
        10;                               // bounds nesting; a key chain deeper than this is a content error
    static constexpr int kKeyCount = 256; // key codes are one byte
    // A translated text is cut at this many characters: far above any line the game shows, and it
    // keeps a translation that holds its own key several times from doubling on every pass.
    static constexpr size_t kMaxTranslatedLength = 65536;

    Localization();
    ~Localization();
    Localization(const Localization&) = delete;
    Localization& operator=(const Localization&) = delete;

    // Start-up: settings, layout, translations, code page, key names, keyboard mapping, commands.
    void Init();

    // Replaces every complete text key in text. Path mode turns "lang" into the language folder and
    // leaves other keys as their names; text mode looks keys up. Callers pass pass 0.
    void Translate(std::u16string& text, bool pathMode = false, int pass = 0);
    void TranslatePath(std::string& path);
    void TranslateToWide(const std::string& text, std::u16string& out);

    // Changes whenever translating a text could give another result: a translation loaded or added, a
    // switch of "loc_translate", another instance. Like Translate, a changed language reloads first, so
    // a caller that keeps translated texts drops them when the stamp moves.
    uint64_t TranslationStamp();

    bool HasText(const std::string& key) const;
    std::u16string LookupText(const std::u16string& key) const;
    std::u16string LookupTextWithParams(const std::u16string& key) const;

    // Once a frame on the thread that owns the object: a language change that a translation had to
    // leave (it ran under the debug or file lock) reloads here, and other threads' copy of
    // "loc_translate" is refreshed.
    void Update();
    void Reload();
    void LoadLanguage();
    void LoadTranslations();
    void LoadTranslationFile(const std::string& file, bool englishFallback);
    void AddTranslation(const std::u16string& key, const std::u16string& text);
    void GetSupportedLanguages(std::vector<std::string>& out);

    // "a" or "an" for the translated word; empty when the language has no articles.
    std::string Article(const std::string& word);

    bool AddsRankEndings() const { return m_addRankEndings; }
    bool AddsPluralEnding() const { return m_addPluralEnding; }
    bool AddsArticle() const { return m_addArticle; }
    const std::string& LoadedLanguage() const { return m_loadedLanguage; }
    const std::vector<std::string>& TranslationFiles() const { return m_translationFiles; }

    // Code page and keyboard.
    void LoadCodePageMap();
    int ToCodePage(int wideChar) const;
    int ToUnicode(int codePageChar) const;
    void LoadKeyNames();
    std::string KeyNameFromCode(int code) const;
    int KeyCodeFromName(const std::string& name, bool fallback = false) const;
    char KeyChar(int code, bool shifted) const;
    void LoadKeyboardMapping(int keyboardType);
    int MapKeyCode(int code);
    std::string KeyboardTypeName(int keyboardType) const;
    int KeyboardTypeCount() const { return int(m_keyboardMappingNames.size()); }
    int CurrentKeyboardMapping() const { return m_currentKeyboardMapping; }

    // The settings' current values, with their defaults when the user var system is absent.
    std::string LanguageSetting() const;
    bool TranslateSetting() const;
    int KeyboardTypeSetting() const;

private:
    void FindSettings();
    void ReadLayout(const std::vector<char>& bytes);
    bool OnCreatingThread() const;
    // On the owning thread: the language setting differs from the loaded language.
    bool LanguageChanged() const;
    // A reload reads files and logs; under the debug or file lock that could deadlock with the loader.
    static bool ReloadMustWait();
    std::string PathLanguage() const;

    // The live translations; replaced whole by a reload so that readers on other threads never see a
    // half-built map.
    std::map<std::u16string, std::u16string> m_translations;
    std::map<std::u16string, std::u16string>* m_loadingInto = nullptr; // the map a load is building
    bool m_clearOnLoad = false; // a reload builds from nothing; a first load keeps what is there
    bool m_reloading = false; // read and written on the owning thread only
    // "loc_translate" as the owning thread last read it, for other threads (the resource loader),
    // which must not read the setting while the main thread changes it.
    std::atomic<bool> m_translateOn{true};
    // Set from one counter of every instance, so that no two states of any instances share a value.
    std::atomic<uint64_t> m_translationsVersion{0};
    void NoteTranslationsChanged();
    mutable std::shared_mutex m_translationsLock;

    UserVarRef m_language;
    UserVarRef m_translate;
    UserVarRef m_keyboardType;

    std::string m_loadedLanguage;
    std::string m_pathLanguage = "English"; // m_loadedLanguage for other threads, under the lock
    std::vector<int> m_unicodeToCodePage;
    std::vector<int> m_codePageToUnicode;
    std::vector<std::string> m_translationFiles;
    std::vector<std::string> m_keyboardMappingNames;
    std::vector<std::string> m_keyboardMappingFiles;
    bool m_addRankEndings = true;
    bool m_addPluralEnding = true;
    bool m_addArticle = true;
    std::vector<KeyNameRecord> m_keyNames;
    int m_currentKeyboardMapping = -1;
    std::vector<int> m_keyboardMapping;
    std::vector<std::string> m_supportedLanguages;
    std::thread::id m_creatingThread;
};

extern Localization* g_localization;

inline constexpr const char* kLanguageFolderKey = "lang";

// Scanning helpers over wide text; positions are indices, -1 for none.
// FindTextKey finds the next complete key at or after from: start of its opening and of its closing marker.
bool FindTextKey(const std::u16string& text, size_t from, size_t& open, size_t& close);
// The position of the ">~" that closes the group whose "~<" ends just before from (nested groups counted).
int FindParamsEnd(const std::u16string& text, size_t from);
// The next "@@" at or after from that is not inside a nested group.
int FindParamSeparator(const std::u16string& text, size_t from);


// Grammar helpers of the current language (English rules while no language is loaded).
std::string OrdinalSuffix(int n);
std::string PluralSuffix(int n);
std::string PossessiveSuffix(const std::string& name);

// Number formatting, the same in every language.
std::string FormatThousands(int n);
std::string FormatThousandsOneDecimal(float x);
std::string RomanNumeral(int n);

// The list provider "getSupportedLanguages": the folder name of every language that has a layout.
void ListGetSupportedLanguages(std::vector<std::string>& list);

// One 8-bit character per wide character, through the code page (truncated to 8 bits).
void WideToCodePage(std::string& out, const std::u16string& wide);
