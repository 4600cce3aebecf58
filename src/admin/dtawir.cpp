/*
 * Edits the organisation's record in WIR through one binding of controls to fields, which serves
 * the text limits, the loading and the saving. SETUPEDIT fills the edits from a server kept in
 * m_wir; PSHOK opens a second, short-lived one for the write. Before that, bankInputProblem tidies
 * the IBAN and the creditor id in the edits themselves, because the binding stores what the edits
 * hold. A failed check or refused write leaves the dialog open; success is broadcast to the owner
 * before the window closes.
 */
#include "admin/dtawir.h"

#include "core/creditorid.h"
#include "data/bankdata.h"
#include "data/records.h"
#include "data/wir.h"
#include "framework/opendialog.h"
#include "framework/recordsave.h"
#include "platform/gui/textbox.h"
#include "platform/gui/windowclasses.h"
#include "platform/runtime/strings.h"

namespace admin {

namespace {

// The label rows: digits as typed, an empty edit 0.
rt::Value rowsToField(const QString &text)
{
    // Blank gives 0 and "7" gives 7, but "100", "-1" or "2x" give an empty value, which keeps bad
    // input distinct from a real 0.
    const QString t = text.trimmed();
    if (t.isEmpty())
        return rt::Value(0);
    bool ok = false;
    const int n = t.toInt(&ok);
    return ok && n >= 0 && n <= 99 ? rt::Value(n) : rt::Value();
}

// Zero comes out as "0" and not as an empty edit, so an edit saved blank shows "0" when loaded
// again.
QString rowsToText(const rt::Value &value)
{
    return QString::number(value.toNumber().toLongLong());
}

// The binding refers to this object by address, so it sits at namespace scope and lives as long as
// the binding does.
const framework::FieldFormat kRowsFormat{rowsToField, rowsToText};

// Shown without blanks at either end.
const char *const kTrimmedFields[] = {"LIZ1", "LIZ2", "LIZ3",  "LIZ4",  "LIZ5", "LIZ6",    "LIZ7",
                                      "LIZ8", "LIZ9", "LIZ10", "LIZ11", "IBAN", "GLAEUID", "BIC"};

const bool kRegistered = gui::registerWindowClassOf<DTAWIR>("DTAWIR");

} // namespace

QString creditorIdInputProblem(const QString &typed)
{
    const QString id = rt::ALLTRIM(typed);
    // A named variable, because the string_view below points into its bytes. A Greek letter, for
    // instance, turns into '?', so the text converted back differs from `id` and is refused before
    // the identifier check sees it.
    const QByteArray latin1 = id.toLatin1();
    // Not Latin-1 comes back with '?', which an identifier may hold: such a text is refused.
    if (id.isEmpty() || (QString::fromLatin1(latin1) == id &&
                         banking::creditorIdValid(std::string_view(latin1.constData(), size_t(latin1.size())))))
        return {};
    return QStringLiteral("Die Gläubiger-ID „%1“ ist nicht gültig. Bitte die Gläubiger-ID prüfen.").arg(id);
}

const framework::FormBinding &wirBinding()
{
    // Built on the first call and shared by all later ones. LIZ34 alone needs a format, being a
    // number in the record; the other entries are plain text.
    static const framework::FormBinding b(
        "WIR", {
                   {"LIZ1", "LIZ1"},   {"LIZ2", "LIZ2"},
                   {"LIZ3", "LIZ3"},   {"LIZ4", "LIZ4"},
                   {"LIZ5", "LIZ5"},   {"LIZ6", "LIZ6"},
                   {"LIZ7", "LIZ7"},   {"LIZ8", "LIZ8"},
                   {"LIZ9", "LIZ9"},   {"LIZ10", "LIZ10"},
                   {"LIZ11", "LIZ11"}, {"GLAEUID", "GLAEUID"},
                   {"IBAN", "IBAN"},   {"BIC", "BIC"},
                   {"LIZ13", "LIZ13"}, {"LIZ14", "LIZ14"},
                   {"LIZ15", "LIZ15"}, {"LIZ19", "LIZ19"},
                   {"LIZ16", "LIZ16"}, {"LIZ17", "LIZ17"},
                   {"LIZ18", "LIZ18"}, {.control = "LIZ34", .field = "LIZ34", .format = &kRowsFormat},
               });
    return b;
}

} // namespace admin

DTAWIR::DTAWIR(WINDOW *owner, int controlId, DBSERVER *, const rt::Value &) : form::DTAWIR(owner, controlId)
{
    CAPTION(QStringLiteral("Stammdaten bearbeiten"));
    HYPERLABEL(std::make_shared<::HYPERLABEL>(rt::Symbol("_DTAWIR"), QStringLiteral("Stammdaten bearbeiten")));
    // Comes before the four limits below, which replace what it set for those edits. A
    // 22-character IBAN typed in groups of four has 5 blanks, 27 characters in all, and must fit
    // although the blanks are not stored.
    admin::wirBinding().applyLimits(*this);
    // The edits' own limits: the longest IBAN in its printed groups of four (its blanks
    // are dropped on saving), an eight-character BIC, the creditor id, two digits.
    m_IBAN->TEXTLIMIT(admin::kIbanTypedLimit);
    m_BIC->TEXTLIMIT(8);
    m_GLAEUID->TEXTLIMIT(32);
    m_LIZ34->TEXTLIMIT(2);
    SETMODAL(true);
    CENTER();
}

// Defaulted here and not in the header, where WIR is just declared: deleting m_wir needs the
// complete type.
DTAWIR::~DTAWIR() = default;

const gui::HandlerTable &DTAWIR::classHandlers()
{
    static const gui::HandlerTable table(&DTAWINDOW::classHandlers(), {
                                                                          {"SETUPEDIT", gui::on(&DTAWIR::SETUPEDIT)},
                                                                          {"PSHOK", gui::on(&DTAWIR::PSHOK)},
                                                                          {"PSHCANCEL", gui::on(&DTAWIR::PSHCANCEL)},
                                                                          {"PSHESSEN", gui::on(&DTAWIR::PSHESSEN)},
                                                                          {"PSHLIEFER", gui::on(&DTAWIR::PSHLIEFER)},
                                                                      });
    return table;
}

void DTAWIR::SETUPEDIT()
{
    // Held in a member, so the table stays open after this method returns, until the dialog is
    // destroyed or SETUPEDIT runs again.
    m_wir = std::make_unique<WIR>();
    CENTER();
    // The dialog stays open after the message, with its edits not filled.
    if (!m_wir->USED()) {
        TEXTBOX(this, QString::fromUtf8(admin::kSaveErrorCaption), m_wir->ERRORMESSAGE(), BOXOK | BOXICONEXCLAMATION)
            .SHOW();
        return;
    }
    if (m_wir->EOF_()) {
        // No record yet: every edit empty, the row count 0.
        m_LIZ34->TEXTVALUE(QStringLiteral("0"));
        return;
    }
    // Must come before the trimming loop, which overwrites some of these edits with the same
    // fields without padding; the other way round the read would bring the blanks back.
    admin::wirBinding().read(*this, *m_wir);
    for (const char *name : admin::kTrimmedFields)
        control<CONTROL>(QString::fromLatin1(name))->TEXTVALUE(rt::ALLTRIM(data::text(*m_wir, name)));
}

QString DTAWIR::bankInputProblem()
{
    // Kept as typed but for the blanks of the printed form, which no IBAN holds.
    QString iban = m_IBAN->TEXTVALUE();
    iban.remove(QLatin1Char(' '));
    // Written back just when something was removed, so an IBAN without blanks does not have its
    // edit set again.
    if (iban != m_IBAN->TEXTVALUE())
        m_IBAN->TEXTVALUE(iban);
    // The creditor id is stored as the file carries it, without blanks around.
    if (const QString id = rt::ALLTRIM(m_GLAEUID->TEXTVALUE()); id != m_GLAEUID->TEXTVALUE())
        m_GLAEUID->TEXTVALUE(id);
    // Built after the tidying above, as the creditor id is read from its edit again. All three
    // checks run at once, and the order of the entries decides which problem is reported first.
    const struct
    {
        SINGLELINEEDIT *edit;
        QString problem;
    } checks[] = {{m_IBAN, data::ibanInputProblem(iban)},
                  {m_BIC, data::bicInputProblem(m_BIC->TEXTVALUE())},
                  {m_GLAEUID, admin::creditorIdInputProblem(m_GLAEUID->TEXTVALUE())}};
    for (const auto &c : checks)
        if (!c.problem.isEmpty()) {
            c.edit->SETFOCUS();
            return c.problem;
        }
    return {};
}

void DTAWIR::PSHOK()
{
    // Checked before the table is opened, so it is not held by this method while the box waits.
    if (const QString problem = bankInputProblem(); !problem.isEmpty()) {
        TEXTBOX(this, QStringLiteral("Achtung"), problem, BOXOK | BOXICONEXCLAMATION).SHOW();
        return;
    }
    // Opened afresh instead of using m_wir, so whether a record exists is decided by the table as
    // it is now and not as it was when the dialog was loaded.
    WIR wir;
    // The record the table holds is written; only an empty table gets one appended.
    const long long recno = wir.USED() && !wir.EOF_() ? wir.RECNO() : 0;
    const framework::WriteResult saved =
        framework::saveRecord(wir, recno, [this](DBSERVER &s) { return admin::wirBinding().write(*this, s); });
    // Comes before the failure box and the broadcast, so neither runs with this server still open.
    data::closeRead(wir); // committed above, or nothing to write
    if (!saved) {
        framework::reportSaveFailure(this, saved, QString::fromUtf8(admin::kSaveErrorCaption),
                                     QString::fromUtf8(admin::kSaveErrorText));
        return;
    }
    framework::broadcastToOwner(*this, "SAVEWIR");
    ENDWINDOW();
}

void DTAWIR::PSHCANCEL()
{
    ENDWINDOW();
}

void DTAWIR::PSHESSEN()
{
    // OWNER() and not this dialog becomes the owner, so the side dialog does not depend on this
    // window staying open. The class name must match the one it was registered under.
    framework::openDialogOfClass(OWNER(), "DTAWIRPREISE", "SETUP");
}

void DTAWIR::PSHLIEFER()
{
    framework::openDialogOfClass(OWNER(), "DTAWIRFIRMA", "SETUP");
}
