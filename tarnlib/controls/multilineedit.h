#pragma once

#include "baseguiobject.h"
#include "tarnlibtypes.h"
#include "tarnsignal.h"

#include <cstdint>
#include <memory>
#include <string>

class QWidget;

namespace TarnLib {

// The library's plain multi-line text control over a QPlainTextEdit (MultiLineEditQt): a
// character limit enforced while typing, style flags, a kept selection cursor and a height
// that can follow the number of lines.
class MultiLineEdit : public BaseGUIObject
{
public:
    class impl;

    enum flag : int {
        ReadOnly = 1,
        Frame = 2,
        Visible = 4,
        WrapLines = 8
    };

    // Of the vertical scroll bar; any other value shows it when needed.
    enum ScrollBarPolicy : int {
        ScrollBarAsNeeded = 0,
        ScrollBarNever = 1,
        ScrollBarAlways = 2
    };

    struct Selection
    {
        std::int64_t start = 0;
        std::int64_t end = 0;
    };

    MultiLineEdit();
    ~MultiLineEdit() override;

    bool Create(QWidget *parent) override;
    Size IdealSize() override;
    Size MinimumIdealSize() override;
    std::shared_ptr<BaseImpl> GetBaseImpl() const override;
    SkinManager &GetSkinManager() override;

    void SetText(const std::wstring &text);
    std::wstring GetText() const;
    // Applies the bits of add, then takes away those of remove.
    void SetStyle(flag remove, flag add);
    void SetScrollBarPolicy(ScrollBarPolicy policy);
    // Takes the widget's current selection into the kept cursor.
    Selection GetSel();
    // An end of -1 means the end of the text; a start that is still negative only clears the
    // kept selection.
    void SetSel(Selection selection);
    // Values of 0 and below are ignored.
    void SetLimitText(int limit);
    // Makes the widget exactly as tall as its lines while on.
    void SetAdaptiveHeight(bool adaptive);

    Signal<> TextChanged;
    // The text changed other than through SetText.
    Signal<> TextEdited;
    Signal<> FocusLost;

private:
    std::shared_ptr<impl> m_impl;
};

} // namespace TarnLib
