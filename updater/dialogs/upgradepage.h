#pragma once

#include <QUrl>

class UpdaterApp;

// The maker's page about the reader's next major version, reached through its
// redirect service ("/go.php"). Every query value is percent-encoded, so a
// version text from the command line cannot add or change query keys.
class UpgradePage
{
public:
    // The page's address for the run; empty when no redirect service is configured.
    static QUrl url(const UpdaterApp &app);

    // Opens the page with the desktop's default handler; nothing when it has no address.
    static void open(const UpdaterApp &app);
};
