/*
 * Maps a table class name to a function that builds a new server of that class, and returns null
 * for a name not in the map.
 */
#include "data/tables.h"

#include "platform/runtime/ansi.h"

#include <functional>
#include <map>

namespace data {

namespace {

// Returns the base pointer for whichever T, so that constructors of different classes fit one map
// value type.
template <typename T> std::shared_ptr<DBSHELLSERVER> make()
{
    return std::make_shared<T>();
}

} // namespace

std::shared_ptr<DBSHELLSERVER> createTableServer(std::string_view className)
{
    // Built once, at the first call; a lookup only reads it. Keys must be in capitals, or the
    // lookup below would miss them.
    static const std::map<std::string, std::function<std::shared_ptr<DBSHELLSERVER>()>> factories = {
        {"MITGLIED", make<MITGLIED>},
        {"AUST", make<AUST>},
        {"MITHILF", make<MITHILF>},
        {"SPENDER", make<SPENDER>},
        {"EXSPENDE", make<EXSPENDE>},
        {"SPENDERHILF", make<SPENDERHILF>},
        {"BEITRAG", make<BEITRAG>},
        {"BEITHILF", make<BEITHILF>},
        {"BEITKASS", make<BEITKASS>},
        {"SPENDEN", make<SPENDEN>},
        {"SPENDENQUITTUNG", make<SPENDENQUITTUNG>},
        {"WIR", make<WIR>},
        {"VEREINE", make<VEREINE>},
        {"KASSIERER", make<KASSIERER>},
        {"HELFER", make<HELFER>},
        {"ORTE", make<ORTE>},
        {"BANKEN", make<BANKEN>},
        {"BLZ", make<BLZ>},
        {"MITARBEITER", make<MITARBEITER>},
        {"TASKLIST", make<TASKLIST>},
        {"MITNR", make<MITNR>},
        {"SEPANUM", make<SEPANUM>},
        {"GEBLIST", make<GEBLIST>},
    };
    // "Mitnr" becomes "MITNR" here and finds its entry.
    const auto it = factories.find(rt::upperAnsi(className));
    return it == factories.end() ? nullptr : it->second();
}

} // namespace data
