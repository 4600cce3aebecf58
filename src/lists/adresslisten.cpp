#include "lists/adresslisten.h"

#include "data/wir.h"
#include "platform/runtime/dates.h"
#include "print/standardpapier.h"

namespace lists {

namespace {

const QString kArial = QStringLiteral("Arial");

QString feldText(DBSERVER &record, const char *name)
{
    return record.FIELDGET(rt::Value(rt::Symbol(name))).toString();
}

} // namespace

const std::vector<Spaltenkopf> &adressSpalten()
{
    static const std::vector<Spaltenkopf> spalten = {
        {0, QStringLiteral("Name")},
        {300, QStringLiteral("Vorname")},
        {600, QStringLiteral("Strasse")},
        {1100, QStringLiteral("Ort")},
    };
    return spalten;
}

Briefkopf briefkopfAusWir()
{
    Briefkopf kopf;
    WIR wir;
    if (wir.USED()) {
        kopf.LIZ1 = feldText(wir, "LIZ1");
        kopf.LIZ2 = feldText(wir, "LIZ2");
        kopf.LIZ3 = feldText(wir, "LIZ3");
        kopf.LIZ4 = feldText(wir, "LIZ4");
        kopf.LIZ6 = feldText(wir, "LIZ6");
    }
    static_cast<void>(wir.CLOSE()); // only read: nothing to write
    return kopf;
}

QString standText()
{
    return QStringLiteral("Stand: ") + rt::DTOC(rt::TODAY());
}

void zeichneKopfzeile(STANDARDPAPIER &form, const Briefkopf &kopf, const QString &titel, const Kopfzeile &kopfzeile)
{
    const int w = kopfzeile.breite;
    form.WAEHLE_SCHRIFT(kArial, 45, 48, 0);
    form.TXT_ABSOLUT(0, 0, briefkopfZeile(kopf));
    form.GDI_LINE(0, 60, w, 60);
    form.WAEHLE_SCHRIFT(kArial, 50, 48, 1);
    if (kopfzeile.mitTitel)
        form.TXT_GERICHTET(60, 1, titel);
    if (kopfzeile.mitDatum)
        form.TXT_GERICHTET(60, 2, standText());
    form.GDI_LINE(0, 130, w, 130);
    form.WAEHLE_SCHRIFT(kArial, 35, 48, 0);
    for (const Spaltenkopf &s : kopfzeile.spalten)
        form.TXT_ABSOLUT(s.x, 140, s.text);
    form.GDI_LINE(0, 190, w, 190);
}

void zeichneFusszeile(STANDARDPAPIER &form, int hoehe, int breite)
{
    form.WAEHLE_SCHRIFT(kArial, 50, 48, 8);
    form.GDI_LINE(0, hoehe, breite, hoehe);
    form.TXT_GERICHTET(hoehe + 30, 2, "Seite: %s von %g");
}

void zeichneAdresszeile(STANDARDPAPIER &form, int y, DBSERVER &record)
{
    form.WAEHLE_SCHRIFT(kArial, 35, 48, 0);
    form.TXT_ABSOLUT(0, y, feldText(record, "NAME"));
    form.TXT_ABSOLUT(300, y, feldText(record, "VORNAME"));
    form.TXT_ABSOLUT(600, y, feldText(record, "STRASSE"));
    form.TXT_ABSOLUT(1100, y, feldText(record, "PLZ") + QLatin1Char(' ') + feldText(record, "ORT"));
}

Zeilenfolge::Zeilenfolge(STANDARDPAPIER &form, int seitenende) : m_form(form), m_seitenende(seitenende)
{
    m_form.SEITE_NEUE_SEITE();
}

int Zeilenfolge::naechsteZeile()
{
    if (m_y >= m_seitenende) {
        m_form.SEITE_NEUE_SEITE();
        m_y = kErsteZeile;
    }
    const int y = m_y;
    m_y += kZeilenabstand;
    return y;
}

} // namespace lists
