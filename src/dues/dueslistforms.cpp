/*
 * Draws the printed dues lists and the quarter labels, and registers each form under its class
 * name so that the dialogs can start it. A list form has methods for page head, page foot and
 * body; the body walks a table, filters its rows and asks a CountedList for the height of the next
 * line. Page sums are added up in local variables that the closePage callback prints and resets.
 * Titles, year and club come from global values set before the print. A head or body whose data
 * cannot be read returns false.
 */
#include "dues/dueslistforms.h"

#include "core/globalstore.h"
#include "data/duestables.h"
#include "data/geblist.h"
#include "data/membertables.h"
#include "data/records.h"
#include "data/wir.h"
#include "dues/dueslistruns.h"
#include "framework/listdialog.h"
#include "platform/runtime/datefunctions.h"
#include "platform/runtime/strings.h"
#include "print/countedlist.h"
#include "print/labelsheet.h"
#include "print/listframe.h"
#include "print/recordwalk.h"

#include <functional>

namespace {

const QString kArial = QStringLiteral("Arial");

using data::field;

using data::text;

using data::number;

// The value comes back as text, also for the year; DuesYearListForm turns it into a number itself.
QString handOver(const char *name)
{
    return GETGLOBAL(rt::Symbol(name)).toString();
}

void setHandOver(const char *name, const rt::Decimal &value)
{
    SETGLOBAL(rt::Symbol(name), rt::Value(value));
}

// Fields come with trailing blanks, which are cut before joining: "Muster   " and "Anna  " give
// "Muster, Anna".
QString nameLine(DBSERVER &table)
{
    return rt::RTRIM(text(table, "NAME")) + QStringLiteral(", ") + rt::RTRIM(text(table, "VORNAME"));
}

// The lambda captures nothing; the form type is fixed by the template argument, so each registered
// name gets its own function.
template <class Form> void registerForm(const char *name)
{
    framework::registerPrintForm(QString::fromLatin1(name), [](const QString &documentName, WINDOW *owner, int) {
        return printForm<Form>(documentName, owner);
    });
}

// The dialogs start their forms by class name.
const bool kFormsRegistered = [] {
    // These names must equal the strings the dialogs pass to print. The returned true only gives
    // the constant a value; the calls are what matters.
    registerForm<PRNMAHNLISTE>("PRNMAHNLISTE");
    registerForm<PRNKASSLI04>("PRNKASSLI04");
    registerForm<PRNKASSLI02>("PRNKASSLI02");
    registerForm<PRNKASSLI01>("PRNKASSLI01");
    registerForm<PRNBEITLIST01>("PRNBEITLIST01");
    registerForm<PRNBEITLIST01V>("PRNBEITLIST01V");
    registerForm<PRNBEITLIST02>("PRNBEITLIST02");
    registerForm<PRNBEITLIST02V>("PRNBEITLIST02V");
    registerForm<PRNBEITLIST03>("PRNBEITLIST03");
    registerForm<PRNBEITLIST03V>("PRNBEITLIST03V");
    registerForm<PRNBEITLIST04>("PRNBEITLIST04");
    registerForm<PRNBEITLIST05>("PRNBEITLIST05");
    registerForm<PRNBEITLIST06>("PRNBEITLIST06");
    registerForm<PRNQUARTETIK3490>("PRNQUARTETIK3490");
    return true;
}();

} // namespace

// --- dunning list ---

bool PRNMAHNLISTE::DEFINIEREKOPFZEILE()
{
    Letterhead letterhead;
    // The letterhead is read before anything is drawn, so a failure leaves no half-drawn head.
    if (!print::readLetterhead(*this, letterhead))
        return false;
    WAEHLE_SCHRIFT(kArial, 45, 48, 0);
    TXT_ABSOLUT(0, 0, letterheadLine(letterhead));
    GDI_LINE(0, 50, 1700, 50);
    WAEHLE_SCHRIFT(kArial, 45, 48, 1);
    TXT_GERICHTET(60, 1, handOver("LISTENTITEL"));
    TXT_GERICHTET(60, 2, print::asOfText());
    GDI_LINE(0, 120, 1700, 120);
    WAEHLE_SCHRIFT(kArial, 40, 48, 0);
    // The heads at 0 and 800 stand over the row texts drawn at the same positions in
    // DEFINIERESEITEN; move them together.
    TXT_ABSOLUT(0, 135, QStringLiteral("Name, Vorname"));
    TXT_ABSOLUT(800, 135, QStringLiteral("Beitrag für"));
    TXT_ABSOLUT(1550, 135, QStringLiteral("Betrag"));
    GDI_LINE(0, 190, 1700, 190);
    return true;
}

bool PRNMAHNLISTE::DEFINIEREFUSSZEILE()
{
    GDI_LINE(0, 2450, 1700, 2450);
    TXT_GERICHTET(2620, 2, PageText(QStringLiteral("Seite: %s von %g")));
    return true;
}

bool PRNMAHNLISTE::DEFINIERESEITEN()
{
    // Declared before the list because closePage refers to both sums, which must live as long as
    // the list can close a page.
    rt::Decimal pageSum;
    rt::Decimal total;
    setHandOver("STATWERT1", pageSum);
    setHandOver("STATWERT2", total);
    print::CountedListLayout layout = print::addressListLayout();
    layout.closePage = [&](STANDARDPAPIER &form, int, bool) {
        // The page is added first, so the running total includes it. With 120.00 on page one and
        // 80.00 on page two, the pages show 120.00 and 120.00, then 80.00 and 200.00. The reset
        // comes last, after both values were printed and stored.
        total += pageSum;
        form.WAEHLE_SCHRIFT(kArial, 40, 48, 0);
        form.TXT_ABSOLUT(800, 2500, QStringLiteral("Seitensumme "));
        form.TXT_GERICHTET(2500, 2, print::amountText(pageSum, 10) + QStringLiteral(" €"));
        form.TXT_ABSOLUT(800, 2550, QStringLiteral("Gesamtsumme "));
        form.TXT_GERICHTET(2550, 2, print::amountText(total, 10) + QStringLiteral(" €"));
        setHandOver("STATWERT1", pageSum);
        setHandOver("STATWERT2", total);
        pageSum = rt::Decimal(0);
    };
    print::CountedList list(*this, layout);
    BEITHILF work;
    const bool read = print::walkRecords(*this, work, QString(), [&](DBSERVER &) {
        // Starting a row can close a full page and print its sum. The row's amount is therefore
        // added only further down, and the font is selected again because closePage changes it.
        const int y = list.beginRow(50);
        WAEHLE_SCHRIFT(kArial, 35, 48, 0);
        TXT_ABSOLUT(0, y, nameLine(work));
        TXT_ABSOLUT(800, y, text(work, "BEITJAHR"));
        const rt::Decimal open = number(work, "BEITOFFEN");
        TXT_GERICHTET(y, 2, print::amountText(open, 10) + QStringLiteral(" €"));
        pageSum += open;
    });
    if (!read)
        return false;
    // Closes the last page, which has no following row to do so, and with it prints the final
    // sums.
    list.finish();
    return true;
}

// --- cashier lists ---

bool CashierListForm::DEFINIEREKOPFZEILE()
{
    Letterhead letterhead;
    if (!print::readLetterhead(*this, letterhead))
        return false;
    WAEHLE_SCHRIFT(kArial, 45, 48, 0);
    TXT_ABSOLUT(100, 0, letterheadLine(letterhead));
    GDI_LINE(100, 60, 2600, 60);
    WAEHLE_SCHRIFT(kArial, 60, 48, 1);
    TXT_ABSOLUT(100, 90, handOver("LISTENTITEL"));
    GDI_LINE(100, 180, 2600, 180);
    WAEHLE_SCHRIFT(kArial, 40, 48, 0);
    // The x positions are repeated in the rows of DEFINIERESEITEN, so a moved column must be
    // changed in both places.
    const struct
    {
        int x;
        const char *text;
    } heads[] = {{100, "Name ,Vorname"}, {600, "Straße"},  {1100, "Plz /Ort"},
                 {1700, "Eintritt"},     {2000, "Betrag"}, {2250, "Zahlweise"}};
    for (const auto &h : heads)
        TXT_ABSOLUT(h.x, 200, QString::fromUtf8(h.text));
    GDI_LINE(100, 250, 2600, 250);
    return true;
}

bool CashierListForm::DEFINIEREFUSSZEILE()
{
    WAEHLE_SCHRIFT(kArial, 50, 48, 8);
    GDI_LINE(100, 1800, 2600, 1800);
    TXT_ABSOLUT(100, 1830, print::asOfText());
    TXT_ABSOLUT(2300, 1830, PageText(QStringLiteral("Seite: %s von %g")));
    return true;
}

bool CashierListForm::DEFINIERESEITEN()
{
    rt::Decimal pageSum;
    rt::Decimal total;
    setHandOver("STATWERT11", pageSum);
    setHandOver("STATWERT12", total);
    print::CountedListLayout layout;
    // The rows begin below the head's line at 250 and stop at 1650, which leaves room for the two
    // sums at 1680 and 1730 above the foot line at 1800.
    layout.firstRow = 280;
    layout.pageLimit = 1650;
    layout.setUpPage = [](STANDARDPAPIER &form) {
        form.SEITE_WAEHLE_PAPIERFORMAT(9, 2);
        form.SEITE_SETZE_RAENDER(100, 200, 100, 100);
    };
    layout.closePage = [&](STANDARDPAPIER &form, int, bool) {
        // Adds before printing and resets afterwards, as the dunning list does, but stores the
        // sums under names of its own.
        total += pageSum;
        form.WAEHLE_SCHRIFT(kArial, 40, 48, 0);
        form.TXT_ABSOLUT(1650, 1680, QStringLiteral("Seitensumme:"));
        form.TXT_ABSOLUT(1970, 1680, print::amountText(pageSum, 7));
        form.TXT_ABSOLUT(1650, 1730, QStringLiteral("Gesamtsumme:"));
        form.TXT_ABSOLUT(1970, 1730, print::amountText(total, 7));
        setHandOver("STATWERT11", pageSum);
        setHandOver("STATWERT12", total);
        pageSum = rt::Decimal(0);
    };
    print::CountedList list(*this, layout);
    MITHILF work;
    const bool read = print::walkRecords(*this, work, QString::fromLatin1(m_order), [&](DBSERVER &) {
        const rt::Decimal amount = number(work, "BEITRAG");
        // Must come before beginRow, so that a skipped member takes up no line. With m_owingOnly
        // set, an amount of 0.00 is left out and 0.01 is printed.
        if (m_owingOnly && amount.sign() <= 0)
            return;
        const int y = list.beginRow(60);
        WAEHLE_SCHRIFT(kArial, 40, 48, 0);
        TXT_ABSOLUT(100, y, nameLine(work));
        TXT_ABSOLUT(600, y, text(work, "STRASSE"));
        TXT_ABSOLUT(1100, y, text(work, "PLZ") + QLatin1Char(' ') + text(work, "ORT"));
        TXT_ABSOLUT(1700, y, rt::DTOC(work.FIELDGET(field("EINTR")).toDate()));
        TXT_ABSOLUT(2000, y, print::amountText(amount, 7));
        // A field value of "4" prints as "4 x  jährlich".
        TXT_ABSOLUT(2250, y, text(work, "ZAHLWEISE") + QStringLiteral(" x  jährlich"));
        pageSum += amount;
    });
    if (!read)
        return false;
    list.finish();
    return true;
}

// --- dues lists ---

bool DuesListForm::DEFINIEREKOPFZEILE()
{
    print::PageHeader header;
    // The year list's positions 0, 300, 600 and 1100 are those of the rows in DuesYearListForm;
    // the address lists take theirs from the shared address layout.
    if (m_heads == Heads::Year) {
        header.columns = {{0, QStringLiteral("Name")},
                          {300, QStringLiteral("Vorname")},
                          {600, QStringLiteral("für")},
                          {1100, QStringLiteral("Beitrag")}};
    } else {
        header.columns = print::addressColumns();
    }
    Letterhead letterhead;
    if (!print::readLetterhead(*this, letterhead))
        return false;
    print::drawPageHeader(*this, letterhead, handOver("LISTENTITEL"), header);
    // The heads' font is still selected.
    if (m_heads == Heads::Year)
        TXT_GERICHTET(140, 2, QStringLiteral("Betrag"));
    else if (m_heads == Heads::AddressWithCashier)
        TXT_GERICHTET(140, 2, QStringLiteral("Kas."));
    return true;
}

bool DuesListForm::DEFINIEREFUSSZEILE()
{
    print::drawPageFooter(*this);
    return true;
}

DuesAddressListForm::DuesAddressListForm(Source source, bool oneClub)
    : DuesListForm(source == Source::BankDebitMembers ? Heads::Address : Heads::AddressWithCashier), m_source(source),
      m_oneClub(oneClub)
{
}

bool DuesAddressListForm::DEFINIERESEITEN()
{
    const QString club = handOver("DRUCKVEREIN");
    print::CountedList list(*this, print::addressListLayout());
    // One row function serves both tables, since it reads only fields that it looks up by name.
    auto row = [&](DBSERVER &table) {
        // DRUCKVEREIN may still hold a club from an earlier print; it counts only when m_oneClub
        // is set.
        if (m_oneClub && !dues::sameClub(text(table, "VEREIN"), club))
            return;
        // Whether a member pays by bank debit is decided from the KASSIERER field. Each member
        // source keeps one side of that test, while rows of the work table pass it unfiltered
        // because the search has already chosen them.
        const bool bankDebit = dues::paysByBankDebit(text(table, "KASSIERER"));
        if ((m_source == Source::BankDebitMembers && !bankDebit) || (m_source == Source::OtherMembers && bankDebit))
            return;
        const int y = list.beginRow(50);
        print::drawAddressRow(*this, y, table);
        if (m_source != Source::BankDebitMembers)
            TXT_GERICHTET(y, 2, text(table, "KASSIERER"));
    };
    bool read = false;
    // The tables are of different types, so each branch opens its own and lets go of it at the
    // end; finish needs no table any more.
    if (m_source == Source::WorkTable) {
        MITHILF work;
        read = print::walkRecords(*this, work, QString(), row);
    } else {
        MITGLIED members;
        read = print::walkRecords(*this, members, QString(), row);
    }
    if (!read)
        return false;
    list.finish();
    return true;
}

bool DuesYearListForm::DEFINIERESEITEN()
{
    // toInt gives 0 for text that is no number, so the dialog has to check the year before it is
    // handed over.
    const int year = rt::ALLTRIM(handOver("LISTJAHR")).toInt();
    const QString club = handOver("DRUCKVEREIN");
    rt::Decimal pageSum;
    rt::Decimal total;
    print::CountedListLayout layout = print::addressListLayout(2300);
    layout.closePage = [&](STANDARDPAPIER &form, int y, bool) {
        // In the font the rows selected last.
        form.TXT_ABSOLUT(1100, y, QStringLiteral("Seitensumme"));
        form.TXT_GERICHTET(y, 2, print::amountText(pageSum, 10) + m_currency);
        y += 50;
        total += pageSum;
        // On the first page total equals pageSum and the second line would repeat the first, so it
        // is left out. With 300.00 on page one and 120.00 on page two, the second page also shows
        // 420.00. This works because only payments above zero are added.
        if (total > pageSum) {
            form.TXT_ABSOLUT(1100, y, QStringLiteral("Gesamtsumme"));
            form.TXT_GERICHTET(y, 2, print::amountText(total, 10) + m_currency);
        }
        pageSum = rt::Decimal(0);
    };
    print::CountedList list(*this, layout);
    // closePage selects no font of its own, so the row font is chosen here as well, before the
    // first row.
    WAEHLE_SCHRIFT(kArial, 35, 48, 0);
    BEITRAG ledger;
    const bool read = print::walkRecords(*this, ledger, QString(), [&](DBSERVER &) {
        if (m_oneClub && !dues::sameClub(text(ledger, "VEREIN"), club))
            return;
        if (!dues::bookedInYear(text(ledger, "KLIENT2"), text(ledger, "BEITJAHR"), year))
            return;
        // Only money received counts: a booking of 30.00 with 10.00 paid shows both amounts but
        // adds 10.00, and one with nothing paid is left out.
        const rt::Decimal paid = number(ledger, "BEITBEZ");
        if (paid.sign() <= 0)
            return;
        // All filters are passed by now. The amount is added after this call, since beginRow may
        // first close the previous page with its sum.
        const int y = list.beginRow(50);
        WAEHLE_SCHRIFT(kArial, 35, 48, 0);
        TXT_ABSOLUT(0, y, text(ledger, "NAME"));
        TXT_ABSOLUT(300, y, text(ledger, "VORNAME"));
        TXT_ABSOLUT(600, y, text(ledger, "BEITJAHR"));
        TXT_ABSOLUT(1100, y, print::amountText(number(ledger, "BEITEURO"), 8));
        TXT_GERICHTET(y, 2, print::amountText(paid, 10) + m_currency);
        pageSum += paid;
    });
    if (!read)
        return false;
    list.finish();
    return true;
}

// --- quarter debit labels ---

bool PRNQUARTETIK3490::DEFINIERESEITEN()
{
    print::LabelSender organisation;
    // Without the sender there are no labels, and the work table is not opened.
    if (!print::readLabelSender(*this, organisation))
        return false;
    const QString sender = rt::ALLTRIM(organisation.sender);
    // The sheet below gets the same row count, so m_rows must be set before it is built.
    m_rows = print::labelRows(print::zweckform3490(), organisation.rows);
    print::LabelFonts fonts;
    fonts.senderFace = QStringLiteral("ARIAL");
    fonts.addressFace = QStringLiteral("ARIAL");
    print::LabelSheet sheet(*this, print::zweckform3490(), m_rows, 1, fonts);
    GEBLIST work;
    const bool read = print::walkRecords(*this, work, QStringLiteral("GebList2"), [&](DBSERVER &) {
        print::Label label;
        label.sender = sender;
        // Trailing blanks of the fields print as nothing; the postcode keeps its width.
        label.name = rt::RTRIM(rt::ALLTRIM(text(work, "VORNAME")) + QLatin1Char(' ') + text(work, "NAME"));
        label.street = rt::RTRIM(text(work, "STRASSE"));
        label.town = rt::RTRIM(text(work, "PLZ") + QLatin1Char(' ') + text(work, "ORT"));
        sheet.add(label);
    });
    if (!read)
        return false;
    // Called only after a complete walk, so that the last, possibly partly filled sheet is ended
    // too.
    sheet.finish();
    return true;
}
