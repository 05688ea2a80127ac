#pragma once

#include <memory>

namespace TarnLib {

class TarnObject;

// The private part of a library object.
class TarnObjectImpl
{
public:
    explicit TarnObjectImpl(TarnObject *owner)
        : m_owner(owner)
    { }
    virtual ~TarnObjectImpl();

    TarnObject *Owner() const { return m_owner; }

private:
    TarnObject *m_owner;
};

// The root of the library's objects; owns the private part that a derived constructor gives it.
class TarnObject
{
public:
    TarnObject();
    TarnObject(const TarnObject &) = delete;
    TarnObject &operator=(const TarnObject &) = delete;
    virtual ~TarnObject();

protected:
    void setPrivate(std::unique_ptr<TarnObjectImpl> impl) { m_private = std::move(impl); }
    TarnObjectImpl *privatePart() const { return m_private.get(); }

private:
    std::unique_ptr<TarnObjectImpl> m_private;
};

} // namespace TarnLib
