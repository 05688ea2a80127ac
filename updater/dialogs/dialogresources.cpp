#include "dialogresources.h"

#include <QtGlobal>

// Q_INIT_RESOURCE declares a function and so must be used outside any namespace.
static bool registerDialogResources()
{
    Q_INIT_RESOURCE(dialogs);
    return true;
}

void initDialogResources()
{
    static const bool registered = registerDialogResources();
    Q_UNUSED(registered)
}
