// Helpers of the receipt and payment-list tests: donors, donations and clubs written into
// the real tables of the application fixture's temporary data directory, and the receipt
// table read back with python3-dbfread, an outside reader of the DBF format.
#pragma once

#include "data/donationtables.h"
#include "data/donortables.h"
#include "data/referencetables.h"
#include "data/wir.h"
#include "platform/printing/recorder.h"
#include "support/apptest.h"
#include "support/printtesting.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

namespace receipttest {

using apptest::text;

// Tests fill this by position, so the member order matters. {2, "20.00", "", "1.2025"} leaves
// monat blank and puts the period into viertel. The four period texts are independent, and a
// donation may carry more than one of them.
struct Donation
{
    long long person;
    const char *amount;
    const char *monat = "";
    const char *viertel = "";
    const char *halb = "";
    const char *jahr = "";
    // The day is not derived from the period texts. A donation entered as {1, "10.00", "03.2026"}
    // still carries 15 March 2025, so a test about the day itself must set it.
    rt::Date day = rt::Date::fromYmd(2025, 3, 15);
    const char *club = "";
};

// A subclass with its own SetUp calls this one first and may then move the day or add records.
class ReceiptTest : public apptest::AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        // The fixed day keeps proposed values stable: on 20 January 2026 the receipt window offers
        // 2025 as the year and 20250001 as the number.
        rt::Date::setToday(rt::Date::fromYmd(2026, 1, 20));
    }

    // By default the donor has no club and pays 15.00 with ZAHLWEISE Q. The contribution is
    // written with a decimal point and must be parseable, because the parse result is dereferenced
    // directly.
    int addDonor(long long person, const char *name, const char *firstName, const char *club = "",
                 const char *zahlweise = "Q", const char *beitrag = "15.00")
    {
        // Address, telephone and member number are the same for each donor. Tests compare some of
        // them literally, such as 02603 1234 in the work table of the unpaid donors.
        return addRecord<SPENDER>({{"LFD_NR_PER", rt::Value(person)},
                                   {"NAME", text(name)},
                                   {"VORNAME", text(firstName)},
                                   {"STRASSE", text("Lindenweg 4")},
                                   {"PLZ", text("56130")},
                                   {"ORT", text("Bad Ems")},
                                   {"TELEFON", text("02603 1234")},
                                   {"SEX", text("W")},
                                   {"ANREDE", text("Frau")},
                                   {"VEREIN", text(club)},
                                   {"KASSIERER", text("BLA")},
                                   {"MITNUMMER", text("0042")},
                                   {"ZAHLWEISE", text(zahlweise)},
                                   {"BEITRAG", rt::Value(*rt::Decimal::parse(beitrag))}});
    }
    // The donor number is not checked against SPENDER, so a donation can be stored for a number
    // that has no donor record.
    int addDonation(const Donation &d)
    {
        return addRecord<SPENDEN>({{"SPENDTAG", rt::Value(d.day)},
                                   {"LFD_NR_PER", rt::Value(d.person)},
                                   {"BETRAG", rt::Value(*rt::Decimal::parse(d.amount))},
                                   {"MONAT", text(d.monat)},
                                   {"VIERTEL", text(d.viertel)},
                                   {"HALB", text(d.halb)},
                                   {"JAHR", text(d.jahr)},
                                   {"VEREIN", text(d.club)}});
    }
    void addClub(const char *name) { addRecord<VEREINE>({{"NAME", text(name)}}); }
    void addIssuer()
    {
        // LIZ2, LIZ3 and LIZ4 appear joined by commas in the head of the printed donor list. The
        // layout tests measure from that line, so changing these texts means changing the text
        // they look for.
        addRecord<WIR>({{"LIZ1", text("Förderkreis Lahn & Rhein e.V.")},
                        {"LIZ2", text("Kreisverband Nord")},
                        {"LIZ3", text("Hauptstr. 1")},
                        {"LIZ4", text("56130 Bad Ems")},
                        {"LIZ13", text("Koblenz")},
                        {"LIZ14", text("22/650/1234")},
                        {"LIZ15", text("Frau Berg")},
                        {"LIZ16", text("12")},
                        {"LIZ17", text("02603 9999")},
                        {"LIZ18", text("02603 9998")},
                        {"LIZ19", text("01.02.2024")}});
    }

    // Writes the receipt straight into the table, without the window and its numbering. The donor
    // number is 7 whatever the name, and the caller must keep year and number in step, as in 2025
    // with 20250007.
    int addReceipt(const char *name, const char *year, const char *amount, const char *club = "Nord",
                   const char *number = "20250001")
    {
        return addRecord<SPENDENQUITTUNG>({{"LFD_NR_PER", rt::Value(7)},
                                           {"NAME", text(name)},
                                           {"VORNAME", text("Anna")},
                                           {"STRASSE", text("Lindenweg 4")},
                                           {"PLZ", text("56130")},
                                           {"ORT", text("Bad Ems")},
                                           {"VEREIN", text(club)},
                                           {"SPEJAHR", text(year)},
                                           {"SPENUM", text(number)},
                                           {"MITNUMMER", text("0042")},
                                           {"ZUDATUM", rt::Value(rt::Date::fromYmd(2025, 12, 31))},
                                           {"SPEDATUM", rt::Value(rt::Date::fromYmd(2026, 1, 20))},
                                           {"UNTERSCHR", text("Falkenrot, Vorstand")},
                                           {"SPEBETRAG", rt::Value(*rt::Decimal::parse(amount))}});
    }
    // The live records of Spendqui.dbf as python3-dbfread reads them, in file order.
    QJsonArray receiptsByDbfread()
    {
        QProcess p;
        // Values are turned into strings, so an amount of 40 is compared as "40.0", while an empty
        // value stays JSON null. Strict decoding makes a byte that is not valid cp1252 end the
        // script with an error instead of being replaced.
        const QString script =
            QStringLiteral("import sys, json, dbfread\n"
                           "t = dbfread.DBF(sys.argv[1], encoding='cp1252', char_decode_errors='strict')\n"
                           "rows = []\n"
                           "for r in t:\n"
                           "    rows.append({k.upper(): (str(v) if v is not None else None) for k, v in r.items()})\n"
                           "print(json.dumps(rows))\n");
        // The arguments go to the process as a list without a shell, so the path needs no quoting.
        // After -c it arrives as sys.argv[1].
        p.start(QStringLiteral("/usr/bin/python3"),
                {QStringLiteral("-c"), script, dataPath(QStringLiteral("Spendqui.dbf"))});
        // The wait also returns false when python3 could not be started, not just after 30
        // seconds.
        if (!p.waitForFinished(30000) || p.exitCode() != 0) {
            // ADD_FAILURE marks the test as failed but lets it run on, so the caller goes on with
            // an empty array.
            ADD_FAILURE() << "dbfread failed: " << p.readAllStandardError().toStdString();
            return {};
        }
        // json.dumps escapes characters outside ASCII by default, so umlauts survive whatever
        // output encoding Python picks.
        return QJsonDocument::fromJson(p.readAllStandardOutput()).array();
    }
};

inline QString pdfOf(const QString &path)
{
    return printtest::pdfText(path);
}

} // namespace receipttest
