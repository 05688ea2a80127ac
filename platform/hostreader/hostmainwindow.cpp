/*
 * Builds an optional Read action with a nested drop-down menu and finds its parts by position.
 * Each accessor starts from the action's menu and takes entries by index, so the accessors depend
 * on the order in which the constructor adds them. Every accessor returns null when the element
 * was not made or an index is out of range.
 */
#include "hostmainwindow.h"

#include <QAction>
#include <QMenu>

HostMainWindow::HostMainWindow(bool withReadElement, QWidget *parent)
    : QMainWindow(parent)
{
    // Returns early and leaves m_readAction null, which makes every accessor return null.
    if (!withReadElement)
        return;
    m_readAction = new QAction(QStringLiteral("Read"), this);
    m_readAction->setObjectName(QStringLiteral("Ribbon_Action_Read"));
    auto *dropDown = new QMenu(this);
    m_readAction->setMenu(dropDown);

    // addMenu adds the sub-menu's own action as drop-down entry 0. readingMenu finds the sub-menu
    // through that action.
    QMenu *reading = dropDown->addMenu(QStringLiteral("Read"));
    reading->addAction(QStringLiteral("Activate Read"));
    reading->addAction(QStringLiteral("Read Current Page"));
    reading->addAction(QStringLiteral("Read from Current Page"));
    reading->addAction(QStringLiteral("Stop"));
    dropDown->addMenu(QStringLiteral("Rate"));
    dropDown->addMenu(QStringLiteral("Volume"));
    dropDown->addAction(QStringLiteral("Pause"));
}

QAction *HostMainWindow::dropDownEntry(int index) const
{
    QMenu *menu = dropDown();
    // QList::value returns a null pointer for an index out of range instead of asserting.
    return menu ? menu->actions().value(index) : nullptr;
}

QMenu *HostMainWindow::dropDown() const
{
    return m_readAction ? m_readAction->menu() : nullptr;
}

QMenu *HostMainWindow::readingMenu() const
{
    QAction *entry = dropDownEntry(0);
    return entry ? entry->menu() : nullptr;
}

QMenu *HostMainWindow::rateMenu() const
{
    QAction *entry = dropDownEntry(1);
    return entry ? entry->menu() : nullptr;
}

QMenu *HostMainWindow::volumeMenu() const
{
    QAction *entry = dropDownEntry(2);
    return entry ? entry->menu() : nullptr;
}

QAction *HostMainWindow::readingEntry(int index) const
{
    QMenu *menu = readingMenu();
    return menu ? menu->actions().value(index) : nullptr;
}

QAction *HostMainWindow::pauseAction() const
{
    return dropDownEntry(3);
}
