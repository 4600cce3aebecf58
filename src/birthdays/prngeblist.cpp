/*
 * Prints the birthday and jubilee lists, with one class for the whole family and a
 * BirthdayListVariant for the differences. The window hands the title over as LISTENTITEL before
 * the job starts, and the page header picks it up. The body draws one block per row of GEBLIST
 * through a CountedList, which gives the row positions and changes pages. Header, body and footer
 * share fixed coordinates, so moving one means checking the others.
 */
#include "birthdays/prngeblist.h"

#include "data/geblist.h"
#include "data/records.h"
#include "framework/listdialog.h"
#include "platform/runtime/numbers.h"
#include "platform/runtime/strings.h"
#include "print/countedlist.h"
#include "print/listframe.h"
#include "print/recordwalk.h"

namespace birthdays {

// clang-format off
const BirthdayListVariant kPrnGebList  {"PRNGEBLIST",  "GebList1", true,  80, false, "Geburtsdatum",   "Alter"};
const BirthdayListVariant kPrnGebList2 {"PRNGEBLIST2", "GebList3", true,  0,  true,  "Geburtsdatum",   "Alter"};
const BirthdayListVariant kPrnGebList3 {"PRNGEBLIST3", "",         true,  0,  true,  "Geburtsdatum",   "Alter"};
const BirthdayListVariant kPrnGebList4 {"PRNGEBLIST4", "GebList2", false, 0,  true,  "Eintrittsdatum", "Jahre"};
// clang-format on

namespace {

const QString kArial = QStringLiteral("Arial");
constexpr int kWidth = 1700;
constexpr int kLeft = 1; // alignment codes of TXT_GERICHTET
constexpr int kRight = 2;
// Three lines at 50 units each, and the rest as a gap to the next block.
constexpr int kBlockHeight = 200;

} // namespace

// For example 25 gives " 25  Jahre", so one-, two- and three-digit numbers take the same number of
// characters.
QString yearsText(long long years)
{
    return rt::STR(rt::Decimal(years), 3, 0) + QStringLiteral("  Jahre");
}

bool BirthdayList::DEFINIEREKOPFZEILE()
{
    const QString title = framework::handedOver("LISTENTITEL").toString();
    STANDARDPAPIER::DEFINIEREKOPFZEILE();
    Letterhead letterhead;
    if (!print::readLetterhead(*this, letterhead))
        return false;
    QString line = letterheadLine(letterhead);
    // LIZ1 goes in before the cut below, so the limit counts it too: PRNGEBLIST keeps 80
    // characters of the whole line, association included.
    if (m_variant.withAssociation)
        line = trimTrailingBlanks(letterhead.LIZ1) + QLatin1Char(' ') + line;
    if (m_variant.letterheadLimit > 0)
        line = line.left(m_variant.letterheadLimit);
    WAEHLE_SCHRIFT(kArial, 45, 48, 0);
    TXT_ABSOLUT(0, 0, line);
    GDI_LINE(0, 60, kWidth, 60);
    WAEHLE_SCHRIFT(kArial, 50, 48, 1);
    // Title and date share the row at 70, one from the left and one from the right, so a long
    // title leaves less room in the variants with the date in the header.
    TXT_GERICHTET(70, kLeft, title);
    if (m_variant.dateInHeader)
        TXT_GERICHTET(70, kRight, print::asOfText());
    GDI_LINE(0, 140, kWidth, 140);
    WAEHLE_SCHRIFT(kArial, 35, 48, 0);
    // The heads stand at 0 and 1350, the same columns the blocks use for name and date, and for
    // address and years.
    TXT_ABSOLUT(0, 150, QStringLiteral("Vorname Name"));
    TXT_ABSOLUT(1350, 150, QString::fromUtf8(m_variant.dateHead));
    TXT_ABSOLUT(0, 200, QStringLiteral("Straße, Ort"));
    TXT_ABSOLUT(1350, 200, QString::fromUtf8(m_variant.yearsHead));
    GDI_LINE(0, 240, kWidth, 240);
    return true;
}

bool BirthdayList::DEFINIEREFUSSZEILE()
{
    STANDARDPAPIER::DEFINIEREFUSSZEILE();
    WAEHLE_SCHRIFT(kArial, 50, 48, 8);
    GDI_LINE(0, 2450, kWidth, 2450);
    TXT_GERICHTET(2550, kRight, PageText(QStringLiteral("Seite: %s von %g")));
    // The counterpart of the test in the header: the date is printed in one of the two places,
    // never in both.
    if (!m_variant.dateInHeader)
        TXT_GERICHTET(2550, kLeft, print::asOfText());
    return true;
}

bool BirthdayList::DEFINIERESEITEN()
{
    STANDARDPAPIER::DEFINIERESEITEN();
    print::CountedListLayout layout;
    layout.firstRow = 280;
    // The limit stays above the footer line at 2450.
    layout.pageLimit = 2400; // eleven blocks a page; the last one's third line at 2380
    print::CountedList blocks(*this, layout);
    // Both walks below share this block and its CountedList, so the second one goes on directly
    // under the last row of the first. The first block of a page has its lines at 280, 330 and
    // 380, the second begins at 480.
    const auto block = [&](DBSERVER &row) {
        const int y = blocks.beginRow(kBlockHeight);
        WAEHLE_SCHRIFT(kArial, 35, 48, 0);
        TXT_ABSOLUT(0, y, rt::RTRIM(data::text(row, "VORNAME")) + QLatin1Char(' ') + data::text(row, "NAME"));
        TXT_ABSOLUT(1350, y, QString::fromStdString(data::date(row, "DAT").toText()));
        TXT_ABSOLUT(0, y + 50, data::text(row, "STRASSE"));
        TXT_ABSOLUT(1100, y + 50, data::text(row, "TELEFON"));
        TXT_ABSOLUT(0, y + 100, data::text(row, "PLZ") + QLatin1Char(' ') + data::text(row, "ORT"));
        TXT_ABSOLUT(1350, y + 100, yearsText(data::number(row, "ALTER1").toLongLong()));
    };
    const QString order = QString::fromLatin1(m_variant.order);
    GEBLIST work;
    // With January as first month no row would be left for a second walk, so one is enough.
    if (m_firstMonth <= 1)
        return print::walkRecords(*this, work, order, block);
    // Over the year's end: the months from the first one, then those of the following year.
    const auto fromFirst = [&](DBSERVER &row) {
        if (data::date(row, "DAT").month() >= m_firstMonth)
            block(row);
    };
    const auto beforeFirst = [&](DBSERVER &row) {
        if (data::date(row, "DAT").month() < m_firstMonth)
            block(row);
    };
    if (!print::walkRecords(*this, work, order, fromFirst))
        return false;
    // The second walk works on a table object of its own instead of the one already walked.
    GEBLIST following;
    return print::walkRecords(*this, following, order, beforeFirst);
}

} // namespace birthdays
