// Common: display values, system values, tooltips and button colours.

#include "common.h"

#include "hostcall.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <pwd.h>
#include <unistd.h>

namespace {

// The body used by ConstructToolTip when there is no title; %1 is the text.
const char kPlainToolTip[] =
    "<html>                       <head>                       <style>                       "
    "p.small {                            margin: 10px;                            line-height: 1.2;"
    "                       }                       </style>                       </head>"
    "                       <body>                       <p class=\"small\">                       %1"
    "                       </p>                       </body>                       </html>";

// One role's colours: light and dark with the second appearance flag clear, then set.
struct RoleColors
{
    uint32_t light;
    uint32_t dark;
    uint32_t lightSecond;
    uint32_t darkSecond;
};

// Eleven entries, one for each role 0 to 10 accepted by GetButtonColor; kAccentColors follows the
// same order.
constexpr RoleColors kNormalColors[] = {
    {0xFFFFFFFF, 0x33777777, 0xFFFFFFFF, 0x33777777}, {0xFFFFFFFF, 0xFF767676, 0xFFFFFFFF, 0xFF767676},
    {0xFFEDEDED, 0xFF232323, 0xFFEDEDED, 0xFF232323}, {0xFFD6D6D6, 0xFF999999, 0xFFD6D6D6, 0xFF999999},
    {0xFFF58220, 0xFF999999, 0xFF982E91, 0xFF999999}, {0xFFE1E1E1, 0xFF393939, 0xFFE1E1E1, 0xFF393939},
    {0xFF333333, 0xFFE6E6E6, 0xFF333333, 0xFFE6E6E6}, {0xFFB0B0B0, 0xFFE6E6E6, 0xFFB0B0B0, 0xFFE6E6E6},
    {0xFFF58220, 0xFFF58220, 0xFF982E91, 0xFFD380FF}, {0xFFF58220, 0xFFF58220, 0xFF982E91, 0xFFD380FF},
    {0xFF999999, 0x66FFFFFF, 0xFF999999, 0x66FFFFFF},
};

constexpr RoleColors kAccentColors[] = {
    {0xFFF58220, 0xFFF58220, 0xFF982E91, 0xFFC75EFF}, {0xD8F58220, 0xFFD26500, 0xD8982E91, 0xFF9E42CE},
    {0xCCEAC8AB, 0xCCEAC8AB, 0x4C982E91, 0x4CD380FF}, {0xFFF58220, 0xFFF58220, 0xFF982E91, 0xFFD380FF},
    {0xD8F58220, 0xFFBF6A27, 0xD8982E91, 0xFF9E42CE}, {0xCCEAC8AB, 0xCCEAC8AB, 0x4C982E91, 0x4CD380FF},
    {0xFFFFFFFF, 0xFFE6E6E6, 0xFFFFFFFF, 0xFFE6E6E6}, {0xFFFFFFFF, 0xFFE6E6E6, 0xFFFFFFFF, 0xFFE6E6E6},
    {0xFFFFFFFF, 0xFFE6E6E6, 0xFFFFFFFF, 0xFFE6E6E6}, {0xFFFFFFFF, 0xFFE6E6E6, 0xFFFFFFFF, 0xFFE6E6E6},
    {0xFFFAFAFA, 0xFF8D7898, 0xFFFAFAFA, 0xFF8D7898},
};

int scaled(int coordinate, double factor)
{
    // Rounds to nearest: 15 at ratio 1.5 gives 22.5, which becomes 23.
    return qRound(coordinate * factor);
}

} // namespace

namespace Common {

const char kTitledToolTip[] =
    "<html><head><style>p.tooltip {margin: 5px 10px 10px 10px;line-height: 1.2;}p.title {margin: 10px 10px "
    "5px 10px;line-height: 1.2;white-space:nowrap;}</style></head><body><p class=\"title\"><b>%1</b></p><p "
    "class=\"tooltip\">%2</p></body></html>";

double GetCurScreenDevicePixelRatio()
{
    const QWindowList windows = QGuiApplication::topLevelWindows();
    for (QWindow *window : windows) {
        // The first top-level window whose object name contains mainwindow and that has a screen
        // decides; otherwise the application's ratio is used, or 1.0 before an application exists.
        if (window->objectName().contains(QLatin1String("mainwindow")) && window->screen())
            return window->screen()->devicePixelRatio();
    }
    return qApp ? qApp->devicePixelRatio() : 1.0;
}

double GetCurrentDPIValue()
{
    // Returns the pixel ratio, not a dots-per-inch value.
    return GetCurScreenDevicePixelRatio();
}

void InflateFromDeviceRatio(QRect &rect)
{
    const double ratio = GetCurScreenDevicePixelRatio();
    // Each corner is scaled on its own and QRect's right edge is inclusive: left 10 and right 19
    // at ratio 2 become 20 and 38, so a width of 10 becomes 19, not 20.
    rect.setCoords(scaled(rect.left(), ratio), scaled(rect.top(), ratio), scaled(rect.right(), ratio),
                   scaled(rect.bottom(), ratio));
}

void DeflateFromDeviceRatio(QRect &rect)
{
    const double ratio = GetCurScreenDevicePixelRatio();
    // Undoes InflateFromDeviceRatio only up to the rounding of each coordinate.
    rect.setCoords(scaled(rect.left(), 1 / ratio), scaled(rect.top(), 1 / ratio), scaled(rect.right(), 1 / ratio),
                   scaled(rect.bottom(), 1 / ratio));
}

void GetDeviceCapsXY(int &x, int &y)
{
    QScreen *screen = QGuiApplication::primaryScreen();
    // Without a primary screen x and y keep their values; otherwise the logical DPI is truncated.
    if (!screen)
        return;
    x = static_cast<int>(screen->logicalDotsPerInchX());
    y = static_cast<int>(screen->logicalDotsPerInchY());
}

bool IsWindow(QWidget *widget)
{
    // True only for a non-null widget that is visible, not merely for one that exists.
    return widget && widget->isVisible();
}

QWidget *GetWndFromHandler(QWidget *widget)
{
    return widget;
}

QWidget *GetHandlerFromWnd(QWidget *widget)
{
    return widget;
}

bool IsDarkMode()
{
    return hostFunction<54, 298>()() != 0;
}

void GetUserName(std::wstring &name)
{
    // Takes the GECOS field of the effective user's account, read as UTF-8; name is left unchanged
    // when there is no entry.
    const passwd *entry = getpwuid(geteuid());
    if (entry && entry->pw_gecos)
        name = QString::fromUtf8(entry->pw_gecos).toStdWString();
}

// The widget argument is ignored; the system clipboard's text is returned, or an empty string when
// there is no clipboard.
QString GetClipboardText(QWidget *)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    return clipboard ? clipboard->text(QClipboard::Clipboard) : QString();
}

QString ConstructToolTip(const QString &title, const QString &text, const QKeySequence &keys)
{
    QString body = text;
    body.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    // Newlines in the text become <br>, and with no title an empty text gives an empty tooltip
    // instead of an empty box.
    if (title.isEmpty())
        return body.isEmpty() ? QString() : QString::fromLatin1(kPlainToolTip).arg(body);
    QString heading = title;
    if (!keys.isEmpty())
        heading = QStringLiteral("%1 (%2)").arg(title, keys.toString(QKeySequence::NativeText));
    heading.replace(QLatin1Char('<'), QStringLiteral("&lt;"));
    heading.replace(QLatin1Char('>'), QStringLiteral("&gt;"));
    heading.remove(QLatin1Char('\n'));
    return QString::fromLatin1(kTitledToolTip).arg(heading, body);
}

uint32_t GetButtonColor(ColorType role, bool accent)
{
    // A role outside 0 to 10 gives opaque black.
    if (role < 0 || role > 10)
        return 0xFF000000;
    const RoleColors &colors = (accent ? kAccentColors : kNormalColors)[role];
    const bool dark = IsDarkMode();
    // The host's second appearance flag selects the second pair of values, and dark mode picks
    // between dark and light within that pair.
    if (hostFunction<54, 325>()())
        return dark ? colors.darkSecond : colors.lightSecond;
    return dark ? colors.dark : colors.light;
}

} // namespace Common
