// Per-class handler tables: a static map from a method name to a member function, with
// the base class's table as parent. Windows and controls answer late-bound respondsTo/send
// through them, and the event routing finds "PSHSAVE", "BUTTONCLICK", "EDITCHANGE" there.
//
//   const gui::HandlerTable &DTAMITGLIEDBROWSER::handlers() const
//   {
//       static const gui::HandlerTable table(&form::DTAMITGLIEDBROWSER::classHandlers(), {
//           {"PSHCANCEL", gui::on(&DTAMITGLIEDBROWSER::PSHCANCEL)},
//           {"EDITCHANGE", gui::on(&DTAMITGLIEDBROWSER::EDITCHANGE)},
//       });
//       return table;
//   }
#pragma once

#include "platform/runtime/value.h"

#include <functional>
#include <initializer_list>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace gui {

class HandlerTable
{
public:
    using Fn = std::function<rt::Value(rt::Object &self, const std::vector<rt::Value> &args)>;

    HandlerTable(const HandlerTable *parent, std::initializer_list<std::pair<rt::Symbol, Fn>> entries);
    // The handler of that name in this table or the nearest parent; null when none has it.
    const Fn *find(rt::Symbol name) const;
    bool has(rt::Symbol name) const { return find(name) != nullptr; }
    const HandlerTable *parent() const { return m_parent; }

private:
    const HandlerTable *m_parent;
    std::unordered_map<rt::Symbol, Fn> m_entries;
};

namespace detail {

template <class A>
decltype(auto) convertArg(const std::vector<rt::Value> &args, size_t i, std::shared_ptr<rt::Object> &keep)
{
    using D = std::remove_cvref_t<A>;
    const rt::Value v = i < args.size() ? args[i] : rt::Value();
    if constexpr (std::is_same_v<D, rt::Value>) {
        return rt::Value(v);
    } else if constexpr (std::is_same_v<D, std::vector<rt::Value>>) {
        return std::vector<rt::Value>(args.begin() + std::min(i, args.size()), args.end());
    } else if constexpr (std::is_same_v<D, rt::Symbol>) {
        return v.toSymbol();
    } else if constexpr (std::is_same_v<D, bool>) {
        return v.toLogic();
    } else if constexpr (std::is_integral_v<D>) {
        return D(v.toNumber().toLongLong());
    } else if constexpr (std::is_same_v<D, QString>) {
        return v.toString();
    } else if constexpr (std::is_same_v<D, rt::Decimal>) {
        return v.toNumber();
    } else if constexpr (std::is_same_v<D, rt::Date>) {
        return v.toDate();
    } else if constexpr (std::is_pointer_v<D>) {
        using P = std::remove_pointer_t<D>;
        return dynamic_cast<P *>(v.toObject().get());
    } else {
        // A reference to an object type (an event): the argument when it is one, else a
        // default-made object of that type, so a handler never sees a null reference.
        static_assert(std::is_base_of_v<rt::Object, D>, "handler argument type not supported");
        keep = v.toObject();
        if (auto *p = dynamic_cast<D *>(keep.get()))
            return static_cast<D &>(*p);
        if constexpr (std::is_default_constructible_v<D>) {
            keep = std::make_shared<D>();
            return static_cast<D &>(*keep);
        } else {
            static_assert(std::is_default_constructible_v<D>, "event argument must be default-constructible");
        }
    }
}

template <class R> rt::Value wrapResult(R &&r)
{
    using D = std::remove_cvref_t<R>;
    if constexpr (std::is_same_v<D, rt::Value>)
        return r;
    else if constexpr (std::is_same_v<D, bool>)
        return rt::Value(bool(r));
    else if constexpr (std::is_integral_v<D>)
        return rt::Value((long long)r);
    else
        return rt::Value(std::forward<R>(r));
}

template <class T, class M, class R, class... A, size_t... I>
rt::Value invokeWith(M m, T &self, const std::vector<rt::Value> &args, std::index_sequence<I...>)
{
    std::shared_ptr<rt::Object> keep[sizeof...(A) + 1];
    if constexpr (std::is_void_v<R>) {
        (self.*m)(convertArg<A>(args, I, keep[I])...);
        return rt::Value();
    } else {
        return wrapResult((self.*m)(convertArg<A>(args, I, keep[I])...));
    }
}

} // namespace detail

// Adapts a member function of T to a table entry. Arguments are converted from the
// values sent: rt::Value, symbols, logic, numbers, text, pointers to objects, references
// to event objects, or the whole argument vector.
template <class T, class R, class... A> HandlerTable::Fn on(R (T::*m)(A...))
{
    return [m](rt::Object &self, const std::vector<rt::Value> &args) -> rt::Value {
        return detail::invokeWith<T, decltype(m), R, A...>(m, dynamic_cast<T &>(self), args,
                                                           std::index_sequence_for<A...>{});
    };
}

// The same for const member functions (accesses).
template <class T, class R, class... A> HandlerTable::Fn on(R (T::*m)(A...) const)
{
    return [m](rt::Object &self, const std::vector<rt::Value> &args) -> rt::Value {
        return detail::invokeWith<T, decltype(m), R, A...>(m, dynamic_cast<T &>(self), args,
                                                           std::index_sequence_for<A...>{});
    };
}

} // namespace gui
