/*
 * Prints the mandates of direct-debit payers from a member or donor table. One form class serves
 * several lists: a constant record names the table, its order and the captions, and the form keeps
 * a reference to it. DEFINIERESEITEN opens the table by its class name, walks it in that order,
 * drops those who pay another way and leaves page breaks and counting to the counted list. The
 * page header needs the title in a global value and a readable letterhead record.
 */
#include "debits/prnsepaliste.h"

#include "core/globalstore.h"
#include "data/records.h"
#include "data/tables.h"
#include "platform/runtime/datefunctions.h"
#include "platform/runtime/strings.h"
#include "print/countedlist.h"
#include "print/listframe.h"
#include "print/recordwalk.h"

namespace debits {

namespace {

// The values are positional and follow the fields of MandateListKind: form class, table class,
// order, page caption, list caption. Inserting a field there shifts them in each of these records.
const MandateListKind kMembersByName{"PRNSEPALISTE", "MITGLIED", "",
                                     "Mitglieder auf dieser Seite:", "Mitglieder in dieser Liste:"};
const MandateListKind kMembersByBank{"PRNSEPALISTEB", "MITGLIED", "MiBLZ",
                                     "Mitglieder auf dieser Seite:", "Mitglieder in dieser Liste:"};
const MandateListKind kDonorsByName{"PRNSEPALISTES", "SPENDER", "",
                                    "Spender auf dieser Seite:", "Spender in dieser Liste:"};
const MandateListKind kDonorsByNumber{"PRNSEPALISTESB", "SPENDER", "SpPerNum",
                                      "Spender auf dieser Seite:", "Spender in dieser Liste:"};

const QString kArial = QStringLiteral("Arial");
constexpr int kLeft = 100;
constexpr int kRight = 1800;
constexpr int kMandateX = 600;
constexpr int kDateX = 1200;
constexpr int kPitch = 50;

// Trimming and upper-casing come before the comparison, so " bla " counts as a direct-debit payer,
// while an empty code does not.
bool paysByDebit(DBSERVER &record)
{
    return rt::ALLTRIM(rt::UPPER(data::text(record, "KASSIERER"))) == QLatin1String("BLA");
}

} // namespace

// This and its siblings return references to constants that live as long as the program.
// MandateList stores only the reference, so a kind built as a temporary would leave it dangling.
const MandateListKind &memberMandatesByName()
{
    return kMembersByName;
}
const MandateListKind &memberMandatesByBank()
{
    return kMembersByBank;
}
const MandateListKind &donorMandatesByName()
{
    return kDonorsByName;
}
const MandateListKind &donorMandatesByNumber()
{
    return kDonorsByNumber;
}

bool MandateList::DEFINIEREKOPFZEILE()
{
    const QString title = GETGLOBAL(rt::Symbol("LISTENTITEL")).toString();
    if (!STANDARDPAPIER::DEFINIEREKOPFZEILE())
        return false;
    Letterhead letterhead;
    // A letterhead that cannot be read fails the page header, so no heading is drawn without the
    // organisation's name.
    if (!print::readLetterhead(*this, letterhead))
        return false;
    WAEHLE_SCHRIFT(kArial, 45, 48, 1);
    TXT_ABSOLUT(kLeft, 0,
                trimTrailingBlanks(letterhead.LIZ1) + QStringLiteral(", ") + trimTrailingBlanks(letterhead.LIZ2));
    GDI_LINE(kLeft, 60, kRight, 60);
    TXT_ABSOLUT(kLeft, 70, title);
    GDI_LINE(kLeft, 130, kRight, 130);
    WAEHLE_SCHRIFT(kArial, 45, 48, 0);
    TXT_ABSOLUT(kLeft, 150, QStringLiteral("Vorname, Name"));
    TXT_ABSOLUT(kMandateX, 150, QStringLiteral("MandatsID"));
    TXT_ABSOLUT(kDateX, 150, QStringLiteral("Mandat ab"));
    GDI_LINE(kLeft, 210, kRight, 210);
    return true;
}

bool MandateList::DEFINIEREFUSSZEILE()
{
    if (!STANDARDPAPIER::DEFINIEREFUSSZEILE())
        return false;
    WAEHLE_SCHRIFT(kArial, 50, 48, 8);
    GDI_LINE(kLeft, 2550, kRight, 2550);
    TXT_ABSOLUT(kLeft, 2580, print::asOfText());
    TXT_ABSOLUT(1420, 2580, PageText(QStringLiteral("Seite: %s von %g")));
    return true;
}

bool MandateList::DEFINIERESEITEN()
{
    if (!STANDARDPAPIER::DEFINIERESEITEN())
        return false;
    const std::shared_ptr<DBSHELLSERVER> table = data::createTableServer(m_kind.tableClass);
    // The class name is turned into a table object at run time. No object means the name could not
    // be served; the error then names the table, and nothing is walked.
    if (!table) {
        DOC_FEHLER(1, QStringLiteral("Die Tabelle %1 kann nicht gelesen werden.").arg(m_kind.tableClass));
        return false;
    }
    print::CountedListLayout layout;
    layout.firstRow = 230;
    layout.pageLimit = 2360;
    // The last page uses the same caption as the others for its own count; the list caption is for
    // the overall count.
    layout.counts = print::RowCounts{.pageCaption = QString::fromUtf8(m_kind.pageCaption),
                                     .lastPageCaption = QString::fromUtf8(m_kind.pageCaption),
                                     .listCaption = QString::fromUtf8(m_kind.listCaption)};
    layout.setUpPage = [](STANDARDPAPIER &form) {
        form.SEITE_WAEHLE_PAPIERFORMAT(9, 1);
        form.SEITE_SETZE_RAENDER(100, 200, 0, 0);
    };
    print::CountedList rows(*this, layout);
    // The count lines print in the lines' font, also on a list without a line.
    WAEHLE_SCHRIFT(kArial, 40, 48, 0);
    const bool read = print::walkRecords(*this, *table, QString::fromLatin1(m_kind.order), [&](DBSERVER &record) {
        // The filter stands before beginRow, so a skipped record takes no line, starts no page and
        // is not counted.
        if (!paysByDebit(record))
            return;
        const int y = rows.beginRow(kPitch);
        TXT_ABSOLUT(kLeft, y,
                    rt::ALLTRIM(data::text(record, "VORNAME")) + QLatin1Char(' ') +
                        rt::ALLTRIM(data::text(record, "NAME")));
        TXT_ABSOLUT(kMandateX, y, rt::ALLTRIM(data::text(record, "MANDATSID")));
        TXT_ABSOLUT(kDateX, y, rt::DTOC(data::date(record, "MANDATAB")));
    });
    // A failed walk returns before finish(), so the list is not completed with counts from a
    // partial reading.
    if (!read)
        return false;
    rows.finish();
    return true;
}

} // namespace debits
