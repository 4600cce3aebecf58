#include "members/newmitgliedwindow.h"

#include "controls/buttons/predefinedbuttons.h"
#include "controls/edits/datesle.h"
#include "data/bankdata.h"
#include "data/referencetables.h"
#include "platform/dbf/dbserver.h"
#include "platform/gui/textbox.h"
#include "platform/runtime/amount.h"
#include "platform/runtime/numbers.h"
#include "platform/runtime/strings.h"
#include "shell/resourceclasses.h"
#include "shell/startup.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QWidget>

#include <algorithm>

namespace members {

QString amountText(const rt::Decimal &amount)
{
    return rt::ntrimDisplay(amount, 2);
}

} // namespace members

namespace {

rt::Value fieldSym(const char *name)
{
    return rt::Value(rt::Symbol(name));
}

// One list of the form from a table opened for it and closed again.
template <class Table> void fillFromTable(COMBOBOX *combo, const char *field)
{
    if (!combo)
        return;
    Table table;
    if (table.USED())
        combo->FILLUSING(table, rt::Symbol(field), rt::Symbol(field));
    else
        combo->FILLUSING(std::vector<gui::ListItem>{});
    table.CLOSE();
}

void selectFirst(COMBOBOX *combo)
{
    if (combo && combo->ITEMCOUNT() > 0)
        combo->CURRENTITEMNO(1);
}

// The combos have no limit of their own; their edit part takes no more than the field.
void limitCombo(COMBOBOX *combo, int length)
{
    if (combo && combo->comboBox() && combo->comboBox()->lineEdit())
        combo->comboBox()->lineEdit()->setMaxLength(length);
}

} // namespace

namespace form {

NEWMITGLIEDWINDOW::NEWMITGLIEDWINDOW(WINDOW *owner, int controlId, DBSERVER *server, const rt::Value &)
    : DTAWINDOW(owner, QStringLiteral("_NEWMITGLIEDWINDOW"), controlId)
{
    m_MNAME = control<SLESTANDARD>(QStringLiteral("MNAME"));
    m_MVORNAME = control<SLESTANDARD>(QStringLiteral("MVORNAME"));
    m_MPLZ = control<CMBSTANDARD>(QStringLiteral("MPLZ"));
    m_MORT = control<CMBSTANDARD>(QStringLiteral("MORT"));
    m_MSTDTTEIL = control<SLESTANDARD>(QStringLiteral("MSTDTTEIL"));
    m_MSTRASSE = control<SLESTANDARD>(QStringLiteral("MSTRASSE"));
    m_MTELEFON = control<SLESTANDARD>(QStringLiteral("MTELEFON"));
    m_MGEBORT = control<CMBSTANDARD>(QStringLiteral("MGEBORT"));
    m_MANREDE = control<CMBSTANDARD>(QStringLiteral("MANREDE"));
    m_MGEBDAT = control<DATESLE>(QStringLiteral("MGEBDAT"));
    m_SC_GEBDAT = control<FIXEDTEXT>(QStringLiteral("SC_GEBDAT"));
    m_SEX = control<RADIOBUTTONGROUP>(QStringLiteral("SEX"));
    m_MANNBUTTON = control<RADIOBUTTON>(QStringLiteral("MANNBUTTON"));
    m_FRAUBUTTON = control<RADIOBUTTON>(QStringLiteral("FRAUBUTTON"));
    m_NEUTRALBUTTON = control<RADIOBUTTON>(QStringLiteral("NEUTRALBUTTON"));
    m_FESTERTEXT32 = control<FIXEDTEXT>(QStringLiteral("FESTERTEXT32"));
    m_GRUPPENFELD2 = control<GROUPBOX>(QStringLiteral("GRUPPENFELD2"));
    m_MFUNKTION = control<SLESTANDARD>(QStringLiteral("MFUNKTION"));
    m_MVEREIN = control<CMBSTANDARD>(QStringLiteral("MVEREIN"));
    m_MEINTR = control<DATESLE>(QStringLiteral("MEINTR"));
    m_MMITNUMMER = control<SLESTANDARD>(QStringLiteral("MMITNUMMER"));
    m_MBEITEURO = control<CMBSTANDARD>(QStringLiteral("MBEITEURO"));
    m_SC_GEBORT = control<FIXEDTEXT>(QStringLiteral("SC_GEBORT"));
    m_MBEITFRIS = control<RADIOBUTTONGROUP>(QStringLiteral("MBEITFRIS"));
    m_MONAT = control<RDBSTANDARD>(QStringLiteral("MONAT"));
    m_JAHR = control<RDBSTANDARD>(QStringLiteral("JAHR"));
    m_SC_EINTR1 = control<FIXEDTEXT>(QStringLiteral("SC_EINTR1"));
    m_MZAHLWEISE = control<RADIOBUTTONGROUP>(QStringLiteral("MZAHLWEISE"));
    m_JAHROPTIONSFELD = control<RADIOBUTTON>(QStringLiteral("JAHROPTIONSFELD"));
    m_HALBOPTIONSFELD = control<RDBSTANDARD>(QStringLiteral("HALBOPTIONSFELD"));
    m_VIERTELOPTIONSFELD = control<RDBSTANDARD>(QStringLiteral("VIERTELOPTIONSFELD"));
    m_SC_TELEFON = control<FIXEDTEXT>(QStringLiteral("SC_TELEFON"));
    m_MBEITQUAR = control<RADIOBUTTONGROUP>(QStringLiteral("MBEITQUAR"));
    m_QUARTAL1 = control<RDBSTANDARD>(QStringLiteral("QUARTAL1"));
    m_QUARTAL2 = control<RDBSTANDARD>(QStringLiteral("QUARTAL2"));
    m_QUARTAL3 = control<RDBSTANDARD>(QStringLiteral("QUARTAL3"));
    m_QUARTAL4 = control<RDBSTANDARD>(QStringLiteral("QUARTAL4"));
    m_SC_STRASSE = control<FIXEDTEXT>(QStringLiteral("SC_STRASSE"));
    m_GRUPPENFELD3 = control<GROUPBOX>(QStringLiteral("GRUPPENFELD3"));
    m_MKASSIERER = control<CMBSTANDARD>(QStringLiteral("MKASSIERER"));
    m_MKONTONR = control<SLESTANDARD>(QStringLiteral("MKONTONR"));
    m_MBLZ = control<CMBSTANDARD>(QStringLiteral("MBLZ"));
    m_MIBAN = control<SLESTANDARD>(QStringLiteral("MIBAN"));
    m_MBIC = control<SLESTANDARD>(QStringLiteral("MBIC"));
    m_MMANDATSID = control<SLESTANDARD>(QStringLiteral("MMANDATSID"));
    m_MMANDATAB = control<DATESLE>(QStringLiteral("MMANDATAB"));
    m_MBEMERKUNG = control<MLESTANDARD>(QStringLiteral("MBEMERKUNG"));
    m_PSHUMSETZ = control<HPBOK>(QStringLiteral("PSHUMSETZ"));
    m_PSHUMSETZ1 = control<HPBOK>(QStringLiteral("PSHUMSETZ1"));
    m_PSHSAVE = control<HPBOK>(QStringLiteral("PSHSAVE"));
    m_PSHCANCEL = control<HPBCANCEL>(QStringLiteral("PSHCANCEL"));
    m_MNAMEGAT = control<SLESTANDARD>(QStringLiteral("MNAMEGAT"));
    m_MVORNAMGAT = control<SLESTANDARD>(QStringLiteral("MVORNAMGAT"));
    m_MANREDGAT = control<CMBSTANDARD>(QStringLiteral("MANREDGAT"));
    m_MGEBGAT = control<DATESLE>(QStringLiteral("MGEBGAT"));
    m_MEINTRGAT = control<DATESLE>(QStringLiteral("MEINTRGAT"));
    m_FIXEDTEXT27 = control<FIXEDTEXT>(QStringLiteral("FIXEDTEXT27"));
    m_SC_EINTR = control<FIXEDTEXT>(QStringLiteral("SC_EINTR"));
    m_SC_FUNKTION = control<FIXEDTEXT>(QStringLiteral("SC_FUNKTION"));
    m_SC_VEREIN = control<FIXEDTEXT>(QStringLiteral("SC_VEREIN"));
    m_SC_MITNUMMER = control<FIXEDTEXT>(QStringLiteral("SC_MITNUMMER"));
    m_SC_ORT = control<FIXEDTEXT>(QStringLiteral("SC_ORT"));
    m_FESTERTEXT33 = control<FIXEDTEXT>(QStringLiteral("FESTERTEXT33"));
    m_GRUPPENFELD1 = control<GROUPBOX>(QStringLiteral("GRUPPENFELD1"));
    m_SC_NAME = control<FIXEDTEXT>(QStringLiteral("SC_NAME"));
    m_SC_VORNAME = control<FIXEDTEXT>(QStringLiteral("SC_VORNAME"));
    m_SC_PLZ = control<FIXEDTEXT>(QStringLiteral("SC_PLZ"));
    m_SC_KASSIERER = control<FIXEDTEXT>(QStringLiteral("SC_KASSIERER"));
    m_SC_KONTONR = control<FIXEDTEXT>(QStringLiteral("SC_KONTONR"));
    m_FESTERTEXT30 = control<FIXEDTEXT>(QStringLiteral("FESTERTEXT30"));
    m_GRUPPENFELD4 = control<GROUPBOX>(QStringLiteral("GRUPPENFELD4"));
    m_SC_NAME1 = control<FIXEDTEXT>(QStringLiteral("SC_NAME1"));
    m_SC_VORNAME1 = control<FIXEDTEXT>(QStringLiteral("SC_VORNAME1"));
    m_SC_GEBDAT1 = control<FIXEDTEXT>(QStringLiteral("SC_GEBDAT1"));
    m_SC_STRASSE1 = control<FIXEDTEXT>(QStringLiteral("SC_STRASSE1"));
    m_SC_EINTR2 = control<FIXEDTEXT>(QStringLiteral("SC_EINTR2"));
    m_FIXEDTEXT26 = control<FIXEDTEXT>(QStringLiteral("FIXEDTEXT26"));
    m_ALTERTEXT = control<TXTSTANDARD>(QStringLiteral("ALTERTEXT"));
    m_ALTERTEXT1 = control<TXTSTANDARD>(QStringLiteral("ALTERTEXT1"));
    m_SC_EINTR3 = control<FIXEDTEXT>(QStringLiteral("SC_EINTR3"));
    m_SC_KONTONR1 = control<FIXEDTEXT>(QStringLiteral("SC_KONTONR1"));
    m_SC_KONTONR2 = control<FIXEDTEXT>(QStringLiteral("SC_KONTONR2"));
    m_SC_KONTONR3 = control<FIXEDTEXT>(QStringLiteral("SC_KONTONR3"));
    m_SC_KONTONR4 = control<FIXEDTEXT>(QStringLiteral("SC_KONTONR4"));

    m_buttonBrush = std::make_shared<BRUSH>(COLOR(128, 128, 128));
    for (HOVERBUTTON *b : {static_cast<HOVERBUTTON *>(m_PSHUMSETZ), static_cast<HOVERBUTTON *>(m_PSHUMSETZ1),
                           static_cast<HOVERBUTTON *>(m_PSHSAVE), static_cast<HOVERBUTTON *>(m_PSHCANCEL)}) {
        if (!b)
            continue;
        b->BACKGROUND(m_buttonBrush);
        b->TEXTCOLORHOVER(std::make_shared<COLOR>(0, 0, 0));
    }
    for (CONTROL *c : CONTROLS())
        if (auto *edit = dynamic_cast<SLESTANDARD *>(c))
            edit->FOCUSSELECT(FSEL_HOME);

    fillFromTable<KASSIERER>(m_MKASSIERER, "KASSIERER");
    fillFromTable<BANKEN>(m_MBLZ, "BLZ");
    fillFromTable<VEREINE>(m_MVEREIN, "NAME");
    for (COMBOBOX *salutation : {static_cast<COMBOBOX *>(m_MANREDE), static_cast<COMBOBOX *>(m_MANREDGAT)}) {
        if (!salutation)
            continue;
        std::vector<gui::ListItem> items;
        for (const QString &s : shell::ANREDEN())
            items.push_back({s, rt::Value(s)});
        salutation->FILLUSING(items);
    }
    if (m_MBEITEURO) {
        std::vector<gui::ListItem> items;
        for (const rt::Decimal &amount : shell::BEITRAGSBETRAEGE())
            items.push_back({members::amountText(amount), rt::Value(amount)});
        m_MBEITEURO->FILLUSING(items);
    }
    // The field widths of MITGLIED.
    limitCombo(m_MPLZ, 6);
    limitCombo(m_MORT, 50);
    limitCombo(m_MGEBORT, 30);
    limitCombo(m_MANREDE, 15);
    limitCombo(m_MANREDGAT, 15);
    limitCombo(m_MVEREIN, 40);
    limitCombo(m_MKASSIERER, 3);
    limitCombo(m_MBLZ, 8);
    limitCombo(m_MBEITEURO, 13);

    // Group frames go behind all controls in the order they are made, so "Geschlecht" would
    // sit under "Angaben zum Mitglied", whose filled face hides it; it belongs just under
    // its own buttons.
    if (m_SEX && m_SEX->widget() && m_MANNBUTTON && m_MANNBUTTON->widget())
        m_SEX->widget()->stackUnder(m_MANNBUTTON->widget());

    for (TXTSTANDARD *age : {m_ALTERTEXT, m_ALTERTEXT1})
        if (age && age->label())
            age->label()->setFrameStyle(QFrame::Box | QFrame::Plain);
    if (m_MBEMERKUNG && m_MBEMERKUNG->textEdit())
        m_MBEMERKUNG->textEdit()->setLineWrapMode(QPlainTextEdit::NoWrap);

    CAPTION(QStringLiteral("Neues Mitglied eingeben"));
    HYPERLABEL(std::make_shared<::HYPERLABEL>(rt::Symbol("_NEWMITGLIEDWINDOW"),
                                              QStringLiteral("Neues Mitglied eingeben"),
                                              QStringLiteral("Daten eines neuen Mitgliedes eingeben")));
    ICON(std::make_shared<MEMBERSICON>());
    WINDOWS_XP_LOOK(true);

    if (server)
        USE(server);
}

void NEWMITGLIEDWINDOW::fillTableLists()
{
    fillFromTable<ORTE>(m_MORT, "ORT");
    fillFromTable<ORTE>(m_MGEBORT, "ORT");
    fillFromTable<KASSIERER>(m_MKASSIERER, "KASSIERER");
    fillFromTable<ORTE>(m_MPLZ, "PLZ");
    fillFromTable<BANKEN>(m_MBLZ, "BLZ");
    fillFromTable<VEREINE>(m_MVEREIN, "NAME");
    for (COMBOBOX *c : {m_MORT, m_MGEBORT, m_MKASSIERER, m_MPLZ, m_MBLZ, m_MVEREIN})
        selectFirst(c);
}

QString NEWMITGLIEDWINDOW::inputProblem()
{
    if (m_MBEITEURO && !rt::parseAmount(m_MBEITEURO->TEXTVALUE(), members::kBeitEuroDigits)) {
        m_MBEITEURO->SETFOCUS();
        return QStringLiteral("Der Beitrag „%1“ ist kein gültiger Betrag. Bitte einen Betrag wie 12,50 eingeben.")
            .arg(m_MBEITEURO->TEXTVALUE().trimmed());
    }
    const std::pair<DATESLE *, const char *> dates[] = {
        {m_MGEBDAT, "Geburtsdatum"},
        {m_MEINTR, "Eintrittsdatum"},
        {m_MMANDATAB, "Mandatsdatum"},
        {m_MGEBGAT, "Geburtsdatum der Gattin"},
        {m_MEINTRGAT, "Eintrittsdatum der Gattin"},
    };
    for (const auto &[edit, what] : dates)
        if (edit && edit->holdsInvalidDate()) {
            edit->SETFOCUS();
            return QStringLiteral("Das %1 „%2“ ist kein gültiges Datum.")
                .arg(QString::fromUtf8(what), edit->TEXTVALUE().trimmed());
        }
    if (m_MIBAN) {
        if (const QString problem = data::ibanInputProblem(m_MIBAN->TEXTVALUE()); !problem.isEmpty()) {
            m_MIBAN->SETFOCUS();
            return problem;
        }
    }
    return {};
}

bool NEWMITGLIEDWINDOW::writeMemberFields(DBSERVER &server)
{
    const auto put = [&server](const char *field, const rt::Value &value) {
        return !server.FIELDPUT(fieldSym(field), value).isNil();
    };
    const auto text = [](const CONTROL *c) { return rt::Value(c ? c->TEXTVALUE() : QString()); };
    const auto date = [](const DATESLE *d) { return rt::Value(d ? d->VALUE().toDate() : rt::Date()); };
    const std::optional<rt::Decimal> amount =
        rt::parseAmount(m_MBEITEURO ? m_MBEITEURO->TEXTVALUE() : QString(), members::kBeitEuroDigits);

    // In the order of the new-member dialog's field list.
    const std::pair<const char *, rt::Value> fields[] = {
        {"MITNUMMER", text(m_MMITNUMMER)},
        {"VORNAME", text(m_MVORNAME)},
        {"NAME", text(m_MNAME)},
        {"STRASSE", text(m_MSTRASSE)},
        {"STDTTEIL", text(m_MSTDTTEIL)},
        {"ORT", text(m_MORT)},
        {"ANREDE", text(m_MANREDE)},
        {"TELEFON", text(m_MTELEFON)},
        {"PLZ", text(m_MPLZ)},
        {"GEBDAT", date(m_MGEBDAT)},
        {"EINTR", date(m_MEINTR)},
        {"FUNKTION", text(m_MFUNKTION)},
        {"VEREIN", text(m_MVEREIN)},
        {"BEITEURO", rt::Value(amount.value_or(rt::Decimal(0)))},
        {"KASSIERER", text(m_MKASSIERER)},
        {"BLZ", text(m_MBLZ)},
        {"KONTONR", text(m_MKONTONR)},
        {"IBAN", text(m_MIBAN)},
        {"BIC", text(m_MBIC)},
        {"MANDATSID", text(m_MMANDATSID)},
        {"MANDATAB", date(m_MMANDATAB)},
        {"GEBORT", text(m_MGEBORT)},
        {"NAMEGAT", text(m_MNAMEGAT)},
        {"VORNAMGAT", text(m_MVORNAMGAT)},
        {"GEBGAT", date(m_MGEBGAT)},
        {"ANREDGAT", text(m_MANREDGAT)},
        {"EINTRGAT", date(m_MEINTRGAT)},
        {"BEMERKUNG", text(m_MBEMERKUNG)},
    };
    for (const auto &[name, value] : fields)
        if (!put(name, value))
            return false;
    // A group without a pressed button leaves its field as it is.
    const auto putGroup = [&put](const char *field, const RADIOBUTTONGROUP *group) {
        const rt::Value code = group ? group->VALUE() : rt::Value();
        return code.isNil() || put(field, code);
    };
    const bool monthly = m_MONAT && m_MONAT->PRESSED();
    return putGroup("SEX", m_SEX) && put("BEITFRIS", rt::Value(monthly ? QStringLiteral("M") : QStringLiteral("J"))) &&
           putGroup("ZAHLWEISE", m_MZAHLWEISE) && putGroup("BEITQUAR", m_MBEITQUAR);
}

void NEWMITGLIEDWINDOW::readMemberFields(DBSERVER &server)
{
    const auto has = [&server](const char *field) { return server.FIELDPOS(fieldSym(field)) > 0; };
    const auto text = [&](CONTROL *c, const char *field) {
        if (!c || !has(field))
            return;
        const QString value = rt::RTRIM(server.FIELDGET(fieldSym(field)).toString());
        // A stored text longer than the form's limit is shown whole, so saving keeps it.
        if (auto *edit = dynamic_cast<SINGLELINEEDIT *>(c);
            edit && edit->TEXTLIMIT() > 0 && value.size() > edit->TEXTLIMIT())
            edit->TEXTLIMIT(int(value.size()));
        if (auto *combo = dynamic_cast<COMBOBOX *>(c); combo && combo->comboBox() && combo->comboBox()->lineEdit() &&
                                                       value.size() > combo->comboBox()->lineEdit()->maxLength())
            combo->comboBox()->lineEdit()->setMaxLength(int(value.size()));
        c->TEXTVALUE(value);
    };
    const auto date = [&](DATESLE *d, const char *field) {
        if (d && has(field))
            d->VALUE(rt::Value(server.FIELDGET(fieldSym(field)).toDate()));
    };
    const auto group = [&](RADIOBUTTONGROUP *g, const char *field) {
        if (g && has(field))
            g->VALUE(rt::Value(rt::RTRIM(server.FIELDGET(fieldSym(field)).toString())));
    };

    text(m_MMITNUMMER, "MITNUMMER");
    text(m_MVORNAME, "VORNAME");
    text(m_MNAME, "NAME");
    text(m_MSTRASSE, "STRASSE");
    text(m_MSTDTTEIL, "STDTTEIL");
    text(m_MORT, "ORT");
    text(m_MANREDE, "ANREDE");
    text(m_MTELEFON, "TELEFON");
    text(m_MPLZ, "PLZ");
    date(m_MGEBDAT, "GEBDAT");
    text(m_MNAMEGAT, "NAMEGAT");
    text(m_MVORNAMGAT, "VORNAMGAT");
    date(m_MGEBGAT, "GEBGAT");
    text(m_MANREDGAT, "ANREDGAT");
    date(m_MEINTR, "EINTR");
    text(m_MFUNKTION, "FUNKTION");
    text(m_MVEREIN, "VEREIN");
    if (m_MBEITEURO && has("BEITEURO"))
        m_MBEITEURO->TEXTVALUE(members::amountText(server.FIELDGET(fieldSym("BEITEURO")).toNumber()));
    text(m_MKASSIERER, "KASSIERER");
    text(m_MBLZ, "BLZ");
    text(m_MKONTONR, "KONTONR");
    text(m_MIBAN, "IBAN");
    text(m_MBIC, "BIC");
    text(m_MMANDATSID, "MANDATSID");
    date(m_MMANDATAB, "MANDATAB");
    text(m_MGEBORT, "GEBORT");
    group(m_MZAHLWEISE, "ZAHLWEISE");
    group(m_MBEITFRIS, "BEITFRIS");
    group(m_MBEITQUAR, "BEITQUAR");
    date(m_MEINTRGAT, "EINTRGAT");
    if (m_MBEMERKUNG && has("BEMERKUNG"))
        m_MBEMERKUNG->TEXTVALUE(server.FIELDGET(fieldSym("BEMERKUNG")).toString());
}

void NEWMITGLIEDWINDOW::showSex(const QString &sex)
{
    if (m_SEX)
        m_SEX->VALUE(rt::Value(rt::UPPER(sex)));
}

void NEWMITGLIEDWINDOW::showPaymentGroups(bool monthly)
{
    const auto show = [](CONTROL *c, bool on) {
        if (!c)
            return;
        if (on)
            c->SHOW();
        else
            c->HIDE();
    };
    const auto enable = [](CONTROL *c, bool on) {
        if (!c)
            return;
        if (on)
            c->ENABLE();
        else
            c->DISABLE();
    };
    show(m_MZAHLWEISE, monthly);
    for (CONTROL *b : {static_cast<CONTROL *>(m_JAHROPTIONSFELD), static_cast<CONTROL *>(m_HALBOPTIONSFELD),
                       static_cast<CONTROL *>(m_VIERTELOPTIONSFELD)})
        enable(b, monthly);
    show(m_MBEITQUAR, !monthly);
    for (CONTROL *b : {m_QUARTAL1, m_QUARTAL2, m_QUARTAL3, m_QUARTAL4})
        enable(b, !monthly);
}

void NEWMITGLIEDWINDOW::showPaymentKind(const QString &beitfris, const QString &zahlweise, const QString &beitquar)
{
    const QString kind = rt::UPPER(rt::RTRIM(beitfris));
    if (kind != QLatin1String("M") && kind != QLatin1String("J"))
        return;
    const bool monthly = kind == QLatin1String("M");
    // A lower-case code presses its button too, so saving keeps the member's kind.
    if (m_MBEITFRIS)
        m_MBEITFRIS->VALUE(rt::Value(kind));
    showPaymentGroups(monthly);
    const QString code = rt::RTRIM(monthly ? zahlweise : beitquar);
    const QStringList codes =
        monthly ? QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("4")}
                : QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")};
    RADIOBUTTONGROUP *group = monthly ? m_MZAHLWEISE : m_MBEITQUAR;
    if (group && codes.contains(code))
        group->VALUE(rt::Value(code));
}

bool NEWMITGLIEDWINDOW::switchPaymentGroups(const CONTROLEVENT &event)
{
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

void NEWMITGLIEDWINDOW::reportMissingMember()
{
    TEXTBOX(this, QStringLiteral("Achtung"), QStringLiteral("Mitglied nicht gefunden!"), BOXOK | BOXICONEXCLAMATION)
        .SHOW();
}

bool NEWMITGLIEDWINDOW::lockShownRecord(DBSERVER &server, long long recno)
{
    const auto live = [&server, recno] {
        return recno > 0 && !server.EOF_() && server.RECNO() == recno && !server.DELETED();
    };
    if (!live()) {
        reportMissingMember();
        return false;
    }
    // Only the record tried is unlocked: a given server may hold locks of its owner.
    if (!server.RLOCK()) {
        TEXTBOX(this, QStringLiteral("Achtung"), QStringLiteral("Datensatz wird gerade bearbeitet"), BOXOK).SHOW();
        server.UNLOCK(rt::Value(recno));
        return false;
    }
    // Read again under the lock: another workstation may have changed or deleted it.
    server.SKIP(0);
    if (!live()) {
        reportMissingMember();
        server.UNLOCK(rt::Value(recno));
        return false;
    }
    return true;
}

void NEWMITGLIEDWINDOW::fixedFrameWithoutSystemMenu()
{
    SETNONRESIZE(false);
    if (QMdiSubWindow *sub = subWindow()) {
        const bool visible = sub->isVisible();
        // Without a system menu a frame has no title buttons at all: a minimised modal
        // dialog would leave the disabled windows with nothing to answer.
        sub->setWindowFlags(sub->windowFlags() &
                            ~(Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint));
        if (visible)
            sub->show();
    }
}

} // namespace form
