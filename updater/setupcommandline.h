#pragma once

#include <QRect>
#include <QString>

#include <array>
#include <string>
#include <vector>

// What the reader asked the updater to do, parsed once from the whole command
// text and only read afterwards. Options are words starting with "-" or "/";
// an option that takes a value waits for a later value word, and value words
// go to the waiting options in one fixed order.
class CSetup_CommandLine
{
public:
    CSetup_CommandLine();
    ~CSetup_CommandLine();

    // Splits the text into words (double quotes group blanks into one word)
    // and handles each; stops and answers false at the first refused word.
    bool ProcessCmdLine(QString text);

    // Handles one word; false when it is refused.
    bool ProcessCmdWord(QString &word);

    // Fills the package paths from a "ZelpakPath" value, skipping empty
    // parts. A part after a ";" is a rollback request: "paths;url;email;text".
    void Split(QString value, QString separator);

    bool IsUpdater() const { return m_bUpdater; }
    bool IsRun() const { return m_bRun; }
    bool IsInsatll() const { return m_bInstall; }
    bool IsInsForceUpdate() const { return m_bInsForceUpdate; }
    bool IsExpress() const { return m_bExpress; }
    bool IsEmpty() const { return m_bEmpty; }
    // The "ZelpakPath" value carried a non-empty rollback part; the run
    // object takes this over as its rollback flag.
    bool IsRollback() const { return m_bRollback; }

    std::string GetUpdaterType() const { return m_strType; }
    std::string GetReaderVersion() const { return m_strReaderVersion; }
    std::string GetReaderPathFromcmd() const { return m_strReaderPath; }
    std::string GetReaderPath() const { return m_strReaderPath; }
    std::string GetReaderLang() const { return m_strReaderLang; }
    std::string GetAutoUpdateMode() const { return m_strUpdateMode; }
    std::string GetSessionID() const { return m_strSessionID; }
    std::string GetInternalUpdateURL() const { return m_strInternalUpdateURL; }
    std::string GetUserEmail() const { return m_strUserEmail; }
    std::string GetEdition() const { return m_strEdition; }
    std::string GetPackageType() const { return m_strPackageType; }
    std::vector<std::string> GetVecZelpakPath() const { return m_vecZelpakPath; }

    QString getzatlfile() const { return m_zatlFile; }
    QString geteutlfile() const { return m_eutlFile; }
    QString getzatlcerturl() const { return m_zatlCertUrl; }
    QString geteutlcerturl() const { return m_eutlCertUrl; }
    QString getdowntype() const { return m_downType; }

    quint64 GetReaderFrameWnd() const { return m_hReaderFrameWnd; }
    quint64 GetUserData() const { return m_hUserData; }
    QRect GetMainFrameRect() const { return QRect(); }

private:
    // Options that take a value, in the order in which a value word looks
    // for a waiting option.
    enum ValueOption {
        Hwnd,
        Type,
        ReaderPath,
        RegPath,
        Version,
        ReaderLang,
        SpecialName,
        ZelpakPath,
        InternalUpdateURL,
        RollBackURL,
        UserEmail,
        SessionID,
        UserHanderData,
        CertEutlUrl,
        ZatlFile,
        EutlFile,
        CertZatlUrl,
        DownType,
        PackageType,
        UpdateMode,
        Edition,
        ValueOptionCount
    };

    bool applyOption(const QString &name);
    bool applyFlag(const QString &name);
    bool takeValue(const QString &word);
    void storeValue(ValueOption option, const QString &word);
    void readRollback(const QString &rollback);

    bool m_bEmpty = false;
    bool m_bExpress = false;
    bool m_bInternalService = false;
    bool m_bUpdater = false;
    bool m_bInstall = false;
    bool m_bInsForceUpdate = false;
    bool m_bRun = false;
    bool m_bRollback = false;
    std::array<bool, ValueOptionCount> m_bAwaiting{};

    std::string m_strSessionID;
    std::string m_strReaderPath;
    std::string m_strType;
    std::string m_strRegPath;
    std::string m_strReaderVersion;
    std::string m_strReaderLang;
    std::string m_strSpecialName;
    std::string m_strUpdateMode = "1";
    std::string m_strPackageType;

    quint64 m_hReaderFrameWnd = 0;
    quint64 m_hUserData = 0;

    QString m_zatlFile;
    QString m_eutlFile;
    QString m_zatlCertUrl;
    QString m_eutlCertUrl;
    QString m_downType;

    std::vector<std::string> m_vecZelpakPath;
    std::string m_strInternalUpdateURL;
    std::string m_strRollBackURL;
    std::string m_strUserEmail;
    std::string m_strRollBackText;
    std::string m_strEdition;
};
