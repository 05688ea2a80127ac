#pragma once

#include <memory>
#include <string>
#include <unordered_map>

namespace TarnLib {

class BaseGUIObject;

// Makes one kind of control for the form loader.
class ICreator
{
public:
    virtual ~ICreator() = default;
    virtual std::shared_ptr<BaseGUIObject> Create() = 0;
};

template<typename T>
class Creator : public ICreator
{
public:
    std::shared_ptr<BaseGUIObject> Create() override { return std::make_shared<T>(); }
};

// The process's one registry from a form's widget class name to the creator of the library
// control that stands for it.
class TarnLibObjectFactory
{
public:
    static TarnLibObjectFactory *Instance();

    TarnLibObjectFactory(const TarnLibObjectFactory &) = delete;
    TarnLibObjectFactory &operator=(const TarnLibObjectFactory &) = delete;

    // The first registration of a name stays in force.
    void Register(std::string className, std::shared_ptr<ICreator> creator);
    // A new control, or an empty pointer when the class name (compared exactly) is unknown.
    std::shared_ptr<BaseGUIObject> Create(std::string className);

private:
    TarnLibObjectFactory() = default;

    std::unordered_map<std::string, std::shared_ptr<ICreator>> m_creators;
};

} // namespace TarnLib
