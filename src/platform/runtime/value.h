// The one dynamic value of the run-time: global store, hand-over variables, field access,
// code-block arguments. Everything else in the program is typed C++.
#pragma once

#include "platform/runtime/date.h"
#include "platform/runtime/decimal.h"
#include "platform/runtime/symbol.h"

#include <QString>

#include <functional>
#include <memory>
#include <variant>
#include <vector>

namespace rt {

class Value;
using Array = std::vector<Value>;
// Arrays are shared like xBase arrays: copying a Value copies the reference.
using ArrayRef = std::shared_ptr<Array>;
using CodeBlock = std::function<Value(const std::vector<Value> &args)>;

// Base of every object a Value can carry (servers, windows, fonts, brushes).
// Late-bound sends go through respondsTo/send; a class answers only the names it knows.
class Object
{
public:
    virtual ~Object() = default;
    // The class name in upper case ("MITGLIED", "DTAMITGLIEDBROWSER").
    virtual QString className() const = 0;
    // True when the object has a method of that name.
    virtual bool respondsTo(Symbol method) const;
    // Calls the method; NIL when the object has none (and nothing happens).
    virtual Value send(Symbol method, const std::vector<Value> &args);
};
using ObjectRef = std::shared_ptr<Object>;

enum class Type { Nil, Logic, Number, String, Date, Symbol, Array, Object, Block };

class Value
{
public:
    Value() = default; // NIL
    Value(bool b) : m_v(b) {}
    Value(int n) : m_v(Decimal(n)) {}
    Value(long long n) : m_v(Decimal(n)) {}
    Value(const Decimal &d) : m_v(d) {}
    Value(const QString &s) : m_v(s) {}
    Value(QString &&s) : m_v(std::move(s)) {}
    Value(const char *s) : m_v(QString::fromUtf8(s)) {}
    Value(const Date &d) : m_v(d) {}
    Value(Symbol s) : m_v(s) {}
    Value(ArrayRef a) : m_v(std::move(a)) {}
    Value(ObjectRef o) : m_v(std::move(o)) {}
    Value(CodeBlock b) : m_v(std::move(b)) {}
    static Value array(Array items = {}) { return Value(std::make_shared<Array>(std::move(items))); }

    Type type() const { return static_cast<Type>(m_v.index()); }
    bool isNil() const { return type() == Type::Nil; }
    bool isLogic() const { return type() == Type::Logic; }
    bool isNumber() const { return type() == Type::Number; }
    bool isString() const { return type() == Type::String; }
    bool isDate() const { return type() == Type::Date; }
    bool isSymbol() const { return type() == Type::Symbol; }
    bool isArray() const { return type() == Type::Array; }
    bool isObject() const { return type() == Type::Object; }
    bool isBlock() const { return type() == Type::Block; }

    // Typed reads; a value of another type gives the type's empty value
    // (FALSE, 0, "", the empty date, the empty symbol, a null reference).
    bool toLogic() const;
    Decimal toNumber() const;
    QString toString() const;
    Date toDate() const;
    Symbol toSymbol() const;
    ArrayRef toArray() const;
    ObjectRef toObject() const;
    // Evaluates a code block; NIL when the value is not one.
    Value eval(const std::vector<Value> &args = {}) const;

    // xBase VALTYPE letter: U L N C D S A O B.
    char valType() const;
    // Equality as the run-time's == : same type and value; strings exactly; arrays and
    // objects by identity.
    friend bool operator==(const Value &a, const Value &b);

private:
    std::variant<std::monostate, bool, Decimal, QString, Date, Symbol, ArrayRef, ObjectRef, CodeBlock> m_v;
};

} // namespace rt
