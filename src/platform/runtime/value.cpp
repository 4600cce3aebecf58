// The dynamic value: typed reads, VALTYPE and the run-time's == .
#include "platform/runtime/value.h"

namespace rt {

// The base class knows no method names. A subclass that answers names in send must override this
// too, or callers that ask first will find nothing.
bool Object::respondsTo(Symbol) const
{
    return false;
}

Value Object::send(Symbol, const std::vector<Value> &)
{
    return Value();
}

bool Value::toLogic() const
{
    // get_if gives null for another type, so nothing is converted and nothing throws. The other
    // typed reads work the same way: the text "12" read with toNumber gives 0.
    const bool *b = std::get_if<bool>(&m_v);
    return b ? *b : false;
}

Decimal Value::toNumber() const
{
    const Decimal *d = std::get_if<Decimal>(&m_v);
    return d ? *d : Decimal();
}

QString Value::toString() const
{
    const QString *s = std::get_if<QString>(&m_v);
    return s ? *s : QString();
}

Date Value::toDate() const
{
    const Date *d = std::get_if<Date>(&m_v);
    return d ? *d : Date();
}

Symbol Value::toSymbol() const
{
    const Symbol *s = std::get_if<Symbol>(&m_v);
    return s ? *s : Symbol();
}

ArrayRef Value::toArray() const
{
    const ArrayRef *a = std::get_if<ArrayRef>(&m_v);
    return a ? *a : ArrayRef();
}

ObjectRef Value::toObject() const
{
    const ObjectRef *o = std::get_if<ObjectRef>(&m_v);
    return o ? *o : ObjectRef();
}

Value Value::eval(const std::vector<Value> &args) const
{
    const CodeBlock *b = std::get_if<CodeBlock>(&m_v);
    // The second test catches a block value that holds an empty std::function; calling that would
    // throw std::bad_function_call.
    if (!b || !*b)
        return Value();
    return (*b)(args);
}

char Value::valType() const
{
    // The letters stand in the order of the variant's alternatives, which is also the order of
    // Type. A Decimal has index 2 and gives N; a new alternative needs its place in all three.
    static constexpr char kLetters[] = {'U', 'L', 'N', 'C', 'D', 'S', 'A', 'O', 'B'};
    return kLetters[m_v.index()];
}

bool operator==(const Value &a, const Value &b)
{
    // After this check both sides hold the same alternative, so the std::get calls below cannot
    // throw.
    if (a.m_v.index() != b.m_v.index())
        return false;
    switch (a.type()) {
    case Type::Nil:
        return true;
    case Type::Logic:
        return std::get<bool>(a.m_v) == std::get<bool>(b.m_v);
    case Type::Number:
        return std::get<Decimal>(a.m_v) == std::get<Decimal>(b.m_v);
    case Type::String:
        return std::get<QString>(a.m_v) == std::get<QString>(b.m_v);
    case Type::Date:
        return std::get<Date>(a.m_v) == std::get<Date>(b.m_v);
    case Type::Symbol:
        return std::get<Symbol>(a.m_v) == std::get<Symbol>(b.m_v);
    case Type::Array:
        return std::get<ArrayRef>(a.m_v) == std::get<ArrayRef>(b.m_v);
    case Type::Object:
        return std::get<ObjectRef>(a.m_v) == std::get<ObjectRef>(b.m_v);
    case Type::Block:
        // A block has no identity once copied; two blocks never compare equal.
        return false;
    }
    return false;
}

} // namespace rt
