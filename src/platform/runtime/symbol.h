// Symbols (#SAVEADRESSEN, #DBF): interned names compared without regard to letter case.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace rt {

// An interned name. Two symbols are equal when their names agree ignoring ASCII case
// (and the Windows-1252 letters, which fold like UPPER). Cheap to copy and compare.
// The empty symbol (default) has the empty name.
class Symbol
{
public:
    constexpr Symbol() = default;
    Symbol(std::string_view name); // NOLINT: implicit on purpose, #NAME literals read naturally
    Symbol(const char *name) : Symbol(std::string_view(name)) {}

    bool isEmpty() const { return m_id == 0; }
    // The name in upper case, as the run-time prints a symbol.
    const std::string &name() const;
    uint32_t id() const { return m_id; }

    friend bool operator==(Symbol a, Symbol b) { return a.m_id == b.m_id; }
    friend bool operator<(Symbol a, Symbol b) { return a.m_id < b.m_id; }

private:
    uint32_t m_id = 0;
};

} // namespace rt

template <> struct std::hash<rt::Symbol>
{
    size_t operator()(rt::Symbol s) const noexcept { return s.id(); }
};
