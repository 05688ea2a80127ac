#pragma once

#include "any.h"
#include "baseguiobject.h"
#include "tarnlibtypes.h"
#include "tarnsignal.h"

#include <memory>
#include <string>

class QWidget;

namespace TarnLib {

// The library's drop-down list with an optional edit field. Entries carry texts, attached values,
// pictures and fonts; plain and titled separators structure the list; the edit field can be held
// to integers.
class ComboBox : public BaseGUIObject
{
public:
    class impl;

    ComboBox();
    ~ComboBox() override;

    bool Create(QWidget *parent) override;
    Size IdealSize() override;
    std::shared_ptr<BaseImpl> GetBaseImpl() const override;
    SkinManager &GetSkinManager() override;

    // Positions are clamped into the list; the result is where the entry went.
    virtual int AddItem(const std::wstring &text, any data);
    // A plain separator for an empty text, else a titled one that cannot be chosen; returns index
    // as given.
    virtual int AddSeparator(const std::wstring &text, any data);
    virtual int InsertItem(int index, const std::wstring &text, any data);
    virtual int InsertSeparator(int index, const std::wstring &text, any data);
    // The first picture fixes the scale mode and the icon size for every later one.
    virtual void AddPicture(int index, const std::wstring &path, ScalePicture mode, Size size, BitmapType type);
    virtual void AddPicture(int index, const unsigned char *data, int length, ImageTypes type, ScalePicture mode,
                            Size size, BitmapType bitmapType);
    virtual void SetCurSel(int index);
    virtual int GetCurSel();
    virtual std::wstring GetItemText(int index);
    virtual std::wstring CurrentText();
    // Emits the edit-text signals but EditTextEdited.
    virtual void SetCurrentText(const std::wstring &text);
    virtual void Clear();
    virtual int Count();
    virtual any GetItemData(int index);
    virtual bool SetItemData(int index, any data);
    virtual bool RemoveItemData(int index);
    // Holds the edit field to integers from min to max.
    virtual void OnlyNumbers(bool enable, int min, int max);
    virtual void SetMaxVisibleItems(int count);
    virtual int GetMaxVisibleItems();
    // The first entry after start (wrapping to the top) whose text begins with text, in any case.
    virtual int FindString(const std::wstring &text, int start);
    virtual void AdjustItemWidth();
    virtual void SetAutoComplete(bool on);
    virtual bool IsAutoComplete();
    virtual void SetEditSel(int start, int length);
    virtual int SelectionLength() const;
    virtual int SelectionStart() const;
    virtual void SetCaretPosition(int position);
    virtual int GetCaretPosition();
    virtual void ShowDropDown(bool show) const;
    using BaseGUIObject::Enable;
    virtual void Enable(bool enable);
    // Colours are 0xRRGGBB; each call appends a rule to the widget's style sheet.
    virtual void SetTextColor(unsigned int color);
    virtual void SetSelectedItemTextColor(unsigned int color);
    virtual void SetBackgroundColor(unsigned int normal, unsigned int disabled);
    virtual void SetDropDownButtonBackgroundColor(unsigned int color);
    virtual void ResetDropDownButtonBackgroundColor();

    void SetFont(FontData font);
    // Disabling the current entry leaves no entry current.
    void DisableItem(int index, bool disable);
    bool IsItemDisabled(int index);
    void DeleteString(int index);
    void SetItemFont(int index, const FontData &font);
    // Attributes the entry's font does not switch on stay -1.
    FontData GetItemFont(int index);
    void SetEditable(bool editable);
    void EnableEditListMode(bool on);
    bool GetDroppedState() const;
    // Editable combo boxes only; shown at the edit field for three seconds.
    bool ShowBalloonTip(const std::wstring &title, const std::wstring &text, BalloonTipIconType icon);
    bool HideBalloonTip();
    void SetBorderRadius(int radius);
    void SetAddToListOnEnterKey(bool on);
    QWidget *GetWndPtr();

    Signal<int> CurrentIndexChanged;
    Signal<std::wstring> EditTextChanged;
    // Like EditTextChanged, but not for SetCurrentText; emitted first.
    Signal<std::wstring> EditTextEdited;
    // The edit text before and after a change; emitted after EditTextChanged.
    Signal<std::wstring, std::wstring> EditTextReplaced;
    // The whole edit text after a paste.
    Signal<std::wstring> TextPasted;
    // Up or Down made the selectable entry at the index current.
    Signal<int> IndexSelectedByKey;

private:
    std::shared_ptr<impl> m_impl;
};

} // namespace TarnLib
