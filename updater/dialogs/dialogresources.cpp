/*
 * Registers the dialogs' compiled-in images once per process and loads the title image from them,
 * registering first so a caller need not.
 */
#include "dialogresources.h"

#include <QIcon>
#include <QPixmap>
#include <QtGlobal>

// Q_INIT_RESOURCE declares a function and so must be used outside any namespace.
static bool registerDialogResources()
{
    Q_INIT_RESOURCE(dialogs);
    return true;
}

void initDialogResources()
{
    // The static is initialised on the first call only, so later calls skip the registration.
    static const bool registered = registerDialogResources();
    Q_UNUSED(registered)
}

QPixmap titleImage(bool dark, const QSize &size)
{
    initDialogResources();
    QIcon icon;
    icon.addFile(dark ? QStringLiteral(":/res/about-title-dark.png") : QStringLiteral(":/res/about-title.png"));
    icon.addFile(dark ? QStringLiteral(":/res/about-title-dark@2x.png") : QStringLiteral(":/res/about-title@2x.png"));
    return icon.pixmap(size, QIcon::Normal, QIcon::Off);
}
