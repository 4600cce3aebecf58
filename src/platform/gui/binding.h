// Binding of controls to the fields of a data server by name: scatter (record to
// controls), gather (changed controls to record), commit and undo. The server is seen
// through DataServer, which the table servers and the array server are adapted to.
#pragma once

#include "platform/dbf/dbserver.h"
#include "platform/runtime/value.h"

#include <QString>

#include <optional>
#include <vector>

class CONTROL;

namespace gui {

// What a control takes from a field: type letter (C N D L M), length, decimals, picture.
struct FieldInfo
{
    QChar type = u'C';
    int length = 0;
    int decimals = 0;
    QString picture;
};

class DataServer
{
public:
    virtual ~DataServer() = default;
    // The field's description; nothing when the server has no field of that name
    // (names compared without regard to case).
    virtual std::optional<FieldInfo> fieldInfo(rt::Symbol field) const = 0;
    virtual rt::Value fieldGet(rt::Symbol field) = 0;
    // Writes a field of the current record; FALSE with errorText() on failure.
    [[nodiscard]] virtual bool fieldPut(rt::Symbol field, const rt::Value &value) = 0;
    virtual QString errorText() const { return {}; }
    // Makes the written fields permanent; FALSE with errorText() on failure.
    [[nodiscard]] virtual bool commit() { return true; }
    // Record navigation for lists filled from the server; a server without rows says eof.
    [[nodiscard]] virtual bool goTop() { return false; }
    [[nodiscard]] virtual bool goBottom() { return false; }
    [[nodiscard]] virtual bool skip(int n = 1)
    {
        (void)n;
        return false;
    }
    virtual bool eof() const { return true; }
};

// A table server seen as a DataServer.
class DbServerSource : public DataServer
{
public:
    explicit DbServerSource(DBSERVER &server) : m_server(server) {}
    DBSERVER &server() const { return m_server; }
    std::optional<FieldInfo> fieldInfo(rt::Symbol field) const override;
    rt::Value fieldGet(rt::Symbol field) override;
    bool fieldPut(rt::Symbol field, const rt::Value &value) override;
    QString errorText() const override { return m_server.ERRORMESSAGE(); }
    bool commit() override { return m_server.COMMIT(); }
    bool goTop() override { return m_server.GOTOP(); }
    bool goBottom() override { return m_server.GOBOTTOM(); }
    bool skip(int n = 1) override { return m_server.SKIP(n); }
    bool eof() const override { return m_server.EOF_(); }

private:
    DBSERVER &m_server;
};

class FormBinding
{
public:
    void setServer(DataServer *server) { m_server = server; }
    DataServer *server() const { return m_server; }
    // Binds each control whose name is a field of the server; edits take type, length
    // and picture from the field (a picture of their own wins).
    void bindByName(const std::vector<CONTROL *> &controls);
    void bind(CONTROL *control, rt::Symbol field);
    void unbind(CONTROL *control);
    bool isBound(const CONTROL *control) const;
    size_t boundCount() const { return m_bound.size(); }
    // Record to controls: texts without surrounding blanks; the changed flags cleared.
    void scatter();
    // Changed controls to the record; a failed write keeps that control's changed flag and
    // answers FALSE (the other writes happen all the same).
    [[nodiscard]] bool gather();
    QString lastError() const { return m_error; }

private:
    struct Bound
    {
        CONTROL *control;
        rt::Symbol field;
    };
    DataServer *m_server = nullptr;
    std::vector<Bound> m_bound;
    QString m_error;
};

} // namespace gui
