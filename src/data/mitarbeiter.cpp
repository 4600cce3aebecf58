/*
 * Opens the staff table and moves passwords between a typed entry and the field PASSWORT. The
 * constructor tries to widen the field before the server opens the file, so that a hash fits
 * later. Storing and checking work on the record the given server stands on and leave hashing and
 * comparing to the password functions.
 */
#include "data/mitarbeiter.h"

#include "data/indexlist.h"
#include "data/password.h"
#include "data/records.h"
#include "data/tablecatalogue.h"
#include "data/tablewiden.h"

#include <filesystem>

MITARBEITER::MITARBEITER()
{
    const data::TableInfo &table = data::tableInfo("MITARBEITER");
    const std::filesystem::path path = tablePath(table.fileName).toStdString();
    // The widening works on a real path, so the spelling on disk is looked up first. A missing
    // file skips it and is left to openTable.
    if (auto found = data::findFileNoCase(path.parent_path().string(), path.filename().string())) {
        // Best effort: while another workstation has the table open it stays as it is,
        // and a new password is refused until a later start finds it free.
        static_cast<void>(data::widenPasswordField((path.parent_path() / *found).string()));
    }
    openTable(table);
}

namespace data {

dbf::Status widenPasswordField(const std::string &path)
{
    return widenCharacterField(path, "Passwort", kPasswordFieldLength);
}

dbf::Status storePassword(DBDYNAMIC &staff, const QString &entry)
{
    const auto hash = hashPassword(entry);
    if (!hash)
        return dbf::Status(dbf::Code::Io, {}, "password hashing failed");
    const rt::Value field(rt::Symbol("PASSWORT"));
    if (staff.FIELDPOS(field) <= 0)
        return dbf::Status(dbf::Code::NotFound, {}, "no field PASSWORT");
    // The width is compared before FIELDPUT, so a hash is never cut off: a shortened one could not
    // be verified again.
    const int width = static_cast<int>(staff.FIELDINFO(3, field).toNumber().toLongLong());
    if (hash->size() > width)
        return dbf::Status(dbf::Code::DoesNotFit, data::pathOf(staff),
                           "PASSWORT holds " + std::to_string(width) + " characters, the hash needs " +
                               std::to_string(hash->size()))
            .withSubject("PASSWORT");
    if (staff.FIELDPUT(field, rt::Value(*hash)).isNil())
        return staff.STATUS();
    return {};
}

bool passwordMatches(DBSERVER &staff, const QString &entry)
{
    // Past the last record no user is current, so no entry may match; RECNO 1 with LASTREC 0 gives
    // false.
    if (staff.RECNO() > staff.LASTREC())
        return false;
    return verifyPassword(staff.FIELDGET(rt::Value(rt::Symbol("PASSWORT"))).toString(), entry);
}

} // namespace data
