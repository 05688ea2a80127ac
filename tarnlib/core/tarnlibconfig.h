#pragma once

#include "skinmanager.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace TarnLib {

// The library's default font, filled from the string tables' font element.
struct logFont
{
    std::int64_t lfHeight = 0;
    std::int64_t lfWidth = 0;
    std::int64_t lfEscapement = 0;
    std::int64_t lfOrientation = 0;
    std::int64_t lfWeight = 0;
    std::uint8_t lfItalic = 0;
    std::uint8_t lfUnderline = 0;
    std::uint8_t lfStrikeOut = 0;
    std::uint8_t lfCharSet = 0;
    std::uint8_t lfOutPrecision = 0;
    std::uint8_t lfClipPrecision = 0;
    std::uint8_t lfQuality = 0;
    std::uint8_t lfPitchAndFamily = 0;
    std::wstring lfFaceName;
};

// The library's one process-wide configuration, made by the first of the free functions
// below that is called and reached only through them.
class TarnLibConfig
{
public:
    TarnLibConfig();

    TarnLibConfig(const TarnLibConfig &) = delete;
    TarnLibConfig &operator=(const TarnLibConfig &) = delete;

    std::wstring workingDir;
    std::wstring currentLanguage;
    std::shared_ptr<logFont> font;
    char decimalChar = '.';
    bool layoutRTL = false;
    SkinManager globalSkinManager{SkinModeDefault};
    SkinManager xmlSkinManager{SkinModeDefault};
    bool encipheredFiles = true;
    int comboboxRadius = 0;
    int checkboxRadius = 0;
    int editRadius = 0;
    int contextMenuRadius = 10;

private:
    // Fills the control factory with every class name a form can use; the constructor's alone,
    // so the registrations exist exactly when the configuration does.
    static void RegisterTarnLibControls();
};

void SetWorkingDirPath(const std::wstring &path);
std::wstring GetWorkingDirPath();
std::wstring GetCurrentLanguage();
std::wstring GetDefaultLanguage();
void SetCurrentLanguage(const std::wstring &code, bool encipheredFiles);
bool ExpectsEncryptedLanguageFiles();

std::wstring GetTranslationDirPath(bool defaultLanguage);
std::wstring GetTranslationFilePath(const std::wstring &module);
std::wstring GetStringsFilePath(const std::wstring &module, bool defaultLanguage);
std::wstring GetUiDirPath(const std::wstring &module);
std::wstring GetImageDirPath(const std::wstring &module);

void SetForcedDecimalChar(char decimalChar);
char GetDecimalChar();
void SetLayoutRTL(bool rtl);
bool GetLayoutRTL();

SkinManager &GetGlobalSkinManager();
SkinManager &GetXMLSkinManager();
SkinMode GetGlobalSkinMode();
void SetGlobalSkinMode(SkinMode mode);
void SetGlobalCustomSkin(const SkinManager &skin);
void InitSkinColorByMap(SkinMap map, const std::map<std::wstring, unsigned> &colors);

// A second owner of the configuration's default-font record: writes through it change the
// configuration's font.
std::shared_ptr<logFont> GetFontInfo();

void SetComboboxRadius(int radius);
int GetComboboxRadius();
void SetCheckboxRadius(int radius);
int GetCheckboxRadius();
void SetEditRadius(int radius);
int GetEditRadius();
void SetContextMenuRadius(int radius);
int GetContextMenuRadius();

// Writes the logger's messages to a file, replacing its content.
void WriteLogToFile(const std::string &path);

} // namespace TarnLib
