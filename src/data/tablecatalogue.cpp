/*
 * Describes the layout of each dBase table the program uses: class name, file name, fields in
 * order, and index tags with their key expressions. One builder function per table returns its
 * description; the person tables draw their fields from one shared record, so types and widths
 * agree between them. allTables() runs the builders once and keeps the result, and findTable() and
 * tableInfo() look into it by class name. Names compare without regard to case, and positions
 * count from 1, with 0 for not found. The order of fields and tags is part of the layout, since
 * positions are derived from it.
 */
#include "data/tablecatalogue.h"

#include "platform/runtime/ansi.h"

#include <cassert>

namespace data {

namespace {

// Case must not matter because the spellings differ within the catalogue itself: the field is
// "StdtTeil", while index keys write "Stdtteil". Blanks do count, so a name padded with spaces
// does not match.
bool sameName(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && rt::upperAnsi(a) == rt::upperAnsi(b);
}

FieldInfo C(const char *name, int length)
{
    return {name, 'C', length, 0};
}
// As dBase counts it, `length` is the whole width, decimal point and decimals included: 10 with 2
// decimals leaves seven digits before the point, up to 9999999.99.
FieldInfo N(const char *name, int length, int decimals = 0)
{
    return {name, 'N', length, decimals};
}
// A dBase date is always eight characters, stored as YYYYMMDD.
FieldInfo D(const char *name)
{
    return {name, 'D', 8, 0};
}
FieldInfo L(const char *name)
{
    return {name, 'L', 1, 0};
}
// The ten characters hold only the reference to the text, which dBase keeps in a separate memo
// file.
FieldInfo M(const char *name)
{
    return {name, 'M', 10, 0};
}

// Index entry whose display name is its tag.
IndexInfo tag(const char *bag, const char *tagName, const char *keyText)
{
    return {tagName, bag, tagName, keyText, std::nullopt};
}

// The person record shared by the six person tables, in the order of the member table.
const FieldList &personRecord()
{
    // A type or width changed here changes in all six person tables. A new field reaches only
    // mitglied() and spenderhilf() by itself; the others name their fields one by one.
    static const FieldList fields = {
        N("lfd_nr_per", 10),  D("GebDat"),       C("Name", 50),   C("Vorname", 50),   C("PLZ", 6),
        C("Strasse", 50),     C("Ort", 50),      C("Sex", 1),     C("Anrede", 15),    C("Namegat", 50),
        C("VornamGat", 50),   C("Anredgat", 15), D("GebGat"),     C("Verein", 40),    C("Telefon", 40),
        C("StdtTeil", 30),    D("Eintr"),        D("EintrGat"),   C("Funktion", 15),  N("Beitrag", 10, 2),
        N("BeitEuro", 10, 2), C("Kassierer", 3), C("Bezahlt", 4), C("Mitnummer", 13), D("Eintrag"),
        C("BLZ", 8),          C("Kontonr", 10),  C("Kasse", 27),  C("Iban", 22),      C("Bic", 11),
        C("MandatsId", 12),   D("Mandatab"),     M("Bemerkung"),  C("Job", 1),        C("Job2", 25),
        C("GebOrt", 30),      C("Aend", 3),      D("AendTag"),    C("Kreis", 10),     D("KreisTag"),
        C("Zahlweise", 1),    C("Inhaber", 1),   D("Austr"),      C("Ausgrund", 20),  C("Helfer", 2),
        C("BeitQuar", 1),     C("Beitfris", 1),
    };
    return fields;
}

// The named person fields in the given order, with the person record's types and widths.
FieldList personFields(std::initializer_list<const char *> names)
{
    FieldList out;
    const FieldList &all = personRecord();
    for (const char *name : names) {
        // The position counts from 1, the list from 0: "Name" is at position 3 and is read from
        // all[2]. Each name passed in must exist in the person record, as the assert is dropped in
        // builds with NDEBUG.
        const int pos = fieldPosition(all, name);
        assert(pos > 0 && "person field not in the person record");
        out.push_back(all[pos - 1]);
    }
    return out;
}

// The former-person layout: no spouse, SEPA or remark fields, Verein right after Anrede.
FieldList formerPersonFields()
{
    // 37 of the 47 person fields. Left out are Namegat, VornamGat, Anredgat, GebGat, EintrGat,
    // Iban, Bic, MandatsId, Mandatab and Bemerkung. aust(), mithilf() and exspende() share this
    // list, so a change here alters three tables.
    return personFields({"lfd_nr_per", "GebDat",   "Name",      "Vorname", "PLZ",       "Strasse",  "Ort",
                         "Sex",        "Anrede",   "Verein",    "Telefon", "StdtTeil",  "Eintr",    "Funktion",
                         "Beitrag",    "BeitEuro", "Kassierer", "Bezahlt", "Mitnummer", "Eintrag",  "BLZ",
                         "Kontonr",    "Kasse",    "Job",       "Job2",    "GebOrt",    "Aend",     "AendTag",
                         "Kreis",      "KreisTag", "Zahlweise", "Inhaber", "Austr",     "Ausgrund", "Helfer",
                         "BeitQuar",   "Beitfris"});
}

// Character fields enter a key at full width, so Miname is 100 characters long and sorts by Name,
// then Vorname. Keys with Upper() are found only by an upper-cased search value. MiNummer and
// MiValNum order the same field differently: as text "10" comes before "9", as a number after it.
TableInfo mitglied()
{
    const char *bag = "Mitglied";
    return {"MITGLIED",
            "Mitglied.dbf",
            personRecord(),
            {
                tag(bag, "Miname", "Upper(Name)+Upper(Vorname)"),
                tag(bag, "Mi2name", "Upper(Name)"),
                tag(bag, "MiStrass", "Upper(Strasse)"),
                tag(bag, "MiOrt", "Upper(Ort)+Upper(Name)+Upper(Vorname)"),
                tag(bag, "MiStadt", "Upper(Stdtteil)+Upper(Name)+Upper(Vorname)"),
                tag(bag, "MiVerein", "Upper(Verein)"),
                tag(bag, "MiKonto", "Kontonr"),
                tag(bag, "MiBLZ", "BLZ"),
                tag(bag, "MiNummer", "MitNummer"),
                tag(bag, "MiPerNum", "lfd_nr_per"),
                tag(bag, "MiFon", "Telefon"),
                tag(bag, "MiValNum", "Val(Mitnummer)"),
            }};
}

// AuOrt and AuStadt hold only the place or district, where the matching member tags go on with
// Name and Vorname; rows of one place therefore come in no name order here.
TableInfo aust()
{
    const char *bag = "Aust";
    return {"AUST",
            "Aust.dbf",
            formerPersonFields(),
            {
                tag(bag, "Auname", "Upper(Name)+Upper(Vorname)"),
                tag(bag, "AuStrass", "Upper(Strasse)"),
                tag(bag, "AuOrt", "Upper(Ort)"),
                tag(bag, "AuStadt", "Upper(Stdtteil)"),
                tag(bag, "AuVerein", "Upper(Verein)"),
                tag(bag, "AuKonto", "Kontonr"),
                tag(bag, "AuNummer", "MitNummer"),
                tag(bag, "AuPerNum", "lfd_nr_per"),
                tag(bag, "AuValNum", "Val(Mitnummer)"),
            }};
}

// Val() reads the digits at the start of the text: a Strasse beginning with "7 " adds 10007 to the
// key, one beginning with a letter adds 10000. The offset gives small numbers the same count of
// digits, so that they sort as text in numeric order.
TableInfo mithilf()
{
    const char *bag = "Mithilf";
    return {"MITHILF",
            "Mithilf.dbf",
            formerPersonFields(),
            {
                tag(bag, "Mithilf", "Upper(Name)+Upper(Vorname)"),
                tag(bag, "MitStrass", "Upper(Strasse)+Str(10000+Val(Strasse))"),
            }};
}

TableInfo spender()
{
    // The member layout with Kasse after the four SEPA fields. The BIC keeps the member
    // table's eleven characters, so an eleven-character BIC is never cut.
    const char *bag = "Spender";
    // All 47 person fields, with only Kasse moved. That shifts the positions between: 28 is Kasse
    // in the member table but Iban here, and Kasse stands at 32. Records must be copied between
    // the two by field name, not by position.
    FieldList fields = personFields(
        {"lfd_nr_per", "GebDat",   "Name",      "Vorname",  "PLZ",      "Strasse",   "Ort",      "Sex",
         "Anrede",     "Namegat",  "VornamGat", "Anredgat", "GebGat",   "Verein",    "Telefon",  "StdtTeil",
         "Eintr",      "EintrGat", "Funktion",  "Beitrag",  "BeitEuro", "Kassierer", "Bezahlt",  "Mitnummer",
         "Eintrag",    "BLZ",      "Kontonr",   "Iban",     "Bic",      "MandatsId", "Mandatab", "Kasse",
         "Bemerkung",  "Job",      "Job2",      "GebOrt",   "Aend",     "AendTag",   "Kreis",    "KreisTag",
         "Zahlweise",  "Inhaber",  "Austr",     "Ausgrund", "Helfer",   "BeitQuar",  "Beitfris"});
    // Spblz is written out because its display name and its tag differ in case, which tag() cannot
    // express.
    IndexList indexes = {
        tag(bag, "Spname", "Upper(Name)+Upper(Vorname)"),
        tag(bag, "SpStrass", "Upper(Strasse)"),
        tag(bag, "SpOrt", "Upper(Ort)"),
        tag(bag, "SpStadt", "Upper(Stdtteil)"),
        tag(bag, "SpVerein", "Upper(Verein)"),
        tag(bag, "SpKonto", "Kontonr"),
        {"Spblz", bag, "SpBlz", "BLZ", std::nullopt},
        tag(bag, "SpNummer", "MitNummer"),
        tag(bag, "SpPerNum", "lfd_nr_per"),
        tag(bag, "SpFon", "Telefon"),
        tag(bag, "SpValNum", "Val(Mitnummer)"),
    };
    return {"SPENDER", "Spender.dbf", std::move(fields), std::move(indexes)};
}

// Same fields and same nine keys as aust(), under tags of its own.
TableInfo exspende()
{
    const char *bag = "ExSpende";
    return {"EXSPENDE",
            "ExSpende.dbf",
            formerPersonFields(),
            {
                tag(bag, "Exname", "Upper(Name)+Upper(Vorname)"),
                tag(bag, "ExStrass", "Upper(Strasse)"),
                tag(bag, "ExOrt", "Upper(Ort)"),
                tag(bag, "ExStadt", "Upper(Stdtteil)"),
                tag(bag, "ExVerein", "Upper(Verein)"),
                tag(bag, "ExKonto", "Kontonr"),
                tag(bag, "ExNummer", "MitNummer"),
                tag(bag, "ExPerNum", "lfd_nr_per"),
                tag(bag, "ExValNum", "Val(Mitnummer)"),
            }};
}

TableInfo spenderhilf()
{
    // The member layout without the four SEPA fields; the bag is named unlike the file.
    const char *bag = "SpenderHilf";
    FieldList fields;
    // Filtering the record, instead of naming fields, leaves 43 of them in member order and lets a
    // field added to the person record appear here without a change.
    for (const FieldInfo &f : personRecord()) {
        if (sameName(f.name, "Iban") || sameName(f.name, "Bic") || sameName(f.name, "MandatsId") ||
            sameName(f.name, "Mandatab"))
            continue;
        fields.push_back(f);
    }
    return {"SPENDERHILF",
            "SpendHil.dbf",
            std::move(fields),
            {
                tag(bag, "Shname", "Upper(Name)+Upper(Vorname)"),
                tag(bag, "ShStrass", "Upper(Strasse)"),
                tag(bag, "ShOrt", "Upper(Ort)"),
                tag(bag, "ShStadt", "Upper(Stdtteil)"),
                tag(bag, "ShVerein", "Upper(Verein)"),
                tag(bag, "ShKonto", "Kontonr"),
                tag(bag, "ShNummer", "MitNummer"),
                tag(bag, "ShPerNum", "lfd_nr_per"),
                tag(bag, "ShFon", "Telefon"),
                tag(bag, "ShValNum", "Val(Mitnummer)"),
            }};
}

// Vorname, Strasse, Plz and Ort are narrower than in the person record (20, 25, 5 and 30 against
// 50, 50, 6 and 50), so long values do not fit whole. A name key is 70 characters here against 100
// in the member table; lfd_nr_per is the link that has the same width in both.
TableInfo beitrag()
{
    return {"BEITRAG",
            "Beitrag.dbf",
            {C("Name", 50),     C("Vorname", 20),      N("lfd_nr_per", 10), N("Beitrag", 10, 2), C("Kontonr", 10),
             C("Kassierer", 3), N("Beitoffen", 10, 2), N("BeitBez", 10, 2), D("BezDat"),         C("Beitjahr", 32),
             C("Verein", 40),   N("Satznum", 10),      C("Kompa", 2),       C("Klient2", 32),    N("BeitEuro", 10, 2),
             C("Zahlweise", 1), C("Inhaber", 1),       C("Kasse", 27),      C("BLZ", 8),         C("Strasse", 25),
             C("Plz", 5),       C("Ort", 30)},
            {tag("Beitrag", "Beitrag", "Upper(Name)+Upper(Vorname)"), tag("Beitrag", "Beitper", "lfd_nr_per")}};
}

// The fields of beitrag() without Verein, and with Druck and Marken between Kasse and BLZ.
// Positions therefore differ from the eleventh field on: Satznum is 11 here and 12 there.
TableInfo beithilf()
{
    return {
        "BEITHILF",
        "Beithilf.dbf",
        {C("Name", 50),     C("Vorname", 20),      N("lfd_nr_per", 10), N("Beitrag", 10, 2),  C("Kontonr", 10),
         C("Kassierer", 3), N("Beitoffen", 10, 2), N("BeitBez", 10, 2), D("BezDat"),          C("Beitjahr", 32),
         N("Satznum", 10),  C("Kompa", 2),         C("Klient2", 32),    N("BeitEuro", 10, 2), C("Zahlweise", 1),
         C("Inhaber", 1),   C("Kasse", 27),        L("Druck"),          N("Marken", 5),       C("BLZ", 8),
         C("Strasse", 25),  C("Plz", 5),           C("Ort", 30)},
        {tag("Beithilf", "Beithilf", "Upper(Name)+Upper(Vorname)"), tag("Beithilf", "Beitkto", "Upper(Name)+Kontonr")}};
}

// Widths differ from beitrag() in places: Name has 30 characters instead of 50, BeitJahr 12
// instead of 32. ZahlBetrag is text, unlike the other amounts, and must be converted before any
// sum.
TableInfo beitkass()
{
    // Person number N 10 as in the person tables, amounts N 10,2 as in the dues ledger.
    return {"BEITKASS",
            "BeitKass.dbf",
            {D("Angelegt"),        N("Lfd_Nr_Per", 10), C("Name", 30),         C("Vorname", 25),    N("Beitrag", 10, 2),
             N("BeitEuro", 10, 2), C("BLZ", 8),         C("KontoNr", 10),      C("Kasse", 27),      C("MandatsId", 12),
             D("MandatAb"),        C("Iban", 22),       C("Bic", 11),          D("Zahltag"),        C("GlaeuId", 35),
             C("Manfrist", 20),    C("Kassierer", 3),   N("BeitOffen", 10, 2), N("BeitBez", 10, 2), D("BezDat"),
             C("BeitJahr", 12),    N("SatzNum", 10),    C("Kompa", 2),         C("Klient2", 32),    C("ZahlWeise", 1),
             C("Inhaber", 1),      C("ZahlBetrag", 11)},
            {tag("BeitKass", "BeitKass", "Upper(Name)+Upper(Vorname)")}};
}

// Rows carry only the person's number, no name. Monat, Viertel, Halb and Jahr are stored as text
// beside Spendtag and have no index of their own; SpDatum orders by the date.
TableInfo spenden()
{
    return {"SPENDEN",
            "Spenden.dbf",
            {D("Spendtag"), N("lfd_nr_per", 10), N("Betrag", 10, 2), C("Monat", 7), C("Viertel", 6), C("Halb", 6),
             C("Jahr", 4), C("Verein", 40), C("Kassierer", 3)},
            {tag("Spenden", "SpPersNr", "lfd_nr_per"), tag("Spenden", "SpDatum", "SpendTag")}};
}

// The bag follows the file name, Spendqui, not the class name. Spejahr is text but Quitjahr is
// built with Val(), so a search in that order needs the number 2024, not "2024".
TableInfo spendenquittung()
{
    return {"SPENDENQUITTUNG",
            "Spendqui.dbf",
            {N("lfd_nr_per", 10), N("MitGlNr", 11), C("Name", 50), C("Vorname", 50), C("PLZ", 6), C("Strasse", 50),
             C("Ort", 50), C("Sex", 1), C("Anrede", 15), C("Verein", 40), C("Spejahr", 4), C("Spenum", 10),
             D("ZuDatum"), D("SpeDatum"), C("Unterschr", 30), N("SpeBetrag", 10, 2), C("Kassierer", 3),
             C("Mitnummer", 13)},
            {tag("Spendqui", "Quitjahr", "Val(SpeJahr)"), tag("Spendqui", "Quitper", "lfd_nr_per")}};
}

// The numbers belong to the column names and are no positions: they have gaps, and LIZ34 is a
// number field that stands near the end, at position 68. Fields of this table should be found by
// name.
TableInfo wir()
{
    FieldList f = {C("LIZ1", 35), C("LIZ2", 40), C("LIZ3", 30), C("LIZ4", 30),  C("LIZ5", 20),  C("LIZ6", 80),
                   C("LIZ7", 15), C("LIZ8", 30), C("LIZ9", 8),  C("LIZ10", 30), C("LIZ11", 30), C("LIZ12", 10)};
    // These names are put together at run time, so the entries are built directly; C() takes only
    // a const char pointer.
    for (int i = 13; i <= 26; ++i)
        f.push_back({"LIZ" + std::to_string(i), 'C', 20, 0});
    f.push_back(C("LIZ30", 80));
    f.push_back(C("LIZ31", 40));
    f.push_back(C("LIZ32", 40));
    f.push_back(C("LIZ36", 20));
    for (int i = 41; i <= 49; ++i)
        f.push_back({"LIZ" + std::to_string(i), 'C', 15, 0});
    f.push_back(N("LTage", 1));
    f.push_back(N("Anzahl", 1));
    // Five places with two decimals hold prices up to 99.99.
    for (int i = 1; i <= 11; ++i)
        f.push_back({"Preis" + std::to_string(i), 'N', 5, 2});
    f.push_back(N("Preis16", 5, 2));
    for (int i = 41; i <= 49; ++i)
        f.push_back({"Preis" + std::to_string(i), 'N', 5, 2});
    f.push_back(C("GlaeuId", 32));
    // The whole IBAN and BIC go into the SEPA files, so new tables hold them whole.
    f.push_back(C("Iban", 22));
    f.push_back(C("Bic", 11));
    f.push_back(D("SiTag"));
    f.push_back(N("Tage", 2));
    f.push_back(N("LIZ34", 2));
    f.push_back(C("Fax", 15));
    return {"WIR", "Wir.dbf", std::move(f), {tag("Wir", "Wir", "LIZ1")}};
}

// The key is Kurz without Upper(), so a search must match the case as stored.
TableInfo vereine()
{
    return {"VEREINE",
            "Vereine.dbf",
            {D("Angelegt"), C("Kurz", 4), C("Name", 30), C("Kontonr", 10), C("Kasse", 27), C("BLZ", 8),
             C("Strasse", 25), C("Plz", 5), C("Ort", 30)},
            {tag("Vereine", "Vereine", "Kurz")}};
}

// Kassierer has three characters, as in the person, dues and donation tables, so a code fits whole
// in each of them; widen them together.
TableInfo kassierer()
{
    return {"KASSIERER",
            "Kassierer.dbf",
            {D("Angelegt"), C("Kassierer", 3), C("Name", 30), C("Vorname", 30)},
            {tag("Kassierer", "Kassierer", "Upper(Kassierer)")}};
}

// Helfer is two characters wide, as in the person record. Its key keeps the stored case, unlike
// the one of kassierer().
TableInfo helfer()
{
    return {"HELFER",
            "Helfer.dbf",
            {D("Angelegt"), C("Helfer", 2), C("Name", 30), C("Vorname", 30)},
            {tag("Helfer", "Helfer", "Helfer")}};
}

// Plz has eight characters here but six in the person record and five in the dues tables, so
// values compare equal only without their trailing blanks.
TableInfo orte()
{
    return {"ORTE", "Orte.dbf", {D("Angelegt"), C("Ort", 27), C("Plz", 8)}, {tag("Orte", "Orte", "Plz")}};
}

// The key is the BLZ as text, while blz() indexes it as a number; a search value for one table
// does not suit the other.
TableInfo banken()
{
    return {"BANKEN",
            "Banken.dbf",
            {D("Angelegt"), C("Kasse", 27), C("BLZ", 8), C("BIC", 11), C("Strasse", 25), C("Plz", 5), C("Ort", 30)},
            {tag("Banken", "Banken", "BLZ")}};
}

// Class, file and tag have different names: class BLZ, file and bag BLZ004, tag BLZ. BIC has
// twelve characters here and eleven in banken().
TableInfo blz()
{
    // The BIC column is named BIC, as the BIC lookup of the IBAN conversion reads it.
    return {"BLZ",
            "BLZ004.dbf",
            {D("Angelegt"), C("Kasse", 27), C("BLZ", 8), C("BIC", 12), C("Strasse", 25), C("Plz", 5), C("Ort", 30)},
            {tag("BLZ004", "BLZ", "VAL(BLZ)")}};
}

// The class is MITARBEITER, but file and bag are called Bearbeit. The width of Passwort comes from
// kPasswordFieldLength, so changing that constant changes the record layout. BeaLogNa needs an
// upper-cased login name, while BeaName sorts by the stored case.
TableInfo mitarbeiter()
{
    const char *bag = "Bearbeit";
    return {"MITARBEITER",
            "Bearbeit.dbf",
            {C("Vorname", 50),     C("Nachname", 50),  C("Strasse", 50),     C("PLZ", 6),
             C("Ort", 50),         C("Telefon", 40),   C("Mobile", 40),      C("Mitarbeit", 50),
             C("Fax", 40),         C("Sex", 1),        C("LoginName", 20),   C("Passwort", kPasswordFieldLength),
             C("Berechtigt", 250), C("Emp_ID", 5),     N("StellAnt", 10, 2), N("Bestallt", 10),
             N("BestNeu", 10),     N("Verstorb", 10),  C("PersNr", 20),      C("KoStelle", 10),
             C("Standort", 50),    D("GebDat"),        C("Quali", 50),       D("Einstell"),
             D("Probez"),          D("Austritt"),      C("Eingrupp", 20),    N("Gehalt", 10, 2),
             N("Team", 10),        C("Funktion", 50),  D("Befrist"),         N("KliZahl", 10),
             N("StdSoll", 10, 2),  N("StdIst", 10, 2), N("StdJahr", 10, 2),  N("StdMon", 10, 2),
             N("StdDok", 10, 2),   N("WoArb", 10, 2),  N("StdVoll", 10, 2),  C("MitZust", 1),
             N("StdMa", 10, 2)},
            {
                tag(bag, "BeaNr", "PersNr"),
                tag(bag, "BeaName", "Nachname"),
                tag(bag, "BeaOrt", "Upper(Ort)"),
                tag(bag, "BeaTeam", "Team"),
                tag(bag, "BeaSort", "Upper(Standort)"),
                tag(bag, "BeaLogNa", "Upper(LoginName)"),
                tag(bag, "BeaLogID", "EMP_ID"),
            }};
}

// The tag Task orders by Datum, not by the field Task.
TableInfo tasklist()
{
    return {"TASKLIST",
            "TaskList.dbf",
            {C("Bearbeiter", 10), C("Task", 100), C("Zeit", 10), D("Datum")},
            {tag("TaskList", "Task", "Datum")}};
}

// Zahl is text of 13 characters, the width of Mitnummer in the person record; its index sorts as
// text, so "10" comes before "9".
TableInfo mitnr()
{
    return {"MITNR", "MitNr.dbf", {D("Angelegt"), C("Zahl", 13)}, {tag("MitNr", "MitNr", "Zahl")}};
}

TableInfo sepanum()
{
    return {"SEPANUM", "SepaNum.dbf", {N("Ziffer", 10), C("Konto", 3)}, {tag("SepaNum", "Ziff", "Ziffer")}};
}

// The digits in the tags are not their positions: GebList6 stands fifth, before GebList4 and
// GebList5. GebList1 orders by the day within the year whatever the year is, 5 March as 305 and 24
// December as 1224. GebList6 uses YYYYMMDD and so runs in true date order. GebList3 takes the
// first five characters of the displayed date, so its order depends on the date format in force.
TableInfo geblist()
{
    const char *bag = "GebList";
    return {"GEBLIST",
            "GebList.dbf",
            {N("Alter1", 5), D("Dat"), C("Name", 50), C("Vorname", 50), C("PLZ", 6), C("Strasse", 50), C("Ort", 50),
             C("Sex", 1), C("Anrede", 15), C("Verein", 40), C("Telefon", 40)},
            {
                tag(bag, "GebList", "Dat"),
                tag(bag, "GebList1", "Month(Dat)*100+Day(Dat)"),
                tag(bag, "GebList2", "Upper(Name)+Upper(Vorname)"),
                tag(bag, "GebList3", "Left(DtoC(Dat),5)"),
                tag(bag, "GebList6", "DtoS(Dat)"),
                tag(bag, "GebList4", "Upper(Ort)"),
                tag(bag, "GebList5", "Upper(Strasse)"),
            }};
}

} // namespace

int fieldPosition(const FieldList &fields, std::string_view name)
{
    for (size_t i = 0; i < fields.size(); ++i)
        if (sameName(fields[i].name, name))
            return static_cast<int>(i) + 1;
    return 0;
}

// Searches the tag, not the display name: "spblz" gives 7 for the donor table.
int orderPosition(const IndexList &indexes, std::string_view tagName)
{
    for (size_t i = 0; i < indexes.size(); ++i)
        if (sameName(indexes[i].tag, tagName))
            return static_cast<int>(i) + 1;
    return 0;
}

// Built at the first call and never changed afterwards, so references and pointers into it stay
// valid until the program ends. A new builder must be entered here, or the lookups do not find its
// table.
const std::vector<TableInfo> &allTables()
{
    static const std::vector<TableInfo> tables = {
        mitglied(),    beitrag(),  spender(),   spenden(),     spendenquittung(), banken(),   blz(),
        orte(),        vereine(),  kassierer(), mitarbeiter(), helfer(),          wir(),      mitnr(),
        sepanum(),     tasklist(), aust(),      exspende(),    beithilf(),        beitkass(), mithilf(),
        spenderhilf(), geblist(),
    };
    return tables;
}

// Only the class name is compared: "mitarbeiter" finds the staff table, its file name "Bearbeit"
// gives nullptr.
const TableInfo *findTable(std::string_view className)
{
    for (const TableInfo &t : allTables())
        if (sameName(t.className, className))
            return &t;
    return nullptr;
}

// For names known to be in the catalogue. The assert is the only check, so a name that may be
// missing belongs in findTable(), whose nullptr can be tested.
const TableInfo &tableInfo(std::string_view className)
{
    const TableInfo *t = findTable(className);
    assert(t && "unknown table class");
    return *t;
}

// A list kept by hand beside allTables(), in the order it is handed out; a new table appears in it
// only with a row of its own. It has 22 rows for 23 tables: SEPANUM is not among them.
const std::vector<CatalogueEntry> &shellCatalogue()
{
    static const std::vector<CatalogueEntry> entries = [] {
        const std::pair<const char *, const char *> rows[] = {
            {"AUST", "Aust"},
            {"BANKEN", "Banken"},
            {"BLZ", "BLZ"},
            {"BEITHILF", "Beithilf"},
            {"BEITKASS", "Beitkass"},
            {"BEITRAG", "Beitrag"},
            {"EXSPENDE", "ExSpende"},
            {"MITHILF", "Mithilf"},
            {"GEBLIST", "Geblist"},
            {"HELFER", "Helfer"},
            {"KASSIERER", "Kassierer"},
            {"MITARBEITER", "Mitarbeiter"},
            {"MITGLIED", "Mitglied"},
            {"MITNR", "MitNr"},
            {"ORTE", "Orte"},
            {"SPENDEN", "Spenden"},
            {"SPENDENQUITTUNG", "Spendenquittung"},
            {"SPENDER", "Spender"},
            {"SPENDERHILF", "Spenderhilf"},
            {"TASKLIST", "Tasklist"},
            {"VEREINE", "Vereine"},
            {"WIR", "Wir"},
        };
        std::vector<CatalogueEntry> out;
        // The class name fills the first two members; only the third has its own spelling.
        for (const auto &[cls, name] : rows)
            out.push_back({cls, cls, name});
        return out;
    }();
    return entries;
}

} // namespace data
