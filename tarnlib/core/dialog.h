#pragma once

#include "baseguiobject.h"
#include "tarnlibtypes.h"
#include "tarnsignal.h"

#include <memory>
#include <string>

class QRect;
class QWidget;

namespace TarnLib {

class Button;
class SkinManager;

// A dialog built at run time from a Designer form found by file name. Every widget of the form
// whose class the control factory knows becomes a library control, found by its object name.
// Derived dialogs look their controls up in InitializeControls and may refuse the end of the
// dialog in FilterDone.
class Dialog : public BaseGUIObject
{
public:
    class impl;

    // Passed unchanged to QDialog::done.
    enum DoneState : int {
        Rejected = 0,
        Accepted = 1
    };

    // Style 0 means GetDefaultDialogStyle(). Throws TarnUIException when the form does not build.
    Dialog(const std::wstring &formName, QWidget *parent, unsigned long style, double maxScreenFraction);
    ~Dialog() override;

    // Dialog | WindowTitleHint | WindowSystemMenuHint | WindowCloseButtonHint.
    static int GetDefaultDialogStyle();

    // The widget exists from construction.
    bool Create(QWidget *parent) override;
    void Show(bool show, bool repaint) override;
    void Enable(bool enable, bool withChildren) override;
    void Update() override;
    void Update(const Region &region) override;
    void Repaint() override;
    void Repaint(const Region &region) override;
    std::shared_ptr<BaseImpl> GetBaseImpl() const override;
    SkinManager &GetSkinManager() override;

    // The result the dialog ends with; -1 keeps it open.
    virtual int FilterDone(int result);
    virtual void ShowButKeepHiddenChildren(bool show);
    // Embeds the dialog as a child widget of parent.
    virtual void CreateTabWindow(QWidget *parent, bool unused);
    // Embeds the dialog in place of the placeholder's widget.
    virtual void CreateTabWindowEx(BaseGUIObject *placeholder, bool unused);
    // Called just before the dialog is shown; derived dialogs find and wire their controls here.
    virtual bool InitializeControls();

    std::shared_ptr<BaseGUIObject> GetElementByName(const std::wstring &name) const;

    // The control filed under name as a T (a pointer to a control class); null when there is
    // none or it is of another class. The dialog keeps the control alive.
    template<typename T>
    T GetControlPtr(const std::wstring &name) const
    {
        return dynamic_cast<T>(GetElementByName(name).get());
    }

    int DoModal();
    void DoModeless(bool stayOnTop);
    void DoModeless(QWidget *parent, bool stayOnTop);
    void Done(DoneState state);
    bool IsModal() const { return m_modal; }

    void UpdateWindow();
    QWidget *GetWndPtr() const;
    QWidget *GetHandle() const;
    void SetUIPath(const std::wstring &path);
    void SetSkinManager(const SkinManager &skin, bool repaint);

    // Files an HTML tooltip with an optional bold title, wrapped at maxWidth pixels when it is
    // above 0, for area (default: the whole control) of control, or of the dialog when control
    // is empty.
    void SetToolTip(const std::shared_ptr<BaseGUIObject> &control, const std::wstring &text,
                    const std::wstring &title, int maxWidth, QRect *area);
    // Fits a dialog whose layout starts with a scroll area into its share of the primary screen.
    void ResizeDialogAccordingScreen(BaseGUIObject *control);
    // Null leaves the dialog without any default button.
    void SetDefaultButton(Button *button);
    void SetFocusToCtrl(BaseGUIObject *control);
    std::shared_ptr<BaseGUIObject> GetFocusedCtrlPtr();
    // 0xRRGGBB, drawn opaque.
    void SetBackgroundColor(int rgb);
    int GetBackgroundColor();
    void SetCursorType(CursorTypes type);
    bool LoadCustomCursor(const std::wstring &file, int hotX, int hotY);
    bool LoadCustomCursor(const unsigned char *data, int length, int hotX, int hotY, ImageTypes type);
    void SetWindowTitle(const std::wstring &title);

    // Emitted by the dialog widget's resize handler before Qt handles the resize.
    Signal<> Resized;

private:
    bool buildFromForm();

    double m_maxScreenFraction;
    std::wstring m_formName;
    bool m_modal = false;
    std::shared_ptr<impl> m_impl;
    bool m_placedOnce = false;
};

} // namespace TarnLib
