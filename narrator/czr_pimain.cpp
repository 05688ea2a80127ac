/*
 * Gives the host the interface version and the set-up entry, then reports success.
 */
#include "czr_pimain.h"

#include "speech.h"

int CZR_PIMain::PIMain(int *version, PISetupSDKProc *setupEntry)
{
    *version = kZRInterfaceVersion;
    *setupEntry = &PISetupSDK;
    return 1;
}
