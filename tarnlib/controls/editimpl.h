#pragma once

#include "autocomplete.h"
#include "controlimplqt.h"
#include "edit.h"
#include "editqt.h"
#include "onlynumchecker.h"

#include <QPointer>
#include <QString>

#include <memory>
#include <string>

namespace TarnLib {

class FocusWatcher;

class Edit::impl : public ControlImplQt<EditQt>
{
public:
    explicit impl(Edit *owner);

    // Cuts the owner's ties before it goes, so that a surviving widget calls nothing of it.
    void detachOwner();

    // Keeps the suffix at the end and passes the number through the filter.
    void onTextChanged(const QString &text);

    int m_color = -1;
    OnlyNumChecker m_numChecker;
    std::unique_ptr<AutoComplete> m_autoComplete;
    QPointer<FocusWatcher> m_focusWatcher;
    std::shared_ptr<ContextMenu> m_contextMenu;
    std::unique_ptr<PromptsPopup> m_balloon;
    std::wstring m_suffix;
    QString m_lastText;

private:
    bool m_correcting = false;
};

} // namespace TarnLib
