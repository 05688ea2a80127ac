/*
 * Opens the application's download dialog for the given module type and always reports success.
 */
#include "readermodulemanager.h"

#include "updaterapp.h"

bool CReaderModuleManager::ModuleCallback(std::string type, CReaderModuleManager *manager, bool autoStart)
{
    theApp->ShowDownloadDlg(type, autoStart, false, false, false, manager);
    return true;
}
