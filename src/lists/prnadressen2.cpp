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
    // Without the tag (a bag not yet built) the list comes in record order; a failure
    // with a reason ends it.
    const bool sorted = work.SETORDER(rt::Value(QStringLiteral("MitStrass")));
    if ((!sorted && !work.STATUS().isOk()) || !work.GOTOP()) {
        const QString fehler = work.ERRORMESSAGE();
        static_cast<void>(work.CLOSE()); // only read: nothing to write
        DOC_FEHLER(0, fehler);
        return false;
    }
    lists::Zeilenfolge zeilen(*this);
    while (!work.EOF_()) {
        lists::zeichneAdresszeile(*this, zeilen.naechsteZeile(), work);
        if (!work.SKIP(1) && !work.EOF_()) {
            const QString fehler = work.ERRORMESSAGE();
            static_cast<void>(work.CLOSE()); // only read: nothing to write
            DOC_FEHLER(0, fehler);
            return false;
        }
    }
    static_cast<void>(work.CLOSE()); // only read: nothing to write
    return true;
}
