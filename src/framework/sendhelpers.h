// Handler-table entries for operations that answer the object they were sent to: the
// late-bound send answers NIL, the C++ call keeps its reference for chaining.
#pragma once

#include "platform/gui/handlertable.h"

namespace framework {

template <class T, class R, class... A> gui::HandlerTable::Fn onSelf(R (T::*m)(A...))
{
    return [m](rt::Object &self, const std::vector<rt::Value> &args) -> rt::Value {
        gui::detail::invokeWith<T, decltype(m), void, A...>(m, dynamic_cast<T &>(self), args,
                                                            std::index_sequence_for<A...>{});
        return rt::Value();
    };
}

} // namespace framework
