// The declared binding of a form: one table per form says which control shows which field
// of which table class (and through which picture or text format). Reading a record into
// the form, writing the form into the record, the snapshot a refused save restores, and
// the edit limits (the widths of the table class's field list) all come from that table,
// so a window lists its fields once. Declare it next to the window:
//
//     const framework::FormBinding &binding()
//     {
//         static const framework::FormBinding b("MITGLIED", {{"MNAME", "NAME"}, {"MGEBDAT", "GEBDAT"}});
//         return b;
//     }
//
// Entries with options read best with designated initializers:
// {.control = "SEX", .field = "SEX", .writeOnly = true}.
// How a pair moves follows the field type and the control: a radio-button group moves
// the code of its pressed button, a date field the edit's date, a memo its text as it is,
// other fields the shown text (trailing blanks dropped on reading); a FieldFormat takes
// over for texts the control shows otherwise (an amount with the decimal comma).
#pragma once

#include "framework/recordsave.h"
#include "framework/tablewrite.h"
#include "platform/runtime/value.h"

#include <QString>

#include <initializer_list>
#include <vector>

class CONTROL;
class DBSERVER;
class WINDOW;

namespace framework {

// Text <-> value for a field the control shows in a form of its own.
struct FieldFormat
{
    // The value to store; NIL when the text is none the field can take.
    rt::Value (*toField)(const QString &text);
    QString (*toText)(const rt::Value &value);
};

struct FieldBinding
{
    const char *control;           // the control's name in the template
    const char *field;             // the field's name in the table class
    const char *picture = nullptr; // an edit's picture, when the field shows through one
    const FieldFormat *format = nullptr;
    const char *whenNone = nullptr; // a radio group without a pressed button writes this
                                    // (null: the field keeps what it has)
    bool writeOnly = false;         // written from the form, never shown from the record
    // The typed text as the field stores it (an IBAN without blanks, an account's digits);
    // null: as typed. The record's value is shown as it is stored.
    QString (*asStored)(const QString &typed) = nullptr;
    // The edit's limit when the typed text may be longer than what is stored (the blanks of
    // an IBAN in groups); 0: the field's width.
    int typedLength = 0;
};

class FormBinding
{
public:
    // REQUIRES: `tableClass` is a table class of data::allTables(); every field is one of
    // its fields (checked here: a wrong name stops the program with a message).
    FormBinding(const char *tableClass, std::initializer_list<FieldBinding> fields);

    const QString &tableClass() const { return m_table; }
    const std::vector<FieldBinding> &fields() const { return m_fields; }

    // Sets the bound edits' pictures and limits: an edit or a combo's edit part takes no
    // more than the field's width (a number field three more, for the decimal comma and
    // thousands points), a tighter limit of the template stays; an entry's typedLength
    // replaces both. Checks that `window` has
    // every bound control (a missing one stops the program with a message).
    void applyLimits(WINDOW &window) const;

    // The record's fields into the controls, in the table's order. A field the server
    // lacks leaves its control as it is; a stored text longer than the edit's limit is
    // shown whole (the limit grows), so saving keeps it.
    void read(WINDOW &window, DBSERVER &server) const;

    // The controls into the record buffer, in the table's order; nothing is committed.
    // A value a field cannot take (a text longer than the field, characters the table
    // cannot store, a text its format cannot read) is never cut or guessed: every such
    // field is named in the answer, one line each, and the others still go into the
    // buffer. A refusal of the record itself (its lock, a table opened read-only) stops at
    // the first field and answers the table's reason.
    WriteResult write(WINDOW &window, DBSERVER &server) const;

    // The stored values of the bound fields, for putting the buffer back after a refused
    // write before anything reaches the file.
    using Snapshot = RecordSnapshot;
    Snapshot snapshot(DBSERVER &server) const;

private:
    QString m_table;
    std::vector<FieldBinding> m_fields;
};

} // namespace framework
