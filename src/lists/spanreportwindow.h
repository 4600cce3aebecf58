// The member functions of lists::SpanReportWindow (altabwindow.h), for the three forms it
// is made over (altabwindow.cpp, altbiswindow.cpp, altvonbiswindow.cpp).
#pragma once

#include "data/membertables.h"
#include "data/records.h"
#include "framework/listdialog.h"
#include "lists/altabwindow.h"
#include "lists/labeldocuments.h"
#include "lists/worktablelists.h"
#include "platform/gui/edits.h"
#include "platform/gui/hyperlabel.h"
#include "platform/gui/textbox.h"
#include "platform/runtime/date.h"
#include "shell/resourceclasses.h"

namespace lists {

// The base class attaches the server and opens the work table before this body runs, so the body
// only fills in texts. Reading setup.printsAtOpen in the same list that moves setup is sound: a
// base is initialised before the members, so m_setup takes the setup over only afterwards.
template <class Form>
SpanReportWindow<Form>::SpanReportWindow(WINDOW *owner, DBSERVER *server, SpanReportSetup setup)
    : ReportWindowOf<Form>(owner, server, {WorkTable::GebList, true, setup.printsAtOpen}), m_setup(std::move(setup))
{
    if (!m_setup.caption.isEmpty()) {
        this->CAPTION(m_setup.caption);
        this->HYPERLABEL(std::make_shared<::HYPERLABEL>(rt::Symbol(Form::kTemplate), m_setup.caption));
    }
    // Decided at compile time for each form: one with m_ALTERA has an edit for either bound, any
    // other has the single edit m_ALTER, whose meaning hangs on upperBound. boundTexts must branch
    // the same way.
    if constexpr (requires { this->m_ALTERA; }) {
        this->m_ALTERA->TEXTVALUE(m_setup.atLeast);
        this->m_ALTERB->TEXTVALUE(m_setup.atMost);
    } else {
        this->m_ALTER->TEXTVALUE(m_setup.upperBound ? m_setup.atMost : m_setup.atLeast);
    }
    this->ICON(m_setup.icon);
    if (m_setup.presetDate)
        this->m_DATUM1->TEXTVALUE(QString::fromStdString(rt::Date::today().toText()));
}

// A bound the form does not ask for comes back as nullopt, which differs from an edit left empty.
// With upperBound set, a typed "30" gives {nullopt, "30"}; without it, {"30", nullopt}.
template <class Form>
std::pair<std::optional<QString>, std::optional<QString>> SpanReportWindow<Form>::boundTexts() const
{
    if constexpr (requires { this->m_ALTERA; })
        return {this->m_ALTERA->TEXTVALUE(), this->m_ALTERB->TEXTVALUE()};
    else if (m_setup.upperBound)
        return {std::nullopt, this->m_ALTER->TEXTVALUE()};
    else
        return {this->m_ALTER->TEXTVALUE(), std::nullopt};
}

template <class Form> void SpanReportWindow<Form>::BERICHTBUTTON()
{
    const auto [lower, upper] = boundTexts();
    const SpanInput in = checkSpanInput(m_setup.what, lower, upper, this->m_DATUM1->TEXTVALUE());
    // Bad input ends here, before runFill, so the rows and title of an earlier run stay as they
    // were.
    if (!in.span) {
        WARNINGBOX(this, QStringLiteral("Achtung"), in.message).SHOW();
        return;
    }
    // The title changes only after a whole run, so it matches the rows in the table. After a
    // failed run the old title stays, but printFilled then prints nothing.
    if (this->runFill([&](DBSERVER &work) {
            MITGLIED members;
            if (!members.USED())
                return members.STATUS();
            // The status is kept first so that the member table can be closed before runFill gets
            // it.
            const dbf::Status s = fillByYears(members, work, m_setup.what, *in.span, in.at);
            data::closeRead(members);
            return s;
        }))
        m_title = spanListTitle(m_setup.what, *in.span, in.at);
}

template <class Form> void SpanReportWindow<Form>::ADRESSBUTTON()
{
    this->printFilled([this] {
        // Handed over before the form is started, because YearsList fetches LISTENTITEL when it
        // draws its header.
        framework::handOver("LISTENTITEL", m_title);
        printForm<YearsList>(m_title, this->OWNER());
    });
}

template <class Form> void SpanReportWindow<Form>::ETIKETBUTTON()
{
    this->printFilled([this] {
        framework::handOver("LISTENTITEL", kAllCustomersLabels);
        framework::runPrintForm(QStringLiteral("PRNGEBZW3490"), kZweckformDocument, this->OWNER());
    });
}

} // namespace lists
