/*
 * A group box control built on a QGroupBox widget held by an impl. The title is read and written
 * straight on the widget, and an empty text comes back before the widget exists. Showing or hiding
 * goes through the impl's Show override, which also repaints the parent.
 */
#include "groupbox.h"

#include "controlimplqt.h"
#include "groupboxqt.h"
#include "tarnlibconfig.h"

namespace TarnLib {

class GroupBox::impl : public ControlImplQt<GroupBoxQt>
{
public:
    // Repaints the group box's area in its parent, so that hiding it leaves no trace there.
    void Show(bool show, bool) override
    {
        QWidget *w = validWidget();
        w->setVisible(show);
        // Without a parent, the widget repaints itself.
        QWidget *painted = w->parentWidget() ? w->parentWidget() : w;
        painted->repaint(0, 0, w->width(), w->height());
    }
};

GroupBox::GroupBox()
    : m_impl(std::make_shared<impl>())
{
    SetControlType(ControlGroupBox);
}

GroupBox::~GroupBox() = default;

bool GroupBox::Create(QWidget *parent)
{
    // The parent is recorded on the control before the widget is made.
    SetParentWindow(parent);
    return m_impl->Create(parent);
}

Size GroupBox::IdealSize()
{
    return m_impl->IdealSize();
}

std::shared_ptr<BaseImpl> GroupBox::GetBaseImpl() const
{
    return m_impl;
}

SkinManager &GroupBox::GetSkinManager()
{
    return GetGlobalSkinManager();
}

void GroupBox::SetText(const std::wstring &title)
{
    if (GroupBoxQt *w = m_impl->widget())
        w->setTitle(QString::fromStdWString(title));
}

std::wstring GroupBox::GetText() const
{
    GroupBoxQt *w = m_impl->widget();
    return w ? w->title().toStdWString() : std::wstring();
}

void GroupBox::SetColors(unsigned long, unsigned long)
{ }

} // namespace TarnLib
