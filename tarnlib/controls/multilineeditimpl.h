#pragma once

#include "baseimplqt.h"
#include "multilineedit.h"

#include <QMetaObject>
#include <QPointer>
#include <QTextCursor>

#include <string>
#include <vector>

namespace TarnLib {

class FocusWatcher;
class MultiLineEditQt;

class MultiLineEdit::impl : public BaseImplQt
{
public:
    explicit impl(MultiLineEdit *owner);
    ~impl() override;

    QWidget *GetPtr() const override;
    MultiLineEditQt *widget() const { return m_widget; }

    void detachOwner();
    void HandleAdaptiveHeight();

    bool m_settingText = false;
    bool m_adaptiveHeight = false;
    int m_limit = -1;
    QPointer<MultiLineEditQt> m_widget;
    QTextCursor m_cursor;
    QPointer<FocusWatcher> m_focusWatcher;
    std::wstring m_lastText;

private:
    void onTextChanged();

    MultiLineEdit *m_owner;
    std::vector<QMetaObject::Connection> m_connections;
};

} // namespace TarnLib
