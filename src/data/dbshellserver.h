// DBSHELLSERVER: the base of every table class. A table class states its field list, its
// index list and its file name; this turns the statement into an open server: it creates a
// missing DBF from the field list, opens the table, normalises the index list and checks
// whether the index bag exists. A missing bag is never built here: the table opens in
// record order and reports the keys to build (INDEXITEMS), and the shell's server registry
// builds the bag. An existing file is opened as its header declares, never re-created.
#pragma once

#include "data/dbdynamic.h"
#include "data/tableinfo.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class DBSHELLSERVER : public DBDYNAMIC
{
public:
    QString className() const override { return QStringLiteral("DBSHELLSERVER"); }

    const data::FieldList &FIELDARRAY() const { return m_fieldArray; }
    void FIELDARRAY(data::FieldList fields) { m_fieldArray = std::move(fields); }
    const data::IndexList &INDEXARRAY() const { return m_indexArray; }
    void INDEXARRAY(data::IndexList indexes) { m_indexArray = std::move(indexes); }
    bool INDEXCHECKED() const { return m_indexChecked; }
    bool INDEXOPENED() const { return m_indexOpened; }
    bool ISCDX() const { return m_isCdx; }
    // Keys still to build for the missing bags (records × orders for a CDX table).
    uint64_t INDEXITEMS() const { return m_indexItems; }
    // {display name, order name} per index entry.
    std::vector<std::pair<std::string, std::string>> INDEXARRAY2DIM() const;
    // The directory of the table's file, ending in '/'.
    const std::string &indexDirectory() const { return m_indexDirectory; }

    // cFile: the table's full path (no "." anywhere: ".DBF" is appended); NIL share and
    // read-only take the run-time settings; an empty driver the default driver. Creates
    // the file from FIELDARRAY when it is missing (file names compared without case),
    // opens it, normalises INDEXARRAY, then INDEXCHECK and INDEXOPEN. Returns USED();
    // a failed create or open leaves the reason in STATUS().
    [[nodiscard]] bool INIT(const QString &file, const rt::Value &share = {}, const rt::Value &readOnly = {},
                            const QString &driver = {});
    // Re-examines which bags exist; adds their missing keys to INDEXITEMS.
    DBSHELLSERVER &INDEXCHECK();
    // Opens the bags when all exist; the first order becomes controlling and the server
    // stands on its first record. A bag that cannot be opened (damaged, a key the evaluator
    // refuses) leaves the table in record order with the reason in STATUS().
    DBSHELLSERVER &INDEXOPEN();

protected:
    DBSHELLSERVER() = default;
    // The table-class protocol: field list, index list, INIT on #DBF + file name with the
    // driver "DBFCDX", SETUPFS. REQUIRES: `table` is one of data::allTables(). Answers
    // USED(); the table classes' constructors leave that to their callers.
    bool openTable(const data::TableInfo &table);
    // The file this server's table lives in: #DBF followed by the file name.
    static QString tablePath(const std::string &fileName);
    // For the counter tables: gives an empty table its single blank record (under the
    // numbering lock, so two workstations opening it at once add one record, not two),
    // recalls that record when it is marked deleted, and stands on it. FALSE with STATUS()
    // when the record cannot be made.
    [[nodiscard]] bool ensureSingleRecord();

private:
    // The driver's bag extension (ORDERINFO(8)).
    QString bagExtension();
    // Adds one bag's orders to the server (SETINDEX) and goes to the top.
    void addBag(const std::string &bagPath);

    data::FieldList m_fieldArray;
    data::IndexList m_indexArray;
    bool m_indexChecked = false;
    bool m_indexOpened = false;
    bool m_isCdx = false;
    uint64_t m_indexItems = 0;
    std::string m_indexDirectory;
};
