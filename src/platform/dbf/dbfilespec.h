// The file specification of a table (DBFILESPEC): its path parts, a look-up without
// letter case in its directory, and CREATE of an empty table from a structure array.
// Global namespace, like every class the system's code names (DBSERVER, FIELDSPEC).
#pragma once

#include "platform/dbf/status.h"
#include "platform/runtime/value.h"

#include <QString>

class DBFILESPEC : public rt::Object
{
public:
    // cFile with or without directory; backslashes count as directory separators.
    explicit DBFILESPEC(const QString &file = {}, const QString &driver = {});
    QString className() const override { return QStringLiteral("DBFILESPEC"); }

    // The full path as given (separators normalised to '/').
    QString FULLPATH() const { return m_path; }
    // Always empty: there are no drive letters here.
    QString DRIVE() const { return {}; }
    // The directory with a trailing '/', or empty.
    QString PATH() const;
    // The name without directory and extension ("Mitglied").
    QString FILENAME() const;
    // The extension with its dot (".dbf"), or empty.
    QString EXTENSION() const;
    QString RDDNAME() const { return m_driver; }
    // True when the file exists; the name is looked up without case, and a match found
    // that way becomes FULLPATH (MITGLIED.DBF finds Mitglied.dbf).
    bool FIND();

    // Creates an empty table at cFile (NIL/empty: this spec's path) from aStruct, an array
    // of {name, type, length, decimals} rows, with its memo file when a field is "M".
    // FALSE with STATUS() set when the structure is bad or the file exists.
    [[nodiscard]] bool CREATE(const QString &file, const rt::Value &structure, const QString &driver = {},
                              bool unused = false);
    const dbf::Status &STATUS() const { return m_status; }

private:
    QString m_path;
    QString m_driver;
    dbf::Status m_status;
};

// Normalises a path given in the system's Windows style ("C:\\data\\Orte.dbf" keeps
// its drive text, backslashes become '/').
QString normalisedTablePath(const QString &file);
