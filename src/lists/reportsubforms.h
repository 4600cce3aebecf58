// The sub forms of the report windows: each is a data window on its own template (an edit
// per field of its work table) that the host window embeds in its sub-form place and that
// shows the work table's rows as its browse view. ALTABSUBFORM (and its two derived names)
// shows GEBLIST, KASSIERSUBFORM MITHILF and SCHULDENSUBFORM BEITHILF.
#pragma once

#include "forms/altabsubform.h"
#include "forms/kassiersubform.h"
#include "forms/schuldensubform.h"

#include <functional>
#include <initializer_list>
#include <memory>

namespace lists {
// A browse column of a sub form: field, caption, width in characters.
struct SubFormColumn
{
    const char *field;
    const char *caption;
    int widthChars;
};

// What the sub forms share: the server bound (`server`, or a table of their own from
// `openOwn`), the browse view with `columns` shown, and the own table closed with the window.
class SubFormBinding
{
public:
    void bind(DTAWINDOW &window, DBSERVER *server, const std::function<std::unique_ptr<DBSERVER>()> &openOwn,
              std::initializer_list<SubFormColumn> columns);
    void unbind(DTAWINDOW &window);

private:
    std::unique_ptr<DBSERVER> m_own;
};
} // namespace lists

class ALTABSUBFORM : public form::ALTABSUBFORM
{
public:
    // In place `controlId` of `owner`; shows `server`, or a GEBLIST of its own.
    explicit ALTABSUBFORM(WINDOW *owner, int controlId = 0, DBSERVER *server = nullptr, const rt::Value & = {});
    ~ALTABSUBFORM() override;
    QString className() const override { return QStringLiteral("ALTABSUBFORM"); }

    // The field of that name in the current row (NIL without a table); assigning writes it
    // through the window's server: FALSE, nothing kept, when the write is refused.
    rt::Value VORNAME() const;
    [[nodiscard]] bool VORNAME(const rt::Value &value);
    rt::Value NAME() const;
    [[nodiscard]] bool NAME(const rt::Value &value);
    rt::Value ALTER1() const;
    [[nodiscard]] bool ALTER1(const rt::Value &value);

protected:
    void destroyed() override;

private:
    rt::Value field(rt::Symbol name) const;
    bool putField(rt::Symbol name, const rt::Value &value);
    lists::SubFormBinding m_binding;
};

class ALTBISSUBFORM : public ALTABSUBFORM
{
public:
    using ALTABSUBFORM::ALTABSUBFORM;
    QString className() const override { return QStringLiteral("ALTBISSUBFORM"); }
};

class ALTVONBISSUBFORM : public ALTABSUBFORM
{
public:
    using ALTABSUBFORM::ALTABSUBFORM;
    QString className() const override { return QStringLiteral("ALTVONBISSUBFORM"); }
};

class KASSIERSUBFORM : public form::KASSIERSUBFORM
{
public:
    // In place `controlId` of `owner`; shows `server`, or a MITHILF of its own.
    explicit KASSIERSUBFORM(WINDOW *owner, int controlId = 0, DBSERVER *server = nullptr, const rt::Value & = {});
    ~KASSIERSUBFORM() override;
    QString className() const override { return QStringLiteral("KASSIERSUBFORM"); }

protected:
    void destroyed() override;

private:
    lists::SubFormBinding m_binding;
};

class SCHULDENSUBFORM : public form::SCHULDENSUBFORM
{
public:
    // In place `controlId` of `owner`; shows `server`, or a BEITHILF of its own.
    explicit SCHULDENSUBFORM(WINDOW *owner, int controlId = 0, DBSERVER *server = nullptr, const rt::Value & = {});
    ~SCHULDENSUBFORM() override;
    QString className() const override { return QStringLiteral("SCHULDENSUBFORM"); }

protected:
    void destroyed() override;

private:
    lists::SubFormBinding m_binding;
};
