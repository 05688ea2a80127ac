/*
 * Declares the Qt-side state behind ComboBox: the owner link cut on detach, per-item data kept by
 * key, the picture scale mode and icon size fixed by the first picture, a number filter for edit
 * text, and a balloon popup made on first use.
 */
#pragma once

#include "combobox.h"
#include "comboboxqt.h"
#include "controlimplqt.h"
#include "dataholder.h"
#include "onlynumchecker.h"

#include <QPixmap>
#include <QPointer>
#include <QString>

#include <memory>
#include <string>

class QStandardItem;
class QStandardItemModel;

namespace TarnLib {

class PromptsPopup;

class ComboBox::impl : public ControlImplQt<ComboBoxQt>
{
public:
    class ItemDelegate;

    explicit impl(ComboBox &owner);

    // Cuts the owner's ties before it goes, so that a surviving widget calls nothing of it.
    void detachOwner();

    int InsertString(int index, const std::wstring &text, const any &data);
    int InsertSeparator(int index, const std::wstring &text, const any &data);
    void AddPicture(int index, const std::wstring &path, ScalePicture mode, Size size);
    void AddPicture(int index, const unsigned char *data, int length, ImageTypes type, ScalePicture mode,
                    Size size);
    void SetItemIcon(int index, const QPixmap &pixmap, ScalePicture mode, const QSize &size);
    std::wstring GetItemText(int index) const;
    std::wstring CurrentText() const;
    void SetCurrentText(const std::wstring &text);
    void Clear();
    any GetItemData(int index) const;
    bool SetItemData(int index, const any &data);
    bool RemoveItemData(int index);
    void SetItemFont(int index, const FontData &font);
    FontData GetItemFont(int index) const;
    void SetFont(const FontData &font);
    void SetEditable(bool editable);
    int FindString(const std::wstring &text, int start) const;
    void SetAutoComplete(bool on);
    void SetTextColor(unsigned int color);
    void SetSelectedItemTextColor(unsigned int color);
    bool ShowBalloonTip(const std::wstring &title, const std::wstring &text, BalloonTipIconType icon);
    bool HideBalloonTip();
    void DisableItem(int index, bool disable);
    bool IsItemDisabled(int index) const;

    OnlyNumChecker &NumberFilter() { return m_numberFilter; }

private:
    void onEditTextChanged(const QString &text);
    QStandardItemModel *model() const;
    QStandardItem *item(int index) const;
    int itemKey(int index) const;
    QSize pictureTarget() const;
    void appendStyleSheet(const QString &rules);

    // Null after detachOwner; the handlers check it before calling the owner.
    ComboBox *m_owner;
    // A guarded pointer, which reads null once the widget deletes the delegate.
    QPointer<ItemDelegate> m_delegate;
    OnlyNumChecker m_numberFilter;
    // Item data lives here, and each item's Qt::UserRole holds only its integer key.
    DataHolder m_itemData;
    // A zero width or height means unset; the first scaled picture fills it.
    Size m_iconSize;
    // 0 until the first picture chooses a mode.
    ScalePicture m_scaleMode = ScalePicture(0);
    // Made on the first ShowBalloonTip and reused after that.
    std::shared_ptr<PromptsPopup> m_balloon;
    // The text before the latest change, sent with EditTextReplaced.
    std::wstring m_previousText;
    // True only during SetCurrentText, so that text set by code raises no EditTextEdited.
    bool m_settingText = false;
};

} // namespace TarnLib
