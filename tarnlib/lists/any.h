#pragma once

#include <type_traits>
#include <typeinfo>
#include <utility>

namespace TarnLib {

// A box holding one copyable value of any type, or nothing. Copies clone the
// content, so two boxes never share a value.
class any
{
public:
    class placeholder
    {
    public:
        virtual ~placeholder() = default;
        virtual const std::type_info &type() const = 0;
        virtual placeholder *clone() const = 0;
    };

    template<typename T>
    class holder : public placeholder
    {
    public:
        explicit holder(const T &value) : held(value) {}
        explicit holder(T &&value) : held(std::move(value)) {}

        const std::type_info &type() const override { return typeid(T); }
        placeholder *clone() const override { return new holder(held); }

        T held;
    };

    any() noexcept = default;

    template<typename T, typename = std::enable_if_t<!std::is_same_v<std::decay_t<T>, any>>>
    any(T &&value) : content(new holder<std::decay_t<T>>(std::forward<T>(value)))
    {
    }

    any(const any &other) : content(other.content ? other.content->clone() : nullptr) {}
    any(any &&other) noexcept : content(std::exchange(other.content, nullptr)) {}
    ~any() { delete content; }

    any &operator=(const any &other)
    {
        any(other).swap(*this);
        return *this;
    }

    any &operator=(any &&other) noexcept
    {
        any(std::move(other)).swap(*this);
        return *this;
    }

    void swap(any &other) noexcept { std::swap(content, other.content); }
    bool empty() const noexcept { return content == nullptr; }
    void clear() noexcept { any().swap(*this); }

    // typeid(void) for an empty box.
    const std::type_info &type() const noexcept { return content ? content->type() : typeid(void); }

private:
    template<typename T>
    friend T *any_cast(any *box) noexcept;

    placeholder *content = nullptr;
};

class bad_any_cast : public std::bad_cast
{
public:
    const char *what() const noexcept override { return "TarnLib::bad_any_cast"; }
};

// The held value when the box holds a T, else null.
template<typename T>
T *any_cast(any *box) noexcept
{
    using Value = std::remove_cv_t<T>;
    if (!box)
        return nullptr;
    // Not a static_cast behind a typeid test: at -O3 GCC follows that cast into boxes of
    // other types and reports their smaller holders as out-of-bounds reads.
    auto *held = dynamic_cast<any::holder<Value> *>(box->content);
    return held ? &held->held : nullptr;
}

template<typename T>
const T *any_cast(const any *box) noexcept
{
    return any_cast<T>(const_cast<any *>(box));
}

// A copy of the held value; throws bad_any_cast when the box holds no T.
template<typename T>
T any_cast(const any &box)
{
    const auto *value = any_cast<std::remove_cv_t<std::remove_reference_t<T>>>(&box);
    if (!value)
        throw bad_any_cast();
    return *value;
}

} // namespace TarnLib
