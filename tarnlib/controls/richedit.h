#pragma once

#include "baseguiobject.h"
#include "tarnsignal.h"

#include <cstdint>
#include <memory>
#include <string>

class QWidget;

namespace TarnLib {

// A multi-line text editor over a QTextEdit: plain text in and out, a selection by character
// positions, and the character format of the selection read and applied as one record.
class RichEdit : public BaseGUIObject
{
public:
    class impl;

    struct Selection
    {
        std::int64_t start = 0;
        std::int64_t end = 0;
    };

    enum StyleFlag : unsigned int {
        Bold = 1,
        Italic = 2,
        Underline = 4,
        StrikeOut = 8
    };

    // Negative sizes and colours and an empty face name leave that property out.
    struct CharFormat_
    {
        std::int32_t pointSize = -1;
        std::int32_t color = -1;
        std::uint32_t flags = 0;
        std::wstring faceName;
    };

    enum flag : int {
        ReadOnly = 1,
        Framed = 2,
        Visible = 4,
        WordWrap = 8
    };

    RichEdit();
    ~RichEdit() override;

    bool Create(QWidget *parent) override;
    Size IdealSize() override;
    Size MinimumIdealSize() override;
    std::shared_ptr<BaseImpl> GetBaseImpl() const override;
    SkinManager &GetSkinManager() override;

    // Emits TextChanged only.
    void SetText(const std::wstring &text);
    std::wstring GetText() const;
    // Applies the bits of add, then takes away those of remove.
    void SetStyle(flag remove, flag add);
    Selection GetSel();
    // An end of -1 means the end of the text; a negative start or end, or a start past the
    // text, only clears the selection.
    void SetSel(Selection selection);
    CharFormat_ GetSelectionCharFormat();
    // Replaces the format of the selected text; without a selection nothing changes.
    void SetSelectionCharFormat(const CharFormat_ &format);
    bool acceptRichText() const;
    void setAcceptRichText(bool accept);

    // Every change of the text.
    Signal<> TextChanged;
    // A change that did not come from SetText, just before TextChanged.
    Signal<> TextEdited;

private:
    std::shared_ptr<impl> m_impl;
};

} // namespace TarnLib
