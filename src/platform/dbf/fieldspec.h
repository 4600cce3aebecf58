// FIELDSPEC and DATAFIELD: what a server knows of one field for the windows bound to
// it (type, width, decimals, picture, label). The label object is the GUI layer's
// HYPERLABEL, held here as an opaque object because that layer sits above this one.
#pragma once

#include "platform/runtime/value.h"

#include <QString>

#include <memory>

class FIELDSPEC : public rt::Object
{
public:
    // hyperLabel may be null; name is the field's symbol (its NAMESYM).
    FIELDSPEC(rt::ObjectRef hyperLabel, rt::Symbol name, const QString &type, int length, int decimals);
    QString className() const override { return QStringLiteral("FIELDSPEC"); }

    rt::ObjectRef HYPERLABEL() const { return m_label; }
    void HYPERLABEL(rt::ObjectRef label) { m_label = std::move(label); }
    rt::Symbol NAMESYM() const { return m_name; }
    // The type letter ("C", "N", "D", "L", "M").
    QString VALTYPE() const { return m_type; }
    QString TYPE() const { return m_type; }
    int LENGTH() const { return m_length; }
    int DECIMALS() const { return m_decimals; }
    // Empty when none was set (the default display of the type applies).
    QString PICTURE() const { return m_picture; }
    void PICTURE(const QString &picture) { m_picture = picture; }
    // The value as text: through the picture when there is one, else the type's default
    // (numbers right-aligned to the width with their decimals, dates dd.mm.yyyy, logic T/F).
    QString TRANSFORM(const rt::Value &value) const;

private:
    rt::ObjectRef m_label;
    rt::Symbol m_name;
    QString m_type;
    int m_length;
    int m_decimals;
    QString m_picture;
};
using FieldSpecRef = std::shared_ptr<FIELDSPEC>;

class DATAFIELD : public rt::Object
{
public:
    DATAFIELD(rt::Symbol name, FieldSpecRef spec) : m_name(name), m_spec(std::move(spec)) {}
    QString className() const override { return QStringLiteral("DATAFIELD"); }
    rt::Symbol NAMESYM() const { return m_name; }
    QString NAME() const { return QString::fromStdString(m_name.name()); }
    FieldSpecRef FIELDSPEC() const { return m_spec; }

private:
    rt::Symbol m_name;
    FieldSpecRef m_spec;
};
using DataFieldRef = std::shared_ptr<DATAFIELD>;
