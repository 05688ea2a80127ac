/*
 * Adapts a DateEditQt to the library's date control. Value changes come back as DateChanged, with
 * the QDateTime turned into a ZxDateTime, and values set go the other way. The impl owns the
 * widget and tracks the connection, so the destructor can cut it and clear the widget's owner
 * pointer before the control dies. A picture file, made absolute, is shown on the drop-down button
 * through a style sheet.
 */
#include "dateedit.h"

#include "controlimplqt.h"
#include "dateeditqt.h"
#include "tarnlibconfig.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace TarnLib {

namespace {

// Copies each field narrowed to 16 bits; milliseconds and time zone are dropped.
ZxDateTime toZxDateTime(const QDateTime &value)
{
    const QDate date = value.date();
    const QTime time = value.time();
    ZxDateTime result;
    result.year = static_cast<std::uint16_t>(date.year());
    result.month = static_cast<std::uint16_t>(date.month());
    result.day = static_cast<std::uint16_t>(date.day());
    result.hour = static_cast<std::uint16_t>(time.hour());
    result.minute = static_cast<std::uint16_t>(time.minute());
    result.second = static_cast<std::uint16_t>(time.second());
    return result;
}

// Quoted, so that a path with brackets or quotes still parses as one url.
QString dropDownSheet(const QString &path)
{
    // Backslashes are doubled and quotes escaped so the path stays one string inside url("...");
    // C:\pics\a.png becomes C:\\pics\\a.png.
    QString quoted = path;
    quoted.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('"'), QLatin1String("\\\""));
    return QStringLiteral("QDateEdit::drop-down{background-color: white;image: url(\"%1\");image-position: left;}")
        .arg(quoted);
}

} // namespace

class DateEdit::impl : public ControlImplQt<DateEditQt>
{
public:
    explicit impl(DateEdit *owner)
        : ControlImplQt<DateEditQt>(owner)
    {
        // The lambda captures owner, so the destructor must disconnect before the control goes.
        ConnectWidget(&QDateTimeEdit::dateTimeChanged,
                      [owner](const QDateTime &value) { owner->DateChanged(toZxDateTime(value)); });
    }

    QString m_picturePath;
};

DateEdit::DateEdit()
    : m_impl(std::make_shared<impl>(this))
{
    SetControlType(ControlDateEdit);
}

DateEdit::~DateEdit()
{
    // Cut first, so a change signalled while the widget outlives the control no longer reaches
    // this object.
    m_impl->DisconnectAll();
    if (DateEditQt *w = m_impl->widget())
        w->SetOwner(nullptr);
}

bool DateEdit::Create(QWidget *parent)
{
    SetParentWindow(parent);
    return m_impl->Create(parent);
}

Size DateEdit::IdealSize()
{
    return m_impl->IdealSize();
}

std::shared_ptr<BaseImpl> DateEdit::GetBaseImpl() const
{
    return m_impl;
}

SkinManager &DateEdit::GetSkinManager()
{
    return GetGlobalSkinManager();
}

void DateEdit::LoadPicture(const std::wstring &path)
{
    DateEditQt *w = m_impl->widget();
    if (!w)
        return;
    // A relative path is resolved against the current directory.
    const QString absolute = QDir(QFileInfo(QString::fromStdWString(path)).absoluteFilePath()).absolutePath();
    if (!QFileInfo::exists(absolute)) {
        m_impl->m_picturePath.clear();
        // An empty style sheet removes any earlier picture.
        w->setStyleSheet(QString());
        return;
    }
    m_impl->m_picturePath = absolute;
    w->setStyleSheet(dropDownSheet(absolute));
}

void DateEdit::LoadPicture(const unsigned char *, int, ImageTypes)
{ }

bool DateEdit::SetDateTime(const ZxDateTime &value)
{
    DateEditQt *w = m_impl->widget();
    // With the widget gone the call still reports true, as every path here does.
    if (!w)
        return true;
    const QDate date(value.year, value.month, value.day);
    const QTime time(value.hour, value.minute, value.second, 0);
    // Qt would turn an invalid time on a valid day into midnight; a wrong value is ignored whole.
    if (!time.isValid())
        return true;
    w->setDateTime(QDateTime(date, time, Qt::LocalTime));
    return true;
}

ZxDateTime DateEdit::GetDateTime() const
{
    DateEditQt *w = m_impl->widget();
    // All-zero default once the widget has been deleted.
    return w ? toZxDateTime(w->dateTime()) : ZxDateTime();
}

QWidget *DateEdit::GetWndPtr()
{
    return m_impl->widget();
}

} // namespace TarnLib
