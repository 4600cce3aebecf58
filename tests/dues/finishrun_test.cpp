// Quarter bookings that were cut off and are finished: a real kill part way through both
// bookings, the note told at the next start of the window, "Nur fehlende buchen" booking
// every member exactly once; a row whose mark is missing completed, not booked twice; and
// the window saying what a run wrote, or why it wrote nothing.
#include "dues/quartbuch.h"

#include "core/messagetext.h"
#include "data/referencetables.h"
#include "dues/duestest.h"
#include "framework/runstep.h"
#include "support/killedrun.h"

#include <map>

using duestest::amount;
using duestest::date;
using duestest::text;
using testsupport::findControl;
using testsupport::pressButton;
using testsupport::ScriptedReplies;

namespace {

constexpr int kMembers = 1500;

// Counts as the messages give them: "1.250 Beiträge".
QString dues(long long n)
{
    return core::countOf(n, QStringLiteral("Beitrag"), QStringLiteral("Beiträge"));
}
QString members(long long n)
{
    return core::countOf(n, QStringLiteral("Mitglied"), QStringLiteral("Mitglieder"));
}

class FinishRunTest : public duestest::DuesTest
{
protected:
    void SetUp() override
    {
        DuesTest::SetUp();
        rt::Date::setToday(rt::Date::fromYmd(2016, 5, 20));
        addRecord<VEREINE>({{"NAME", text("Nord")}});
        addRecord<VEREINE>({{"NAME", text("Berlin")}});
        addRecord<KASSIERER>({{"KASSIERER", text("K1")}});
        addRecord<KASSIERER>({{"KASSIERER", text("K2")}});
    }
    // Members 1..n of "Nord" and K1 with monthly dues of 2.00, in a name order of their own.
    void addMembers(int n, const char *paid)
    {
        MITGLIED s;
        for (int person = 1; person <= n; ++person) {
            ASSERT_TRUE(s.APPEND());
            const std::pair<const char *, rt::Value> fields[] = {
                {"NAME", rt::Value(QStringLiteral("Name%1").arg(person * 7919 % 10007, 5, 10, QLatin1Char('0')))},
                {"VORNAME", text("Eva")},
                {"VEREIN", text("Nord")},
                {"KASSIERER", text("K1")},
                {"BEITFRIS", text("M")},
                {"ZAHLWEISE", text("4")},
                {"BEITEURO", amount("2.00")},
                {"EINTR", date(2010, 1, 1)},
                {"LFD_NR_PER", rt::Value(person)},
                {"BEZAHLT", text(paid)},
            };
            for (const auto &[field, value] : fields)
                ASSERT_FALSE(s.FIELDPUT(rt::Value(rt::Symbol(field)), value).isNil()) << field;
            ASSERT_TRUE(s.COMMIT());
        }
        ASSERT_TRUE(s.CLOSE());
    }
    // Rows of the quarter per person number.
    static std::map<int, int> rowsPerPerson()
    {
        std::map<int, int> rows;
        for (const duestest::Row &r : duestest::rowsOf<BEITRAG>())
            if (r.at("KLIENT2") == QStringLiteral("Beitrag 2.2016"))
                ++rows[r.at("LFD_NR_PER").toInt()];
        return rows;
    }
    static int marked()
    {
        MITGLIED s;
        int n = 0;
        for (bool more = s.GOTOP(); more && !s.EOF_(); more = s.SKIP(1))
            n += rt::RTRIM(s.FIELDGET(rt::Value(rt::Symbol("BEZAHLT"))).toString()) == QStringLiteral("CASH");
        EXPECT_TRUE(s.CLOSE());
        return n;
    }
    static void choose(WINDOW &w, const char *combo, const char *entry)
    {
        auto *c = findControl<COMBOBOX>(w, QString::fromLatin1(combo));
        for (int i = 1; i <= c->ITEMCOUNT(); ++i)
            if (c->GETITEM(i) == QString::fromUtf8(entry))
                c->CURRENTITEMNO(i);
    }
    static void book(WINDOW &w, const char *club, const char *cashier)
    {
        apptest::setText(w, "BUCHQUARTAL", QStringLiteral("2.2016"));
        choose(w, "MVEREIN", club);
        choose(w, "SKASSIERER", cashier);
        pressButton(w, QStringLiteral("PSHRECHNEN"));
    }
    void expectEveryMemberBookedOnce(int members)
    {
        const std::map<int, int> rows = rowsPerPerson();
        EXPECT_EQ(int(rows.size()), members);
        for (const auto &[person, n] : rows)
            EXPECT_EQ(n, 1) << "member " << person;
        EXPECT_EQ(marked(), members);
    }
    void finishKilledQuarterBooking(long long killAt);
    const QString kNote = QStringLiteral("2.2016 (Verein Nord, Kassierer K1)");
};

// Killed after two batches of members (at the 1100th member), or when the second batch's
// rows were on disk without their marks: the next start tells of it, and "Nur fehlende
// buchen" books the rest and completes the marks; the note is gone afterwards.
void FinishRunTest::finishKilledQuarterBooking(long long killAt)
{
    ASSERT_NO_FATAL_FAILURE(addMembers(kMembers, ""));
    ASSERT_TRUE(testsupport::runCutOff(
        QStringLiteral(QUENDEL_KILLRUN), m_dir.path(), killAt,
        {QStringLiteral("quarter"), QStringLiteral("2.2016"), QStringLiteral("Nord"), QStringLiteral("K1"), kNote}));
    const int before = int(rowsPerPerson().size());
    EXPECT_GT(before, 0);
    EXPECT_LT(before, kMembers);
    EXPECT_EQ(marked() < before, killAt < 0);

    QUARTBUCH *w = nullptr;
    {
        ScriptedReplies replies;
        replies.box(framework::unfinishedRunText(kNote), BOXREPLYOK);
        w = open<QUARTBUCH>("PSHQUARTBUCH");
    }
    ASSERT_NE(w, nullptr);
    {
        ScriptedReplies replies;
        replies.box(QStringLiteral("Für 2.2016 sind schon %1 gebucht, weitere buchen?").arg(dues(before)),
                    framework::kReplyOnlyMissing);
        replies.box(QStringLiteral("Für 2.2016 wurden %1 gebucht. %2 waren schon gebucht.")
                        .arg(dues(kMembers - before), members(before)),
                    BOXREPLYOK);
        book(*w, "Nord", "K1");
    }
    expectEveryMemberBookedOnce(kMembers);
    EXPECT_TRUE(
        framework::unfinishedRuns(dataPath(QStringLiteral("Beitrag.dbf")), QStringLiteral("Quartbuch")).isEmpty());
    pressButton(*w, QStringLiteral("PSHCANCEL"));
    // Opened again, it tells nothing (the strict guard fails any box).
    w = open<QUARTBUCH>("PSHQUARTBUCH");
    ASSERT_NE(w, nullptr);
    pressButton(*w, QStringLiteral("PSHCANCEL"));
}

TEST_F(FinishRunTest, AKilledQuarterBookingIsToldAndFinishedWithOnlyTheMissing)
{
    finishKilledQuarterBooking(1100);
}

TEST_F(FinishRunTest, AQuarterBookingKilledBetweenRowsAndMarksIsCompleted)
{
    finishKilledQuarterBooking(-2);
}

// Killed between batches, the new-member booking left every booked member marked: the next
// run finds no "SOLL" member with a row, asks nothing and books the rest once.
TEST_F(FinishRunTest, AKilledNewMemberBookingIsFinishedWithoutASecondRow)
{
    ASSERT_NO_FATAL_FAILURE(addMembers(kMembers, "SOLL"));
    ASSERT_TRUE(testsupport::runCutOff(
        QStringLiteral(QUENDEL_KILLRUN), m_dir.path(), 1100,
        {QStringLiteral("newmembers"), QStringLiteral("2.2016"), QStringLiteral("Nord"), QStringLiteral("K1"), kNote}));
    const int before = int(rowsPerPerson().size());
    EXPECT_GT(before, 0);
    EXPECT_LT(before, kMembers);

    QUARTNEUMITGLIED *w = nullptr;
    {
        ScriptedReplies replies;
        replies.box(framework::unfinishedRunText(kNote), BOXREPLYOK);
        w = open<QUARTNEUMITGLIED>("PSHQUARTNEUMITGLIED");
    }
    ASSERT_NE(w, nullptr);
    {
        ScriptedReplies replies;
        replies.box(QStringLiteral("Für 2.2016 wurden %1 gebucht.").arg(dues(kMembers - before)), BOXREPLYOK);
        book(*w, "Nord", "K1");
    }
    EXPECT_TRUE(w->isClosed());
    expectEveryMemberBookedOnce(kMembers);
}

// Killed when its second batch of rows was on disk and their marks not yet written (the
// members still "SOLL"): the next run asks, and "Nur fehlende buchen" writes their marks
// without a second row and books the rest.
TEST_F(FinishRunTest, ANewMemberBookingKilledBetweenRowsAndMarksIsCompleted)
{
    ASSERT_NO_FATAL_FAILURE(addMembers(kMembers, "SOLL"));
    ASSERT_TRUE(testsupport::runCutOff(
        QStringLiteral(QUENDEL_KILLRUN), m_dir.path(), -2,
        {QStringLiteral("newmembers"), QStringLiteral("2.2016"), QStringLiteral("Nord"), QStringLiteral("K1"), kNote}));
    const int rows = int(rowsPerPerson().size());
    const int unmarked = rows - marked();
    EXPECT_GT(unmarked, 0);
    EXPECT_LT(rows, kMembers);

    QUARTNEUMITGLIED *w = nullptr;
    {
        ScriptedReplies replies;
        replies.box(framework::unfinishedRunText(kNote), BOXREPLYOK);
        w = open<QUARTNEUMITGLIED>("PSHQUARTNEUMITGLIED");
    }
    ASSERT_NE(w, nullptr);
    {
        ScriptedReplies replies;
        replies.box(QStringLiteral("Für 2.2016 sind schon %1 gebucht, weitere buchen?").arg(dues(unmarked)),
                    framework::kReplyOnlyMissing);
        replies.box(QStringLiteral("Für 2.2016 wurden %1 gebucht. %2 waren schon gebucht.")
                        .arg(dues(kMembers - rows), members(unmarked)),
                    BOXREPLYOK);
        book(*w, "Nord", "K1");
    }
    EXPECT_TRUE(w->isClosed());
    expectEveryMemberBookedOnce(kMembers);
}

// A kill between a member's row and its mark: the new-member booking asks, and "Nur fehlende
// buchen" writes the mark without a second row; "Ja" still books everyone again.
TEST_F(FinishRunTest, ARowWithoutItsMarkIsCompletedNotBookedAgain)
{
    const int b = member("Bauer", "Berta", "Nord", "K1", "M", "4", "4.00", date(2016, 5, 10), 2, "", "SOLL");
    member("Claus", "Carl", "Nord", "K1", "M", "4", "4.00", date(2016, 5, 10), 3, "", "SOLL");
    addRecord<BEITRAG>({{"NAME", text("Bauer")},
                        {"VORNAME", text("Berta")},
                        {"LFD_NR_PER", rt::Value(2)},
                        {"KASSIERER", text("K1")},
                        {"BEITBEZ", amount("8.00")},
                        {"KLIENT2", text("Beitrag 2.2016")}});
    auto *w = open<QUARTNEUMITGLIED>("PSHQUARTNEUMITGLIED");
    ASSERT_NE(w, nullptr);
    {
        ScriptedReplies replies;
        replies.box(QStringLiteral("Für 2.2016 ist schon 1 Beitrag gebucht, weitere buchen?"),
                    framework::kReplyOnlyMissing);
        replies.box(QStringLiteral("Für 2.2016 wurde 1 Beitrag gebucht. 1 Mitglied war schon gebucht."), BOXREPLYOK);
        book(*w, "Nord", "K1");
    }
    const std::map<int, int> rows = rowsPerPerson();
    EXPECT_EQ(rows, (std::map<int, int>{{2, 1}, {3, 1}}));
    EXPECT_EQ(rt::RTRIM(stored(b, "BEZAHLT").toString()), QStringLiteral("CASH"));
    EXPECT_EQ(marked(), 2);
}

// Every run that ran through says what it wrote; where nothing, why.
TEST_F(FinishRunTest, ARunThatBooksNothingSaysWhy)
{
    member("Adler", "Axel", "Nord", "K1", "M", "4", "5.00", date(2010, 1, 1), 1);
    const struct
    {
        const char *club;
        const char *cashier;
        int reply; // to the rerun question; 0: none asked
        const char *told;
    } cases[] = {
        {"Berlin", "K1", 0, "Es wurde nichts gebucht: kein Mitglied gehört zum Verein „Berlin“."},
        {"Nord", "K2", 0,
         "Es wurde nichts gebucht: kein Mitglied des Vereins „Nord“ mit dem Kassierer K2 hat für 2.2016 einen Beitrag "
         "zu zahlen."},
        {"Nord", "K1", 0, "Für 2.2016 wurde 1 Beitrag gebucht."},
        {"Nord", "K1", framework::kReplyOnlyMissing,
         "Es wurde nichts gebucht: das eine Mitglied mit einem Beitrag für 2.2016 ist schon gebucht."},
    };
    for (const auto &c : cases) {
        auto *w = open<QUARTBUCH>("PSHQUARTBUCH");
        ASSERT_NE(w, nullptr);
        ScriptedReplies replies;
        if (c.reply)
            replies.boxContaining(QStringLiteral("ist schon 1 Beitrag gebucht"), c.reply);
        replies.box(QString::fromUtf8(c.told), BOXREPLYOK);
        book(*w, c.club, c.cashier);
        replies.verify();
        pressButton(*w, QStringLiteral("PSHCANCEL"));
    }
    EXPECT_EQ(rowsPerPerson(), (std::map<int, int>{{1, 1}}));
}

} // namespace
