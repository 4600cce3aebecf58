#include "data/wir.h"

#include "data/indexlist.h"
#include "data/tablecatalogue.h"
#include "data/tablewiden.h"

#include <filesystem>

WIR::WIR()
{
    const data::TableInfo &table = data::tableInfo("WIR");
    const std::filesystem::path path = tablePath(table.fileName).toStdString();
    if (auto found = data::findFileNoCase(path.parent_path().string(), path.filename().string())) {
        // The SEPA files need the whole IBAN and BIC; an older table declares them with 11
        // and 8 characters. Best effort: while another workstation has the table open it
        // stays as it is, and a longer value is refused until a later open finds it free.
        static_cast<void>(data::widenWirBankFields((path.parent_path() / *found).string()));
    }
    openTable(table);
}

namespace data {

dbf::Status widenWirBankFields(const std::string &path)
{
    if (dbf::Status st = widenCharacterField(path, "Iban", kWirIbanLength); !st.isOk())
        return st;
    return widenCharacterField(path, "Bic", kWirBicLength);
}

} // namespace data
