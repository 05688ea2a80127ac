/*
 * Declares, with C linkage, the functions the host resolves by name: set-up, token, handshake, the
 * life-cycle steps, the ribbon and bar loaders and the text-view change handler. PISetupSDK
 * registers the token and handshake entries, and the handshake registers init, unload and the
 * ribbon loaders.
 */
#pragma once

// The plug-in's exported entry points.

#include "hostprotocol.h"

extern "C" {
Q_DECL_EXPORT int PISetupSDK(int version, PISetupSDKData *data);
Q_DECL_EXPORT int PIMakeToken(const wchar_t *source, char *buffer, int length);
Q_DECL_EXPORT int PIHandshake(int version, PIHandshakeData_V0100 *data);
Q_DECL_EXPORT int PIExportHFTs();
Q_DECL_EXPORT int PIImportReplaceAndRegister();
Q_DECL_EXPORT int PIInit();
Q_DECL_EXPORT int PIUnload();
Q_DECL_EXPORT void PILoadRibbonUI(void *client);
Q_DECL_EXPORT void PILoadPageRibbonUI(void *client, const wchar_t *pageName);
Q_DECL_EXPORT void PILoadMenuBarUI(void *client);
Q_DECL_EXPORT void PIReleaseMenuBarUI(void *client);
Q_DECL_EXPORT void PILoadToolBarUI(void *client);
Q_DECL_EXPORT void PIReleaseToolBarUI(void *client);
Q_DECL_EXPORT void PILoadStatusBarUI(void *client);
Q_DECL_EXPORT void OnTextViewChange(void *client, int event);
Q_DECL_EXPORT int RegAppEventHandler();
}
