#pragma once

#include <QObject>

namespace TarnLib {

// Tells its owner when the watched widget gains or loses the keyboard focus, without taking
// any event away from it.
class FocusWatcher : public QObject
{
    Q_OBJECT

public:
    // Becomes a child of watched and filters its events; a null watched is not filtered.
    explicit FocusWatcher(QObject *watched);

    bool eventFilter(QObject *watched, QEvent *event) override;

Q_SIGNALS:
    void focusChanged(bool in);
};

} // namespace TarnLib
