// Late-bound sends to a DBSERVER (#GOTOP, #FIELDGET ...): one table from method name to
// the C++ member, so windows and code blocks reach servers they know only as objects.
#include "platform/dbf/dbserver.h"

#include <unordered_map>

namespace {

// The registered clients as an array of objects.
rt::Value clientList(DBSERVER &s)
{
    // The array is built afresh for each call; adding to it or removing from it in the caller's
    // code registers or unregisters nobody.
    const std::vector<rt::ObjectRef> clients = s.CLIENTS();
    rt::Array list(clients.begin(), clients.end());
    return rt::Value::array(std::move(list));
}

using Args = std::vector<rt::Value>;
using Fn = rt::Value (*)(DBSERVER &, const Args &);

// Lets the table's entries read any position without checking how many arguments came: one left
// out reads as NIL. The reference points into `a` or at the static value, so it must not outlive
// the argument list.
const rt::Value &arg(const Args &a, size_t i)
{
    // Static because a reference to it is returned; a local value would be gone by then.
    static const rt::Value nil;
    return i < a.size() ? a[i] : nil;
}

// The fallback stands in for an argument that is missing, NIL or not a number, but not for a zero
// that was passed: SKIP() moves by 1, SKIP(0) hands on 0.
long long num(const Args &a, size_t i, long long fallback)
{
    return arg(a, i).isNumber() ? arg(a, i).toNumber().toLongLong() : fallback;
}

// Takes only a logic value; a number or a string gives the fallback just as a missing argument
// does. So APPEND() passes true, and UNREGISTERCLIENT with the client alone passes false.
bool logic(const Args &a, size_t i, bool fallback)
{
    return arg(a, i).isLogic() ? arg(a, i).toLogic() : fallback;
}

// Built at the first call and then shared by all servers, which is why each entry gets its server
// as a parameter. A function static also spares the symbols from depending on the order in which
// global objects are set up.
const std::unordered_map<rt::Symbol, Fn> &methods()
{
    // The entries capture nothing, so they convert to plain function pointers. Each names
    // rt::Value as its return type because the members return different types; without it the
    // deduced type would not match Fn. A row added here is known to both respondsTo() and send().
    static const std::unordered_map<rt::Symbol, Fn> table = {
        {"GOTOP", [](DBSERVER &s, const Args &) -> rt::Value { return s.GOTOP(); }},
        {"GOBOTTOM", [](DBSERVER &s, const Args &) -> rt::Value { return s.GOBOTTOM(); }},
        {"GOTO", [](DBSERVER &s, const Args &a) -> rt::Value { return s.GOTO(num(a, 0, 0)); }},
        {"SKIP", [](DBSERVER &s, const Args &a) -> rt::Value { return s.SKIP(num(a, 0, 1)); }},
        {"BOF", [](DBSERVER &s, const Args &) -> rt::Value { return s.BOF(); }},
        {"EOF", [](DBSERVER &s, const Args &) -> rt::Value { return s.EOF_(); }},
        {"RECNO",
         [](DBSERVER &s, const Args &a) -> rt::Value {
             // With a number this first goes to that record, then answers like the plain query.
             // Any other argument is ignored and nothing moves.
             if (!a.empty() && a[0].isNumber())
                 static_cast<void>(s.RECNO(a[0].toNumber().toLongLong())); // answers where it stands; STATUS() why
             return s.RECNO();
         }},
        {"LASTREC", [](DBSERVER &s, const Args &) -> rt::Value { return s.LASTREC(); }},
        {"RECCOUNT", [](DBSERVER &s, const Args &) -> rt::Value { return s.RECCOUNT(); }},
        {"REFRESH", [](DBSERVER &s, const Args &) -> rt::Value { return s.REFRESH(); }},
        {"FCOUNT", [](DBSERVER &s, const Args &) -> rt::Value { return s.FCOUNT(); }},
        {"FIELDPOS", [](DBSERVER &s, const Args &a) -> rt::Value { return s.FIELDPOS(arg(a, 0)); }},
        {"FIELDNAME",
         [](DBSERVER &s, const Args &a) -> rt::Value { return s.FIELDNAME(static_cast<int>(num(a, 0, 0))); }},
        {"FIELDSYM",
         [](DBSERVER &s, const Args &a) -> rt::Value { return s.FIELDSYM(static_cast<int>(num(a, 0, 0))); }},
        {"FIELDGET", [](DBSERVER &s, const Args &a) -> rt::Value { return s.FIELDGET(arg(a, 0)); }},
        {"FIELDPUT", [](DBSERVER &s, const Args &a) -> rt::Value { return s.FIELDPUT(arg(a, 0), arg(a, 1)); }},
        {"FIELDINFO",
         [](DBSERVER &s, const Args &a) -> rt::Value {
             // The first argument is narrowed to int and reads as 0 when it is no number; the
             // second is passed as it came, NIL when left out.
             return s.FIELDINFO(static_cast<int>(num(a, 0, 0)), arg(a, 1));
         }},
        {"DBSTRUCT", [](DBSERVER &s, const Args &) -> rt::Value { return s.DBSTRUCT(); }},
        {"APPEND", [](DBSERVER &s, const Args &a) -> rt::Value { return s.APPEND(logic(a, 0, true)); }},
        {"COMMIT", [](DBSERVER &s, const Args &) -> rt::Value { return s.COMMIT(); }},
        {"DELETE", [](DBSERVER &s, const Args &) -> rt::Value { return s.DELETE(); }},
        {"RECALL", [](DBSERVER &s, const Args &) -> rt::Value { return s.RECALL(); }},
        {"DELETED", [](DBSERVER &s, const Args &) -> rt::Value { return s.DELETED(); }},
        {"DELETEALL", [](DBSERVER &s, const Args &) -> rt::Value { return s.DELETEALL(); }},
        {"ZAP", [](DBSERVER &s, const Args &) -> rt::Value { return s.ZAP(); }},
        {"COPYDB",
         [](DBSERVER &s, const Args &a) -> rt::Value {
             // Only the first argument is made a string. The other three stay values, so the
             // member itself sees which of them are NIL.
             return s.COPYDB(arg(a, 0).toString(), arg(a, 1), arg(a, 2), arg(a, 3));
         }},
        {"SUM", [](DBSERVER &s, const Args &a) -> rt::Value { return s.SUM(arg(a, 0), arg(a, 1)); }},
        {"PACK", [](DBSERVER &s, const Args &) -> rt::Value { return s.PACK(); }},
        {"CLOSE", [](DBSERVER &s, const Args &) -> rt::Value { return s.CLOSE(); }},
        {"USED", [](DBSERVER &s, const Args &) -> rt::Value { return s.USED(); }},
        {"RDDNAME", [](DBSERVER &s, const Args &) -> rt::Value { return s.RDDNAME(); }},
        {"FILESPEC", [](DBSERVER &s, const Args &) -> rt::Value { return rt::ObjectRef(s.FILESPEC()); }},
        {"RLOCK", [](DBSERVER &s, const Args &a) -> rt::Value { return s.RLOCK(arg(a, 0)); }},
        {"UNLOCK", [](DBSERVER &s, const Args &a) -> rt::Value { return s.UNLOCK(arg(a, 0)); }},
        {"FLOCK", [](DBSERVER &s, const Args &) -> rt::Value { return s.FLOCK(); }},
        {"LOCKSELECTION", [](DBSERVER &s, const Args &) -> rt::Value { return s.LOCKSELECTION(); }},
        {"REGISTERCLIENT",
         [](DBSERVER &s, const Args &a) -> rt::Value { return s.REGISTERCLIENT(arg(a, 0).toObject()); }},
        {"UNREGISTERCLIENT",
         [](DBSERVER &s,
            const Args &a) -> rt::Value { return s.UNREGISTERCLIENT(arg(a, 0).toObject(), logic(a, 1, false)); }},
        {"CLIENTS", [](DBSERVER &s, const Args &) -> rt::Value { return clientList(s); }},
        {"NOTIFY",
         [](DBSERVER &s, const Args &a) -> rt::Value { return s.NOTIFY(static_cast<int>(num(a, 0, 0)), arg(a, 1)); }},
        {"SETINDEX", [](DBSERVER &s, const Args &a) -> rt::Value { return s.SETINDEX(arg(a, 0).toString()); }},
        {"SETORDER", [](DBSERVER &s, const Args &a) -> rt::Value { return s.SETORDER(arg(a, 0)); }},
        {"INDEXORD", [](DBSERVER &s, const Args &) -> rt::Value { return s.INDEXORD(); }},
        {"ORDERINFO",
         [](DBSERVER &s, const Args &a) -> rt::
                                            Value {
                                                // The member takes one value besides the number,
                                                // while a caller may send two. The third argument
                                                // wins unless it is NIL: (7, "A", 2) hands on 2, and
                                                // (7, "A") hands on "A".
                                                return s.ORDERINFO(static_cast<int>(num(a, 0, 0)),
                                                                   arg(a, 2).isNil() ? arg(a, 1) : arg(a, 2));
                                            }},
        {"ORDERKEYCOUNT", [](DBSERVER &s, const Args &) -> rt::Value { return s.ORDERKEYCOUNT(); }},
        {"ORDERKEYNO", [](DBSERVER &s, const Args &) -> rt::Value { return s.ORDERKEYNO(); }},
        {"ORDERDESCEND",
         [](DBSERVER &s, const Args &a) -> rt::Value { return s.ORDERDESCEND(arg(a, 0), arg(a, 1), arg(a, 2)); }},
        {"ORDERSCOPE",
         [](DBSERVER &s,
            const Args &a) -> rt::Value { return s.ORDERSCOPE(static_cast<int>(num(a, 0, 0)), arg(a, 1)); }},
        {"SEEK", [](DBSERVER &s, const Args &a) -> rt::Value { return s.SEEK(arg(a, 0), arg(a, 1)); }},
        {"FOUND", [](DBSERVER &s, const Args &) -> rt::Value { return s.FOUND(); }},
        {"SETSELECTIVERELATION",
         [](DBSERVER &s,
            const Args &a) -> rt::Value { return s.SETSELECTIVERELATION(arg(a, 0).toObject(), arg(a, 1)); }},
        {"CLEARRELATION", [](DBSERVER &s, const Args &) -> rt::Value { return s.CLEARRELATION(); }},
        {"SETORDERCONDITION", [](DBSERVER &s, const Args &a) -> rt::Value { return s.SETORDERCONDITION(a); }},
        {"CREATEORDER",
         [](DBSERVER &s, const Args &a) -> rt::
                                            Value {
                                                // The three leading arguments become strings, the
                                                // last two go on unconverted, as NIL when the caller
                                                // stops early.
                                                return s.CREATEORDER(arg(a, 0).toString(), arg(a, 1).toString(),
                                                                     arg(a, 2).toString(), arg(a, 3), arg(a, 4));
                                            }},
        // CREATEINDEX(cFile, cKey [, bKey]) or CREATEINDEX(cFile, cTag, cKey [, bKey]).
        {"CREATEINDEX",
         [](DBSERVER &s, const Args &a) -> rt::
                                            Value {
                                                // The type of the third argument tells the two forms
                                                // apart, since a string in that place can only be
                                                // the key of the longer one: ("F", "T", "K") gives
                                                // tag T and key K.
                                                if (arg(a, 2).isString())
                                                    return s.CREATEINDEX(arg(a, 0).toString(), arg(a, 1).toString(),
                                                                         arg(a, 2).toString());
                                                // Here the second argument is the key and the tag is
                                                // passed as a null string: ("F", "K") and ("F", "K",
                                                // block) both end here with key K.
                                                return s.CREATEINDEX(arg(a, 0).toString(), QString(),
                                                                     arg(a, 1).toString());
                                            }},
        {"REINDEX", [](DBSERVER &s, const Args &) -> rt::Value { return s.REINDEX(); }},
        {"CLEARINDEX", [](DBSERVER &s, const Args &) -> rt::Value { return s.CLEARINDEX(); }},
        {"SUSPENDNOTIFICATION",
         [](DBSERVER &s, const Args &) -> rt::
                                           Value {
                                               // This member's result is not used, so the call
                                               // stands alone and the sender gets NIL.
                                               s.SUSPENDNOTIFICATION();
                                               return {};
                                           }},
        {"RESETNOTIFICATION",
         [](DBSERVER &s, const Args &) -> rt::
                                           Value {
                                               // NIL again, the same answer send() gives for an
                                               // unknown name; a caller that must tell the two
                                               // apart asks respondsTo() first.
                                               s.RESETNOTIFICATION();
                                               return {};
                                           }},
    };
    // Handed out by reference, so a lookup copies nothing and iterators from two calls belong to
    // the same map. send() relies on this when it compares find() with end().
    return table;
}

} // namespace

// Looks in the same two places as send(), so it is true exactly for the names send() can dispatch.
// Keep both in step when a further source of methods is added.
bool DBSERVER::respondsTo(rt::Symbol method) const
{
    return m_methods.count(method) > 0 || methods().count(method) > 0;
}

// Passes the arguments on unchecked; how missing or mistyped ones are read is decided by the entry
// that is called.
rt::Value DBSERVER::send(rt::Symbol method, const std::vector<rt::Value> &args)
{
    // The server's own m_methods come before the shared table, so an entry named SKIP there takes
    // the place of the built-in SKIP for late-bound sends. Direct C++ calls of the member do not
    // pass through here.
    if (auto own = m_methods.find(method); own != m_methods.end())
        return own->second(*this, args);
    if (auto it = methods().find(method); it != methods().end())
        return it->second(*this, args);
    // An unknown name is no error here: the sender gets NIL, and m_status stays as it was.
    return {};
}
