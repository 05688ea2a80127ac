/*
 * Keeps one process-wide TarnLibConfig, made on first use by config() and reached only through the
 * free functions here. Construction registers every control class with the object factory, takes
 * the working directory from the application's folder, sets Qt's default locale to en-US, turns on
 * automatic mnemonics and reads the language from I18N. SetCurrentLanguage changes locale, decimal
 * character and encipherment together and tells I18N and the Translator. The path functions build
 * translation, strings, ui and image locations from the working directory, language and a module
 * name.
 */
#include "tarnlibconfig.h"

#include "button.h"
#include "buttonbox.h"
#include "checkbox.h"
#include "childdialog.h"
#include "combobox.h"
#include "comboboxfs.h"
#include "dateedit.h"
#include "doublespinedit.h"
#include "drawelement.h"
#include "edit.h"
#include "groupbox.h"
#include "hyperlinkelement.h"
#include "i18n.h"
#include "label.h"
#include "line.h"
#include "listbox.h"
#include "logger.h"
#include "multilineedit.h"
#include "progressbar.h"
#include "radiobutton.h"
#include "richedit.h"
#include "scrollarea.h"
#include "scrollbar.h"
#include "slider.h"
#include "spinedit.h"
#include "splitter.h"
#include "stackeddialog.h"
#include "tabview.h"
#include "tarnlibobjectfactory.h"
#include "translator.h"
#include "treeview.h"
#include "utf8.h"

#include <QCoreApplication>
#include <QLocale>
#include <QString>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>

// Exported by Qt Gui without a public declaration.
void qt_set_sequence_auto_mnemonic(bool enable);

namespace TarnLib {

namespace {

const wchar_t defaultLanguage[] = L"en-US";

// Binds a form class name to a creator of T; ListBox serves both QTableWidget and QListWidget.
template<typename T>
void registerControl(const char *className)
{
    TarnLibObjectFactory::Instance()->Register(className, std::make_shared<Creator<T>>());
}

std::unique_ptr<TarnLibConfig> &configHolder()
{
    static std::unique_ptr<TarnLibConfig> holder;
    return holder;
}

TarnLibConfig &config()
{
    std::unique_ptr<TarnLibConfig> &holder = configHolder();
    // The configuration is made on the first call to any function here, and its registrations and
    // locale setup run then.
    if (!holder)
        holder = std::make_unique<TarnLibConfig>();
    return *holder;
}

// The language as it appears in paths: its first underscore becomes a hyphen.
std::wstring pathLanguage(bool useDefault)
{
    // Only the first underscore is replaced: "pt_BR" becomes "pt-BR".
    std::wstring language = useDefault ? std::wstring(defaultLanguage) : config().currentLanguage;
    const std::size_t underscore = language.find(L'_');
    if (underscore != std::wstring::npos)
        language[underscore] = L'-';
    return language;
}

std::wstring moduleInfix(const std::wstring &module)
{
    // Module "core" gives "core_", and an empty module gives nothing, so file names then lack a
    // leading underscore.
    return module.empty() ? std::wstring() : module + L"_";
}

std::wstring encipheredSuffix()
{
    // encipheredFiles starts true, so every translation and strings path ends in ".zx" until a
    // SetCurrentLanguage call turns it off.
    return config().encipheredFiles ? L".zx" : L"";
}

std::wstring resourceDirPath(const std::wstring &module, const wchar_t *kind)
{
    // workingDir is used as is and must end in a separator; with "/app/", module "core" and kind
    // "ui" the result is "/app/tarnresources/core/ui/".
    std::wstring path = config().workingDir + L"tarnresources/";
    if (!module.empty())
        path += module + L"/";
    return path + kind + L"/";
}

bool usesDecimalComma(const std::wstring &code)
{
    static const wchar_t *const languages[] = {
        L"es-419", L"pt-BR", L"nl-NL", L"pl-PL", L"de-DE", L"fr-FR",
        L"ru-RU",  L"da-DK", L"fi-FI", L"sv-SE", L"nb-NO", L"it-IT",
    };
    // Matches the hyphenated code exactly, so "de-DE" picks a comma while "de_DE" or "de" picks a
    // point.
    return std::find(std::begin(languages), std::end(languages), code) != std::end(languages);
}

// The portable locales ("C", "C.UTF-8", "POSIX") name no language; no language folder is named
// after them either.
std::wstring languageOfEnvironment(const std::wstring &code)
{
    if (code == L"C" || code == L"POSIX")
        return defaultLanguage;
    return code;
}

QLocale localeOf(const std::wstring &code)
{
    // Both Spanish variants map to Spanish for any country; every other code is left to QLocale's
    // name parsing.
    if (code == L"es-419" || code == L"es-MX")
        return QLocale(QLocale::Spanish, QLocale::AnyCountry);
    return QLocale(QString::fromStdWString(code));
}

} // namespace

void TarnLibConfig::RegisterTarnLibControls()
{
    registerControl<ScrollArea>("QScrollArea");
    registerControl<Button>("QPushButton");
    registerControl<Edit>("QLineEdit");
    registerControl<MultiLineEdit>("QPlainTextEdit");
    registerControl<RichEdit>("QTextEdit");
    registerControl<ListBox>("QTableWidget");
    registerControl<ListBox>("QListWidget");
    registerControl<CheckBox>("QCheckBox");
    registerControl<RadioButton>("QRadioButton");
    registerControl<GroupBox>("QGroupBox");
    registerControl<ComboBox>("QComboBox");
    registerControl<Label>("QLabel");
    registerControl<TabView>("QTabWidget");
    registerControl<ChildDialog>("QWidget");
    registerControl<Slider>("QSlider");
    registerControl<ScrollBar>("QScrollBar");
    registerControl<SpinEdit>("QSpinBox");
    registerControl<DoubleSpinEdit>("QDoubleSpinBox");
    registerControl<StackedDialog>("QStackedWidget");
    registerControl<ButtonBox>("QDialogButtonBox");
    registerControl<TreeView>("QTreeView");
    registerControl<Splitter>("QSplitter");
    registerControl<DateEdit>("QDateEdit");
    registerControl<Line>("Line");
    registerControl<HyperLinkElement>("HyperLinkElement");
    registerControl<DrawElement>("DrawElement");
    registerControl<ProgressBar>("QProgressBar");
    registerControl<ComboBoxFS>("QComboBoxFS");
}

TarnLibConfig::TarnLibConfig()
{
    RegisterTarnLibControls();
    const std::wstring appDir = QCoreApplication::applicationDirPath().toStdWString();
    // The separator appended to workingDir is '/' when the application folder contains one,
    // otherwise a backslash.
    const wchar_t *separator = appDir.find(L'/') != std::wstring::npos ? L"/" : L"\\";
    workingDir = appDir;
    // The default locale is en-US at start whatever language I18N reports; only SetCurrentLanguage
    // changes it.
    QLocale::setDefault(QLocale(QStringLiteral("en-US")));
    qt_set_sequence_auto_mnemonic(true);
    workingDir += separator;
    currentLanguage = languageOfEnvironment(I18N::GetInstance().GetLanguageCode());
    font = std::make_shared<logFont>();
    font->lfHeight = 90;
    font->lfFaceName = L"Tahoma";
    font->lfCharSet = 0;
}

void SetWorkingDirPath(const std::wstring &path)
{
    config().workingDir = path;
}

std::wstring GetWorkingDirPath()
{
    return config().workingDir;
}

std::wstring GetCurrentLanguage()
{
    return config().currentLanguage;
}

std::wstring GetDefaultLanguage()
{
    // Called only so that the configuration, and with it the control registrations, exist once
    // this returns.
    config();
    return defaultLanguage;
}

void SetCurrentLanguage(const std::wstring &code, bool encipheredFiles)
{
    TarnLibConfig &cfg = config();
    // A request for the language already current returns at once, so the encipher flag passed with
    // it is not applied.
    if (code == cfg.currentLanguage)
        return;
    cfg.currentLanguage = code;
    QLocale::setDefault(localeOf(code));
    // The decimal character follows the new language, replacing one forced by
    // SetForcedDecimalChar.
    cfg.decimalChar = usesDecimalComma(code) ? ',' : '.';
    cfg.encipheredFiles = encipheredFiles;
    I18N::GetInstance().ChangeLanguage(code, L"UTF-8");
    // The Translator's strings table is reset after I18N has switched to the new code.
    Translator::GetInstance()->ResetStringsTable();
}

bool ExpectsEncryptedLanguageFiles()
{
    return config().encipheredFiles;
}

std::wstring GetTranslationDirPath(bool defaultLanguage)
{
    return config().workingDir + L"lang/" + pathLanguage(defaultLanguage) + L"/";
}

std::wstring GetTranslationFilePath(const std::wstring &module)
{
    // With workingDir "/app/", language "de_DE" and module "core":
    // "/app/lang/de-DE/core_de-DE.ts.zx" while files are enciphered.
    return GetTranslationDirPath(false) + moduleInfix(module) + pathLanguage(false) + L".ts"
        + encipheredSuffix();
}

std::wstring GetStringsFilePath(const std::wstring &module, bool defaultLanguage)
{
    // For the default language this gives "/app/lang/en-US/core_strings_en-US.xml", plus ".zx" by
    // the current encipher flag, which applies to default files too.
    return GetTranslationDirPath(defaultLanguage) + moduleInfix(module) + L"strings_"
        + pathLanguage(defaultLanguage) + L".xml" + encipheredSuffix();
}

std::wstring GetUiDirPath(const std::wstring &module)
{
    return resourceDirPath(module, L"ui");
}

std::wstring GetImageDirPath(const std::wstring &module)
{
    return resourceDirPath(module, L"img");
}

void SetForcedDecimalChar(char decimalChar)
{
    config().decimalChar = decimalChar;
}

char GetDecimalChar()
{
    return config().decimalChar;
}

void SetLayoutRTL(bool rtl)
{
    config().layoutRTL = rtl;
}

bool GetLayoutRTL()
{
    return config().layoutRTL;
}

SkinManager &GetGlobalSkinManager()
{
    return config().globalSkinManager;
}

SkinManager &GetXMLSkinManager()
{
    return config().xmlSkinManager;
}

SkinMode GetGlobalSkinMode()
{
    return config().globalSkinManager.GetSkinMode();
}

void SetGlobalSkinMode(SkinMode mode)
{
    // Goes through the mode rule; LoadSkin ignores both flags.
    config().globalSkinManager.LoadSkin(mode, true, false);
}

void SetGlobalCustomSkin(const SkinManager &skin)
{
    // The global manager takes the skin's colours and owner and switches to SkinModeCustom.
    config().globalSkinManager.SetCustomSkin(skin);
}

void InitSkinColorByMap(SkinMap map, const std::map<std::wstring, unsigned> &colors)
{
    config().xmlSkinManager.InitSkinColorByMap(map, colors);
}

std::shared_ptr<logFont> GetFontInfo()
{
    return config().font;
}

void SetComboboxRadius(int radius)
{
    config().comboboxRadius = radius;
}

int GetComboboxRadius()
{
    return config().comboboxRadius;
}

void SetCheckboxRadius(int radius)
{
    config().checkboxRadius = radius;
}

int GetCheckboxRadius()
{
    return config().checkboxRadius;
}

void SetEditRadius(int radius)
{
    config().editRadius = radius;
}

int GetEditRadius()
{
    return config().editRadius;
}

void SetContextMenuRadius(int radius)
{
    config().contextMenuRadius = radius;
}

int GetContextMenuRadius()
{
    return config().contextMenuRadius;
}

// Wide streams convert through the global locale, which is "C" unless a program changes it, and
// give up on the first character beyond ASCII; the log is written as UTF-8 instead.
void WriteLogToFile(const std::string &path)
{
    // Binary mode keeps line ends as written; the file is truncated on opening, so a later
    // encoding failure leaves it empty.
    std::ofstream file(path, std::ios::out | std::ios::trunc | std::ios::binary);
    if (!file.is_open())
        return;
    std::wostringstream text;
    TarnLibLogger::GetInstance()->WriteLog(text);
    std::wstring log = text.str();
    // A character UTF-8 cannot carry becomes the replacement character rather than losing the log.
    for (wchar_t &c : log) {
        // The unsigned cast makes a negative wide character, possible where wchar_t is signed,
        // count as beyond 0x10FFFF and so be replaced.
        if ((c >= 0xD800 && c <= 0xDFFF) || static_cast<unsigned long>(c) > 0x10FFFF)
            c = 0xFFFD;
    }
    file << Utf8::Encode(log).value_or(std::string());
}

} // namespace TarnLib
