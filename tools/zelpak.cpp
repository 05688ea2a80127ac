// Writes, lists and unpacks Zelpak update packages.
//
//   zelpak pack [--preset N] <folder> <package>   packs the folder's contents
//   zelpak list <package>                         prints "<size>\t<name>" per entry
//   zelpak unpack <package> <folder>              unpacks into the folder
//
// Exit status: 0 done, 1 the package could not be written, read or unpacked, 2 usage.
#include "zelpak.h"
#include "zelpakwriter.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTextStream>

namespace {

constexpr int kFailed = 1;
constexpr int kUsage = 2;

int usage()
{
    QTextStream(stderr) << "usage: zelpak pack [--preset 0-9] <folder> <package>\n"
                           "       zelpak list <package>\n"
                           "       zelpak unpack <package> <folder>\n";
    return kUsage;
}

int failed(const QString &message)
{
    QTextStream(stderr) << "zelpak: " << message << '\n';
    return kFailed;
}

int pack(QStringList arguments)
{
    ZelpakWriter writer;
    if (arguments.size() == 4 && arguments.at(0) == QLatin1String("--preset")) {
        bool ok = false;
        const uint preset = arguments.at(1).toUInt(&ok);
        if (!ok || preset > 9)
            return usage();
        writer.setPreset(preset);
        arguments = arguments.mid(2);
    }
    if (arguments.size() != 2)
        return usage();
    if (!writer.addTree(arguments.at(0)) || !writer.write(arguments.at(1)))
        return failed(writer.errorString());
    return 0;
}

int list(const QStringList &arguments)
{
    if (arguments.size() != 1)
        return usage();
    QVector<ZelpakEntry> entries;
    CZX_Zelpak zelpak;
    const int result = zelpak.ListEntries(arguments.at(0), entries);
    if (result != CZX_Zelpak::Unpacked)
        return failed(QStringLiteral("cannot read %1 (result %2): %3").arg(arguments.at(0)).arg(result).arg(zelpak.errorString()));
    QTextStream out(stdout);
    for (const ZelpakEntry &entry : qAsConst(entries))
        out << entry.size << '\t' << entry.name << '\n';
    return 0;
}

int unpack(const QStringList &arguments)
{
    if (arguments.size() != 2)
        return usage();
    CZX_Zelpak zelpak;
    const int result = zelpak.Unzip2(arguments.at(0), arguments.at(1));
    if (result != CZX_Zelpak::Unpacked)
        return failed(QStringLiteral("cannot unpack %1 (result %2): %3").arg(arguments.at(0)).arg(result).arg(zelpak.errorString()));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    QStringList arguments = QCoreApplication::arguments().mid(1);
    if (arguments.isEmpty())
        return usage();
    const QString command = arguments.takeFirst();
    if (command == QLatin1String("pack"))
        return pack(arguments);
    if (command == QLatin1String("list"))
        return list(arguments);
    if (command == QLatin1String("unpack"))
        return unpack(arguments);
    return usage();
}
