// Handler tables: lookup along the class chain and argument conversion of late-bound sends.
#include "platform/gui/window.h"

#include <gtest/gtest.h>

namespace {

// Checks that a send by name reaches the most derived handler and that arguments and results are
// converted on the way. The two window classes form a chain in which each table points to that of
// its base, so a lookup goes from DerivedWin to BaseWin to WINDOW and the nearest entry wins.
// Handlers either append to the inherited log or return a value, which shows the tests which of
// them ran and with what.
class BaseWin : public WINDOW
{
public:
    QString className() const override { return QStringLiteral("BASEWIN"); }
    static const gui::HandlerTable &classHandlers()
    {
        // Kept in a static function so that a derived class can name this table as its parent
        // without having an object.
        static const gui::HandlerTable t(&WINDOW::classHandlers(), {
                                                                       {"PSHSAVE", gui::on(&BaseWin::PSHSAVE)},
                                                                       {"REFRESH", gui::on(&BaseWin::REFRESH)},
                                                                   });
        return t;
    }
    const gui::HandlerTable &handlers() const override { return classHandlers(); }
    void PSHSAVE() { log += "base-save;"; }
    // Null is a normal value here: a send without arguments arrives that way, so the pointer is
    // tested and not followed.
    void REFRESH(WINDOW *saver) { log += saver ? "refresh-by;" : "refresh-none;"; }
    std::string log;
};

class DerivedWin : public BaseWin
{
public:
    QString className() const override { return QStringLiteral("DERIVEDWIN"); }
    const gui::HandlerTable &handlers() const override
    {
        // PSHSAVE is not virtual in BaseWin. The entry here, found before the one in the parent
        // table, is what makes a send through a BaseWin reference run the derived method.
        static const gui::HandlerTable t(&BaseWin::classHandlers(),
                                         {
                                             {"PSHSAVE", gui::on(&DerivedWin::PSHSAVE)},
                                             {"RECEIVEBROADCASTMESSAGE", gui::on(&DerivedWin::RECEIVEBROADCASTMESSAGE)},
                                             {"SUM", gui::on(&DerivedWin::SUM)},
                                             {"EDITCHANGE", gui::on(&DerivedWin::EDITCHANGE)},
                                             {"ALL", gui::on(&DerivedWin::ALL)},
                                             {"COUNT", gui::on(&DerivedWin::COUNT)},
                                         });
        return t;
    }
    void PSHSAVE() { log += "derived-save;"; }
    void RECEIVEBROADCASTMESSAGE(rt::Symbol s) { log += "msg " + s.name() + ";"; }
    rt::Decimal SUM(rt::Decimal a, int b) { return a + rt::Decimal(b); }
    bool EDITCHANGE(CONTROLEVENT &e) { return e.CONTROL() == nullptr; }
    // Takes the argument list as a whole instead of one parameter for each value, so empty values
    // are counted too.
    int ALL(const std::vector<rt::Value> &args) { return int(args.size()); }
    int COUNT() const { return 7; }
};

TEST(HandlerTable, LooksUpAlongTheClassChainWithOverrides)
{
    DerivedWin d;
    BaseWin &b = d;
    EXPECT_TRUE(b.respondsTo("pshsave")) << "names are compared without case";
    EXPECT_TRUE(b.respondsTo("REFRESH")) << "inherited";
    EXPECT_TRUE(b.respondsTo("ENDWINDOW")) << "the library's own";
    EXPECT_FALSE(b.respondsTo("PSHNEU"));
    b.send("PSHSAVE", {});
    // The window travels as an object reference inside the value and has to come out as a WINDOW
    // pointer again for the handler.
    b.send("REFRESH", {rt::Value(d.ref())});
    b.send("REFRESH", {});
    EXPECT_EQ(d.log, "derived-save;refresh-by;refresh-none;");
    EXPECT_TRUE(b.send("PSHNEU", {}).isNil()) << "an unknown name does nothing";

    BaseWin plain;
    EXPECT_FALSE(plain.respondsTo("RECEIVEBROADCASTMESSAGE"));
    plain.send("PSHSAVE", {});
    EXPECT_EQ(plain.log, "base-save;");
}

TEST(HandlerTable, ConvertsArgumentsAndResults)
{
    DerivedWin d;
    // Symbols hold their names in upper case, hence SAVEADRESSEN in the log.
    d.send("RECEIVEBROADCASTMESSAGE", {rt::Value(rt::Symbol("saveAdressen"))});
    EXPECT_EQ(d.log, "msg SAVEADRESSEN;");
    // The second argument is converted to int for the handler and back to a decimal for the sum:
    // 12.29 + 3 gives exactly 15.29, with no tolerance needed.
    const rt::Value sum = d.send("SUM", {rt::Value(*rt::Decimal::parse("12.29")), rt::Value(3)});
    EXPECT_EQ(sum.toNumber(), *rt::Decimal::parse("15.29"));
    // A missing event argument arrives as a default event, never as a null reference.
    EXPECT_TRUE(d.send("EDITCHANGE", {}).toLogic());
    EXPECT_EQ(d.send("COUNT", {}).toNumber(), rt::Decimal(7)) << "const accesses too";
    EXPECT_EQ(d.send("ALL", {rt::Value(1), rt::Value("a"), rt::Value()}).toNumber(), rt::Decimal(3));
}

} // namespace
