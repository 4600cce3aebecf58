/*
 * Edits two more groups of fields in the organisation record: dish names with their prices, and
 * the lines of the delivery firm. Both dialogs go through showRecord and saveSide and pass in
 * their own binding. Each of these calls opens WIR for itself and closes it again, so the table is
 * not held while the user types. Neither dialog creates the record: when there is none, showing
 * leaves the edits alone and saving just closes the window.
 */
#include "admin/dtawirside.h"

#include "admin/dtawir.h"
#include "data/records.h"
#include "data/wir.h"
#include "framework/recordsave.h"
#include "platform/gui/windowclasses.h"
#include "platform/runtime/amount.h"
#include "platform/runtime/numbers.h"

namespace admin {

namespace {

// A selling price: at most two digits before and two after the decimal comma.
rt::Value priceToField(const QString &text)
{
    // Text that parseAmount cannot read becomes an empty value and not a price of 0, so a typing
    // mistake stays distinct from a real amount.
    const auto amount = rt::parseAmount(text, 2);
    return amount ? rt::Value(*amount) : rt::Value();
}
// A price of zero is shown as an empty edit, so a dish without a price does not appear to cost
// nothing. The day count below does show its zero.
QString priceToText(const rt::Value &value)
{
    return value.toNumber().isZero() ? QString() : rt::ntrimDisplay(value.toNumber(), 2);
}
// Used by address in eleven entries of the price binding, so it must live as long as that binding.
const framework::FieldFormat kPriceFormat{priceToField, priceToText};

// One digit at most: "5" gives 5 and blank gives 0, while "10", "-1" or "x" give an empty value.
rt::Value daysToField(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return rt::Value(0);
    bool ok = false;
    const int n = t.toInt(&ok);
    return ok && n >= 0 && n <= 9 ? rt::Value(n) : rt::Value();
}
// Zero stays visible as "0", which is also what a blank edit shows after saving and loading.
QString daysToText(const rt::Value &value)
{
    return QString::number(value.toNumber().toLongLong());
}
const framework::FieldFormat kDaysFormat{daysToField, daysToText};

// Edits the organisation record the table holds; FALSE (and nothing stored) when there is none.
template <class Dialog> void saveSide(Dialog &dialog, const framework::FormBinding &binding)
{
    // A template because it works on the dialog's own type; the binding decides which fields are
    // written. The server is local, so each save starts from the table as it is at that moment.
    WIR wir;
    // The test comes before RECNO() is used: at the end of the table there is no record to edit,
    // and this dialog does not append one.
    if (!wir.USED() || wir.EOF_()) {
        data::closeRead(wir); // nothing was written
        dialog.ENDWINDOW();
        return;
    }
    // Passes the number of the existing record. DTAWIR passes 0 for an empty table to have one
    // appended; here that case has already returned.
    const framework::WriteResult saved =
        framework::saveRecord(wir, wir.RECNO(), [&](DBSERVER &s) { return binding.write(dialog, s); });
    // Closed before the result is looked at, so the table is free while the failure box is open.
    data::closeRead(wir); // committed above, or nothing to write
    if (!saved) {
        framework::reportSaveFailure(&dialog, saved, QString::fromUtf8(kSaveErrorCaption),
                                     QString::fromUtf8(kSaveErrorText));
        // Leaves without ENDWINDOW, so after a refusal the typed values are still there to be
        // saved again.
        return;
    }
    dialog.ENDWINDOW();
}

// Shows no message when the table cannot be opened or is empty; the edits then keep what they
// hold.
void showRecord(WINDOW &dialog, const framework::FormBinding &binding)
{
    WIR wir;
    if (wir.USED() && !wir.EOF_())
        binding.read(dialog, wir);
    // Reached on both paths, so the server is also closed when there was nothing to read.
    data::closeRead(wir);
}

// These names are what DTAWIR's two buttons pass when opening the dialogs, so a name changed here
// has to be changed there too.
const bool kRegistered =
    gui::registerWindowClassOf<DTAWIRPREISE>("DTAWIRPREISE") && gui::registerWindowClassOf<DTAWIRFIRMA>("DTAWIRFIRMA");

} // namespace

const framework::FormBinding &wirPricesBinding()
{
    // Each price belongs to the name entered just before it, with the LIZ number 12 higher: PREIS1
    // goes with LIZ13, PREIS11 with LIZ23. LIZ12 has no price. The number fields carry a format,
    // the names are stored as text.
    static const framework::FormBinding b("WIR",
                                          {
                                              {.control = "LTAGE", .field = "LTAGE", .format = &kDaysFormat},
                                              {"LIZ12", "LIZ12"},
                                              {"LIZ13", "LIZ13"},
                                              {.control = "PREIS1", .field = "PREIS1", .format = &kPriceFormat},
                                              {"LIZ14", "LIZ14"},
                                              {.control = "PREIS2", .field = "PREIS2", .format = &kPriceFormat},
                                              {"LIZ15", "LIZ15"},
                                              {.control = "PREIS3", .field = "PREIS3", .format = &kPriceFormat},
                                              {"LIZ16", "LIZ16"},
                                              {.control = "PREIS4", .field = "PREIS4", .format = &kPriceFormat},
                                              {"LIZ17", "LIZ17"},
                                              {.control = "PREIS5", .field = "PREIS5", .format = &kPriceFormat},
                                              {"LIZ18", "LIZ18"},
                                              {.control = "PREIS6", .field = "PREIS6", .format = &kPriceFormat},
                                              {"LIZ19", "LIZ19"},
                                              {.control = "PREIS7", .field = "PREIS7", .format = &kPriceFormat},
                                              {"LIZ20", "LIZ20"},
                                              {.control = "PREIS8", .field = "PREIS8", .format = &kPriceFormat},
                                              {"LIZ21", "LIZ21"},
                                              {.control = "PREIS9", .field = "PREIS9", .format = &kPriceFormat},
                                              {"LIZ22", "LIZ22"},
                                              {.control = "PREIS10", .field = "PREIS10", .format = &kPriceFormat},
                                              {"LIZ23", "LIZ23"},
                                              {.control = "PREIS11", .field = "PREIS11", .format = &kPriceFormat},
                                          });
    return b;
}

const framework::FormBinding &wirFirmBinding()
{
    // Three plain text lines, so no entry needs a format.
    static const framework::FormBinding b("WIR", {{"LIZ30", "LIZ30"}, {"LIZ31", "LIZ31"}, {"LIZ32", "LIZ32"}});
    return b;
}

} // namespace admin

DTAWIRPREISE::DTAWIRPREISE(WINDOW *owner, int controlId, DBSERVER *, const rt::Value &)
    : form::DTAWIRPREISE(owner, controlId)
{
    CAPTION(QStringLiteral("Preise der Gerichte bearbeiten"));
    HYPERLABEL(
        std::make_shared<::HYPERLABEL>(rt::Symbol("_DTAWIRPREISE"), QStringLiteral("Preise der Gerichte bearbeiten")));
    // The dish names are limited to their fields' 20 characters, so nothing is cut.
    admin::wirPricesBinding().applyLimits(*this);
    SETMODAL(true);
    CENTER();
    // Fills the edits at construction, so the dialog shows the record even when it is opened
    // without the SETUP call.
    admin::showRecord(*this, admin::wirPricesBinding());
}

const gui::HandlerTable &DTAWIRPREISE::classHandlers()
{
    static const gui::HandlerTable table(&DTAWINDOW::classHandlers(),
                                         {
                                             {"SETUP", gui::on(&DTAWIRPREISE::SETUP)},
                                             {"PSHOK", gui::on(&DTAWIRPREISE::PSHOK)},
                                             {"PSHCANCEL", gui::on(&DTAWIRPREISE::PSHCANCEL)},
                                         });
    return table;
}

// Called by name when DTAWIR opens the dialog. It reads the record again and so replaces whatever
// the edits hold; calling it later would drop unsaved input.
void DTAWIRPREISE::SETUP()
{
    admin::showRecord(*this, admin::wirPricesBinding());
}

// Closing is left to saveSide, which keeps the window open when the write is refused.
void DTAWIRPREISE::PSHOK()
{
    admin::saveSide(*this, admin::wirPricesBinding());
}

// Nothing has to be undone: the edits are not bound to a server, so typed values reach the record
// through PSHOK alone.
void DTAWIRPREISE::PSHCANCEL()
{
    ENDWINDOW();
}

DTAWIRFIRMA::DTAWIRFIRMA(WINDOW *owner, int controlId, DBSERVER *, const rt::Value &)
    : form::DTAWIRFIRMA(owner, controlId)
{
    CAPTION(QStringLiteral("Daten der Lieferfirma bearbeiten"));
    HYPERLABEL(
        std::make_shared<::HYPERLABEL>(rt::Symbol("_DTAWIRFIRMA"), QStringLiteral("Daten der Lieferfirma bearbeiten")));
    // Sets the text limits from the same binding that saves, so a field added to the binding gets
    // its limit here as well.
    admin::wirFirmBinding().applyLimits(*this);
    SETMODAL(true);
    CENTER();
    admin::showRecord(*this, admin::wirFirmBinding());
}

const gui::HandlerTable &DTAWIRFIRMA::classHandlers()
{
    static const gui::HandlerTable table(&DTAWINDOW::classHandlers(),
                                         {
                                             {"SETUP", gui::on(&DTAWIRFIRMA::SETUP)},
                                             {"PSHOK", gui::on(&DTAWIRFIRMA::PSHOK)},
                                             {"PSHCANCEL", gui::on(&DTAWIRFIRMA::PSHCANCEL)},
                                         });
    return table;
}

// Reads the record a second time after the constructor, for the caller that opens the dialog with
// "SETUP".
void DTAWIRFIRMA::SETUP()
{
    admin::showRecord(*this, admin::wirFirmBinding());
}

// Same path as in the price dialog, with the firm's binding: the three lines are written and the
// dish fields are not part of it.
void DTAWIRFIRMA::PSHOK()
{
    admin::saveSide(*this, admin::wirFirmBinding());
}

void DTAWIRFIRMA::PSHCANCEL()
{
    ENDWINDOW();
}
