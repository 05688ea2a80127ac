#pragma once

#include <QEvent>

#include <functional>

class QWidget;

namespace TarnLib {

class BaseGUIObject;

// One queued signal call, posted to the receiving control's widget. The event filter of a
// form-built dialog runs it when Qt delivers the event; a widget without that filter ignores it.
class BoundHandlerWrapper : public QEvent
{
public:
    static constexpr QEvent::Type EventType = static_cast<QEvent::Type>(0x8001);

    explicit BoundHandlerWrapper(std::function<void()> call);
    ~BoundHandlerWrapper() override;

    // Runs the call; whatever it throws is dropped, as for a direct slot.
    void Run() const;

    // The widget that a queued call for the receiver goes to; null when the receiver has no
    // implementation or its widget is gone.
    static QWidget *TargetWidget(BaseGUIObject *receiver);

    // Posts the call to the receiver's widget; false, with nothing posted, when it has none.
    static bool Post(BaseGUIObject *receiver, std::function<void()> call);

private:
    std::function<void()> m_call;
};

} // namespace TarnLib
