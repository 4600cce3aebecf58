// The organisation record: the association's own master data in one record.
// Each class is created without arguments and is then an open server on its table in the
// data directory (#DBF); its field and index lists are those of data::tableInfo(). An
// older table whose Iban or Bic is narrower than the whole values is widened when it is
// opened while nobody else has it open.
#pragma once

#include "data/dbshellserver.h"

#include <string>

class WIR : public DBSHELLSERVER
{
public:
    WIR();
    QString className() const override { return QStringLiteral("WIR"); }
};

namespace data {

inline constexpr int kWirIbanLength = 22;
inline constexpr int kWirBicLength = 11;

// Widens Iban and Bic of the organisation table at `path` for whole values when they are
// narrower and the table is free. Ok when nothing had to be done; Locked when another user
// has it open.
dbf::Status widenWirBankFields(const std::string &path);

} // namespace data
