// Scatter and gather between controls and server fields.
#include "platform/gui/binding.h"

#include "platform/gui/control.h"
#include "platform/gui/edits.h"

#include <algorithm>

namespace gui {

std::optional<FieldInfo> DbServerSource::fieldInfo(rt::Symbol field) const
{
    const FieldSpecRef spec = m_server.FIELDSPEC(rt::Value(field));
    if (!spec)
        return std::nullopt;
    FieldInfo info;
    const QString type = spec->TYPE();
    // A field without a type counts as text; otherwise only the first letter matters, in upper
    // case, so "num" gives N.
    info.type = type.isEmpty() ? QChar(u'C') : type[0].toUpper();
    info.length = spec->LENGTH();
    info.decimals = spec->DECIMALS();
    info.picture = spec->PICTURE();
    return info;
}

rt::Value DbServerSource::fieldGet(rt::Symbol field)
{
    return m_server.FIELDGET(rt::Value(field));
}

bool DbServerSource::fieldPut(rt::Symbol field, const rt::Value &value)
{
    // A nil answer counts as a failed write, except when nil was the value written, because the
    // answer then cannot tell success from failure.
    return !m_server.FIELDPUT(rt::Value(field), value).isNil() || value.isNil();
}

void FormBinding::bindByName(const std::vector<CONTROL *> &controls)
{
    if (!m_server)
        return;
    for (CONTROL *c : controls)
        if (!c->NAMESYM().isEmpty() && m_server->fieldInfo(c->NAMESYM()))
            bind(c, c->NAMESYM());
}

void FormBinding::bind(CONTROL *control, rt::Symbol field)
{
    // Dropping the earlier entry first keeps at most one field per control; the new pair goes to
    // the end of the list that scatter and gather walk.
    unbind(control);
    m_bound.push_back({control, field});
    if (!m_server)
        return;
    if (auto info = m_server->fieldInfo(field))
        if (auto *sle = dynamic_cast<SINGLELINEEDIT *>(control)) {
            // Read before setFieldType, so the test below sees the picture the control had before
            // the field's format was applied.
            const QString own = sle->PICTURE();
            // A memo is edited as plain text, so M is passed on as C.
            sle->setFieldType(info->type == u'M' ? QChar(u'C') : info->type, info->length, info->decimals);
            if (own.isEmpty() && !info->picture.isEmpty())
                sle->PICTURE(info->picture);
            // Assigning a format is not a user change.
            sle->VALUECHANGED(false);
            sle->MODIFIED(false);
        }
}

void FormBinding::unbind(CONTROL *control)
{
    m_bound.erase(
        std::remove_if(m_bound.begin(), m_bound.end(), [control](const Bound &b) { return b.control == control; }),
        m_bound.end());
}

bool FormBinding::isBound(const CONTROL *control) const
{
    return std::any_of(m_bound.begin(), m_bound.end(), [control](const Bound &b) { return b.control == control; });
}

void FormBinding::scatter()
{
    if (!m_server)
        return;
    for (const Bound &b : m_bound) {
        rt::Value v = m_server->fieldGet(b.field);
        if (v.isString())
            v = rt::Value(v.toString().trimmed());
        b.control->VALUE(v);
        // Cleared after the assignment, so gather does not write back a value that just came from
        // the record.
        b.control->VALUECHANGED(false);
        b.control->MODIFIED(false);
    }
}

bool FormBinding::gather()
{
    m_error.clear();
    if (!m_server)
        return true;
    bool ok = true;
    for (const Bound &b : m_bound) {
        // Runs before VALUECHANGED is tested, so a change that UPDATE settles still counts in this
        // pass.
        if (auto *sle = dynamic_cast<SINGLELINEEDIT *>(b.control))
            sle->UPDATE();
        if (!b.control->VALUECHANGED())
            continue;
        if (m_server->fieldPut(b.field, b.control->VALUE())) {
            b.control->VALUECHANGED(false);
        } else {
            ok = false;
            // The first error text is kept; later failures only leave their flags set.
            if (m_error.isEmpty())
                m_error = m_server->errorText();
        }
    }
    return ok;
}

} // namespace gui
