/*
 * ComboBox is a thin front over its shared impl. Item, picture, font, colour and tip calls go to
 * the impl. Selection, caret, list and popup calls reach the Qt widget through impl->widget().
 * That widget is null before Create succeeds; until then the widget-based getters answer -1, 0 or
 * false and the setters do nothing.
 */
#include "combobox.h"

#include "comboboximpl.h"
#include "comboboxqt.h"
#include "tarnlibconfig.h"

#include <QLineEdit>

namespace TarnLib {

// The impl is made before the body runs, so SetControlType and every later call find it.
ComboBox::ComboBox()
    : m_impl(std::make_shared<impl>(*this))
{
    SetControlType(ControlComboBox);
}

ComboBox::~ComboBox()
{
    // The impl is shared and can outlive this object through GetBaseImpl, so it is detached before
    // this object's members are destroyed.
    m_impl->detachOwner();
}

bool ComboBox::Create(QWidget *parent)
{
    // The parent window is recorded before the impl makes the widget.
    SetParentWindow(parent);
    return m_impl->Create(parent);
}

Size ComboBox::IdealSize()
{
    return m_impl->IdealSize();
}

std::shared_ptr<BaseImpl> ComboBox::GetBaseImpl() const
{
    return m_impl;
}

SkinManager &ComboBox::GetSkinManager()
{
    return GetGlobalSkinManager();
}

int ComboBox::AddItem(const std::wstring &text, any data)
{
    // Before Create, Count() is -1, and that index goes to the impl as it is.
    return InsertItem(Count(), text, std::move(data));
}

int ComboBox::AddSeparator(const std::wstring &text, any data)
{
    return InsertSeparator(Count(), text, std::move(data));
}

int ComboBox::InsertItem(int index, const std::wstring &text, any data)
{
    return m_impl->InsertString(index, text, data);
}

int ComboBox::InsertSeparator(int index, const std::wstring &text, any data)
{
    return m_impl->InsertSeparator(index, text, data);
}

// Neither overload uses the bitmap type.
void ComboBox::AddPicture(int index, const std::wstring &path, ScalePicture mode, Size size, BitmapType)
{
    m_impl->AddPicture(index, path, mode, size);
}

void ComboBox::AddPicture(int index, const unsigned char *data, int length, ImageTypes type, ScalePicture mode,
                          Size size, BitmapType)
{
    m_impl->AddPicture(index, data, length, type, mode, size);
}

void ComboBox::SetCurSel(int index)
{
    if (ComboBoxQt *w = m_impl->widget())
        w->setCurrentIndex(index);
}

int ComboBox::GetCurSel()
{
    const ComboBoxQt *w = m_impl->widget();
    return w ? w->currentIndex() : -1;
}

std::wstring ComboBox::GetItemText(int index)
{
    return m_impl->GetItemText(index);
}

std::wstring ComboBox::CurrentText()
{
    return m_impl->CurrentText();
}

void ComboBox::SetCurrentText(const std::wstring &text)
{
    m_impl->SetCurrentText(text);
}

void ComboBox::Clear()
{
    m_impl->Clear();
}

int ComboBox::Count()
{
    const ComboBoxQt *w = m_impl->widget();
    // -1 tells a missing widget apart from an empty list, which gives 0.
    return w ? w->count() : -1;
}

any ComboBox::GetItemData(int index)
{
    return m_impl->GetItemData(index);
}

bool ComboBox::SetItemData(int index, any data)
{
    return m_impl->SetItemData(index, data);
}

bool ComboBox::RemoveItemData(int index)
{
    return m_impl->RemoveItemData(index);
}

void ComboBox::OnlyNumbers(bool enable, int min, int max)
{
    // The filter always takes integers only, and negative_allowed_ is set exactly when min is
    // below zero: min -5 sets it, min 0 does not. Both prompts are reset on every call.
    OnlyNumChecker &filter = m_impl->NumberFilter();
    filter.enabled_ = enable;
    filter.integer_only_ = true;
    filter.negative_allowed_ = min < 0;
    filter.min_ = min;
    filter.max_ = max;
    filter.char_prompt_.reset();
    filter.range_prompt_.reset();
}

void ComboBox::SetMaxVisibleItems(int count)
{
    if (ComboBoxQt *w = m_impl->widget())
        w->setMaxVisibleItems(count);
}

int ComboBox::GetMaxVisibleItems()
{
    const ComboBoxQt *w = m_impl->widget();
    return w ? w->maxVisibleItems() : 0;
}

int ComboBox::FindString(const std::wstring &text, int start)
{
    return m_impl->FindString(text, start);
}

void ComboBox::AdjustItemWidth()
{
    // Nothing here sets the policy back, so the width keeps following the contents.
    if (ComboBoxQt *w = m_impl->widget())
        w->setSizeAdjustPolicy(QComboBox::AdjustToContents);
}

void ComboBox::SetAutoComplete(bool on)
{
    m_impl->SetAutoComplete(on);
}

bool ComboBox::IsAutoComplete()
{
    const ComboBoxQt *w = m_impl->widget();
    // Auto-completion counts as on whenever the widget has a completer, whoever set it.
    return w && w->completer();
}

void ComboBox::SetEditSel(int start, int length)
{
    const ComboBoxQt *w = m_impl->widget();
    // A box without an edit field ignores the call.
    if (w && w->lineEdit())
        w->lineEdit()->setSelection(start, length);
}

int ComboBox::SelectionLength() const
{
    const ComboBoxQt *w = m_impl->widget();
    return w && w->lineEdit() ? w->lineEdit()->selectionLength() : -1;
}

int ComboBox::SelectionStart() const
{
    const ComboBoxQt *w = m_impl->widget();
    return w && w->lineEdit() ? w->lineEdit()->selectionStart() : -1;
}

void ComboBox::SetCaretPosition(int position)
{
    ComboBoxQt *w = m_impl->widget();
    if (!w || !w->lineEdit())
        return;
    w->lineEdit()->setCursorPosition(position);
    // Focus moves to the combo box as well.
    w->setFocus(Qt::OtherFocusReason);
}

int ComboBox::GetCaretPosition()
{
    const ComboBoxQt *w = m_impl->widget();
    return w && w->lineEdit() ? w->lineEdit()->cursorPosition() : -1;
}

void ComboBox::ShowDropDown(bool show) const
{
    ComboBoxQt *w = m_impl->widget();
    // Nothing happens when the popup is already in the asked state.
    if (!w || show == w->IsListShown())
        return;
    if (show)
        w->showPopup();
    else
        w->hidePopup();
}

void ComboBox::Enable(bool enable)
{
    BaseGUIObject::Enable(enable, true);
}

void ComboBox::SetTextColor(unsigned int color)
{
    m_impl->SetTextColor(color);
}

void ComboBox::SetSelectedItemTextColor(unsigned int color)
{
    m_impl->SetSelectedItemTextColor(color);
}

void ComboBox::SetBackgroundColor(unsigned int, unsigned int)
{ }

void ComboBox::SetDropDownButtonBackgroundColor(unsigned int)
{ }

void ComboBox::ResetDropDownButtonBackgroundColor()
{ }

void ComboBox::SetFont(FontData font)
{
    m_impl->SetFont(font);
}

void ComboBox::DisableItem(int index, bool disable)
{
    m_impl->DisableItem(index, disable);
}

bool ComboBox::IsItemDisabled(int index)
{
    return m_impl->IsItemDisabled(index);
}

void ComboBox::DeleteString(int index)
{
    // The data is removed first, while the entry is still at index.
    m_impl->RemoveItemData(index);
    if (ComboBoxQt *w = m_impl->widget())
        w->removeItem(index);
}

void ComboBox::SetItemFont(int index, const FontData &font)
{
    m_impl->SetItemFont(index, font);
}

FontData ComboBox::GetItemFont(int index)
{
    return m_impl->GetItemFont(index);
}

void ComboBox::SetEditable(bool editable)
{
    m_impl->SetEditable(editable);
}

void ComboBox::EnableEditListMode(bool on)
{
    ComboBoxQt *w = m_impl->widget();
    // Only editable boxes take the edit-list look, and the widget is repainted at once.
    if (!w || !w->isEditable())
        return;
    w->SetEditListLook(on);
    w->repaint();
}

bool ComboBox::GetDroppedState() const
{
    const ComboBoxQt *w = m_impl->widget();
    return w && w->IsListShown();
}

bool ComboBox::ShowBalloonTip(const std::wstring &title, const std::wstring &text, BalloonTipIconType icon)
{
    return m_impl->ShowBalloonTip(title, text, icon);
}

bool ComboBox::HideBalloonTip()
{
    return m_impl->HideBalloonTip();
}

void ComboBox::SetBorderRadius(int)
{ }

void ComboBox::SetAddToListOnEnterKey(bool on)
{
    if (ComboBoxQt *w = m_impl->widget())
        w->setInsertPolicy(w->isEditable() && on ? QComboBox::InsertAtBottom : QComboBox::NoInsert);
}

QWidget *ComboBox::GetWndPtr()
{
    // Null before Create.
    return m_impl->widget();
}

} // namespace TarnLib
