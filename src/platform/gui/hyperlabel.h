// The hyper label: name, caption, description (shown in the status bar) and help context
// of a window, control or menu item.
#pragma once

#include "platform/runtime/value.h"

// A value holder shared through HyperLabelRef, so a text changed through one reference shows in
// all of them. The name is set at construction and has no setter here; caption, description and
// help context can be replaced through the overloads that take a string.
class HYPERLABEL : public rt::Object
{
public:
    HYPERLABEL() = default;
    explicit HYPERLABEL(rt::Symbol name, const QString &caption = {}, const QString &description = {},
                        const QString &helpContext = {})
        : m_name(name), m_caption(caption), m_description(description), m_helpContext(helpContext)
    {
    }
    QString className() const override { return QStringLiteral("HYPERLABEL"); }
    rt::Symbol NAMESYM() const { return m_name; }
    // The name as text for display or comparison with strings; its bytes are read as UTF-8, as
    // fromStdString does.
    QString NAME() const { return QString::fromStdString(m_name.name()); }
    QString CAPTION() const { return m_caption; }
    QString DESCRIPTION() const { return m_description; }
    QString HELPCONTEXT() const { return m_helpContext; }
    void CAPTION(const QString &s) { m_caption = s; }
    void DESCRIPTION(const QString &s) { m_description = s; }
    void HELPCONTEXT(const QString &s) { m_helpContext = s; }

private:
    rt::Symbol m_name;
    QString m_caption;
    QString m_description;
    QString m_helpContext;
};
using HyperLabelRef = std::shared_ptr<HYPERLABEL>;
