#pragma once

#include "baseguiobject.h"
#include "tarnlibtypes.h"
#include "tarnsignal.h"
#include "zxdatetime.h"

#include <memory>
#include <string>

class QWidget;

namespace TarnLib {

// A date picker over a QDateEdit whose drop-down button can show a picture from a file. Once
// the widget is gone the operations do nothing and GetDateTime reads all zeros.
class DateEdit : public BaseGUIObject
{
public:
    class impl;

    DateEdit();
    ~DateEdit() override;

    bool Create(QWidget *parent) override;
    Size IdealSize() override;
    std::shared_ptr<BaseImpl> GetBaseImpl() const override;
    SkinManager &GetSkinManager() override;

    // Shows the file on the drop-down button; a missing file removes the picture.
    virtual void LoadPicture(const std::wstring &path);
    // Pictures are taken from files only; this does nothing.
    virtual void LoadPicture(const unsigned char *data, int length, ImageTypes type);

    // Always true; an invalid date leaves the value unchanged.
    bool SetDateTime(const ZxDateTime &dateTime);
    ZxDateTime GetDateTime() const;
    QWidget *GetWndPtr();

    // Every change of the value, by the user or by SetDateTime.
    Signal<ZxDateTime> DateChanged;

private:
    std::shared_ptr<impl> m_impl;
};

} // namespace TarnLib
