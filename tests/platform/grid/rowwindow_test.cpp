// The rows a grid reads from a real table when a step of the server fails: the rows end
// there, no record is shown twice, and the current row is the server's record.
#include "platform/grid/rowwindow.h"

#include "support/gridtesthelpers.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using gridtest::Row;

// A table server whose steps fail when they start on one of the given records, as a read
// error of the neighbouring record would.
class StepFails final : public DBSERVER
{
public:
    StepFails(const QString &file, std::set<long long> forwardFrom, std::set<long long> backFrom)
        : DBSERVER(file), m_forwardFrom(std::move(forwardFrom)), m_backFrom(std::move(backFrom))
    {
    }
    bool SKIP(long long n = 1) override
    {
        const std::set<long long> &failing = n > 0 ? m_forwardFrom : m_backFrom;
        if (n != 0 && failing.count(RECNO()) != 0) {
            setStatus(dbf::Status(dbf::Code::Io, "Zahl.dbf", "read refused"));
            return false;
        }
        return DBSERVER::SKIP(n);
    }

private:
    std::set<long long> m_forwardFrom;
    std::set<long long> m_backFrom;
};

struct FailedStepCase
{
    const char *name;
    long long start;                 // the server's record before the read
    int preferredRow;                // where the caller wants it
    std::set<long long> forwardFrom; // steps from these records fail
    std::set<long long> backFrom;
    std::vector<long long> rows; // the records shown
    int currentRow;
};

TEST(RowWindowTest, AFailedStepEndsTheRowsInsteadOfRepeatingARecord)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    std::vector<Row> numbers;
    for (int i = 1; i <= 10; ++i)
        numbers.push_back({rt::Decimal(i)});
    const std::string path = gridtest::makeTable(dir.path(), "Zahl.dbf", {{"N", 'N', 4, 0}}, numbers);

    const std::vector<FailedStepCase> cases = {
        {"forward", 1, 0, {3}, {}, {1, 2, 3}, 0},
        {"back", 5, 2, {}, {5}, {5, 6, 7, 8, 9}, 0},
        {"back after one step", 5, 2, {}, {4}, {4, 5, 6, 7, 8}, 1},
    };
    for (const FailedStepCase &c : cases) {
        StepFails server(QString::fromStdString(path), c.forwardFrom, c.backFrom);
        ASSERT_TRUE(server.USED()) << server.STATUS().toString();
        ASSERT_TRUE(server.GOTO(c.start));
        grid::RowWindow window;
        window.setFields({1});
        window.setCapacity(5);
        window.read(server, c.preferredRow);
        std::vector<long long> shown;
        for (int r = 0; r < window.rowCount(); ++r)
            shown.push_back(window.recno(r));
        EXPECT_EQ(shown, c.rows) << c.name;
        EXPECT_EQ(window.currentRow(), c.currentRow) << c.name;
        EXPECT_EQ(server.RECNO(), c.start) << c.name << ": the server is put back";
    }
}

} // namespace
