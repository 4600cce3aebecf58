// Helpers of the dues tests: members and ledger rows in the temporary data directory, the
// ledger read back in record order, and an independent reader of the ledger file.
#pragma once

#include "support/apptest.h"

#include "data/duestables.h"

#include <QProcess>
#include <QStringList>

#include <map>
#include <ostream>

// Failure messages show texts as texts.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace duestest {

using apptest::text;

inline rt::Value amount(const char *s)
{
    return rt::Value(*rt::Decimal::parse(s));
}
inline rt::Value date(int y, int m, int d)
{
    return rt::Value(rt::Date::fromYmd(y, m, d));
}

// One ledger row as text per field (numbers with their decimals, dates dd.mm.yyyy, texts
// without trailing blanks).
using Row = std::map<QString, QString>;

inline QString cell(DBSERVER &s, const char *name)
{
    const rt::Value v = s.FIELDGET(rt::Value(rt::Symbol(name)));
    if (v.isNumber())
        return QString::fromStdString(
            v.toNumber().toString(s.FIELDINFO(4, rt::Value(rt::Symbol(name))).toNumber().toLongLong() > 0 ? 2 : 0));
    if (v.isDate())
        return QString::fromStdString(v.toDate().toText());
    return rt::RTRIM(v.toString());
}

// The live rows of a table in record order.
template <class Server> std::vector<Row> rowsOf()
{
    static const char *const kFields[] = {"NAME",      "VORNAME", "LFD_NR_PER", "BEITRAG",   "KONTONR", "KASSIERER",
                                          "BEITOFFEN", "BEITBEZ", "BEZDAT",     "BEITJAHR",  "VEREIN",  "SATZNUM",
                                          "KOMPA",     "KLIENT2", "BEITEURO",   "ZAHLWEISE", "INHABER", "KASSE",
                                          "BLZ",       "STRASSE", "PLZ",        "ORT"};
    Server s;
    std::vector<Row> out;
    EXPECT_TRUE(s.SETORDER(rt::Value(0)));
    bool moved = s.GOTOP();
    while (moved && !s.EOF_()) {
        Row r;
        for (const char *f : kFields)
            if (s.FIELDPOS(rt::Value(rt::Symbol(f))) > 0)
                r[QString::fromLatin1(f)] = cell(s, f);
        out.push_back(r);
        moved = s.SKIP(1);
    }
    EXPECT_TRUE(s.CLOSE());
    return out;
}

// The application fixture with a member of the fields the bookings read.
class DuesTest : public apptest::AppTest
{
protected:
    int member(const char *name, const char *first, const char *club, const char *cashier, const char *fris,
               const char *zahlweise, const char *rate, rt::Value entry, int person, const char *quar = "",
               const char *bezahlt = "")
    {
        return addMember({{"NAME", text(name)},
                          {"VORNAME", text(first)},
                          {"VEREIN", text(club)},
                          {"KASSIERER", text(cashier)},
                          {"BEITFRIS", text(fris)},
                          {"ZAHLWEISE", text(zahlweise)},
                          {"BEITEURO", amount(rate)},
                          {"EINTR", entry},
                          {"LFD_NR_PER", rt::Value(person)},
                          {"BEITQUAR", text(quar)},
                          {"BEZAHLT", text(bezahlt)},
                          {"BLZ", text("37050198")},
                          {"KONTONR", text("12345")},
                          {"KASSE", text("Sparkasse")},
                          {"INHABER", text("J")}});
    }
};

inline bool havePythonDbfread()
{
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QStringLiteral("import dbfread")});
    return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// The ledger file as python3-dbfread reads it: one line per live record, the fields
// joined by "|", numbers as Python prints them, dates ISO, texts without trailing blanks.
inline QStringList readWithDbfread(const QString &file)
{
    const QString script = QStringLiteral(R"PY(
import sys, dbfread
for rec in dbfread.DBF(sys.argv[1], encoding='cp1252', char_decode_errors='strict'):
    out = []
    for k, v in rec.items():
        if isinstance(v, str):
            v = v.rstrip()
        out.append('%s=%s' % (k, '' if v is None else v))
    print('|'.join(out))
)PY");
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, file});
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        ADD_FAILURE() << "python timed out";
        return {};
    }
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace duestest
