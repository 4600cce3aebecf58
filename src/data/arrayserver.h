// ARRAYSERVER: rows of values in memory presented as a data server, so a data window or a
// browser can navigate, read, edit, append and mark rows as on a table. No file behind it.
// The rows array is the caller's and is changed in place (COMMIT stores the edit buffer
// into it); the caller must not change its length while the server uses it.
#pragma once

#include "platform/dbf/dbserver.h"
#include "platform/runtime/value.h"

#include <QString>

#include <cstdint>
#include <vector>

class ARRAYSERVER : public rt::Object
{
public:
    // aStructure: one array {name, type letter, length, decimals} per field.
    // aRows: one array of field values per record, in structure order; kept, not copied.
    // The deleted filter starts as the run-time's deleted-records setting.
    ARRAYSERVER(rt::ArrayRef aStructure, rt::ArrayRef aRows);

    QString className() const override { return QStringLiteral("ARRAYSERVER"); }
    // The server's label: name ARRAYSERVER, caption "ArrayServer".
    QString NAME() const { return QStringLiteral("ARRAYSERVER"); }
    QString CAPTION() const { return QStringLiteral("ArrayServer"); }

    // Navigation; TRUE also when empty, FALSE when a client refused the move (the
    // position stays).
    [[nodiscard]] bool GOTOP();
    [[nodiscard]] bool GOBOTTOM();
    [[nodiscard]] bool GOTO(int64_t nRecord);
    [[nodiscard]] bool SKIP(int64_t nRecords = 1);
    uint32_t RECNO() const { return m_recno; }
    // Assigning RECNO goes to that record; returns the record number afterwards.
    uint32_t RECNO(int64_t nRecord);
    uint32_t RECCOUNT() const { return m_count; }
    uint32_t LASTREC() const { return m_count; }
    bool BOF() const { return m_bof; }
    // EOF is a C macro, hence the underscore.
    bool EOF_() const { return m_eof; }

    // uField: a position (1..FCOUNT), a field symbol or a field name text (both without
    // regard to case). 0 when it names no field.
    int FIELDPOS(const rt::Value &uField) const;
    int FCOUNT() const { return static_cast<int>(m_fields.size()); }
    // NIL for no field; at end of file the field's default.
    rt::Value FIELDGET(const rt::Value &uField) const;
    // The value through the field's picture; at end of file the default, unformatted.
    rt::Value FIELDGETFORMATTED(const rt::Value &uField) const;
    // Stores into the edit buffer and notifies a field change with the field's symbol;
    // returns the value. At end of file or when FIELDVALIDATE refuses: stores nothing and
    // returns the field's default. NIL for no field.
    rt::Value FIELDPUT(const rt::Value &uField, const rt::Value &uValue);
    rt::ArrayRef DBSTRUCT() const { return m_structure; }
    // "" for C and M, 0 for N, the empty date for D, FALSE for L; NIL otherwise.
    rt::Value DEFAULTVALUE(const rt::Value &uField) const;
    // Whether uValue may be stored in field nPosition: the value's type must be the field's
    // (NIL is refused), a text must fit the width and a number its digits.
    virtual bool FIELDVALIDATE(int nPosition, const rt::Value &uValue) const;

    [[nodiscard]] bool APPEND();
    [[nodiscard]] bool DELETE();
    [[nodiscard]] bool RECALL();
    [[nodiscard]] bool RECALLALL();
    bool DELETED() const;
    [[nodiscard]] bool COMMIT();
    [[nodiscard]] bool REFRESH();
    [[nodiscard]] bool CLOSE();

    bool SETDELETED() const { return m_filter; }
    // Takes only a logical value: sets the filter, goes to the top, notifies kind 10.
    void SETDELETED(const rt::Value &lValue);

    // Passes the notification (the kinds of dbf::notify) to the clients while none is
    // suspended; NIL otherwise. For an intent to move the reply is FALSE when a client
    // refused (a logical FALSE reply), else TRUE.
    rt::Value NOTIFY(int nKind, const rt::Value &uDescription = {});
    ARRAYSERVER &SUSPENDNOTIFICATION();
    ARRAYSERVER &RESETNOTIFICATION();

    // Clients as DBSERVER has them: objects told by a late-bound #NOTIFY, or C++ clients.
    void REGISTERCLIENT(const rt::ObjectRef &client);
    void UNREGISTERCLIENT(const rt::ObjectRef &client);
    void REGISTERCLIENT(dbf::Client *client);
    void UNREGISTERCLIENT(dbf::Client *client);

private:
    struct Field
    {
        QString name;
        rt::Symbol symbol;
        char type = 'C';
        int length = 0;
        int decimals = 0;
    };

    bool intentAgreed();
    rt::ArrayRef copyOfRow(uint32_t recno) const;
    rt::ArrayRef rowArray(uint32_t recno) const;
    bool marked(uint32_t recno) const { return m_deleted[recno - 1]; }
    // Moves forward from the current record past marked rows (deleted filter), without
    // touching rows or buffer; ends at count + 1 with EOF when none is left.
    void passMarkedForward();
    void passMarkedBackward();
    void loadBuffer();
    // The edit buffer into the current row (COMMIT, and before every move).
    void storeBuffer();

    std::vector<Field> m_fields;
    std::vector<rt::Value> m_defaults;
    rt::ArrayRef m_structure;
    rt::ArrayRef m_rows;
    rt::ArrayRef m_buffer;
    std::vector<bool> m_deleted;
    std::vector<std::weak_ptr<rt::Object>> m_objectClients;
    std::vector<dbf::Client *> m_clients;
    uint32_t m_count = 0;
    uint32_t m_recno = 1;
    bool m_eof = false;
    bool m_bof = false;
    bool m_filter = false;
    int16_t m_suspended = 0;
};
