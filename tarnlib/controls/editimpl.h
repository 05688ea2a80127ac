#pragma once

#include "autocomplete.h"
#include "baseimplqt.h"
#include "edit.h"
#include "onlynumchecker.h"

#include <QMetaObject>
#include <QPointer>
#include <QString>

#include <memory>
#include <string>
#include <vector>

namespace TarnLib {

class EditQt;
class FocusWatcher;

class Edit::impl : public BaseImplQt
{
public:
    explicit impl(Edit *owner);
    ~impl() override;

    QWidget *GetPtr() const override;
    EditQt *widget() const { return m_widget; }

    // Cuts the owner's ties before it goes, so that a surviving widget calls nothing of it.
    void detachOwner();

    // Keeps the suffix at the end and passes the number through the filter.
    void onTextChanged(const QString &text);

    int m_color = -1;
    OnlyNumChecker m_numChecker;
    std::unique_ptr<AutoComplete> m_autoComplete;
    QPointer<FocusWatcher> m_focusWatcher;
    QPointer<EditQt> m_widget;
    std::shared_ptr<ContextMenu> m_contextMenu;
    std::unique_ptr<PromptsPopup> m_balloon;
    std::wstring m_suffix;
    QString m_lastText;

private:
    bool m_correcting = false;
    std::vector<QMetaObject::Connection> m_connections;
};

} // namespace TarnLib
