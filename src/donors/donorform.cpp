/*
 * Provides the donor form's shared behaviour: list contents, input check, and the tables that tie
 * controls to fields of SPENDER or EXSPENDE. A derived dialog is constructed with filled lists and
 * edit limits, then takes its server through takeShownServer() and loads the record with
 * readDonorFields() and the binding of its table. Both bindings name the same controls, so one
 * form can show current and former donors. The lists and limits are set before any record is read.
 */
#include "donors/donorform.h"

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

namespace donors {

namespace {

// Converts BEITRAG in both directions. Typed text becomes a decimal, or an empty value when
// parseAmount() rejects it, so inputProblem() has to run before a save to tell the user. A stored
// 12.5 is shown as "12,50".
const framework::FieldFormat kAmount{
    [](const QString &text) {
        const std::optional<rt::Decimal> amount = rt::parseAmount(text, kBeitragDigits);
        return amount ? rt::Value(*amount) : rt::Value();
    },
    [](const rt::Value &value) { return rt::ntrimDisplay(value.toNumber(), 2); },
};

// Bank data go in as the debit runs take them; the edits leave room for typed separators.
const framework::FieldBinding kAccountField{
    .control = "MKONTONR", .field = "KONTONR", .asStored = &data::accountAsStored};
// Of the three bank fields only this one sets its own typing length, since an IBAN is commonly
// typed in groups with blanks and is then longer than its stored form.
const framework::FieldBinding kIbanField{
    .control = "MIBAN", .field = "IBAN", .asStored = &data::ibanAsStored, .typedLength = data::kTypedIbanLength};
const framework::FieldBinding kBicField{.control = "MBIC", .field = "BIC", .asStored = &data::bicAsStored};

} // namespace

const framework::FormBinding &donorBinding()
{
    // Built on the first call and shared by every form afterwards. The entries are pairs of
    // control and field; those that need a conversion use the named form or one of the constants
    // above. The order of the entries matters, because fields are written in it.
    static const framework::FormBinding b("SPENDER",
                                          {
                                              {"MMITNUMMER", "MITNUMMER"},
                                              {"MVORNAME", "VORNAME"},
                                              {"MNAME", "NAME"},
                                              {"MSTRASSE", "STRASSE"},
                                              {"MORT", "ORT"},
                                              {"MANREDE", "ANREDE"},
                                              {"MTELEFON", "TELEFON"},
                                              {"MPLZ", "PLZ"},
                                              {"MGEBDAT", "GEBDAT"},
                                              {"MEINTR", "EINTR"},
                                              {"MVEREIN", "VEREIN"},
                                              {.control = "MBEITRAG", .field = "BEITRAG", .format = &kAmount},
                                              {"MKASSIERER", "KASSIERER"},
                                              {"MBLZ", "BLZ"},
                                              kAccountField,
                                              kIbanField,
                                              kBicField,
                                              {"MMANDATSID", "MANDATSID"},
                                              {"MMANDATAB", "MANDATAB"},
                                              {"MGEBORT", "GEBORT"},
                                              {"MZAHLWEISE", "ZAHLWEISE"},
                                          });
    return b;
}

const framework::FormBinding &formerDonorBinding()
{
    // Serves the view that only reads, so KONTONR is a plain pair here without the conversion to
    // the stored form that donorBinding() uses. BEITRAG still needs kAmount, because the format
    // also decides how the amount is shown.
    static const framework::FormBinding b("EXSPENDE",
                                          {
                                              {"MMITNUMMER", "MITNUMMER"},
                                              {"MVORNAME", "VORNAME"},
                                              {"MNAME", "NAME"},
                                              {"MSTRASSE", "STRASSE"},
                                              {"MORT", "ORT"},
                                              {"MANREDE", "ANREDE"},
                                              {"MTELEFON", "TELEFON"},
                                              {"MPLZ", "PLZ"},
                                              {"MGEBDAT", "GEBDAT"},
                                              {"MEINTR", "EINTR"},
                                              {"MVEREIN", "VEREIN"},
                                              {.control = "MBEITRAG", .field = "BEITRAG", .format = &kAmount},
                                              {"MKASSIERER", "KASSIERER"},
                                              {"MBLZ", "BLZ"},
                                              {"MKONTONR", "KONTONR"},
                                              {"MGEBORT", "GEBORT"},
                                              {"MZAHLWEISE", "ZAHLWEISE"},
                                          });
    return b;
}

DonorForm::DonorForm(WINDOW *owner, int controlId, DBSERVER *server, const rt::Value &)
    : form::DTASPENDERNEW(owner, controlId)
{
    // The four buttons share one brush, and the member keeps a reference to it for as long as the
    // form exists.
    m_buttonBrush = std::make_shared<BRUSH>(COLOR(128, 128, 128));
    for (HOVERBUTTON *b : {static_cast<HOVERBUTTON *>(m_PSHUMSETZ), static_cast<HOVERBUTTON *>(m_PSHUMSETZ1),
                           static_cast<HOVERBUTTON *>(m_PSHSAVE), static_cast<HOVERBUTTON *>(m_PSHCANCEL)}) {
        b->BACKGROUND(m_buttonBrush);
        b->TEXTCOLORHOVER(std::make_shared<COLOR>(0, 0, 0));
    }
    // The edits keep the platform's select on entry: typing replaces a preset.

    framework::fillListFrom<ORTE>(m_MORT, "ORT");
    framework::fillListFrom<ORTE>(m_MGEBORT, "ORT");
    framework::fillListFrom<BANKEN>(m_MBLZ, "BLZ");
    std::vector<gui::ListItem> salutations;
    // Each salutation serves as both the shown text and the item's value, so the list's value is
    // the very word that goes into ANREDE.
    for (const QString &s : shell::ANREDEN())
        salutations.push_back({s, rt::Value(s)});
    m_MANREDE->FILLUSING(salutations);
    // The limits come from the SPENDER binding for every derived dialog, including the
    // former-donor view, which later reads through the other binding.
    donorBinding().applyLimits(*this);

    // These texts are the default for a new donor. A derived constructor runs after this one and
    // can replace them, as DTAEXSPENDEREDIT does.
    CAPTION(QStringLiteral("Neuen Spender eingeben"));
    HYPERLABEL(std::make_shared<::HYPERLABEL>(rt::Symbol("_DTASPENDERNEW"), QStringLiteral("Neuen Spender eingeben"),
                                              QStringLiteral("Daten eines neuen Spenders eingeben")));
    ICON(std::make_shared<MEMBERSICON>());
    WINDOWS_XP_LOOK(true);

    // A null server leaves the form unattached; a dialog may receive its server later, in its
    // set-up handler.
    if (server)
        USE(server);
}

void DonorForm::fillTableLists()
{
    framework::fillPersonLists({m_MORT, m_MGEBORT, m_MKASSIERER, m_MPLZ, m_MBLZ, m_MVEREIN});
}

QString DonorForm::inputProblem()
{
    // The amount is checked with the same digit limit that kAmount uses when the field is
    // converted, so text accepted here also converts there. The three date flags are computed
    // before the call, whatever the amount turns out to be.
    return framework::personInputProblem(m_MBEITRAG, kBeitragDigits, QStringLiteral("Die Spende"),
                                         {
                                             {m_MGEBDAT, m_MGEBDAT->holdsInvalidDate(), "Geburtsdatum"},
                                             {m_MEINTR, m_MEINTR->holdsInvalidDate(), "Eintrittsdatum"},
                                             {m_MMANDATAB, m_MMANDATAB->holdsInvalidDate(), "Mandatsdatum"},
                                         },
                                         m_MKONTONR, m_MIBAN);
}

void DonorForm::readDonorFields(DBSERVER &server, const framework::FormBinding &binding)
{
    // The binding goes first because it also sets MZAHLWEISE, from the raw field. The normalised
    // code has to come after it or it would be overwritten: a stored "q" is first set as it is,
    // then replaced by "Q".
    binding.read(*this, server);
    // A code stored in lower case presses its button too, so saving keeps the interval.
    const QString code = rt::UPPER(server.FIELDGET(rt::Value(rt::Symbol("ZAHLWEISE"))).toString().trimmed());
    // Any other content, a blank field included, leaves MZAHLWEISE as the binding set it.
    if (code == QLatin1String("P") || code == QLatin1String("Q") || code == QLatin1String("R") ||
        code == QLatin1String("S"))
        m_MZAHLWEISE->VALUE(rt::Value(code));
}

QString DonorForm::missingDonorText()
{
    return QStringLiteral("Spender nicht gefunden!");
}

bool DonorForm::takeShownServer(const rt::Value &server, DBSERVER *&target, rt::ObjectRef &given)
{
    // The caller must return at once on FALSE, since `target` cannot be relied on then. The
    // not-found text is passed in so that every donor dialog reports the same words.
    return framework::takeShownServer(*this, server, target, given, missingDonorText());
}

} // namespace donors
