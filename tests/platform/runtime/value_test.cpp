// The dynamic value: typed reads with empty values for other types, VALTYPE, == .
#include "platform/runtime/value.h"

#include "qstring_print.h"

#include <gtest/gtest.h>

using rt::Value;

namespace {

// Exercises the dynamic value through its type letters, typed reads, equality and code blocks. A
// read of a type the value does not hold gives that type's empty value and converts nothing, so
// only valType tells an empty value from one of another type. Copies of a value share one array,
// and both equality and changes follow from that.
TEST(ValueTest, TypesAndValTypeLetters)
{
    const struct
    {
        Value v;
        char letter;
    } cases[] = {
        {Value(), 'U'},
        {Value(true), 'L'},
        {Value(12), 'N'},
        {Value(rt::Decimal::fromMantissa(1229, 2)), 'N'},
        {Value("Müller"), 'C'},
        {Value(rt::Date::fromYmd(2026, 1, 1)), 'D'},
        {Value(rt::Symbol("DBF")), 'S'},
        {Value::array({1, 2}), 'A'},
        {Value(rt::CodeBlock([](const std::vector<Value> &) { return Value(1); })), 'B'},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.v.valType(), c.letter);
}

TEST(ValueTest, ReadsOfAnotherTypeGiveEmptyValues)
{
    const Value s("12");
    EXPECT_FALSE(s.toLogic());
    // The text "12" is not parsed: a number has to be stored as a number.
    EXPECT_TRUE(s.toNumber().isZero());
    EXPECT_TRUE(s.toDate().isEmpty());
    EXPECT_TRUE(s.toSymbol().isEmpty());
    EXPECT_FALSE(s.toArray());
    EXPECT_FALSE(s.toObject());
    EXPECT_TRUE(Value(5).toString().isEmpty());
    // Evaluating a value that holds no block gives nil instead of failing.
    EXPECT_TRUE(s.eval().isNil());
    EXPECT_EQ(Value("Müller").toString(), QStringLiteral("Müller"));
}

TEST(ValueTest, EqualityAsTheRunTimeSeesIt)
{
    EXPECT_EQ(Value(), Value());
    EXPECT_EQ(Value(rt::Decimal::parse("12.50").value()), Value(rt::Decimal::parse("12.5").value()));
    EXPECT_FALSE(Value("12") == Value(12));
    EXPECT_FALSE(Value("ab") == Value("ab "));
    EXPECT_EQ(Value(rt::Symbol("abc")), Value(rt::Symbol("ABC")));
    const Value a = Value::array({1});
    const Value b = a; // shares the array
    EXPECT_EQ(a, b);
    // Arrays are equal by identity, so a second array with the same element differs.
    EXPECT_FALSE(a == Value::array({1}));
    // toArray hands out the shared array even from a const value, so this push through b shows in
    // a.
    b.toArray()->push_back(2);
    EXPECT_EQ(a.toArray()->size(), 2u);
}

TEST(ValueTest, CodeBlocksEvaluateWithArguments)
{
    // at() checks its index: a call with fewer than two arguments throws std::out_of_range instead
    // of reading past the end.
    const Value block(rt::CodeBlock(
        [](const std::vector<Value> &args) { return Value(args.at(0).toNumber() + args.at(1).toNumber()); }));
    EXPECT_EQ(block.eval({Value(2), Value(3)}), Value(5));
}

} // namespace
