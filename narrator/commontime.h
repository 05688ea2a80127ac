/*
 * Declares helpers that take the current local date and time from Qt, split a QDateTime into
 * 16-bit date and time parts, and give the local offset from UTC and a compact timestamp string.
 */
#pragma once

#include <QDateTime>

#include <cstdint>
#include <string>

// The current date and time and its parts.
namespace CommonTime {

QDateTime GetTimeDaye();
uint16_t Getdateyear(const QDateTime &dateTime);
uint16_t Getdatemonth(const QDateTime &dateTime);
uint16_t Getdateday(const QDateTime &dateTime);
uint16_t GetdatedayOfWeek(const QDateTime &dateTime);
uint16_t Gettimehour(const QDateTime &dateTime);
uint16_t Gettimeminute(const QDateTime &dateTime);
uint16_t Gettimesecond(const QDateTime &dateTime);
uint16_t Gettimemsec(const QDateTime &dateTime);
// Seconds the local time is ahead of UTC.
int Gettimeseconds();
std::wstring dateTimetoWString();

} // namespace CommonTime
