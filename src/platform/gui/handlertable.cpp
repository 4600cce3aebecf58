// Handler lookup along the class chain.
#include "platform/gui/handlertable.h"

namespace gui {

// A name listed twice keeps its last entry, since each assignment overwrites the one before.
HandlerTable::HandlerTable(const HandlerTable *parent, std::initializer_list<std::pair<rt::Symbol, Fn>> entries)
    : m_parent(parent)
{
    for (const auto &e : entries)
        m_entries[e.first] = e.second;
}

const HandlerTable::Fn *HandlerTable::find(rt::Symbol name) const
{
    // Starts at the most derived table, so its entry hides a parent's of the same name.
    for (const HandlerTable *t = this; t; t = t->m_parent) {
        auto it = t->m_entries.find(name);
        if (it != t->m_entries.end())
            return &it->second;
    }
    return nullptr;
}

} // namespace gui
