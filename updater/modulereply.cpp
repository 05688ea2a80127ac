/*
 * Turns the update service's XML reply into module records, and the reader's installed-module XML
 * into installed records. parse builds the tree first. For an internal service it then settles the
 * schedule and rollback from root attributes. Finally a ModuleWalk handles each child element:
 * readAttributes fills a record, add derives its extra fields and applies the filter for the
 * query's mode, and keep decides whether it is chosen and sets the reply's flags. The mode comes
 * from the query name, and kept records are owned by the reply through unique_ptr.
 */
#include "modulereply.h"

#include "modulefilters.h"
#include "readermodulemanager.h"
#include "uplog.h"
#include "widestringconv.h"
#include "zx_xmlelement.h"

#include <QDebug>
#include <QUrl>

#include <cstring>
#include <unordered_map>

namespace ModuleReplyParser {

namespace {

// Only the exact word "true", in any case, counts; "1" or "yes" count as false.
bool isTrue(const QString &value)
{
    return value.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

// Pairs an attribute name with a member pointer, so one loop can fill any text field by name.
struct TextAttribute
{
    const char *name;
    std::string MODULEINFO::*field;
};

// Reply attributes stored as text, in the order they are matched.
const TextAttribute kTextAttributes[] = {
    {"name", &MODULEINFO::name},
    {"title", &MODULEINFO::title},
    {"version", &MODULEINFO::version},
    {"size", &MODULEINFO::size},
    {"description", &MODULEINFO::description},
    {"regkey", &MODULEINFO::regkey},
    {"level", &MODULEINFO::level},
    {"module_type", &MODULEINFO::module_type},
    {"parent", &MODULEINFO::parent},
    {"isInternalService", &MODULEINFO::isInternalService},
    {"releaseDate", &MODULEINFO::releaseDate},
    {"md5", &MODULEINFO::md5},
    {"upgTipBtn", &MODULEINFO::upgTipBtn},
    {"upgTipTitle", &MODULEINFO::upgTipTitle},
    {"upgTipContent", &MODULEINFO::upgTipContent},
};

struct FlagAttribute
{
    const char *name;
    bool MODULEINFO::*field;
    // True: any other value clears the flag. False: only "TRUE" in any case sets it.
    bool assign;
};

// Fields with assign false start false in a new record and become true only through "TRUE".
const FlagAttribute kFlagAttributes[] = {
    {"result", &MODULEINFO::result, true},
    {"plugin", &MODULEINFO::plugin, true},
    {"isnew", &MODULEINFO::isnew, true},
    {"iscommon", &MODULEINFO::iscommon, true},
    {"forcedUpgrade", &MODULEINFO::forcedUpgrade, false},
    {"SilentInstall", &MODULEINFO::SilentInstall, false},
    {"autoCheck", &MODULEINFO::autoCheck, false},
    {"pushUpdateTip", &MODULEINFO::pushUpdateTip, false},
    {"is_push", &MODULEINFO::is_push, false},
};

// Text attributes are matched first, then flags; false means the name is handled elsewhere
// (update_mode, BrenmarPDFStandard, url) or ignored.
bool applyTableAttribute(MODULEINFO &module, const char *name, const QString &value)
{
    for (const TextAttribute &attribute : kTextAttributes) {
        if (std::strcmp(attribute.name, name) == 0) {
            module.*attribute.field = value.toStdString();
            return true;
        }
    }
    for (const FlagAttribute &attribute : kFlagAttributes) {
        if (std::strcmp(attribute.name, name) == 0) {
            // For example, forcedUpgrade="no" leaves the flag untouched, while result="no" clears
            // it.
            if (attribute.assign || isTrue(value))
                module.*attribute.field = isTrue(value);
            return true;
        }
    }
    return false;
}

void readUrl(MODULEINFO &module, QString text, bool internalService)
{
    module.originUrl = text.toStdString();
    if (internalService) {
        qDebug().noquote() << "origin url:" << text;
        qDebug().noquote() << "decode url:" << QUrl::fromEncoded(text.toUtf8()).toString(QUrl::FullyEncoded);
        text = QUrl(text, QUrl::TolerantMode).path(QUrl::FullyDecoded);
    }
    qDebug().noquote() << "CReaderModuleManager::ParseModuleInfo url:" << text;
    module.url = text.toStdString();
}

enum class Mode { List, Automatic, Component };

// Any other query name is a component query for the module of that name.
Mode modeOf(const QString &queryName)
{
    if (queryName == QLatin1String("Update List"))
        return Mode::List;
    if (queryName == QLatin1String("Auto Updater"))
        return Mode::Automatic;
    return Mode::Component;
}

// One reply's walk over its module elements.
class ModuleWalk
{
public:
    ModuleWalk(const ModuleReplyContext &context, bool rollback, ModuleReply &reply)
        : m_context(context)
        , m_mode(modeOf(context.queryName))
        , m_queryName(context.queryName.toStdString())
        , m_rollback(rollback)
        , m_reply(reply)
    {
        // The first record of a name is the one that counts.
        for (const _UpdaterInfo *info : context.installed) {
            if (info)
                m_installed.emplace(info->name, info);
        }
    }

    void add(const CXML_Element &element)
    {
        // The order matters: attributes come first because the major-step check needs the version
        // and type, and the temp file name needs the url that readUrl has already reduced to a
        // path.
        auto module = std::make_unique<MODULEINFO>();
        module->queryName = m_queryName;
        readAttributes(element, *module, m_context.internalService);
        if (module->module_type == "updater")
            markMajorStep(*module);
        module->tempFileName =
            CReaderModuleManager::GetDownloadTempFileName(QString::fromStdString(module->url)).toStdString();
        const _UpdaterInfo *installed = installedCopy(*module);
        const bool current = isCurrent(*module, installed);
        // Matches "OCR_" anywhere in the name.
        module->ocrPack = module->name.find("OCR_") != std::string::npos;
        if (isFilteredOut(*module, current))
            return;
        keep(std::move(module), installed);
    }

private:
    const _UpdaterInfo *installedCopy(const MODULEINFO &module) const
    {
        const auto found = m_installed.find(module.name);
        return found == m_installed.end() ? nullptr : found->second;
    }

    void markMajorStep(MODULEINFO &module) const
    {
        const QString version = QString::fromStdString(module.version);
        CUP_Log::PrintLog(QStringLiteral("CheckMajorVersionUpgrade; version: %1").arg(version));
        module.bMajorUpgrade = ModuleFilters::isMajorStep(version, m_context.readerVersion);
        CUP_Log::PrintLog(QStringLiteral("CheckMajorVersionUpgrade; bMajorUpgrade: %1;")
                              .arg(module.bMajorUpgrade ? QStringLiteral("true") : QStringLiteral("false")));
    }

    // Whether the installed copy makes the offer unnecessary.
    bool isCurrent(const MODULEINFO &module, const _UpdaterInfo *installed) const
    {
        // A component query never treats a module as current, so only the result flag and the
        // rules in isFilteredOut decide.
        switch (m_mode) {
        case Mode::List:
            return ModuleFilters::isCurrent(module, installed, m_context.readerVersion);
        case Mode::Automatic:
            if (module.autoCheck)
                return ModuleFilters::isCurrent(module, installed, m_context.readerVersion);
            // Without autoCheck a reader update is never current here, while any other module
            // counts as current when it is not installed.
            return module.module_type != "updater" && ModuleFilters::isAutoCurrent(module, installed);
        case Mode::Component:
            break;
        }
        return false;
    }

    bool isFilteredOut(const MODULEINFO &module, bool current) const
    {
        const bool readerUpdate = module.module_type == "updater";
        // Under rollback a reader update is kept even when result is false or the module is
        // current; for example, any other module with result false is dropped.
        if ((!module.result || current) && !(readerUpdate && m_rollback))
            return true;
        // Reader updates skip the recorded-version rule.
        if (!readerUpdate && isRecordedVersion(module))
            return true;
        // The rejection callback is used only in automatic-updater runs, and only when one is set.
        return m_context.autoUpdaterRun && m_context.isRejected && m_context.isRejected(module.name, module.version);
    }

    // The reader records the version of each module it installed; nothing recorded matches nothing.
    bool isRecordedVersion(const MODULEINFO &module) const
    {
        if (!m_context.recordedVersion)
            return false;
        const QString recorded = m_context.recordedVersion(module.name);
        // This is a plain text comparison, not a version comparison, so "1.0" and "1.0.0" do not
        // match.
        return !recorded.isEmpty() && recorded.toStdString() == module.version;
    }

    void keep(std::unique_ptr<MODULEINFO> module, const _UpdaterInfo *installed)
    {
        // In list mode nothing is chosen. A module named like the query is chosen without setting
        // hasResult. Other automatic-mode modules are chosen by the full isCurrent rule, which
        // differs from the filter test when autoCheck is false. Other component-mode modules are
        // kept unchosen.
        if (m_mode == Mode::List) {
            m_reply.hasResult = true;
        } else if (module->name == m_queryName) {
            module->chosen = true;
        } else if (m_mode == Mode::Automatic) {
            m_reply.hasResult = true;
            module->chosen = !ModuleFilters::isCurrent(*module, installed, m_context.readerVersion);
        }
        // Any single kept record of update mode 2 marks the whole reply.
        if (module->update_mode == 2)
            m_reply.modeTwo = true;
        m_reply.modules.push_back(std::move(module));
    }

    const ModuleReplyContext &m_context;
    const Mode m_mode;
    const std::string m_queryName;
    const bool m_rollback;
    ModuleReply &m_reply;
    std::unordered_map<std::string, const _UpdaterInfo *> m_installed;
};

} // namespace

std::unique_ptr<CXML_Element> parseXml(const QByteArray &bytes)
{
    // A null result means the bytes did not parse; parse reports that as wellFormed false.
    return std::unique_ptr<CXML_Element>(CXML_Element::Parse(bytes.constData(), static_cast<size_t>(bytes.size()),
                                                              false, nullptr, nullptr, false, false));
}

ModuleReply parse(const QByteArray &bytes, const ModuleReplyContext &context)
{
    ModuleReply reply;
    // An empty reply returns before any parsing, so every field keeps its default.
    if (bytes.isEmpty())
        return reply;
    const std::unique_ptr<CXML_Element> root = parseXml(bytes);
    reply.wellFormed = root != nullptr;

    bool modulesAllowed = true;
    if (context.internalService) {
        // Called even with a null root, in which case the decision keeps its defaults.
        reply.schedule = decideSchedule(root.get(), context.storedSchedule);
        modulesAllowed = reply.schedule.modulesAllowed;
        // Rollback is read only for an internal service; other replies keep their default.
        reply.rollback = root && isTrue(Comm::ws2qs(root->GetAttrValue("rollback")));
    }
    // A malformed reply, or one held back by its schedule, yields no modules.
    if (!root || !modulesAllowed)
        return reply;

    // Rollback holds when either the caller or the reply asks for it.
    ModuleWalk walk(context, context.rollback || reply.rollback, reply);
    for (uint32_t i = 0; i < root->CountChildren(); ++i) {
        // Null children are skipped rather than ending the walk.
        if (const CXML_Element *element = root->GetElement(i))
            walk.add(*element);
    }
    return reply;
}

void readAttributes(const CXML_Element &element, MODULEINFO &module, bool internalService)
{
    // Only these two flags are reset; every other field keeps its value unless an attribute sets
    // it.
    module.SilentInstall = false;
    module.bMajorUpgrade = false;

    CZX_ByteString space;
    CZX_ByteString name;
    CZX_WideString value;
    for (int i = 0; i < element.CountAttrs(); ++i) {
        element.GetAttrByIndex(i, space, name, value);
        const QString text = Comm::ws2qs(value);
        if (applyTableAttribute(module, name.GetCStr(), text))
            continue;
        if (name == "update_mode") {
            // Read as a decimal number; a non-numeric value gives 0.
            module.update_mode = text.toInt(nullptr, 10);
        } else if (name == "BrenmarPDFStandard") {
            module.BrenmarPDFStandard = text.toStdString();
            // Any BrenmarPDFStandard attribute sets editorStandard to "TRUE", whatever its value.
            module.editorStandard = "TRUE";
        } else if (name == "url") {
            readUrl(module, text, internalService);
        }
    }
}

// With no scheduleTime, modules are allowed and the stored value is removed. A value equal to the
// stored one, ignoring case, allows modules with no action. A new value blocks modules and is
// stored; for example, "X" is first stored and blocks, then a later "x" is allowed.
ScheduleDecision decideSchedule(const CXML_Element *root, const QString &stored)
{
    ScheduleDecision decision;
    if (!root)
        return decision;
    const QString value = Comm::ws2qs(root->GetAttrValue("scheduleTime"));
    if (value.isEmpty()) {
        decision.modulesAllowed = true;
        decision.action = ScheduleDecision::Remove;
    } else if (value.compare(stored, Qt::CaseInsensitive) == 0) {
        decision.modulesAllowed = true;
    } else {
        decision.action = ScheduleDecision::Store;
        decision.value = value;
    }
    return decision;
}

void parseInstalledList(const QByteArray &bytes, QVector<_UpdaterInfo *> &list)
{
    list.clear();
    // A cheap byte search skips parsing for text that cannot be the installed list.
    if (bytes.isEmpty() || !bytes.contains("updater_info"))
        return;
    const std::unique_ptr<CXML_Element> root = parseXml(bytes);
    if (!root)
        return;

    CZX_ByteString space;
    CZX_ByteString name;
    CZX_WideString value;
    for (uint32_t i = 0; i < root->CountChildren(); ++i) {
        const CXML_Element *element = root->GetElement(i);
        if (!element)
            continue;
        // Every child element yields a record, even one with no name or version; the caller's
        // vector receives these new records.
        auto *info = new _UpdaterInfo;
        for (int a = 0; a < element->CountAttrs(); ++a) {
            element->GetAttrByIndex(a, space, name, value);
            if (name == "name")
                info->name = Comm::ws2qs(value).toStdString();
            else if (name == "version")
                info->version = Comm::ws2qs(value).toStdString();
        }
        for (uint32_t c = 0; c < element->CountChildren(); ++c) {
            const CXML_Element *child = element->GetElement(c);
            // Each "path" attribute of any child element adds one path, so one child may add
            // several.
            for (int a = 0; child && a < child->CountAttrs(); ++a) {
                child->GetAttrByIndex(a, space, name, value);
                if (name == "path")
                    info->paths.append(Comm::ws2qs(value));
            }
        }
        list.append(info);
    }
}

} // namespace ModuleReplyParser
