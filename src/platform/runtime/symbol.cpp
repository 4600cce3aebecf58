// The process-wide intern table. Names are folded to upper case once, when interned;
// after that a symbol is its id. Lookups take a shared lock, new names an exclusive one.
#include "platform/runtime/symbol.h"

#include "platform/runtime/ansi.h"

#include <memory>
#include <mutex>
#include <shared_mutex>
#include <unordered_map>
#include <vector>

namespace rt {

namespace {

struct SymbolTable
{
    std::shared_mutex mutex;
    // Strings live behind stable pointers, so name() may hand out references.
    std::vector<std::unique_ptr<std::string>> names;
    std::unordered_map<std::string_view, uint32_t> ids;

    SymbolTable() { names.push_back(std::make_unique<std::string>()); }
};

SymbolTable &table()
{
    static SymbolTable t;
    return t;
}

void appendUtf8(std::string &out, char32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Names come as UTF-8 (source literals, QString::toUtf8). ASCII letters fold directly;
// two- and three-byte sequences of letters the ANSI code page has fold like UPPER.
std::string foldName(std::string_view name)
{
    std::string out;
    out.reserve(name.size());
    for (size_t i = 0; i < name.size();) {
        const auto c = static_cast<uint8_t>(name[i]);
        if (c < 0x80) {
            out += static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
            ++i;
            continue;
        }
        char32_t cp = 0;
        size_t len = 0;
        if ((c & 0xE0) == 0xC0) {
            len = 2;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            len = 3;
            cp = c & 0x0F;
        }
        bool ok = len != 0 && i + len <= name.size();
        for (size_t k = 1; ok && k < len; ++k) {
            const auto cc = static_cast<uint8_t>(name[i + k]);
            ok = (cc & 0xC0) == 0x80;
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (!ok) {
            // Not UTF-8: keep the byte, folded as Windows-1252.
            out += static_cast<char>(upperAnsiByte(c));
            ++i;
            continue;
        }
        const uint8_t ansi = unicodeToAnsi(cp, 0);
        if (ansi != 0)
            appendUtf8(out, ansiToUnicode(upperAnsiByte(ansi)));
        else
            out.append(name.substr(i, len));
        i += len;
    }
    return out;
}

} // namespace

Symbol::Symbol(std::string_view name)
{
    if (name.empty())
        return;
    const std::string folded = foldName(name);
    SymbolTable &t = table();
    {
        std::shared_lock lock(t.mutex);
        const auto it = t.ids.find(folded);
        if (it != t.ids.end()) {
            m_id = it->second;
            return;
        }
    }
    std::unique_lock lock(t.mutex);
    const auto it = t.ids.find(folded);
    if (it != t.ids.end()) {
        m_id = it->second;
        return;
    }
    t.names.push_back(std::make_unique<std::string>(folded));
    const auto id = static_cast<uint32_t>(t.names.size() - 1);
    t.ids.emplace(*t.names.back(), id);
    m_id = id;
}

const std::string &Symbol::name() const
{
    SymbolTable &t = table();
    std::shared_lock lock(t.mutex);
    return *t.names[m_id];
}

} // namespace rt
