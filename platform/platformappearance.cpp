#include "platformappearance.h"

#include "platformsettings.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QPalette>
#include <QPointer>
#include <QProxyStyle>
#include <QSettings>
#include <QStyleOption>
#include <QTimer>

namespace {

// One write of the style file may reach the watcher as several events.
const int kSettleMs = 30;

// Fusion draws the outlines of tick boxes, radio buttons, text fields and progress bars in the
// Window colour darkened by 140 to 150 per cent: on the dark palette's fields about 1.1:1. Drawn
// from this Window colour instead, they stand out from a dark field by 3.4:1 to 4.5:1.
const QColor kOutlineWindow(168, 168, 172);

bool onDarkField(const QStyleOption &option)
{
    return option.palette.color(QPalette::Base).lightness() < 128;
}

// Gives the outlines of indicators and field frames on a dark field a colour that shows;
// everything else, the light appearance included, is drawn as the style underneath draws it.
class OutlineStyle : public QProxyStyle
{
public:
    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget) const override
    {
        const auto draw = [&](const QStyleOption *drawn) {
            QProxyStyle::drawPrimitive(element, drawn, painter, widget);
        };
        switch (element) {
        case PE_IndicatorCheckBox:
        case PE_IndicatorRadioButton:
            drawOutlined<QStyleOptionButton>(option, draw);
            return;
        case PE_Frame:
        case PE_FrameLineEdit:
            drawOutlined<QStyleOptionFrame>(option, draw);
            return;
        default:
            draw(option);
        }
    }

    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override
    {
        const auto draw = [&](const QStyleOption *drawn) { QProxyStyle::drawControl(element, drawn, painter, widget); };
        if (element == CE_ProgressBarGroove) {
            drawOutlined<QStyleOptionProgressBar>(option, draw);
            return;
        }
        draw(option);
    }

private:
    // The option is copied as the type the element is drawn from, so that nothing else of it is lost.
    template <typename Option, typename Draw>
    static void drawOutlined(const QStyleOption *option, const Draw &draw)
    {
        const auto *typed = qstyleoption_cast<const Option *>(option);
        if (!typed || !onDarkField(*option)) {
            draw(option);
            return;
        }
        Option outlined(*typed);
        outlined.palette.setColor(QPalette::Window, kOutlineWindow);
        draw(&outlined);
    }
};

// Set when the dark appearance is first applied. It stays: light fields it leaves as they were.
void useOutlineStyle()
{
    static QPointer<QStyle> style;
    if (style || !qobject_cast<QApplication *>(QCoreApplication::instance()))
        return;
    style = new OutlineStyle;
    QApplication::setStyle(style);
}

} // namespace

PlatformAppearance::PlatformAppearance(QObject *parent)
    : QObject(parent)
    , m_file(PlatformSettings::appearanceFile())
    , m_pWatcher(new QFileSystemWatcher(this))
    , m_pSettle(new QTimer(this))
{
    m_pSettle->setSingleShot(true);
    m_pSettle->setInterval(kSettleMs);
    connect(m_pSettle, &QTimer::timeout, this, &PlatformAppearance::announce);
    connect(m_pWatcher, &QFileSystemWatcher::fileChanged, m_pSettle, qOverload<>(&QTimer::start));
    // Of the folder's changes only a style file made or replaced counts.
    connect(m_pWatcher, &QFileSystemWatcher::directoryChanged, this, [this] {
        if (QFileInfo::exists(m_file) && !m_pWatcher->files().contains(m_file))
            m_pSettle->start();
    });
    watchStyleFile();
    applyPalette(isDark());
}

bool PlatformAppearance::isDark()
{
    const QVariant style = QSettings(PlatformSettings::appearanceFile(), QSettings::IniFormat)
                               .value(QStringLiteral("AppleInterfaceStyle"));
    if (style.userType() != QMetaType::QString)
        return false;
    return style.toString().compare(QLatin1String("dark"), Qt::CaseInsensitive) == 0;
}

void PlatformAppearance::watchStyleFile()
{
    // The folder is watched too, so that a file made or replaced later is seen.
    const QString folder = QFileInfo(m_file).absolutePath();
    QDir().mkpath(folder);
    if (!m_pWatcher->directories().contains(folder))
        m_pWatcher->addPath(folder);
    if (QFileInfo::exists(m_file) && !m_pWatcher->files().contains(m_file))
        m_pWatcher->addPath(m_file);
}

void PlatformAppearance::announce()
{
    watchStyleFile();
    const bool dark = isDark();
    applyPalette(dark);
    emit styleChanged(dark);
}

void PlatformAppearance::applyPalette(bool dark)
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return;
    // Taken before the first change, so that the light style gets back what it had.
    static const QPalette light = QGuiApplication::palette();
    if (dark)
        useOutlineStyle();
    const QPalette wanted = dark ? darkPalette() : light;
    if (QGuiApplication::palette() != wanted)
        QGuiApplication::setPalette(wanted);
}

QPalette PlatformAppearance::darkPalette()
{
    const QColor window(50, 50, 52);
    const QColor base(30, 30, 32);
    const QColor text(222, 222, 222);
    const QColor disabledText(128, 128, 128);
    QPalette palette(text, window, window.lighter(150), window.darker(160), window.darker(120), text, text, base,
                     window);
    palette.setColor(QPalette::AlternateBase, QColor(40, 40, 42));
    palette.setColor(QPalette::Button, QColor(64, 64, 66));
    palette.setColor(QPalette::Highlight, QColor(33, 137, 247));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::Link, QColor(33, 137, 247));
    palette.setColor(QPalette::ToolTipBase, window);
    palette.setColor(QPalette::ToolTipText, text);
    palette.setColor(QPalette::PlaceholderText, disabledText);
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, disabledText);
    palette.setColor(QPalette::Disabled, QPalette::Button, window);
    return palette;
}
