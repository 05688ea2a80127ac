#include "commontime.h"

namespace CommonTime {

QDateTime GetTimeDaye()
{
    return QDateTime::currentDateTime();
}

uint16_t Getdateyear(const QDateTime &dateTime)
{
    return static_cast<uint16_t>(dateTime.date().year());
}

uint16_t Getdatemonth(const QDateTime &dateTime)
{
    return static_cast<uint16_t>(dateTime.date().month());
}

uint16_t Getdateday(const QDateTime &dateTime)
{
    return static_cast<uint16_t>(dateTime.date().day());
}

uint16_t GetdatedayOfWeek(const QDateTime &dateTime)
{
    return static_cast<uint16_t>(dateTime.date().dayOfWeek());
}

uint16_t Gettimehour(const QDateTime &dateTime)
{
    return static_cast<uint16_t>(dateTime.time().hour());
}

uint16_t Gettimeminute(const QDateTime &dateTime)
{
    return static_cast<uint16_t>(dateTime.time().minute());
}

uint16_t Gettimesecond(const QDateTime &dateTime)
{
    return static_cast<uint16_t>(dateTime.time().second());
}

uint16_t Gettimemsec(const QDateTime &dateTime)
{
    return static_cast<uint16_t>(dateTime.time().msec());
}

int Gettimeseconds()
{
    // Taken from one reading of the clock: comparing a UTC and a local reading taken one after the
    // other flipped the sign whenever a millisecond passed between them.
    return QDateTime::currentDateTime().offsetFromUtc();
}

std::wstring dateTimetoWString()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss")).toStdWString();
}

} // namespace CommonTime
