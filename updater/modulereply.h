#pragma once

#include "moduleinfo.h"

#include <QByteArray>
#include <QString>
#include <QVector>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CXML_Element;

// What a reply parse needs to know of the run. The module manager fills it from the run
// object, the command line and the reader's settings; a caller without a run fills it itself.
struct ModuleReplyContext
{
    // The manager's query name: "Update List" is the list check, "Auto Updater" the automatic
    // one, any other text names components.
    QString queryName;
    // The command line's type text is "Auto Updater": versions the user rejected are dropped.
    bool autoUpdaterRun = false;
    bool internalService = false;
    // The run already rolls back, so a reader update is kept whatever its result.
    bool rollback = false;
    QString readerVersion;
    // The schedule file's text; read only with an internal service.
    QString storedSchedule;
    // The modules the reader lists as installed; not owned.
    QVector<_UpdaterInfo *> installed;
    // The version the reader recorded for a module it installed; empty when none.
    std::function<QString(const std::string &name)> recordedVersion;
    // The user turned this version of the module down in an automatic check.
    std::function<bool(const std::string &name, const std::string &version)> isRejected;
};

// What becomes of an internal service's schedule file after a reply.
struct ScheduleDecision
{
    enum Action { Keep, Remove, Store };

    // The reply's modules may be processed.
    bool modulesAllowed = false;
    Action action = Keep;
    // The text to store, for Store.
    QString value;
};

// The outcome of one reply parse.
struct ModuleReply
{
    // The bytes held an XML tree.
    bool wellFormed = false;
    // An internal service's reply asks for a rollback.
    bool rollback = false;
    // Only meaningful with an internal service.
    ScheduleDecision schedule;
    // A kept module needs the checking dialog's attention.
    bool hasResult = false;
    // A kept module has update mode 2.
    bool modeTwo = false;
    // The modules that passed every filter, in reply order.
    std::vector<std::unique_ptr<MODULEINFO>> modules;
};

namespace ModuleReplyParser {

// Turns the update service's reply into the modules worth offering. Reads nothing but its
// arguments; the patch and cloud removals of the available list are the caller's.
ModuleReply parse(const QByteArray &bytes, const ModuleReplyContext &context);

// Fills a record from a module element's attributes, matched by local name.
void readAttributes(const CXML_Element &element, MODULEINFO &module, bool internalService);

// Compares the root's "scheduleTime" with the stored one; without a root nothing is allowed.
ScheduleDecision decideSchedule(const CXML_Element *root, const QString &stored);

// Fills list (emptied first; records new'ed, owned by the caller) from the text of
// "UpdaterInfo.xml"; a text without "updater_info" lists nothing.
void parseInstalledList(const QByteArray &bytes, QVector<_UpdaterInfo *> &list);

// The base library's parse with the options every updater document uses; null when the bytes
// are no XML.
std::unique_ptr<CXML_Element> parseXml(const QByteArray &bytes);

} // namespace ModuleReplyParser
