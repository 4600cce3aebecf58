/*
 * Builds the member form and carries values between its controls and a MITGLIED record. The
 * constructor fills the choice lists, sets the edit limits and attaches a server if one is given.
 * One shared binding table then drives limits, reading and writing, so these cannot drift apart.
 * Before a write, inputProblem() has to come back empty, because the conversions in the table
 * report no message of their own. The payment groups and sex buttons are set by separate calls,
 * since reading a record does not arrange them.
 */
#include "members/newmitgliedwindow.h"

#include "data/bankdata.h"
#include "data/referencetables.h"
#include "framework/persondialog.h"
#include "framework/personrecords.h"
#include "platform/dbf/dbserver.h"
#include "platform/gui/textbox.h"
#include "platform/runtime/amount.h"
#include "platform/runtime/numbers.h"
#include "platform/runtime/strings.h"
#include "shell/resourceclasses.h"
#include "shell/startup.h"

#include <QFrame>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QWidget>

namespace members {

// Serves both the entries of the amount list and the display of the stored field, so the same
// amount reads the same in both places.
QString amountText(const rt::Decimal &amount)
{
    return rt::ntrimDisplay(amount, 2);
}

namespace {

const framework::FieldFormat kAmount{
    [](const QString &text) {
        // Text that is no amount becomes an empty value, not zero. inputProblem() passes the same
        // digit limit; keep the two equal, or text accepted there could fail to convert here.
        const std::optional<rt::Decimal> amount = rt::parseAmount(text, kBeitEuroDigits);
        return amount ? rt::Value(*amount) : rt::Value();
    },
    [](const rt::Value &value) { return amountText(value.toNumber()); },
};

using framework::fillListFrom;

// Bank data go in as the debit runs take them; the edits leave room for typed separators.
const framework::FieldBinding kAccountField{.control = "MKONTONR",
                                            .field = "KONTONR",
                                            .asStored = &data::accountAsStored,
                                            .typedLength = data::kTypedAccountLength};
const framework::FieldBinding kIbanField{
    .control = "MIBAN", .field = "IBAN", .asStored = &data::ibanAsStored, .typedLength = data::kTypedIbanLength};
// No typedLength here: unlike the account and the IBAN, this edit is given no extra room for
// separators.
const framework::FieldBinding kBicField{.control = "MBIC", .field = "BIC", .asStored = &data::bicAsStored};

} // namespace

// The table is built on the first call and then shared by all member forms, so it must hold
// nothing that belongs to one form. The order of the entries is the order of writing, and a
// refused field stops the write: if VEREIN is refused, the fields from MITNUMMER to FUNKTION are
// already in the record buffer and BEITEURO and the rest are not.
const framework::FormBinding &memberBinding()
{
    static const framework::FormBinding b("MITGLIED",
                                          {
                                              {"MMITNUMMER", "MITNUMMER"},
                                              {"MVORNAME", "VORNAME"},
                                              {"MNAME", "NAME"},
                                              {"MSTRASSE", "STRASSE"},
                                              {"MSTDTTEIL", "STDTTEIL"},
                                              {"MORT", "ORT"},
                                              {"MANREDE", "ANREDE"},
                                              {"MTELEFON", "TELEFON"},
                                              {"MPLZ", "PLZ"},
                                              {"MGEBDAT", "GEBDAT"},
                                              {"MEINTR", "EINTR"},
                                              {"MFUNKTION", "FUNKTION"},
                                              {"MVEREIN", "VEREIN"},
                                              {.control = "MBEITEURO", .field = "BEITEURO", .format = &kAmount},
                                              {"MKASSIERER", "KASSIERER"},
                                              {"MBLZ", "BLZ"},
                                              kAccountField,
                                              kIbanField,
                                              kBicField,
                                              {"MMANDATSID", "MANDATSID"},
                                              {"MMANDATAB", "MANDATAB"},
                                              {"MGEBORT", "GEBORT"},
                                              {"MNAMEGAT", "NAMEGAT"},
                                              {"MVORNAMGAT", "VORNAMGAT"},
                                              {"MGEBGAT", "GEBGAT"},
                                              {"MANREDGAT", "ANREDGAT"},
                                              {"MEINTRGAT", "EINTRGAT"},
                                              {"MBEMERKUNG", "BEMERKUNG"},
                                              {.control = "SEX", .field = "SEX", .writeOnly = true},
                                              {.control = "MBEITFRIS", .field = "BEITFRIS", .whenNone = "J"},
                                              {"MZAHLWEISE", "ZAHLWEISE"},
                                              {"MBEITQUAR", "BEITQUAR"},
                                          });
    return b;
}

MemberForm::MemberForm(WINDOW *owner, int controlId, DBSERVER *server, const rt::Value &)
    : form::NEWMITGLIEDWINDOW(owner, controlId)
{
    m_buttonBrush = std::make_shared<BRUSH>(COLOR(128, 128, 128));
    for (HOVERBUTTON *b : {static_cast<HOVERBUTTON *>(m_PSHUMSETZ), static_cast<HOVERBUTTON *>(m_PSHUMSETZ1),
                           static_cast<HOVERBUTTON *>(m_PSHSAVE), static_cast<HOVERBUTTON *>(m_PSHCANCEL)}) {
        // The four buttons share one brush object, so changing that brush later would affect all
        // of them.
        b->BACKGROUND(m_buttonBrush);
        b->TEXTCOLORHOVER(std::make_shared<COLOR>(0, 0, 0));
    }
    // The edits keep the platform's focus selection: entered from the window (opening,
    // Tab) the text is selected, so typing replaces a preset; a click places the caret.

    fillListFrom<KASSIERER>(m_MKASSIERER, "KASSIERER");
    fillListFrom<BANKEN>(m_MBLZ, "BLZ");
    fillListFrom<VEREINE>(m_MVEREIN, "NAME");
    for (COMBOBOX *salutation : {static_cast<COMBOBOX *>(m_MANREDE), static_cast<COMBOBOX *>(m_MANREDGAT)}) {
        // The list is built anew for each of the two salutation boxes, with the text itself as the
        // value, so what is shown is also what is stored.
        std::vector<gui::ListItem> items;
        for (const QString &s : shell::ANREDEN())
            items.push_back({s, rt::Value(s)});
        salutation->FILLUSING(items);
    }
    // Each entry pairs the display text with the decimal number: an amount of 12.5 is listed as
    // "12,50" but keeps the number as its value.
    std::vector<gui::ListItem> amounts;
    for (const rt::Decimal &amount : shell::BEITRAGSBETRAEGE())
        amounts.push_back({amountText(amount), rt::Value(amount)});
    m_MBEITEURO->FILLUSING(amounts);
    // The limits come from the binding table, so a field added there gets its edit limit without a
    // change here.
    memberBinding().applyLimits(*this);

    // Group frames go behind all controls in the order they are made, so "Geschlecht" would
    // sit under "Angaben zum Mitglied", whose filled face hides it; it belongs just under
    // its own buttons.
    m_SEX->widget()->stackUnder(m_MANNBUTTON->widget());

    // The label can be null, so it is tested before the frame is set; the same holds for the
    // remark's text edit below.
    for (TXTSTANDARD *age : {m_ALTERTEXT, m_ALTERTEXT1})
        if (age->label())
            age->label()->setFrameStyle(QFrame::Box | QFrame::Plain);
    // Without wrapping, a long line of the remark stays one line and scrolls sideways, so the
    // breaks seen are those in the text.
    if (m_MBEMERKUNG->textEdit())
        m_MBEMERKUNG->textEdit()->setLineWrapMode(QPlainTextEdit::NoWrap);

    CAPTION(QStringLiteral("Neues Mitglied eingeben"));
    HYPERLABEL(std::make_shared<::HYPERLABEL>(rt::Symbol("_NEWMITGLIEDWINDOW"),
                                              QStringLiteral("Neues Mitglied eingeben"),
                                              QStringLiteral("Daten eines neuen Mitgliedes eingeben")));
    ICON(std::make_shared<MEMBERSICON>());
    WINDOWS_XP_LOOK(true);

    // Attached last, when the lists and limits are in place. Without a server the form stays
    // unbound, and the dialogs move data through readMemberFields() and writeMemberFields().
    if (server)
        USE(server);
}

void MemberForm::fillTableLists()
{
    framework::fillPersonLists({m_MORT, m_MGEBORT, m_MKASSIERER, m_MPLZ, m_MBLZ, m_MVEREIN});
}

QString MemberForm::inputProblem()
{
    // All five date tests run before the call begins, so the framework receives finished results,
    // each with the control to focus and the name for its message.
    return framework::personInputProblem(
        m_MBEITEURO, kBeitEuroDigits, QStringLiteral("Der Beitrag"),
        {
            {m_MGEBDAT, m_MGEBDAT->holdsInvalidDate(), "Geburtsdatum"},
            {m_MEINTR, m_MEINTR->holdsInvalidDate(), "Eintrittsdatum"},
            {m_MMANDATAB, m_MMANDATAB->holdsInvalidDate(), "Mandatsdatum"},
            {m_MGEBGAT, m_MGEBGAT->holdsInvalidDate(), "Geburtsdatum der Gattin"},
            {m_MEINTRGAT, m_MEINTRGAT->holdsInvalidDate(), "Eintrittsdatum der Gattin"},
        },
        m_MKONTONR, m_MIBAN);
}

framework::WriteResult MemberForm::writeMemberFields(DBSERVER &server)
{
    return memberBinding().write(*this, server);
}

void MemberForm::readMemberFields(DBSERVER &server)
{
    memberBinding().read(*this, server);
}

void MemberForm::showSex(const QString &sex)
{
    m_SEX->VALUE(rt::Value(rt::UPPER(sex)));
}

void MemberForm::showPaymentGroups(bool monthly)
{
    const auto show = [](CONTROL *c, bool on) {
        if (on)
            c->SHOW();
        else
            c->HIDE();
    };
    const auto enable = [](CONTROL *c, bool on) {
        if (on)
            c->ENABLE();
        else
            c->DISABLE();
    };
    // The group and its buttons are separate controls, so both need switching: the group is shown
    // or hidden, its buttons enabled or disabled. The groups' values are not touched, so a quarter
    // chosen before a switch to monthly stays pressed in the hidden group.
    show(m_MZAHLWEISE, monthly);
    for (CONTROL *b : {static_cast<CONTROL *>(m_JAHROPTIONSFELD), static_cast<CONTROL *>(m_HALBOPTIONSFELD),
                       static_cast<CONTROL *>(m_VIERTELOPTIONSFELD)})
        enable(b, monthly);
    show(m_MBEITQUAR, !monthly);
    for (CONTROL *b : {m_QUARTAL1, m_QUARTAL2, m_QUARTAL3, m_QUARTAL4})
        enable(b, !monthly);
}

void MemberForm::showPaymentKind(const QString &beitfris, const QString &zahlweise, const QString &beitquar)
{
    // Only trailing blanks are dropped: "m " counts as "M", but a code with a leading blank
    // matches neither kind and the method returns without changing anything.
    const QString kind = rt::UPPER(rt::RTRIM(beitfris));
    if (kind != QLatin1String("M") && kind != QLatin1String("J"))
        return;
    const bool monthly = kind == QLatin1String("M");
    // A lower-case code presses its button too, so saving keeps the member's kind.
    m_MBEITFRIS->VALUE(rt::Value(kind));
    showPaymentGroups(monthly);
    // Only the code that belongs to the kind is used. For "M" with ZAHLWEISE "2" and BEITQUAR "4",
    // the button for "2" is pressed and the "4" is ignored.
    const QString code = rt::RTRIM(monthly ? zahlweise : beitquar);
    // The allowed codes differ: "3" is a valid quarter but no monthly code, so with "M" it presses
    // nothing.
    const QStringList codes =
        monthly ? QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("4")}
                : QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")};
    RADIOBUTTONGROUP *group = monthly ? m_MZAHLWEISE : m_MBEITQUAR;
    // An unknown code skips the assignment rather than clearing the group, so a button pressed
    // earlier stays pressed.
    if (codes.contains(code))
        group->VALUE(rt::Value(code));
}

bool MemberForm::switchPaymentGroups(const CONTROLEVENT &event)
{
    // The decision rests on the control's name alone. FALSE tells the caller that the click was
    // for another button and is still to be handled.
    const rt::Symbol name = event.CONTROLNAMESYM();
    if (name == rt::Symbol("MONAT")) {
        showPaymentGroups(true);
        return true;
    }
    if (name == rt::Symbol("JAHR")) {
        showPaymentGroups(false);
        return true;
    }
    return false;
}

void MemberForm::reportMissingMember()
{
    TEXTBOX(this, QStringLiteral("Achtung"), QStringLiteral("Mitglied nicht gefunden!"), BOXOK | BOXICONEXCLAMATION)
        .SHOW();
}

bool MemberForm::takeShownServer(const rt::Value &server, DBSERVER *&target, rt::ObjectRef &given)
{
    // The namespace is needed: inside the class the plain name finds this method, which hides the
    // framework's function. Both references are passed on, so the caller's own variables are
    // filled.
    return framework::takeShownServer(*this, server, target, given, QStringLiteral("Mitglied nicht gefunden!"));
}

void MemberForm::releaseShownMember(DBSERVER *&server, rt::ObjectRef &given)
{
    // The plain pointer is cleared first, because dropping `given` may release the last reference
    // to the server; after that the pointer must not be used.
    server = nullptr;
    given.reset();
}

bool MemberForm::lockShownRecord(DBSERVER &server, long long recno, framework::RecordLock &lock)
{
    // The outcome is left in the caller's `lock`, so the record stays locked for as long as the
    // caller keeps that object, not just during this call.
    return framework::lockShownRecord(*this, server, recno, lock, QStringLiteral("Mitglied nicht gefunden!"));
}

void MemberForm::fixedFrameWithoutSystemMenu()
{
    framework::fixedFrameWithoutSystemMenu(*this);
}

} // namespace members
