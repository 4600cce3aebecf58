// DBDYNAMIC: field specs built at run time from the open table (one per field, with a
// picture by type, shared with the server's data field), field access by name for
// late-bound sends, and closing when the last client leaves unless AUTOCLOSE is off.
// A name that is no field is an error (STATUS NotFound), never a read of the server or a
// write to nowhere. Identifiers that must not be cut (IBAN, BIC, creditor id, mandate,
// password hash) are refused when they do not fit, where other texts are cut to width.
#pragma once

#include "data/dbabstract.h"

#include <utility>
#include <vector>

class DBDYNAMIC : public DBABSTRACT
{
public:
    using FieldSpecPair = std::pair<rt::Symbol, FieldSpecRef>;

    QString className() const override { return QStringLiteral("DBDYNAMIC"); }

    // Opens the table (DBSERVER's initialisation) and sets AUTOCLOSE. Returns USED().
    [[nodiscard]] bool INIT(const QString &file, const rt::Value &share = {}, const rt::Value &readOnly = {},
                            const QString &driver = {});

    bool AUTOCLOSE() const { return m_autoClose; }
    void AUTOCLOSE(bool on) { m_autoClose = on; }

    // One {field symbol, spec} per field in file order; empty until SETUPFS.
    const std::vector<FieldSpecPair> &FIELDSPECS() const { return m_fieldSpecs; }
    // Builds the specs, their pictures and the data fields from the open table.
    DBDYNAMIC &SETUPFS();
    DBDYNAMIC &SETPICTURE(rt::Symbol field, const QString &picture);
    // "" when the name is no field.
    QString GETPICTURE(rt::Symbol field) const;
    // Replaces the field spec and installs a new data field on it.
    DBDYNAMIC &SETFIELDSPEC(rt::Symbol field, FieldSpecRef spec);
    // The spec of the field; null when the name is no field.
    FieldSpecRef GETFIELDSPEC(rt::Symbol field) const;
    // A new spec with a new label (NIL texts keep the old label's); no picture, and the
    // data field keeps the old spec.
    DBDYNAMIC &SETDESCRIPTION(rt::Symbol field, const std::optional<QString> &description,
                              const std::optional<QString> &helpContext);

    // Field read by name: the value, or NotFound when the name is no field.
    dbf::Result<rt::Value> NOIVARGET(rt::Symbol name);
    // Field write by name: NotFound when the name is no field; the server's refusal
    // (does not fit, locked elsewhere, wrong type) otherwise.
    dbf::Status NOIVARPUT(rt::Symbol name, const rt::Value &value);

    // As DBSERVER's, but an identifier longer than its field (trailing blanks aside) is
    // refused with DoesNotFit instead of being cut. NIL when nothing was stored.
    [[nodiscard]] rt::Value FIELDPUT(const rt::Value &field, const rt::Value &value) override;

    // Removes a client and closes the server when it was the last one and AUTOCLOSE is on;
    // the caller's second argument is ignored.
    bool UNREGISTERCLIENT(const rt::ObjectRef &client, bool ignored = false) override;
    bool UNREGISTERCLIENT(dbf::Client *client, bool ignored = false) override;

    // Late-bound sends: methods first, then field names (no argument reads, one writes).
    bool respondsTo(rt::Symbol method) const override;
    rt::Value send(rt::Symbol method, const std::vector<rt::Value> &args) override;

protected:
    DBDYNAMIC() = default;

private:
    int specIndex(rt::Symbol field) const;
    std::string tableFile() const;

    bool m_autoClose = true;
    std::vector<FieldSpecPair> m_fieldSpecs;
};

namespace data {
// Fields whose values are identifiers that a cut would corrupt (compared without case).
bool isWholeValueField(const QString &fieldName);
} // namespace data
