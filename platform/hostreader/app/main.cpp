// The stand-in reader that a person can run: it loads the narrator plug-in through the reader's
// entry protocol, opens a sample document and shows the read-aloud menu on its ribbon.

#include "narratorhost.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QMessageBox>

#include <cstdio>

int main(int argc, char **argv)
{
    QApplication::setStyle(QStringLiteral("Fusion"));
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zelvar PDF Reader"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("A stand-in reader that loads the narrator plug-in."));
    parser.addHelpOption();
    const QCommandLineOption dark(QStringLiteral("dark"), QStringLiteral("Start in the dark appearance."));
    parser.addOption(dark);
    parser.addPositionalArgument(QStringLiteral("plugin"), QStringLiteral("The narrator plug-in file."),
                                 QStringLiteral("[plugin]"));
    parser.process(application);
    const QString plugin = parser.positionalArguments().value(0, QStringLiteral(ZX_NARRATOR_PLUGIN));

    NarratorHost host;
    QString error;
    if (!host.loadPlugin(plugin, &error)) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(plugin), qPrintable(error));
        QMessageBox::critical(nullptr, QApplication::applicationName(), error);
        return 1;
    }
    host.setDarkAppearance(parser.isSet(dark));
    host.openSampleDocument();
    host.show();
    return application.exec();
}
