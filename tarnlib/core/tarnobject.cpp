/*
 * Defines the root object's constructor and destructors out of line.
 */
#include "tarnobject.h"

namespace TarnLib {

TarnObjectImpl::~TarnObjectImpl() = default;

TarnObject::TarnObject() = default;

TarnObject::~TarnObject()
{
    m_private.reset();
}

} // namespace TarnLib
