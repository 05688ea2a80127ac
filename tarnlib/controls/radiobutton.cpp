/*
 * Wraps a RadioButtonQt widget as a library control that owns its impl through a shared pointer.
 * The impl turns the widget's toggled and clicked signals into the control's Clicked and
 * BecameChecked signals. It does this through a flag: toggled sets it, and onClicked reads it
 * after emitting Clicked and then clears it. The destructor detaches the owner, so later clicks
 * reach no control. Text and pictures are written straight to the widget.
 */
#include "radiobutton.h"

#include "buttonpictureloader.h"
#include "controlimplqt.h"
#include "radiobuttonqt.h"
#include "tarnlibconfig.h"
#include "tarnlibutils.h"

namespace TarnLib {

class RadioButton::impl : public ControlImplQt<RadioButtonQt>
{
public:
    explicit impl(RadioButton *owner)
        : m_owner(owner)
    {
        ConnectWidget(&QAbstractButton::clicked, [this] { onClicked(); });
        // Only a switch to checked is recorded. The flag stays set until the next click handler
        // clears it, so a SetCheck between two clicks also counts for the next click.
        ConnectWidget(&QAbstractButton::toggled, [this](bool on) {
            if (on)
                m_becameChecked = true;
        });
    }

    // Called from the RadioButton destructor. The impl can outlive its owner through the shared
    // pointers handed out by GetBaseImpl.
    void DetachOwner() { m_owner = nullptr; }

    QRadioButton *radioButton() const
    {
        validWidget();
        return widget();
    }

    // A button with a picture shows the picture alone, as large as the button.
    void SetPixmap(const QPixmap &picture, ScalePicture scale, const QSize &size)
    {
        QRadioButton *w = radioButton();
        SetInternalChange(true);
        // Clearing the text leaves the picture alone on the button.
        w->setText(QString());
        SetInternalChange(false);
        // A null scaled pixmap removes any icon instead of showing an empty one.
        const QPixmap scaled = TarnLibUtils::ScaleBitmap(picture, scale, size);
        if (scaled.isNull()) {
            w->setIcon(QIcon());
        } else {
            // The icon size follows the scaled pixmap, so the picture is drawn at the scaled size.
            w->setIconSize(scaled.size());
            QIcon icon;
            icon.addPixmap(scaled, QIcon::Normal, QIcon::Off);
            w->setIcon(icon);
        }
        w->repaint();
    }

private:
    // Qt reports the toggle of a click before the click itself.
    void onClicked()
    {
        if (!m_owner)
            return;
        // A handler may destroy the button; this keeps the implementation alive meanwhile.
        const std::shared_ptr<BaseImpl> keepAlive = m_owner->GetBaseImpl();
        m_owner->Clicked();
        // m_owner is tested again because a Clicked handler may have destroyed the RadioButton,
        // whose destructor nulls it; keepAlive keeps this impl valid meanwhile.
        if (m_owner && m_becameChecked)
            m_owner->BecameChecked();
        // Cleared after every click, checked or not, so the next click reports only a check made
        // after this one.
        m_becameChecked = false;
    }

    RadioButton *m_owner;
    bool m_becameChecked = false;
};

RadioButton::RadioButton()
    : m_impl(std::make_shared<impl>(this))
{
    SetControlType(ControlRadioButton);
}

RadioButton::~RadioButton()
{
    // The widget's connections stay in place, but onClicked returns at once once the owner is
    // null.
    m_impl->DetachOwner();
}

bool RadioButton::Create(QWidget *parent)
{
    SetParentWindow(parent);
    return m_impl->Create(parent);
}

Size RadioButton::IdealSize()
{
    return m_impl->IdealSize();
}

std::shared_ptr<BaseImpl> RadioButton::GetBaseImpl() const
{
    return m_impl;
}

SkinManager &RadioButton::GetSkinManager()
{
    return GetGlobalSkinManager();
}

void RadioButton::SetCheck()
{
    // Without a widget this does nothing. On an unchecked button, setChecked fires toggled, which
    // sets the flag read by the next click.
    if (QWidget *w = m_impl->GetPtr())
        static_cast<QRadioButton *>(w)->setChecked(true);
}

bool RadioButton::Checked()
{
    const QWidget *w = m_impl->GetPtr();
    return w && static_cast<const QRadioButton *>(w)->isChecked();
}

void RadioButton::LoadPicture(const std::wstring &path, ScalePicture scale, int iconWidth)
{
    // The button's size as it stands now is the target, so the picture is scaled to the button as
    // currently placed.
    const QSize size = m_impl->radioButton()->geometry().size();
    m_impl->SetPixmap(ButtonPictureLoader::FromFile(path, iconWidth), scale, size);
}

void RadioButton::LoadPicture(const unsigned char *data, int length, ImageTypes type, ScalePicture scale,
                              int iconWidth)
{
    const QSize size = m_impl->radioButton()->geometry().size();
    m_impl->SetPixmap(ButtonPictureLoader::FromBytes(data, length, type, iconWidth), scale, size);
}

void RadioButton::SetText(const std::wstring &text)
{
    QRadioButton *w = m_impl->radioButton();
    m_impl->SetInternalChange(true);
    w->setText(QString::fromStdWString(text));
    m_impl->SetInternalChange(false);
}

std::wstring RadioButton::GetText() const
{
    return m_impl->radioButton()->text().toStdWString();
}

void RadioButton::SetGroupInfo(std::shared_ptr<GroupInfo> info)
{
    m_groupInfo = std::move(info);
}

std::shared_ptr<GroupInfo> RadioButton::GetGroupInfo() const
{
    return m_groupInfo;
}

} // namespace TarnLib
