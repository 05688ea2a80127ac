/*
 * Declares the multi-line edit's impl. Its public fields carry the state shared by the control's
 * methods and the text handler: the SetText marker, the limit, the kept cursor and the last text
 * seen.
 */
#pragma once

#include "controlimplqt.h"
#include "multilineedit.h"
#include "multilineeditqt.h"

#include <QPointer>
#include <QTextCursor>

#include <string>

namespace TarnLib {

class FocusWatcher;

class MultiLineEdit::impl : public ControlImplQt<MultiLineEditQt>
{
public:
    explicit impl(MultiLineEdit *owner);

    void HandleAdaptiveHeight();

    bool m_settingText = false;
    bool m_adaptiveHeight = false;
    int m_limit = -1;
    QTextCursor m_cursor;
    QPointer<FocusWatcher> m_focusWatcher;
    std::wstring m_lastText;

private:
    void onTextChanged();

    MultiLineEdit *m_owner;
};

} // namespace TarnLib
