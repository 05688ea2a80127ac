#pragma once

#include <QDialog>

class CReaderModuleManager;

namespace Ui {
class dlgForceAutoUpdate;
}

// The notice of an update that the user's IT administrator requires. The update flow never
// opens it; its Install button only logs, so the notice ends only through its close button or
// Escape, with the result 0.
class dlgForceAutoUpdate : public QDialog
{
    Q_OBJECT

public:
    explicit dlgForceAutoUpdate(CReaderModuleManager *manager, QWidget *parent = nullptr);
    ~dlgForceAutoUpdate() override;

public slots:
    void onBtnInstall();

private:
    int m_nState = 0;
    Ui::dlgForceAutoUpdate *m_pUi = nullptr;
    CReaderModuleManager *m_pModuleManager = nullptr;
};
