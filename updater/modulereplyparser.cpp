#include "readermodulemanager.h"

#include "platformsettings.h"
#include "register.h"
#include "setupcommandline.h"
#include "updaterapp.h"
#include "uplog.h"
#include "widestringconv.h"
#include "zx_xmlelement.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <cstring>
#include <memory>

namespace {

const char kUpdaterKey[] = "Software\\Zelvar Software\\Zelvar PDF Reader\\plugins\\Updater";

using ElementPtr = std::unique_ptr<CXML_Element>;

ElementPtr parseXml(const QByteArray &bytes)
{
    return ElementPtr(CXML_Element::Parse(bytes.constData(), static_cast<size_t>(bytes.size()), false, nullptr,
                                          nullptr, false, false));
}

bool isTrue(const QString &value)
{
    return value.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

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

bool applyTableAttribute(MODULEINFO *module, const char *name, const QString &value)
{
    for (const TextAttribute &attribute : kTextAttributes) {
        if (std::strcmp(attribute.name, name) == 0) {
            module->*attribute.field = value.toStdString();
            return true;
        }
    }
    for (const FlagAttribute &attribute : kFlagAttributes) {
        if (std::strcmp(attribute.name, name) == 0) {
            if (attribute.assign || isTrue(value))
                module->*attribute.field = isTrue(value);
            return true;
        }
    }
    return false;
}

// The reader records the version of each module it installed; nothing recorded matches nothing.
bool isInstalledVersion(const MODULEINFO *module)
{
    const QString installed =
        CRegister::regGetString(QLatin1String(kUpdaterKey), QString::fromStdString(module->name));
    return !installed.isEmpty() && installed.toStdString() == module->version;
}

bool internalService()
{
    return theApp && theApp->m_bInternalService;
}

// Enough of a reply to tell what came back; the rest only floods the output.
const int kLoggedReplyBytes = 1024;

bool isOversizedReply(const QFile &file)
{
    if (file.size() <= PlatformSettings::maxReplySize())
        return false;
    CUP_Log::PrintLog(QStringLiteral("the reply %1 holds %2 bytes, more than the %3 that are read")
                          .arg(file.fileName())
                          .arg(file.size())
                          .arg(PlatformSettings::maxReplySize()));
    return true;
}

} // namespace

void CReaderModuleManager::OnPaserModuleInfo(const QString &path)
{
    m_queryResult.bSuccess = true;
    m_queryResult.strText.clear();
    m_queryResult.bHasResult = false;
    ReleaseModuleInfo();

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        qDebug() << "Open Reply Xml File failed.\n";
        return;
    }
    if (isOversizedReply(file))
        return;
    const QByteArray bytes = file.readAll();
    qDebug().noquote() << "inerfile: " << bytes.left(kLoggedReplyBytes);
    if (bytes.isEmpty())
        return;

    ElementPtr root = parseXml(bytes);
    bool scheduleAllows = true;
    if (internalService()) {
        scheduleAllows = CheckUpdateTime(root.get());
        if (root && isTrue(Comm::ws2qs(root->GetAttrValue("rollback"))))
            theApp->m_bRollback = true;
    }
    if (root && scheduleAllows) {
        const ParseMode mode = parseMode();
        QVector<_UpdaterInfo *> installed;
        ParseUpdaterInfo(installed);
        for (uint32_t i = 0; i < root->CountChildren(); ++i) {
            if (CXML_Element *element = root->GetElement(i))
                parseModuleElement(element, mode, installed);
        }
        ReleaseUpdaterInfoList(installed);
    }
    root.reset();
    DeletePatchUpdate();
    DeleteZelvarCloud();
}

void CReaderModuleManager::parseModuleElement(CXML_Element *element, ParseMode mode,
                                              QVector<_UpdaterInfo *> &installed)
{
    MODULEINFO *module = AddModule(m_strQueryName);
    ParseModuleInfo(element, module);
    if (module->module_type == "updater") {
        module->bMajorUpgrade = CheckMajorVersionUpgrade(QString::fromStdString(module->version));
        CUP_Log::PrintLog(QStringLiteral("CheckMajorVersionUpgrade; bMajorUpgrade: %1;")
                              .arg(module->bMajorUpgrade ? QStringLiteral("true") : QStringLiteral("false")));
    }
    module->tempFileName = GetDownloadTempFileName(QString::fromStdString(module->url)).toStdString();
    const bool current = isCurrent(module, mode, installed);
    module->ocrPack = module->name.find("OCR_") != std::string::npos;
    if (isFilteredOut(module, current)) {
        discardModule(module);
        return;
    }
    keepModule(module, mode, installed);
}

// Whether the installed copy makes the offer unnecessary.
bool CReaderModuleManager::isCurrent(MODULEINFO *module, ParseMode mode, QVector<_UpdaterInfo *> &installed)
{
    switch (mode) {
    case ParseMode::List:
        return CheckModuleAvailable(module, installed);
    case ParseMode::Automatic:
        if (module->autoCheck)
            return CheckModuleAvailable(module, installed);
        return module->module_type != "updater" && CheckAutoupdateModuleAvailable(module, installed);
    case ParseMode::Component:
        break;
    }
    return false;
}

CReaderModuleManager::ParseMode CReaderModuleManager::parseMode() const
{
    if (m_strQueryName == QLatin1String("Update List"))
        return ParseMode::List;
    if (m_strQueryName == QLatin1String("Auto Updater"))
        return ParseMode::Automatic;
    return ParseMode::Component;
}

bool CReaderModuleManager::isFilteredOut(const MODULEINFO *module, bool current)
{
    const bool readerUpdate = module->module_type == "updater";
    const bool rollback = theApp && theApp->m_bRollback;
    if ((!module->result || current) && !(readerUpdate && rollback))
        return true;
    if (!readerUpdate && isInstalledVersion(module))
        return true;
    return commandLine().GetUpdaterType() == "Auto Updater"
        && ParseRejectAutoUpdateInfo(module->name, module->version);
}

void CReaderModuleManager::keepModule(MODULEINFO *module, ParseMode mode, QVector<_UpdaterInfo *> &installed)
{
    m_vecAvailable.append(module);
    if (mode == ParseMode::List) {
        m_queryResult.bHasResult = true;
    } else if (module->name == m_strQueryName.toStdString()) {
        module->chosen = true;
    } else if (mode == ParseMode::Automatic) {
        m_queryResult.bHasResult = true;
        module->chosen = !CheckModuleAvailable(module, installed);
    }
    if (module->update_mode == 2)
        m_queryResult.bModeTwo = true;
}

void CReaderModuleManager::discardModule(MODULEINFO *module)
{
    m_vecAllModules.removeAll(module);
    delete module;
}

MODULEINFO *CReaderModuleManager::AddModule(const QString &queryName)
{
    auto *module = new MODULEINFO;
    m_vecAllModules.append(module);
    module->queryName = queryName.toStdString();
    return module;
}

void CReaderModuleManager::ParseModuleInfo(CXML_Element *element, MODULEINFO *module)
{
    if (!element)
        return;
    module->SilentInstall = false;
    module->bMajorUpgrade = false;

    CZX_ByteString space;
    CZX_ByteString name;
    CZX_WideString value;
    for (int i = 0; i < element->CountAttrs(); ++i) {
        element->GetAttrByIndex(i, space, name, value);
        QString text = Comm::ws2qs(value);
        if (applyTableAttribute(module, name.GetCStr(), text))
            continue;
        if (name == "update_mode") {
            module->update_mode = text.toInt(nullptr, 10);
        } else if (name == "BrenmarPDFStandard") {
            module->BrenmarPDFStandard = text.toStdString();
            module->editorStandard = "TRUE";
        } else if (name == "url") {
            module->originUrl = text.toStdString();
            if (internalService()) {
                qDebug().noquote() << "origin url:" << text;
                qDebug().noquote() << "decode url:"
                                   << QUrl::fromEncoded(text.toUtf8()).toString(QUrl::FullyEncoded);
                text = QUrl(text, QUrl::TolerantMode).path(QUrl::FullyDecoded);
            }
            qDebug().noquote() << "CReaderModuleManager::ParseModuleInfo url:" << text;
            module->url = text.toStdString();
        }
    }
}

bool CReaderModuleManager::CheckUpdateTime(CXML_Element *root)
{
    const QString path = GetScheduleTimePath();
    QString stored;
    QFile storedFile(path);
    if (storedFile.open(QIODevice::ReadOnly)) {
        stored = QString::fromUtf8(storedFile.readAll());
        storedFile.close();
    }
    if (!root)
        return false;

    const QString value = Comm::ws2qs(root->GetAttrValue("scheduleTime"));
    if (value.isEmpty()) {
        QFile::remove(path);
        return true;
    }
    if (value.compare(stored, Qt::CaseInsensitive) == 0)
        return true;

    QFile::remove(path);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    const QByteArray bytes = value.toUtf8();
    // A value only partly written would never match again: leave no file instead.
    if (file.write(bytes) != bytes.size())
        file.remove();
    return false;
}

QString CReaderModuleManager::GetScheduleTimePath() const
{
    const QString path = PlatformSettings::scheduleTimeFile();
    CUP_Log::PrintLog(QStringLiteral("GetScheduleTimePath: ") + path);
    return path;
}

void CReaderModuleManager::ParseUpdaterInfo(QVector<_UpdaterInfo *> &list)
{
    list.clear();
    QFile file(PlatformSettings::updaterInfoFile(m_strReaderPath));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text) || file.size() == 0)
        return;
    const QByteArray bytes = file.readAll();
    if (bytes.isEmpty() || !bytes.contains("updater_info"))
        return;
    const ElementPtr root = parseXml(bytes);
    if (!root)
        return;

    CZX_ByteString space;
    CZX_ByteString name;
    CZX_WideString value;
    for (uint32_t i = 0; i < root->CountChildren(); ++i) {
        const CXML_Element *element = root->GetElement(i);
        if (!element)
            continue;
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
            for (int a = 0; child && a < child->CountAttrs(); ++a) {
                child->GetAttrByIndex(a, space, name, value);
                if (name == "path")
                    info->paths.append(Comm::ws2qs(value));
            }
        }
        list.append(info);
    }
}

void CReaderModuleManager::ReleaseUpdaterInfoList(QVector<_UpdaterInfo *> &list)
{
    for (int i = list.size() - 1; i >= 0; --i)
        delete list.at(i);
    list.clear();
}
