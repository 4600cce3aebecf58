/*
 * Moves values between a form's controls and a record buffer by walking one list of bindings. The
 * constructor checks every field name, which lets the other methods use the result of fieldInfo
 * without testing it for null. Reading and writing choose the conversion in the same order: the
 * entry's own format, then a radio button group, then the field type. A failed write may already
 * have changed some fields, so a snapshot meant to undo it must be taken beforehand.
 */
#include "framework/formbinding.h"

#include "data/records.h"
#include "data/tablecatalogue.h"
#include "platform/dbf/dbserver.h"
#include "platform/gui/edits.h"
#include "platform/gui/formcontrol.h"
#include "platform/gui/listcontrols.h"
#include "platform/gui/textcontrols.h"
#include "platform/runtime/strings.h"

#include <QComboBox>
#include <QLineEdit>
#include <QStringList>
#include <QtGlobal>

#include <algorithm>

namespace framework {

namespace {

const data::FieldInfo *fieldInfo(const QString &table, const char *field)
{
    const data::TableInfo *t = data::findTable(table.toStdString());
    if (!t)
        return nullptr;
    const int pos = data::fieldPosition(t->fields, field);
    // Positions count from 1, so position 3 is fields[2]; zero or less means the table has no such
    // field.
    return pos > 0 ? &t->fields[pos - 1] : nullptr;
}

CONTROL &boundControl(WINDOW &window, const FieldBinding &b)
{
    return *gui::formControl<CONTROL>(window, b.control, "CONTROL");
}

// The edit a text of `length` characters goes through, if the control has one.
QLineEdit *comboEdit(CONTROL &c)
{
    // Qt gives a combo box a line edit only when it is editable, so a pure selection list answers
    // null here.
    auto *combo = dynamic_cast<COMBOBOX *>(&c);
    return combo && combo->comboBox() ? combo->comboBox()->lineEdit() : nullptr;
}

// A refusal of one field's value (the record itself would take the others).
bool isFieldRefusal(const dbf::Status &status)
{
    // Only these two codes let write go on to the next field; every other failure ends it.
    return status.code() == dbf::Code::InvalidArgument || status.code() == dbf::Code::DoesNotFit;
}

void widenFor(CONTROL &c, qsizetype length)
{
    // A limit of 0 counts as unlimited and is left alone. A limit of 30 with a stored text of 34
    // characters becomes 34, and the wider limit remains for records read later.
    if (auto *edit = dynamic_cast<SINGLELINEEDIT *>(&c); edit && edit->TEXTLIMIT() > 0 && length > edit->TEXTLIMIT())
        edit->TEXTLIMIT(int(length));
    if (QLineEdit *line = comboEdit(c); line && length > line->maxLength())
        line->setMaxLength(int(length));
}

} // namespace

FormBinding::FormBinding(const char *tableClass, std::initializer_list<FieldBinding> fields)
    : m_table(QString::fromLatin1(tableClass)), m_fields(fields)
{
    for (const FieldBinding &b : m_fields)
        if (!fieldInfo(m_table, b.field))
            qFatal("Binding of %s: the table class has no field %s (control %s)", tableClass, b.field, b.control);
}

void FormBinding::applyLimits(WINDOW &window) const
{
    for (const FieldBinding &b : m_fields) {
        CONTROL &c = boundControl(window, b);
        const data::FieldInfo *info = fieldInfo(m_table, b.field);
        // Dates, memos and other types get neither picture nor limit.
        if (info->type != 'C' && info->type != 'N')
            continue;
        // A number field of length 8 gives a limit of 11.
        const int width = info->type == 'N' ? info->length + 3 : info->length;
        if (auto *edit = dynamic_cast<SINGLELINEEDIT *>(&c)) {
            if (b.picture)
                edit->PICTURE(QString::fromLatin1(b.picture));
            // For a field 30 wide, a template limit of 20 stays, 40 drops to 30, and 0 (none set)
            // becomes 30. A typedLength above zero wins over all of these.
            if (b.typedLength > 0)
                edit->TEXTLIMIT(b.typedLength);
            else
                edit->TEXTLIMIT(edit->TEXTLIMIT() > 0 ? std::min(edit->TEXTLIMIT(), width) : width);
        } else if (QLineEdit *line = comboEdit(c)) {
            line->setMaxLength(b.typedLength > 0 ? b.typedLength : width);
        }
    }
}

void FormBinding::read(WINDOW &window, DBSERVER &server) const
{
    for (const FieldBinding &b : m_fields) {
        CONTROL &c = boundControl(window, b);
        const rt::Value field = data::field(b.field);
        // The control has been looked up by now, so a missing one is noticed even for an entry
        // that is not shown.
        if (b.writeOnly)
            continue;
        if (server.FIELDPOS(field) <= 0)
            continue;
        const rt::Value value = server.FIELDGET(field);
        const data::FieldInfo *info = fieldInfo(m_table, b.field);
        // A format comes first, whatever the control or field type.
        if (b.format) {
            c.TEXTVALUE(b.format->toText(value));
        } else if (dynamic_cast<RADIOBUTTONGROUP *>(&c)) {
            // The padding of a stored code is dropped, so "M  " can match a button whose value is
            // "M".
            c.VALUE(rt::Value(rt::RTRIM(value.toString())));
        } else if (info->type == 'D') {
            c.VALUE(rt::Value(value.toDate()));
        } else if (info->type == 'M') {
            c.TEXTVALUE(value.toString());
        } else {
            const QString text = rt::RTRIM(value.toString());
            // Must come before the text is set, because an edit cuts text at its limit and the
            // next save would then store the shortened value.
            widenFor(c, text.size());
            c.TEXTVALUE(text);
        }
    }
}

WriteResult FormBinding::write(WINDOW &window, DBSERVER &server) const
{
    QStringList refused;
    dbf::Status firstStatus;
    for (const FieldBinding &b : m_fields) {
        CONTROL &c = boundControl(window, b);
        const data::FieldInfo *info = fieldInfo(m_table, b.field);
        rt::Value value;
        if (b.format) {
            value = b.format->toField(c.TEXTVALUE());
            // NIL marks unreadable text. The field keeps its old value in the buffer, and the loop
            // goes on so that one answer can name all such fields.
            if (value.isNil()) {
                refused << QStringLiteral("Der Wert „%1“ passt nicht in das Feld %2.")
                               .arg(c.TEXTVALUE().trimmed(), QString::fromLatin1(b.field));
                continue;
            }
        } else if (dynamic_cast<RADIOBUTTONGROUP *>(&c)) {
            value = c.VALUE();
            // Without a pressed button, whenNone supplies the value if there is one; otherwise the
            // field is skipped, which is not an error.
            if (value.isNil() && b.whenNone)
                value = rt::Value(QString::fromLatin1(b.whenNone));
            if (value.isNil())
                continue;
        } else if (info->type == 'D') {
            value = rt::Value(c.VALUE().toDate());
        } else {
            // Conversion precedes the length check, so the stored form counts: if asStored drops
            // blanks, "DE12 3456" measures 8 characters, not 9.
            const QString typed = b.asStored ? b.asStored(c.TEXTVALUE()) : c.TEXTVALUE();
            value = rt::Value(typed);
            // A pasted or program-set text the field cannot hold is refused, never cut.
            if (info->type == 'C' && rt::RTRIM(typed).size() > info->length) {
                refused << QStringLiteral("Der Text „%1“ ist für das Feld %2 zu lang (höchstens %3 Zeichen).")
                               .arg(rt::RTRIM(typed), QString::fromLatin1(b.field))
                               .arg(info->length);
                continue;
            }
        }
        if (WriteResult r = putField(server, b.field, value); !r) {
            if (!isFieldRefusal(r.status()))
                return r;
            // Keeps the first status reported by putField; refusals found above add only their
            // text.
            if (firstStatus.isOk())
                firstStatus = r.status();
            refused << r.reason();
        }
    }
    if (!refused.isEmpty())
        return WriteResult::failed(refused.join(QLatin1Char('\n')), firstStatus);
    return WriteResult::ok();
}

FormBinding::Snapshot FormBinding::snapshot(DBSERVER &server) const
{
    // Takes all bound fields, the write-only ones too, because write changes those as well.
    std::vector<rt::Symbol> fields;
    for (const FieldBinding &b : m_fields)
        fields.emplace_back(b.field);
    return RecordSnapshot::ofFields(server, fields);
}

} // namespace framework
