#pragma once

#include "moduleinfo.h"

#include <QString>
#include <QVector>

#include <string>

// The version rules that decide whether an offered module is worth offering. Plain functions
// of a record, the installed copy and the reader's version, so that they run without a run
// object or a settings store; the module manager's members of the same names call them.
namespace ModuleFilters {

// 1 when a is newer than b, -1 when older, 0 when equal.
int compareVersion(const QString &a, const QString &b);

// The first installed record of the module's name (case-sensitive), or null.
const _UpdaterInfo *findInstalled(const MODULEINFO &module, const QVector<_UpdaterInfo *> &installed);

// The reader-update rule: false when the offered reader is newer than the running one or is
// pushed; true for any module that is no reader update.
bool isReaderCurrent(const MODULEINFO &module, const QString &readerVersion);

// The offer is unnecessary in the list and automatic checks: the installed copy is at least
// as new, or the module is common. A module that is not installed is always offered.
bool isCurrent(const MODULEINFO &module, const _UpdaterInfo *installed, const QString &readerVersion);

// The same question for the automatic check of a module without "autoCheck": one that is not
// installed counts as current, so it is not offered.
bool isAutoCurrent(const MODULEINFO &module, const _UpdaterInfo *installed);

// The offered version's major part is above the reader's.
bool isMajorStep(const QString &version, const QString &readerVersion);

// A forced upgrade is to be offered: forced reader update, not installed, an installed file
// gone, or a newer version.
bool offersForcedUpgrade(const MODULEINFO &module, const _UpdaterInfo *installed);

// The user rejected a forced upgrade to this version or a newer one.
bool isRejectedForcedUpgrade(const MODULEINFO &module, const QVector<_HasRejectForceUpdaterInfo *> &rejected);

// A rejected major upgrade is shown again when the offer is newer than the rejected version,
// or while it has been turned down fewer than three times.
bool showsMajorUpgrade(const MODULEINFO &module, const QString &rejectedVersion, quint32 rejectedCount);

// The patch entry that goes when the list also offers an updater: the last name holding
// "Patch" beside a name holding "Updater"; -1 when there is none.
int patchEntryBesideUpdater(const QVector<MODULEINFO *> &modules);

// An internal service's entry of update mode 2, which this updater does not install.
bool isInternalCloudEntry(const MODULEINFO &module);

// Every entry is a record that installs silently; false for an empty list.
bool allSilent(const QVector<MODULEINFO *> &modules);

// Some entry is a reader update.
bool offersReaderUpdate(const QVector<MODULEINFO *> &modules);

} // namespace ModuleFilters
