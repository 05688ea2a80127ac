#pragma once

#include "baseguiobject.h"
#include "tarnlibtypes.h"
#include "tarnsignal.h"

#include <memory>
#include <string>

class QPushButton;

namespace TarnLib {

class ContextMenu;

// The library's push button. Its look lives in Qt style sheets that the button edits one
// property at a time; a button can also carry pictures, an icon-above-text arrangement and a
// drop-down menu.
class Button : public BaseGUIObject
{
public:
    class impl;

    enum ButtonStyle : int {
        StyleNone = 0,
        StylePlain = 1,
        StyleIconAboveText = 2,
        StylePictureOnly = 3,
        StyleRounded = 4,
        StylePlusPrefix = 5,
        StyleFlat = 6,
        StyleLink = 7,
        StyleRoundedFixed = 8,
        StyleRoundedIconAboveText = 9
    };

    Button();
    // Wraps an existing push button that the caller owns.
    explicit Button(QPushButton *button);
    ~Button() override;

    bool Create(QWidget *parent) override;
    Size IdealSize() override;
    std::shared_ptr<BaseImpl> GetBaseImpl() const override;
    SkinManager &GetSkinManager() override;

    virtual void SetChecked(bool checked);
    virtual bool GetCheck();
    virtual void LoadPicture(const std::wstring &path, ScalePicture scale, int iconWidth, bool unused);
    virtual void LoadPicture(const unsigned char *data, int length, ImageTypes type, ScalePicture scale,
                             int iconWidth, bool unused);
    virtual void LoadPictureDisabled(const std::wstring &path, ScalePicture scale, int iconWidth, bool unused);
    virtual void LoadPictureDisabled(const unsigned char *data, int length, ImageTypes type, ScalePicture scale,
                                     int iconWidth, bool unused);
    virtual void GeneratePictureDisabled(bool generate);
    virtual void UseTextAndIcon(ButtonStyle style);
    virtual void SetStyle(ButtonStyle style);
    virtual ButtonStyle GetStyle();
    // 0xRRGGBB; the alpha byte is ignored.
    virtual void SetTextColor(int rgb);

    void SetText(const std::wstring &text);
    std::wstring GetText() const;

    // Colours by state, 0xAARRGGBB. A focus colour of 0xFFFFFFFF takes the hover colour and a
    // pressed colour of 0xFFFFFFFF the normal colour.
    void SetTextColor(RGBColor normal, RGBColor disabled);
    void SetBackgroundColor(RGBColor normal, RGBColor hover, RGBColor disabled, RGBColor focus,
                            RGBColor pressed);
    void SetBorderColor(RGBColor normal, RGBColor hover, RGBColor disabled);
    // With all, the colour (made opaque) becomes every background and border colour; otherwise
    // only the normal and hover backgrounds take it, without its alpha.
    void SetBackgroundColor(unsigned int colour, bool all);

    void SetRoundedButtonCornerRadius(int radius);
    int GetRoundedButtonCornerRadius() const;
    void DisableFocusRect(bool off);
    bool IsDisableFocusRect() const;

    void SetFont(FontData &font);
    FontData GetFont() const;
    void Use3dStyle();

    // A click first runs the menu at the button's bottom-left corner, then emits Clicked.
    void InsertMenuBar(std::shared_ptr<ContextMenu> menu, bool arrow);
    void RemoveMenuBar();

    // The implementation, typed; GetBaseImpl hands out the same object.
    std::shared_ptr<impl> Impl() const { return m_impl; }

    Signal<> Clicked;

private:
    std::shared_ptr<impl> m_impl;
};

} // namespace TarnLib
