/*
 * Forwards the public folder combo box calls to its shared impl and converts wide strings to
 * QString on the way. Count and the record getters skip the impl and read its widget directly.
 * Without a widget, Count returns -1, the getters return false, SetCurSel does nothing, and the
 * add and insert calls return -1 through the impl.
 */
#include "comboboxfs.h"

#include "comboboxfsimpl.h"
#include "tarnlibconfig.h"

namespace TarnLib {

ComboBoxFS::ComboBoxFS()
    : m_impl(std::make_shared<impl>(this))
{
    SetControlType(ControlComboBoxFS);
}

ComboBoxFS::~ComboBoxFS()
{
    // The impl lives in a shared pointer and can outlive this object, because onActivated keeps it
    // alive across the folder dialog. Cutting its signal ties and the widget's back pointer here
    // stops either from calling a destroyed owner.
    m_impl->detachOwner();
}

bool ComboBoxFS::Create(QWidget *parent)
{
    SetParentWindow(parent);
    return m_impl->Create(parent);
}

Size ComboBoxFS::IdealSize()
{
    return m_impl->IdealSize();
}

std::shared_ptr<BaseImpl> ComboBoxFS::GetBaseImpl() const
{
    return m_impl;
}

SkinManager &ComboBoxFS::GetSkinManager()
{
    return GetGlobalSkinManager();
}

void ComboBoxFS::InitComboBoxFS()
{
    m_impl->InitComboFS();
}

int ComboBoxFS::AddSearchFolderItem(const std::wstring &text, ItemType type, int value, const std::wstring &path,
                                    const std::wstring &name)
{
    return m_impl->AddSearchFolderItem(QString::fromStdWString(text), type, value, QString::fromStdWString(path),
                                       QString::fromStdWString(name));
}

int ComboBoxFS::AddSearchFolderItem(const std::wstring &text, const FSData &data)
{
    return m_impl->AddSearchFolderItem(QString::fromStdWString(text), data);
}

int ComboBoxFS::InsertSearchFolderItem(int index, const std::wstring &text, const FSData &data)
{
    return m_impl->InsertSearchFolderItem(index, QString::fromStdWString(text), data);
}

int ComboBoxFS::Count()
{
    const ComboBoxFSQt *w = m_impl->widget();
    // -1 when there is no widget, so callers can tell this apart from an empty list.
    return w ? w->count() : -1;
}

bool ComboBoxFS::GetCurSearchFolderItem(FSData &data)
{
    ComboBoxFSQt *w = m_impl->widget();
    return w && w->GetCurSearchFolderItem(data);
}

bool ComboBoxFS::GetSearchFolderItem(FSData &data, int index)
{
    ComboBoxFSQt *w = m_impl->widget();
    return w && w->GetSearchFolderItem(data, index);
}

void ComboBoxFS::SetCurSel(int index)
{
    if (ComboBoxFSQt *w = m_impl->widget())
        w->setCurrentIndex(index);
}

void ComboBoxFS::AutoUpdateComboboxViewWidth()
{
    m_impl->AutoUpdateComboboxViewWidth();
}

void ComboBoxFS::UpdateCustomColors()
{ }

} // namespace TarnLib
