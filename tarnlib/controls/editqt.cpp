/*
 * The line edit behind Edit. Every paste, by shortcut or by the standard menu's entry, goes
 * through pasteClipboard so the owner's Pasted signal fires before the text is inserted. A
 * right-click shows the owner's ContextMenu if it has one and Qt's menu otherwise. A trailing
 * action carries the image button, whose icon switches to the hover image when hovered and back
 * when the mouse moves over the text. m_edit is checked before each call into the owner.
 */
#include "editqt.h"

#include "contextmenu.h"
#include "edit.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QToolButton>

#include <algorithm>
#include <list>
#include <vector>

namespace TarnLib {

EditQt::EditQt(Edit *edit)
    : m_edit(edit)
{ }

// A read-only field takes no paste, as with Qt's own paste.
void EditQt::pasteClipboard()
{
    if (isReadOnly())
        return;
    const QString text = QApplication::clipboard()->text(QClipboard::Clipboard);
    if (text.isEmpty())
        return;
    if (m_edit)
        m_edit->Pasted(text.toStdWString());
    insert(text);
}

void EditQt::mouseMoveEvent(QMouseEvent *event)
{
    // Over the text field the mouse has left the button.
    if (m_extEnabled && m_hovered)
        showNormalIcon();
    QLineEdit::mouseMoveEvent(event);
}

void EditQt::keyPressEvent(QKeyEvent *event)
{
    // Handled before the base class so Qt's own paste never runs for the shortcut.
    if (event->matches(QKeySequence::Paste)) {
        pasteClipboard();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void EditQt::contextMenuEvent(QContextMenuEvent *event)
{
    if (!m_edit)
        return;
    m_edit->ContextMenuRequested();
    // Checked again, since a ContextMenuRequested handler may have cut the tie to the owner.
    if (!m_edit)
        return;
    if (m_edit->GetContextMenu())
        showEditMenu();
    else
        showStandardMenu(event->globalPos());
}

// Qt's menu, with its paste entry routed through pasteClipboard like the shortcut.
void EditQt::showStandardMenu(const QPoint &globalPosition)
{
    QMenu *menu = createStandardContextMenu();
    const QString pasteText = QCoreApplication::translate("QLineEdit", "&Paste");
    const QList<QAction *> actions = menu->actions();
    for (QAction *action : actions) {
        // Qt's entry text is the translated "&Paste" followed by a tab and the shortcut, hence the
        // prefix test; it matches only under the same translation.
        if (!action->text().startsWith(pasteText, Qt::CaseSensitive))
            continue;
        // Dropping all of the action's connections removes Qt's link to its own paste.
        action->disconnect();
        action->setShortcut(QKeySequence(QKeySequence::Paste));
        connect(action, &QAction::triggered, this, &EditQt::pasteClipboard);
    }
    // The menu deletes itself once closed, since popup returns at once.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(globalPosition);
}

void EditQt::showEditMenu()
{
    const std::shared_ptr<ContextMenu> menu = m_edit->GetContextMenu();
    if (menu->Count() <= 0)
        return;
    const bool readOnly = m_edit->IsReadOnly();
    const std::list<int> readOnlyItems = menu->ItemsDisabledIfReadOnly();
    const std::list<int> clipboardItems = menu->ItemsDisabledIfEmptyClipBoard();
    std::vector<int> all(readOnlyItems.begin(), readOnlyItems.end());
    all.insert(all.end(), clipboardItems.begin(), clipboardItems.end());
    // Every item in either list is enabled first, so a state from an earlier showing doesn't
    // stick. Each is then disabled when its condition holds now, and an id in both lists stays off
    // if either condition holds.
    std::sort(all.begin(), all.end());
    all.erase(std::unique(all.begin(), all.end()), all.end());
    for (const int id : all)
        menu->EnableItem(id, true, false);
    if (readOnly) {
        for (const int id : readOnlyItems)
            menu->EnableItem(id, false, false);
    }
    if (QApplication::clipboard()->text().isEmpty()) {
        for (const int id : clipboardItems)
            menu->EnableItem(id, false, false);
    }
    menu->Show(true);
}

void EditQt::enableExtendedButton(const QIcon &normal, const QIcon &hover)
{
    if (m_extEnabled)
        return;
    m_iconNormal = normal;
    m_iconHover = hover;
    QAction *action = addAction(m_iconNormal, QLineEdit::TrailingPosition);
    connect(action, &QAction::triggered, this, [this] {
        if (m_edit)
            m_edit->ExtendedButtonClicked();
    });
    connect(action, &QAction::hovered, this, [this] {
        if (!m_extButton)
            return;
        m_extButton->setIcon(m_iconHover);
        m_hovered = true;
    });
    // The tool button Qt made for the action is looked up so that hovering can swap its icon;
    // without one, icon changes are stored but not shown.
    m_extButton = findChild<QToolButton *>();
    m_extEnabled = true;
}

void EditQt::setExtendedButtonIcons(const QIcon &normal, const QIcon &hover)
{
    if (!m_extEnabled || !m_extButton)
        return;
    m_iconNormal = normal;
    m_iconHover = hover;
    showNormalIcon();
}

void EditQt::setExtendedButtonIcon(const QIcon &icon, bool hover)
{
    if (!m_extEnabled)
        return;
    (hover ? m_iconHover : m_iconNormal) = icon;
    // Either icon may have been replaced, but the normal one is shown and the hover state is
    // cleared.
    showNormalIcon();
}

void EditQt::showNormalIcon()
{
    if (m_extButton)
        m_extButton->setIcon(m_iconNormal);
    m_hovered = false;
}

} // namespace TarnLib
