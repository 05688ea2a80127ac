/*
 * Lays out each ribbon page as a horizontal row ending in a stretch, and each group as a column of
 * tool buttons above a greyed caption. Groups are inserted before the stretch, with a sunken
 * vertical line between neighbouring groups.
 */
#include "hostribbon.h"

#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

HostRibbon::HostRibbon(QWidget *parent)
    : QTabWidget(parent)
{
    setDocumentMode(true);
    // The fixed vertical policy keeps the ribbon at its hint height instead of letting it grow
    // with the window.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QWidget *HostRibbon::addPage(const QString &title)
{
    auto *page = new QWidget(this);
    auto *layout = new QHBoxLayout(page);
    layout->setContentsMargins(6, 4, 6, 2);
    layout->setSpacing(6);
    layout->addStretch();
    addTab(page, title);
    return page;
}

void HostRibbon::addGroup(QWidget *page, const QString &title, const QList<QAction *> &actions)
{
    auto *pageLayout = static_cast<QHBoxLayout *>(page->layout());
    // A new page holds only the stretch, so position is 0 and the first group gets no separator;
    // the second group finds position 1 (one group, then the stretch) and gets one.
    const int position = pageLayout->count() - 1;  // before the closing stretch
    if (position > 0) {
        auto *separator = new QFrame(page);
        separator->setFrameShape(QFrame::VLine);
        separator->setFrameShadow(QFrame::Sunken);
        pageLayout->insertWidget(position, separator);
    }

    auto *group = new QWidget(page);
    auto *groupLayout = new QVBoxLayout(group);
    groupLayout->setContentsMargins(0, 0, 0, 0);
    groupLayout->setSpacing(2);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(2);
    for (QAction *action : actions) {
        auto *button = new QToolButton(group);
        button->setDefaultAction(action);
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setIconSize(QSize(32, 32));
        button->setAutoRaise(true);
        button->setMinimumWidth(72);
        // Buttons for menu actions open the menu on any press, with no separate arrow to click.
        if (action->menu())
            button->setPopupMode(QToolButton::InstantPopup);
        buttons->addWidget(button);
    }
    groupLayout->addLayout(buttons);
    groupLayout->addStretch();
    auto *caption = new QLabel(title, group);
    caption->setAlignment(Qt::AlignCenter);
    caption->setEnabled(false);
    groupLayout->addWidget(caption);
    // The count is read again here because the separator may have added an item.
    pageLayout->insertWidget(pageLayout->count() - 1, group);
}
