#pragma once

#include "hostprotocol.h"

#include <QObject>

// The Qt plug-in object through which the host reaches the plug-in's set-up entry.
class CZR_PIMain : public QObject, public IZR_PIMain
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID IZR_PIMain_iid)
    Q_INTERFACES(IZR_PIMain)

public:
    int PIMain(int *version, PISetupSDKProc *setupEntry) override;
};
