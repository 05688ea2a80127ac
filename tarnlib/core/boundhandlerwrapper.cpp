/*
 * Wraps a callable in a custom Qt event so a call can be queued on the receiving control's widget
 * and run when Qt delivers it. Post finds that widget through TargetWidget and posts nothing when
 * there is none.
 */
#include "boundhandlerwrapper.h"

#include "baseguiobject.h"
#include "baseimpl.h"

#include <QCoreApplication>
#include <QWidget>

namespace TarnLib {

BoundHandlerWrapper::BoundHandlerWrapper(std::function<void()> call)
    : QEvent(EventType)
    , m_call(std::move(call))
{ }

BoundHandlerWrapper::~BoundHandlerWrapper() = default;

void BoundHandlerWrapper::Run() const
{
    // Qt's event delivery is not exception-safe, so a throwing handler must not leave here.
    try {
        if (m_call)
            m_call();
    } catch (...) {
    }
}

QWidget *BoundHandlerWrapper::TargetWidget(BaseGUIObject *receiver)
{
    if (!receiver)
        return nullptr;
    const std::shared_ptr<BaseImpl> impl = receiver->GetBaseImpl();
    return impl ? impl->GetPtr() : nullptr;
}

bool BoundHandlerWrapper::Post(BaseGUIObject *receiver, std::function<void()> call)
{
    QWidget *target = TargetWidget(receiver);
    if (!target)
        return false;
    // Qt takes ownership of the posted event and deletes it after delivery, or together with the
    // widget if the widget goes first.
    QCoreApplication::postEvent(target, new BoundHandlerWrapper(std::move(call)), Qt::NormalEventPriority);
    return true;
}

} // namespace TarnLib
