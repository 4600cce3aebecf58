// The donor tests' fixture: the application fixture with the main window shown (its menu
// opens the donor windows), a donor writer and the status-bar text.
#pragma once

#include "data/donationtables.h"
#include "data/donortables.h"
#include "platform/gui/statusbar.h"
#include "support/apptest.h"
#include "support/browsertesting.h"

namespace donorstest {

using apptest::text;

inline rt::Value amount(const char *a)
{
    return rt::Value(*rt::Decimal::parse(a));
}

class DonorsTest : public apptest::AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        m_shell->SHOW();
        rt::Date::setToday(rt::Date::fromYmd(2026, 8, 14));
    }
    int addDonor(std::initializer_list<apptest::FieldValue> fields) { return addRecord<SPENDER>(fields); }
    QString status() const { return m_shell->STATUSBAR()->CONTROLTEXT(); }
    template <class Server> long long recordCount()
    {
        Server s;
        const long long n = s.LASTREC();
        EXPECT_TRUE(s.CLOSE());
        return n;
    }
};

} // namespace donorstest
