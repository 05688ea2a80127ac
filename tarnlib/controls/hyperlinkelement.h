#pragma once

#include "baseguiobject.h"
#include "tarnlibtypes.h"
#include "tarnsignal.h"

#include <memory>
#include <string>

class QWidget;

namespace TarnLib {

class HyperLinkElementImpl;

// A text shown as a link in a link, visited or hover colour. A click either fires
// LinkActivated or lets the desktop open the URL, as SetbDefaultClickProcess chooses.
class HyperLinkElement : public BaseGUIObject
{
public:
    HyperLinkElement();
    ~HyperLinkElement() override;

    bool Create(QWidget *parent) override;
    Size IdealSize() override;
    std::shared_ptr<BaseImpl> GetBaseImpl() const override;
    SkinManager &GetSkinManager() override;

    // Stored only; the text is rebuilt on the next show, hover or restyle.
    void SetURL(const std::wstring &url);
    std::wstring GetURL() const;
    // A mnemonic (an ampersand before a letter) gives the link a keyboard shortcut.
    void SetText(const std::wstring &text);
    std::wstring GetText() const;
    // True: clicks fire LinkActivated; false: the desktop opens the URL.
    void SetbDefaultClickProcess(bool process);
    void SetColors(RGBColor link, RGBColor visited, RGBColor hover);
    RGBColor GetLinkColor() const;
    RGBColor GetVisitedColor() const;
    RGBColor GetHoverColor() const;
    void SetVisited(bool visited);
    bool GetVisited() const;
    // Without underline the text is a plain coloured text until the mouse enters it.
    void SetUnderline(bool underline) const;
    bool GetUnderline() const;

    Signal<> LinkActivated;

private:
    std::shared_ptr<HyperLinkElementImpl> m_impl;
};

} // namespace TarnLib
