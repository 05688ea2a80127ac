/*
 * Declares TarnLibUtils, a class that cannot be instantiated and holds only static conversions and
 * queries. It also declares the two records some of those helpers fill, with plugin version
 * strings and OS version numbers, and the free font-listing and font-ordering functions that
 * GetSystemFonts combines.
 */
#pragma once

#include "tarnlibtypes.h"

#include <QIcon>
#include <QPixmap>
#include <QPoint>
#include <QSize>
#include <QtGlobal>

#include <string>
#include <vector>

class QWidget;

namespace TarnLib {

// Any field the plugin file lacks stays empty; GetPluginVersionInfo needs only one of the four to
// be present.
struct PluginVersionInfo
{
    std::wstring version;
    std::wstring language;
    std::wstring verDes;
    std::wstring verLeg;
};

// GetOsInfo sets only the major and minor numbers; the other two keep their zero defaults.
struct OsInfo
{
    int platformId = 0;
    int majorVersion = 0;
    int minorVersion = 0;
    int buildNumber = 0;
};

// The library's stateless helpers.
class TarnLibUtils
{
public:
    // Deleted so the class serves only as a scope for its static members.
    TarnLibUtils() = delete;

    static qreal GetScaleFactor();
    static CheckBoxStates QtChBStateToChBState(Qt::CheckState state);
    static Qt::CheckState ChBStateToQtChBState(CheckBoxStates state);
    static QPixmap ScaleBitmap(const QPixmap &pixmap, ScalePicture mode, const QSize &size);
    static QPixmap SelectIcon(const QIcon &icon, int width);
    static bool IsSystemHighContrastMode();
    static ImageTypes WstrToImageType(const std::wstring &extension);
    static std::string ImageTypeToStr(ImageTypes type);
    static OsInfo GetOsInfo();
    static QWidget *GetHandleFromWndPtr(QWidget *widget);
    static QWidget *GetWndPtrFromHandle(QWidget *handle);
    static QPoint GetCursorPosition();
    static Qt::CursorShape GetPlattformCursorType(CursorTypes type);
    static bool GetPluginVersionInfo(const std::wstring &path, PluginVersionInfo &info);
    static bool GetSystemFonts(std::vector<FontData> &fonts, bool skipSymbolFonts);
};

// Appends the system's font families to fonts; true when the font database lists any.
bool EnumFonts(std::vector<FontData> &fonts, bool skipSymbolFonts);

// True when a's face name sorts before b's by character code.
bool compareFontData(const FontData &a, const FontData &b);

} // namespace TarnLib
