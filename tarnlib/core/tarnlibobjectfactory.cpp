/*
 * Keeps one registry, built on first use, from class names to creators. Register keeps the first
 * creator given for a name, and Create asks the matching creator for a new control.
 */
#include "tarnlibobjectfactory.h"

#include "baseguiobject.h"

namespace TarnLib {

TarnLibObjectFactory *TarnLibObjectFactory::Instance()
{
    static TarnLibObjectFactory factory;
    return &factory;
}

void TarnLibObjectFactory::Register(std::string className, std::shared_ptr<ICreator> creator)
{
    m_creators.emplace(std::move(className), std::move(creator));
}

std::shared_ptr<BaseGUIObject> TarnLibObjectFactory::Create(std::string className)
{
    const auto found = m_creators.find(className);
    if (found == m_creators.end())
        return {};
    return found->second->Create();
}

} // namespace TarnLib
