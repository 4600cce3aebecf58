// WINSHELLSERVER: the shell window that knows the system's tables. Given a catalogue of
// table classes it opens one server of each (creating missing files), keeps them by
// alias, and builds every missing CDX index bag under a progress dialog; it looks servers
// up by alias and class, closes them, and packs all tables. Invariant: after OPENSERVER
// registry entry i belongs to catalogue entry i.
#pragma once

#include "data/dbshellserver.h"
#include "data/tableinfo.h"
#include "framework/winshellabstract.h"

#include <memory>
#include <vector>

class DLGPROGRESS;

// The temporary directory with its closing "/".
QString TEMPDIRECTORY();
// A new empty file "iw…" in TEMPDIRECTORY(); its full name.
QString TEMPFILENAME();

class WINSHELLSERVER : public WINSHELLABSTRACT
{
public:
    using Registry = std::vector<std::pair<rt::Symbol, std::shared_ptr<DBSHELLSERVER>>>;

    explicit WINSHELLSERVER(WINDOW *owner = nullptr);
    ~WINSHELLSERVER() override;
    QString className() const override { return QStringLiteral("WINSHELLSERVER"); }

    // Assigning sets the catalogue; reading gives the registry.
    void SERVER(std::vector<data::CatalogueEntry> catalogue) { m_catalogue = std::move(catalogue); }
    const Registry &SERVER() const { return m_registry; }
    const std::vector<data::CatalogueEntry> &catalogue() const { return m_catalogue; }

    // Replaces the server of a registered alias in place, else appends.
    WINSHELLSERVER &REGISTERSERVER(rt::Symbol alias, std::shared_ptr<DBSHELLSERVER> server);
    // Closes the alias's server and removes it when the close succeeded.
    WINSHELLSERVER &UNREGISTERSERVER(rt::Symbol alias);
    WINSHELLSERVER &CLOSESERVER(rt::Symbol alias) { return UNREGISTERSERVER(alias); }
    // Closes every server; the entries stay, holding closed servers.
    WINSHELLSERVER &CLOSEALLSERVER();
    DBSHELLSERVER *GETSERVER(rt::Symbol alias) const;
    DBSHELLSERVER *GETSERVERCLASS(rt::Symbol className) const;

    // Opens every catalogued table under "Öffne n Datenbanken...", then SETUPSERVER.
    WINSHELLSERVER &OPENSERVER();
    // Builds the missing bags under "Erzeuge fehlende Indexe...", one text per tag, through
    // the servers' CREATEORDER, which needs the table exclusively: a table another
    // workstation has open is told about and opens without its orders.
    WINSHELLSERVER &SETUPSERVER();
    // Packs every table in place and erases its bag, then OPENSERVER rebuilds them.
    WINSHELLSERVER &PACKSERVER();

    void CLOSE(EVENT &event) override;

protected:
    // The progress dialog of the table work (tests watch it through a subclass).
    virtual std::unique_ptr<DLGPROGRESS> makeProgressDialog();

private:
    std::vector<data::CatalogueEntry> m_catalogue;
    Registry m_registry;
};

namespace framework {
// The message for a table whose missing bag could not be built because another
// workstation has it open.
QString bagLockedMessage(const QString &displayName);
QString packLockedMessage(const QString &displayName);
} // namespace framework
