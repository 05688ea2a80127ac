#pragma once

#include <QMainWindow>

class QAction;
class QMenu;

// A host main window with the read-aloud element of the View page ribbon: the action
// "Ribbon_Action_Read" whose drop-down holds the reading sub-menu (activate, read page, read from
// page, stop), the rate and volume sub-menus and the pause action.
class HostMainWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit HostMainWindow(bool withReadElement = true, QWidget *parent = nullptr);

    // Null when the window was made without the element.
    QAction *readAction() const { return m_readAction; }
    QMenu *dropDown() const;
    QMenu *readingMenu() const;
    QMenu *rateMenu() const;
    QMenu *volumeMenu() const;
    QAction *readingEntry(int index) const;
    QAction *pauseAction() const;

signals:
    void Signals_AppearanceSetting(bool dark);
    void Signals_UpdateUI();

private:
    QAction *dropDownEntry(int index) const;

    QAction *m_readAction = nullptr;
};
