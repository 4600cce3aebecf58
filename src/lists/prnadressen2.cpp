#include "lists/prnadressen2.h"

#include "core/globalstore.h"
#include "data/membertables.h"
#include "lists/adresslisten.h"

PRNADRESSEN2 &PRNADRESSEN2::INIT(const QString &title, WINDOW *owner, std::optional<int> options)
{
    STANDARDPAPIER::INIT(title, owner, options);
    return *this;
}

bool PRNADRESSEN2::DEFINIEREKOPFZEILE()
{
    STANDARDPAPIER::DEFINIEREKOPFZEILE();
    const QString titel = GETGLOBAL(rt::Symbol("LISTENTITEL")).toString();
    lists::Kopfzeile kopf;
    kopf.spalten = lists::adressSpalten();
    lists::zeichneKopfzeile(*this, lists::briefkopfAusWir(), titel, kopf);
    return true;
}

bool PRNADRESSEN2::DEFINIEREFUSSZEILE()
{
    STANDARDPAPIER::DEFINIEREFUSSZEILE();
    lists::zeichneFusszeile(*this);
    return true;
}

bool PRNADRESSEN2::DEFINIERESEITEN()
{
    STANDARDPAPIER::DEFINIERESEITEN();
    MITHILF work;
    if (!work.USED()) {
        DOC_FEHLER(0, work.ERRORMESSAGE());
        return false;
    }
    work.SETORDER(rt::Value(QStringLiteral("MitStrass")));
    work.GOTOP();
    lists::Zeilenfolge zeilen(*this);
    while (!work.EOF_()) {
        lists::zeichneAdresszeile(*this, zeilen.naechsteZeile(), work);
        if (!work.SKIP(1) && !work.EOF_()) {
            const QString fehler = work.ERRORMESSAGE();
            work.CLOSE();
            DOC_FEHLER(0, fehler);
            return false;
        }
    }
    work.CLOSE();
    return true;
}
