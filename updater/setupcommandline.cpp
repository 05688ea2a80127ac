/*
 * Parses the text the reader passes to the updater into flags and values. ProcessCmdLine cuts the
 * text into words, and ProcessCmdWord decides for each word whether it is a flag, an option
 * waiting for a value, or a value. takeValue hands each value word to the waiting option with the
 * lowest enum position, and storeValue copies it into that option's field. A ZelpakPath value is
 * split further into package paths and an optional rollback request.
 */
#include "setupcommandline.h"

#include <QStringList>

namespace {

// Pairs an option name with its ValueOption for the lookup in applyOption.
struct ValueOptionName
{
    const char *name;
    int option;
};

} // namespace

CSetup_CommandLine::CSetup_CommandLine() = default;

CSetup_CommandLine::~CSetup_CommandLine() = default;

bool CSetup_CommandLine::ProcessCmdLine(QString text)
{
    QString word;
    bool inQuotes = false;
    // Example: -updater -type "Update List" gives the words "-updater", "-type" and "Update List".
    // A closing quote ends its word at once, so text right after it starts a new word.
    for (const QChar c : text) {
        if (inQuotes) {
            if (c != QLatin1Char('"')) {
                word += c;
                continue;
            }
            inQuotes = false;
            // A pair of quotes with nothing between them yields an empty word, which
            // ProcessCmdWord accepts.
            if (!ProcessCmdWord(word))
                return false;
            word.clear();
            continue;
        }
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t')) {
            if (!word.isEmpty() && !ProcessCmdWord(word))
                return false;
            word.clear();
            continue;
        }
        if (c == QLatin1Char('"')) {
            // The reader never puts text right before a quote; what stands there is dropped.
            inQuotes = true;
            word.clear();
            continue;
        }
        word += c;
    }
    // Handles the last word. An unclosed quote still counts here and holds everything after it.
    return ProcessCmdWord(word);
}

bool CSetup_CommandLine::ProcessCmdWord(QString &word)
{
    if (word.isEmpty())
        return true;
    const QChar first = word.at(0);
    if (first == QLatin1Char('-') || first == QLatin1Char('/')) {
        // A lone "-" or "/" is refused.
        if (word.size() < 2)
            return false;
        if (applyOption(word.mid(1)))
            return true;
    }
    // A word that looks like an option but names none, such as the path "/tmp/x", is still taken
    // as a value when some option is waiting. With no option waiting, the word is refused and
    // parsing stops.
    return takeValue(word);
}

bool CSetup_CommandLine::applyOption(const QString &name)
{
    static const ValueOptionName valueOptions[] = {
        {"hwnd", Hwnd},
        {"userhanderdata", UserHanderData},
        {"readerpath", ReaderPath},
        {"regpath", RegPath},
        {"version", Version},
        {"readerlang", ReaderLang},
        {"specialName", SpecialName},
        {"UpdateMode", UpdateMode},
        {"InternalUpdateURL", InternalUpdateURL},
        {"RollBackURL", RollBackURL},
        {"UserEmail", UserEmail},
        {"SessionID", SessionID},
        {"ZelpakPath", ZelpakPath},
        {"PackageType", PackageType},
        {"Edition", Edition},
        {"certeutlurl", CertEutlUrl},
        {"zatlfile", ZatlFile},
        {"eutlfile", EutlFile},
        {"certzatlurl", CertZatlUrl},
        {"downtype", DownType},
    };
    // Names are compared whole and case-sensitively, and flags are checked first. A value option
    // only marks itself as waiting, so naming it twice before its value still takes a single
    // value.
    if (applyFlag(name))
        return true;
    // "type" counts as an option only once "updater" has been read.
    if (name == QLatin1String("type")) {
        // When refused here, "-type" falls through to takeValue as a plain value word.
        if (!m_bUpdater)
            return false;
        m_bAwaiting[Type] = true;
        return true;
    }
    for (const ValueOptionName &entry : valueOptions) {
        if (name == QLatin1String(entry.name)) {
            m_bAwaiting[entry.option] = true;
            return true;
        }
    }
    return false;
}

bool CSetup_CommandLine::applyFlag(const QString &name)
{
    if (name == QLatin1String("updater")) {
        m_bUpdater = true;
        m_bInstall = false;
    } else if (name == QLatin1String("run")) {
        m_bRun = true;
    } else if (name == QLatin1String("insForceUpdate")) {
        m_bInsForceUpdate = true;
    } else if (name == QLatin1String("install")) {
        m_bInstall = !m_bUpdater;
    } else if (name == QLatin1String("bInternalService")) {
        m_bInternalService = true;
    } else if (name == QLatin1String("bExpress")) {
        m_bExpress = true;
    } else {
        return false;
    }
    return true;
}

bool CSetup_CommandLine::takeValue(const QString &word)
{
    // Picks the waiting option lowest in the enum, not the one named first: "-version -readerpath
    // a b" stores "a" as the reader path and "b" as the version.
    for (int option = 0; option < ValueOptionCount; ++option) {
        if (!m_bAwaiting[option])
            continue;
        m_bAwaiting[option] = false;
        storeValue(static_cast<ValueOption>(option), word);
        return true;
    }
    return false;
}

void CSetup_CommandLine::storeValue(ValueOption option, const QString &word)
{
    const std::string text = word.toStdString();
    switch (option) {
    // The window and user-data values are consumed but not kept, so their getters keep answering
    // 0.
    case Hwnd:
    case UserHanderData:
    case ValueOptionCount:
        break;
    case Type: m_strType = text; break;
    case ReaderPath: m_strReaderPath = text; break;
    case RegPath: m_strRegPath = text; break;
    case Version: m_strReaderVersion = text; break;
    case ReaderLang: m_strReaderLang = text; break;
    case SpecialName: m_strSpecialName = text; break;
    case ZelpakPath: Split(word, QStringLiteral("|")); break;
    case InternalUpdateURL: m_strInternalUpdateURL = text; break;
    case RollBackURL: m_strRollBackURL = text; break;
    case UserEmail: m_strUserEmail = text; break;
    case SessionID: m_strSessionID = text; break;
    case CertEutlUrl: m_eutlCertUrl = word; break;
    case ZatlFile: m_zatlFile = word; break;
    case EutlFile: m_eutlFile = word; break;
    case CertZatlUrl: m_zatlCertUrl = word; break;
    case DownType: m_downType = word; break;
    case PackageType: m_strPackageType = text; break;
    case UpdateMode:
        // Any other mode leaves the earlier one in place, "1" by default.
        if (text == "0" || text == "1" || text == "2")
            m_strUpdateMode = text;
        break;
    case Edition: m_strEdition = text; break;
    }
}

void CSetup_CommandLine::Split(QString value, QString separator)
{
    // Example: "a|b||c;u;m;t" sets the rollback flag, the rollback URL "u", the user email "m" and
    // the rollback text "t", and yields the paths a, b and c.
    const int semicolon = value.indexOf(QLatin1Char(';'));
    if (semicolon >= 0) {
        readRollback(value.mid(semicolon + 1));
        value.truncate(semicolon);
    }
    // Each call starts the list afresh, so the last ZelpakPath value wins.
    m_vecZelpakPath.clear();
    // With an empty separator the whole value is one path, and the check below drops it when it is
    // empty.
    const QStringList paths = separator.isEmpty() ? QStringList(value) : value.split(separator, Qt::SkipEmptyParts);
    for (const QString &path : paths) {
        if (!path.isEmpty())
            m_vecZelpakPath.push_back(path.toStdString());
    }
}

void CSetup_CommandLine::readRollback(const QString &rollback)
{
    if (rollback.isEmpty())
        return;
    // The flag is set even when no further field follows. "u" alone sets only the flag, and "u;m"
    // sets only the URL, because the email needs a closing ";".
    m_bRollback = true;
    const int urlEnd = rollback.indexOf(QLatin1Char(';'));
    if (urlEnd < 0)
        return;
    // Whichever is handled later, this or the RollBackURL and UserEmail options, decides the
    // stored URL and email.
    m_strRollBackURL = rollback.left(urlEnd).toStdString();
    const QString rest = rollback.mid(urlEnd + 1);
    const int emailEnd = rest.indexOf(QLatin1Char(';'));
    if (emailEnd < 0)
        return;
    m_strUserEmail = rest.left(emailEnd).toStdString();
    m_strRollBackText = rest.mid(emailEnd + 1).toStdString();
}
