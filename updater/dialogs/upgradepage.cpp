/*
 * Builds the address of the upgrade page on a redirect service and opens it in the default
 * browser. The service base is picked by package region, and the query carries fixed titles plus
 * the reader's language and shortened version. When no base is configured, the address is empty
 * and nothing is opened.
 */
#include "upgradepage.h"

#include "platformsettings.h"
#include "setupcommandline.h"
#include "updaterapp.h"

#include <QDebug>
#include <QDesktopServices>

namespace {

QString encoded(const QString &value)
{
    // Percent-encodes each value so that spaces and other reserved characters cannot break the
    // query string.
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

// The reader version without its last part ("12.1.0.100" gives "12.1.0").
QString shortVersion(const UpdaterApp &app)
{
    const QString version = app.m_pCmdLine ? QString::fromStdString(app.m_pCmdLine->GetReaderVersion()) : QString();
    const int lastDot = version.lastIndexOf(QLatin1Char('.'));
    return lastDot < 0 ? version : version.left(lastDot);
}

} // namespace

QUrl UpgradePage::url(const UpdaterApp &app)
{
    // Only the "zh-CN" package uses the China service; every other package uses the default one.
    const auto region = UpdaterApp::GetPackageType() == QLatin1String("zh-CN")
        ? PlatformSettings::RedirectRegion::China
        : PlatformSettings::RedirectRegion::Default;
    const QString base = PlatformSettings::redirectServiceBase(region);
    // An empty QUrl is invalid, and open() checks for that and does nothing.
    if (base.isEmpty())
        return QUrl();
    const QString query = QStringLiteral("/go.php?do=redirect&title=%1&product=%2&language=%3&version=%4&edition=%5")
                              .arg(encoded(QStringLiteral("brenmar4mac-upgrade")),
                                   encoded(QStringLiteral("Zelvar BrenmarPDF for mac")),
                                   encoded(QString::fromStdString(app.GetLang())), encoded(shortVersion(app)),
                                   encoded(QStringLiteral("Business")));
    // Strict parsing marks a malformed address as invalid rather than repairing it, so open()
    // refuses it.
    return QUrl(base + query, QUrl::StrictMode);
}

void UpgradePage::open(const UpdaterApp &app)
{
    const QUrl address = url(app);
    if (!address.isValid() || address.isEmpty()) {
        qDebug() << "no redirect service configured: the upgrade page is not opened";
        return;
    }
    qDebug().noquote() << "url:" << address.toString(QUrl::FullyEncoded);
    QDesktopServices::openUrl(address);
}
