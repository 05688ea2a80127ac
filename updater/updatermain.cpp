#include "updatermain.h"

#include "localeinfo.h"
#include "myapplication.h"
#include "platformappearance.h"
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

QStringList argumentTexts(int argc, char **argv)
{
    QStringList words;
    for (int i = 1; i < argc; ++i)
        words << QString::fromUtf8(argv[i]);
    return words;
}

// The text that the parser reads.
QString commandText(const QStringList &arguments)
{
    QStringList words;
    for (const QString &argument : arguments)
        words << quotedArgument(argument);
    return words.join(QLatin1Char(' '));
}

// What follows the trust-list word: the rest of the first argument as words of
// their own, then the other arguments as the parser reads them.
QString trustListOptions(QStringList arguments)
{
    const QString head = arguments.takeFirst().mid(kTrustListPrefix.size());
    return arguments.isEmpty() ? head : head + QLatin1Char(' ') + commandText(arguments);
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

    const QStringList arguments = argumentTexts(argc, argv);
    const QString cmd = commandText(arguments);
    // The one-shot commands are recognised on the arguments as given: quoting
    // an argument that holds a blank must not hide the word it starts with.
    const QString plain = arguments.join(QLatin1Char(' '));
    CUP_Log::PrintLog(QStringLiteral("qsCmd: ") + cmd);

    if (plain.startsWith(kTrustListPrefix)) {
        CSetup_CommandLine trustCmdLine;
        trustCmdLine.ProcessCmdLine(trustListOptions(arguments));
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

    if (plain.startsWith(kNextAutoUpdatePrefix)) {
        CRegister::regSetString(
            QStringLiteral("HKEY_CURRENT_USER\\Software\\Zelvar Software\\Zelvar PDF Reader\\plugins\\Updater"),
            QStringLiteral("LastDay"), plain.mid(kNextAutoUpdatePrefix.size()));
        return 0;
    }
    if (plain.startsWith(kDisableInternetProbe))
        return 0;

    // Every dialog, not only those that follow the appearance, opens in the current style.
    PlatformAppearance::applyPalette(PlatformAppearance::isDark());
    theApp = new UpdaterApp(&cmdLine);
    theApp->runUpdate(language, country);
    // Every mode does its work inside runUpdate; a run that found nothing to do
    // must not linger, holding the instance socket that later updaters hand over to.
    if (!theApp->m_bQuit)
        qDebug() << "nothing to do: the updater ends";
    application.answerQueuedHandOvers();
    return 0;
}
