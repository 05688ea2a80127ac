#include "updatermain.h"

#include "localeinfo.h"
#include "myapplication.h"
#include "register.h"
#include "setupcommandline.h"
#include "updatecertfile.h"
#include "updaterapp.h"
#include "uplog.h"

#include <QDebug>
#include <QFileInfo>
#include <QFont>
#include <QTranslator>

namespace {

const QString kTrustListPrefix = QStringLiteral("-downloadTrustCertfile");
const QString kNextAutoUpdatePrefix = QStringLiteral("setnextautoupdatetime:");
const QString kDisableInternetProbe = QStringLiteral("checkbDisableInternet");

// The parser splits words at blanks and tabs: an argument that holds one keeps
// together only inside double quotes. One that brings its own quotes stays as it is.
QString quotedArgument(const QString &argument)
{
    const bool hasBlank = argument.contains(QLatin1Char(' ')) || argument.contains(QLatin1Char('\t'));
    if (!hasBlank || argument.contains(QLatin1Char('"')))
        return argument;
    return QLatin1Char('"') + argument + QLatin1Char('"');
}

QString commandText(int argc, char **argv)
{
    QStringList words;
    for (int i = 1; i < argc; ++i)
        words << quotedArgument(QString::fromUtf8(argv[i]));
    return words.join(QLatin1Char(' '));
}

int readLanguageNumber(const QString &key, int defaultValue, const QString &plist)
{
    return CRegister::regGetVariant(key, defaultValue, plist, QString(), QString()).toString().toInt();
}

void installTranslator(QTranslator &translator, const QString &path)
{
    if (translator.load(path))
        QCoreApplication::installTranslator(&translator);
}

} // namespace

int updaterMain(int argc, char **argv)
{
    CUP_Log::CreateLog();

    MyApplication application(argc, argv);
    if (application.isRunning())
        return 0;
    // The reader's buttons are 32 points tall on its 72-dpi logical scale, that is 32 pixels;
    // Qt here shrinks a "pt" length in a style sheet to a few pixels and clips the button texts.
    application.setStyleSheet(QStringLiteral("QPushButton{height: 32px}"));

    const QString cmd = commandText(argc, argv);
    CUP_Log::PrintLog(QStringLiteral("qsCmd: ") + cmd);

    if (cmd.startsWith(kTrustListPrefix)) {
        CSetup_CommandLine trustCmdLine;
        trustCmdLine.ProcessCmdLine(cmd.mid(kTrustListPrefix.size()));
        theApp = new UpdaterApp(&trustCmdLine);
        CUpdateCertFile certFile;
        certFile.UpdateFile();
        return 0;
    }

    CSetup_CommandLine cmdLine;
    cmdLine.ProcessCmdLine(cmd);

    const QString plist = GetUserPlitPath();
    const int language = readLanguageNumber(QStringLiteral("Preferences/Languages/nChooseLan"), 31, plist);
    const int country = readLanguageNumber(QStringLiteral("Preferences/Languages/nChooseCountry"), 225, plist);
    CUP_Log::PrintLog(QStringLiteral("plist path and lang value: ") + QFileInfo(plist).fileName() + QLatin1Char('\n')
                      + QString::number(language));

    QTranslator translator;
    installTranslator(translator, getLanFilePath(language, country));
    QTranslator qtTranslator;
    installTranslator(qtTranslator, getGLanFilePath(language, country));
    QFont font;
    font.setPixelSize(12);
    QApplication::setFont(font);

    if (cmd.startsWith(kNextAutoUpdatePrefix)) {
        CRegister::regSetString(
            QStringLiteral("HKEY_CURRENT_USER\\Software\\Zelvar Software\\Zelvar PDF Reader\\plugins\\Updater"),
            QStringLiteral("LastDay"), cmd.mid(kNextAutoUpdatePrefix.size()));
        return 0;
    }
    if (cmd.startsWith(kDisableInternetProbe))
        return 0;

    theApp = new UpdaterApp(&cmdLine);
    theApp->runUpdate(language, country);
    if (theApp->m_bQuit)
        return 0;
    qDebug() << "ready to enter the  updater  main-->  eventloop ---> application.exec()";
    return application.exec();
}
