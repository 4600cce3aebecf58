#include "dues/duesfields.h"

#include <unordered_map>

namespace dues {

const rt::Value &fieldSym(const char *name)
{
    // Keyed by the literal's address: each call site names its field by a literal.
    static std::unordered_map<const char *, rt::Value> cache;
    auto it = cache.find(name);
    if (it == cache.end())
        it = cache.emplace(name, rt::Value(rt::Symbol(name))).first;
    return it->second;
}

} // namespace dues
