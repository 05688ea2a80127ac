#pragma once

#include "baseguiobject.h"
#include "tarnlibtypes.h"
#include "tarnsignal.h"

#include <memory>
#include <string>
#include <vector>

class QWidget;

namespace TarnLib {

class ContextMenu;
class PromptsPopup;

// The library's single-line text control over a QLineEdit (EditQt): colours, a balloon tip,
// auto-completion, an optional image button at its right end, its own context menu, and a
// number-only mode with an optional suffix that a handler keeps in place on every change.
class Edit : public BaseGUIObject
{
public:
    class impl;

    enum TextAlign : int {
        AlignLeft = 0,
        AlignCenter = 1,
        AlignRight = 2
    };

    enum PasswordMode : int {
        PasswordOff = 0,
        PasswordOn = 1
    };

    Edit();
    ~Edit() override;

    bool Create(QWidget *parent) override;
    Size IdealSize() override;
    std::shared_ptr<BaseImpl> GetBaseImpl() const override;
    SkinManager &GetSkinManager() override;

    // 0 left, 1 centred, any other value right.
    virtual void SetTextAlign(TextAlign align);
    virtual void SetSelectAll();
    virtual void SetFocus();
    virtual void SetLimitText(int limit);
    virtual void SetReadOnly(bool readOnly);
    virtual bool IsReadOnly();
    // Integer mode; negatives are allowed exactly when minimum is below 0. An empty prompt
    // pointer removes that prompt.
    virtual void OnlyNumbers(bool enable, int minimum, int maximum, std::shared_ptr<PromptsPopup> charPrompt,
                             std::shared_ptr<PromptsPopup> rangePrompt);
    // Real mode with a character prompt only.
    virtual void OnlyNumbers(bool enable, double minimum, double maximum, std::shared_ptr<PromptsPopup> charPrompt,
                             int precision);
    virtual void OnlyNumbers(bool enable, double minimum, double maximum, std::shared_ptr<PromptsPopup> charPrompt,
                             std::shared_ptr<PromptsPopup> rangePrompt, int precision);
    // Colours are 0xRRGGBB; both setters record the value that both getters return.
    virtual void SetBackgroundColor(int rgb);
    virtual int GetBackgroundColor();
    virtual void SetTextColor(int rgb);
    virtual void SetPlaceHolderTextColor(RGBColor color);
    virtual int GetTextColor();

    // The line edit, null once it is gone.
    QWidget *GetWndPtr() const;

    // Leaves the text unselected with the cursor at the start.
    void SetText(const std::wstring &text);
    std::wstring GetText() const;
    void SetFrameMode(bool frame);
    bool GetFrameMode() const;
    void SetPlaceHolderText(const std::wstring &text);
    void SetPasswordMode(PasswordMode mode);
    bool GetPasswordMode() const;

    // A negative position is ignored; one past the text goes to its end. Takes the focus.
    void SetCursorPosition(int position);
    int GetCursorPosition() const;
    int SelectionStart() const;
    int SelectionLength() const;
    // An end before the start selects to the end of the text.
    void SetSelection(int start, int end);

    void SetBorderColor(unsigned int rgb);
    void SetBorderRadius(int radius);

    bool ShowBalloonTip(const std::wstring &title, const std::wstring &text, BalloonTipIconType icon);
    bool HideBalloonTip();

    // The edit keeps its own menu; these hide the control base's operations of the same names.
    void InsertContextMenu(const std::shared_ptr<ContextMenu> &menu);
    void RemoveContextMenu();
    std::shared_ptr<ContextMenu> GetContextMenu() const;

    void SetAutoComplete(const std::vector<std::wstring> &words);
    void EnableAutoComplete(bool enable);

    // Adds the image button once; later calls change nothing.
    void EnableExtendedButton(const std::wstring &normalImage, const std::wstring &hoverImage);
    void ExtendedButtonSetImage(const std::wstring &normalImage, const std::wstring &hoverImage);
    void ExtendedButtonSetImage(const unsigned char *data, int length, ImageTypes type, bool hover);

    // 0 off, 1 integer mode, 2 real mode.
    int IsSetOnlyNumbers() const;
    // A unit kept at the end of the text.
    void SetSuffix(const std::wstring &suffix);

    Signal<> ExtendedButtonClicked;
    Signal<std::wstring> TextChanged;
    Signal<std::wstring> TextEdited;
    Signal<> FocusLost;
    Signal<> ContextMenuRequested;
    // A paste is about to insert this clipboard text.
    Signal<std::wstring> Pasted;

private:
    std::shared_ptr<impl> m_impl;
};

} // namespace TarnLib
