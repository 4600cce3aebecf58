// The operations of AUSGABE by name, for late-bound sends (#DOC_DRUCKEN_TRUE ...).
#include "print/ausgabe.h"

#include <functional>
#include <unordered_map>

namespace {

using Args = std::vector<rt::Value>;
using Op = std::function<rt::Value(AUSGABE &, const Args &)>;

// Reads one argument as int. A missing argument gives 0, and so does one that is not a number,
// because toNumber does not convert: the text "5" arrives as 0.
int num(const Args &a, size_t i)
{
    return i < a.size() ? int(a[i].toNumber().toLongLong()) : 0;
}
unsigned unum(const Args &a, size_t i)
{
    // A negative number wraps round instead of failing: -1 becomes the largest unsigned value.
    return unsigned(num(a, i));
}
// A missing argument or one of another type gives the empty text; the number 12 is not turned into
// "12".
QString str(const Args &a, size_t i)
{
    return i < a.size() ? a[i].toString() : QString();
}
// Wraps the text so that the PageText overload is chosen. A "%" sent by name therefore stays
// unescaped, unlike in a direct call with a QString.
PageText pageTextArg(const Args &a, size_t i)
{
    return PageText(str(a, i));
}

// One table serves both respondsTo and send, so the two cannot disagree. An operation without an
// entry, such as DOC_DRUCKEN, answers NIL by name although it can be called directly. The entries
// call virtual methods, so an override in a derived form is reached by name as well.
const std::unordered_map<rt::Symbol, Op> &operations()
{
    // Built at the first call and then kept for the rest of the program. The wrapped result type
    // decides what the sender sees: an int becomes a number, a bool a logic value, a QString a
    // text.
    static const std::unordered_map<rt::Symbol, Op> table = {
        {"DRUCKFEHLERAUSWERTUNG", [](AUSGABE &d, const Args &a) { return rt::Value(d.DRUCKFEHLERAUSWERTUNG(num(a, 0))); }},
        {"ONERROR", [](AUSGABE &d, const Args &a) { return rt::Value(d.ONERROR(num(a, 0), str(a, 1))); }},
        {"DOC_LADE_TREIBER", [](AUSGABE &d, const Args &a) { return rt::Value(d.DOC_LADE_TREIBER(str(a, 0))); }},
        {"DOC_LOESCHE_TREIBER", [](AUSGABE &d, const Args &) { return rt::Value(d.DOC_LOESCHE_TREIBER()); }},
        {"DOC_END_DRUCK", [](AUSGABE &d, const Args &) { return rt::Value(d.DOC_END_DRUCK()); }},
        {"DOC_PRUEFE_SEITENSTRING", [](AUSGABE &d, const Args &a) { return rt::Value(d.DOC_PRUEFE_SEITENSTRING(str(a, 0))); }},
        {"DOC_SEITEN_MODUS", [](AUSGABE &d, const Args &) { return rt::Value(d.DOC_SEITEN_MODUS()); }},
        {"DOC_SETZE_DRUCKOPTIONEN",
         [](AUSGABE &d, const Args &a) { return rt::Value(d.DOC_SETZE_DRUCKOPTIONEN(unum(a, 0), unum(a, 1))); }},
        {"DOC_KOPFZEILEN_MODUS", [](AUSGABE &d, const Args &) { return rt::Value(d.DOC_KOPFZEILEN_MODUS()); }},
        {"DOC_FUSSZEILEN_MODUS", [](AUSGABE &d, const Args &) { return rt::Value(d.DOC_FUSSZEILEN_MODUS()); }},
        {"DOC_ENDE_BEHANDLUNG", [](AUSGABE &d, const Args &) { return rt::Value(d.DOC_ENDE_BEHANDLUNG()); }},
        {"DOC_GET_MSG", [](AUSGABE &d, const Args &a) { return rt::Value(d.DOC_GET_MSG(num(a, 0))); }},
        {"DOC_ANZAHL_SEITEN", [](AUSGABE &d, const Args &) { return rt::Value(d.DOC_ANZAHL_SEITEN()); }},
        {"DOCUMENT_HANDLE", [](AUSGABE &d, const Args &) { return rt::Value(d.DOCUMENT_HANDLE()); }},
        {"DOKUMENTNAME", [](AUSGABE &d, const Args &) { return rt::Value(d.DOKUMENTNAME()); }},
        {"GDI_CIRCLE", [](AUSGABE &d, const Args &a) { return rt::Value(d.GDI_CIRCLE(num(a, 0), num(a, 1), num(a, 2))); }},
        {"GDI_ELLIPSE",
         [](AUSGABE &d, const Args &a) { return rt::Value(d.GDI_ELLIPSE(num(a, 0), num(a, 1), num(a, 2), num(a, 3))); }},
        {"GDI_LINE",
         [](AUSGABE &d, const Args &a) { return rt::Value(d.GDI_LINE(num(a, 0), num(a, 1), num(a, 2), num(a, 3))); }},
        {"GDI_RECT",
         [](AUSGABE &d, const Args &a) { return rt::Value(d.GDI_RECT(num(a, 0), num(a, 1), num(a, 2), num(a, 3))); }},
        {"SEITE_NEUE_SEITE", [](AUSGABE &d, const Args &) { return rt::Value(d.SEITE_NEUE_SEITE()); }},
        {"SEITE_SETZE_RAENDER",
         [](AUSGABE &d, const Args &a) {
             // The order is left, top, right, bottom. Margins left out at the end become 0:
             // sending 10 and 20 sets 10, 20, 0, 0.
             return rt::Value(d.SEITE_SETZE_RAENDER(num(a, 0), num(a, 1), num(a, 2), num(a, 3)));
         }},
        {"SEITE_VERSTECKE_FUSSZEILE", [](AUSGABE &d, const Args &) { return rt::Value(d.SEITE_VERSTECKE_FUSSZEILE()); }},
        {"SEITE_VERSTECKE_KOPFZEILE", [](AUSGABE &d, const Args &) { return rt::Value(d.SEITE_VERSTECKE_KOPFZEILE()); }},
        {"SEITE_WAEHLE_PAPIERFORMAT",
         [](AUSGABE &d, const Args &a) { return rt::Value(d.SEITE_WAEHLE_PAPIERFORMAT(unum(a, 0), unum(a, 1))); }},
        {"SEITE_X_AUSDEHNUNG", [](AUSGABE &d, const Args &) { return rt::Value(d.SEITE_X_AUSDEHNUNG()); }},
        {"SEITE_Y_AUSDEHNUNG", [](AUSGABE &d, const Args &) { return rt::Value(d.SEITE_Y_AUSDEHNUNG()); }},
        {"SEITE_ZEIGE_FUSSZEILE", [](AUSGABE &d, const Args &) { return rt::Value(d.SEITE_ZEIGE_FUSSZEILE()); }},
        {"SEITE_ZEIGE_KOPFZEILE", [](AUSGABE &d, const Args &) { return rt::Value(d.SEITE_ZEIGE_KOPFZEILE()); }},
        {"TXT_ABSOLUT", [](AUSGABE &d, const Args &a) { return rt::Value(d.TXT_ABSOLUT(num(a, 0), num(a, 1), pageTextArg(a, 2))); }},
        {"TXT_GERICHTET",
         [](AUSGABE &d, const Args &a) { return rt::Value(d.TXT_GERICHTET(num(a, 0), num(a, 1), pageTextArg(a, 2))); }},
        {"TXT_BEREICH",
         [](AUSGABE &d, const Args &a) {
             // The text comes sixth, after the four coordinates and the alignment. If the
             // alignment is left out, the text moves to its place, is read as 0 there, and an
             // empty text is printed.
             return rt::Value(d.TXT_BEREICH(num(a, 0), num(a, 1), num(a, 2), num(a, 3), num(a, 4), pageTextArg(a, 5)));
         }},
        {"TXT_BREITE", [](AUSGABE &d, const Args &a) { return rt::Value(d.TXT_BREITE(str(a, 0))); }},
        {"TXT_HOEHE", [](AUSGABE &d, const Args &a) { return rt::Value(d.TXT_HOEHE(str(a, 0))); }},
        {"TXT_STRING_POS", [](AUSGABE &d, const Args &a) { return rt::Value(d.TXT_STRING_POS(str(a, 0), num(a, 1))); }},
        {"WAEHLE_FARB_PINSEL", [](AUSGABE &d, const Args &) { return rt::Value(d.WAEHLE_FARB_PINSEL()); }},
        {"WAEHLE_FARBE", [](AUSGABE &d, const Args &a) { return rt::Value(d.WAEHLE_FARBE(num(a, 0))); }},
        {"WAEHLE_FARBE_RGB",
         [](AUSGABE &d, const Args &a) { return rt::Value(d.WAEHLE_FARBE_RGB(num(a, 0), num(a, 1), num(a, 2))); }},
        {"WAEHLE_MUSTER_PINSEL", [](AUSGABE &d, const Args &a) { return rt::Value(d.WAEHLE_MUSTER_PINSEL(unum(a, 0))); }},
        {"WAEHLE_SCHRIFT",
         [](AUSGABE &d, const Args &a) {
             // The face comes first as text; of the three numbers after it, only the middle one is
             // read as unsigned.
             return rt::Value(d.WAEHLE_SCHRIFT(str(a, 0), num(a, 1), unum(a, 2), num(a, 3)));
         }},
        {"WAEHLE_STIFT", [](AUSGABE &d, const Args &a) { return rt::Value(d.WAEHLE_STIFT(unum(a, 0), num(a, 1))); }},
        {"DOC_DRUCKEN_TRUE", [](AUSGABE &d, const Args &) { return rt::Value(d.DOC_DRUCKEN_TRUE()); }},
        {"DOC_VERARBEITEN", [](AUSGABE &d, const Args &) { return rt::Value(d.DOC_VERARBEITEN()); }},
        {"ONDRUCKEN", [](AUSGABE &d, const Args &a) { return rt::Value(d.ONDRUCKEN(str(a, 0), num(a, 1))); }},
        {"ONDRUCKOK", [](AUSGABE &d, const Args &) { return rt::Value(d.ONDRUCKOK()); }},
        {"ONDRUCKCANCEL", [](AUSGABE &d, const Args &) { return rt::Value(d.ONDRUCKCANCEL()); }},
        {"DI_BITMAP", [](AUSGABE &d, const Args &a) { return rt::Value(d.DI_BITMAP(num(a, 0), num(a, 1), str(a, 2))); }},
        {"AXIT",
         [](AUSGABE &d, const Args &) {
             // AXIT returns the object itself, which is of no use as a Value here, so the sender
             // gets NIL. That is also the answer to an unknown name; only respondsTo tells the two
             // apart.
             d.AXIT();
             return rt::Value();
         }},
    };
    // The reference stays valid because the table is static and const.
    return table;
}

} // namespace

// A derived class with names of its own must override this together with send and pass the
// remaining names on to these versions, or the operations above stop answering.
bool AUSGABE::respondsTo(rt::Symbol method) const
{
    return operations().count(method) != 0;
}

rt::Value AUSGABE::send(rt::Symbol method, const std::vector<rt::Value> &args)
{
    auto it = operations().find(method);
    // The number of arguments is not checked: missing ones take the defaults of num and str,
    // surplus ones are ignored. GDI_LINE sent with 1, 2, 3 runs as GDI_LINE(1, 2, 3, 0).
    return it == operations().end() ? rt::Value() : it->second(*this, args);
}
