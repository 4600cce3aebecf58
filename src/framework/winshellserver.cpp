#include "framework/winshellserver.h"

#include "core/globalstore.h"
#include "data/indexlist.h"
#include "data/records.h"
#include "data/tablecatalogue.h"
#include "data/tablecreate.h"
#include "data/tables.h"
#include "framework/progressdialog.h"
#include "framework/tablepack.h"
#include "platform/dbf/engine/table.h"
#include "platform/gui/textbox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

QString TEMPDIRECTORY()
{
    QString dir = QDir::tempPath();
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    return dir;
}

QString TEMPFILENAME()
{
    QTemporaryFile file(TEMPDIRECTORY() + QStringLiteral("iwXXXXXX.TMP"));
    file.setAutoRemove(false);
    if (!file.open())
        return {};
    return file.fileName();
}

namespace framework {

QString bagLockedMessage(const QString &displayName)
{
    return QStringLiteral("Die Datenbank %1 ist an einem anderen Arbeitsplatz geöffnet. Ihre fehlenden Indexe werden "
                          "beim nächsten Start oder beim Reindizieren erzeugt; bis dahin arbeitet sie ohne Sortierung.")
        .arg(displayName);
}

QString packLockedMessage(const QString &displayName)
{
    return QStringLiteral("Die Datenbank %1 ist an einem anderen Arbeitsplatz geöffnet und wurde nicht optimiert.")
        .arg(displayName);
}

} // namespace framework

namespace {

// The table's directory, ending in "/".
QString directoryOf(const DBSHELLSERVER &server)
{
    QString dir = QString::fromStdString(server.indexDirectory());
    if (dir.isEmpty() && server.FILESPEC())
        dir = server.FILESPEC()->DRIVE() + server.FILESPEC()->PATH();
    if (!dir.isEmpty() && !dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    return dir;
}

// The data directory the table classes open their files in.
std::string dataDirectory()
{
    QString dir = GETGLOBAL(rt::Symbol("DBF")).toString();
    dir.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return data::withTrailingSeparator(dir.toStdString());
}

std::shared_ptr<DBSHELLSERVER> openTable(const std::string &className)
{
    std::shared_ptr<DBSHELLSERVER> server = data::createTableServer(className);
    if (server)
        server->AUTOCLOSE(false);
    return server;
}

} // namespace

WINSHELLSERVER::WINSHELLSERVER(WINDOW *owner) : WINSHELLABSTRACT(owner) {}

WINSHELLSERVER::~WINSHELLSERVER() = default;

std::unique_ptr<DLGPROGRESS> WINSHELLSERVER::makeProgressDialog()
{
    return std::make_unique<DLGPROGRESS>(this);
}

WINSHELLSERVER &WINSHELLSERVER::REGISTERSERVER(rt::Symbol alias, std::shared_ptr<DBSHELLSERVER> server)
{
    for (auto &entry : m_registry) {
        if (entry.first == alias) {
            entry.second = std::move(server);
            return *this;
        }
    }
    m_registry.emplace_back(alias, std::move(server));
    return *this;
}

WINSHELLSERVER &WINSHELLSERVER::UNREGISTERSERVER(rt::Symbol alias)
{
    for (auto it = m_registry.begin(); it != m_registry.end(); ++it) {
        if (it->first != alias)
            continue;
        if (!it->second || it->second->CLOSE())
            m_registry.erase(it);
        return *this;
    }
    return *this;
}

WINSHELLSERVER &WINSHELLSERVER::CLOSEALLSERVER()
{
    for (auto &entry : m_registry)
        if (entry.second)
            // Windows write their edits before the shell closes; a failed last write stays
            // in the server's STATUS().
            static_cast<void>(entry.second->CLOSE());
    return *this;
}

DBSHELLSERVER *WINSHELLSERVER::GETSERVER(rt::Symbol alias) const
{
    for (const auto &entry : m_registry)
        if (entry.first == alias)
            return entry.second.get();
    return nullptr;
}

DBSHELLSERVER *WINSHELLSERVER::GETSERVERCLASS(rt::Symbol className) const
{
    const QString name = QString::fromStdString(className.name());
    for (const auto &entry : m_registry)
        if (entry.second && entry.second->className().compare(name, Qt::CaseInsensitive) == 0)
            return entry.second.get();
    return nullptr;
}

WINSHELLSERVER &WINSHELLSERVER::OPENSERVER()
{
    const int n = int(m_catalogue.size());
    {
        // A new data directory: its tables are made side by side before they are opened.
        std::vector<const data::TableInfo *> tables;
        for (const data::CatalogueEntry &entry : m_catalogue)
            tables.push_back(data::findTable(entry.className));
        // A table that could not be made is reported by its own open below.
        static_cast<void>(data::createMissingTables(dataDirectory(), tables));
    }
    {
        std::unique_ptr<DLGPROGRESS> progress = makeProgressDialog();
        progress->CAPTION(QStringLiteral("Öffne ") + QString::number(n) + QStringLiteral(" Datenbanken..."));
        progress->CANCEL(false);
        progress->COUNT(n);
        progress->SHOW();
        for (int i = 0; i < n; ++i) {
            const data::CatalogueEntry &entry = m_catalogue[size_t(i)];
            progress->UPDATE(i + 1, QStringLiteral("Öffne Datei ") + QString::fromStdString(entry.displayName));
            REGISTERSERVER(rt::Symbol(entry.alias), openTable(entry.className));
        }
        progress->ENDDIALOG();
    }
    return SETUPSERVER();
}

WINSHELLSERVER &WINSHELLSERVER::SETUPSERVER()
{
    const size_t n = std::min(m_registry.size(), m_catalogue.size());
    long long total = 0;
    bool missing = false;
    for (size_t i = 0; i < n; ++i) {
        const DBSHELLSERVER *server = m_registry[i].second.get();
        if (server && (!server->INDEXOPENED() || server->hasUnopenedBag())) {
            total += (long long)server->INDEXITEMS();
            missing = true;
        }
    }
    if (!missing)
        return *this;

    std::unique_ptr<DLGPROGRESS> progress = makeProgressDialog();
    progress->CAPTION(QStringLiteral("Erzeuge fehlende Indexe..."));
    progress->CANCEL(false);
    progress->COUNT(total);
    progress->SHOW();
    long long k = 0;
    // The bar moves with the records evaluated; the dialog itself keeps its events to a few
    // passes a second.
    const std::function<bool(uint64_t)> steps = [&](uint64_t done) {
        k += (long long)done;
        return progress->UPDATEBAR(k);
    };
    std::vector<QString> locked;

    for (size_t i = 0; i < n; ++i) {
        std::shared_ptr<DBSHELLSERVER> server = m_registry[i].second;
        // A bag that would not open is built anew like a missing one.
        if (!server || (server->INDEXOPENED() && !server->hasUnopenedBag()))
            continue;
        const data::CatalogueEntry &entry = m_catalogue[i];
        const QString name = QString::fromStdString(entry.displayName);
        const data::IndexList entries = server->INDEXARRAY();
        const QString directory = directoryOf(*server);
        if (server->ISCDX() && !entries.empty()) {
            auto textOf = [&](const data::IndexInfo &e) {
                return name + QStringLiteral(", ") + QStringLiteral("Index ") + QString::fromStdString(e.displayName);
            };
            // The entries go bag by bag; a missing bag is made with all its tags in one pass.
            for (size_t first = 0; first < entries.size();) {
                size_t last = first + 1;
                while (last < entries.size() && entries[last].bag == entries[first].bag)
                    ++last;
                std::vector<DBSERVER::NewOrder> orders;
                for (size_t e = first; e < last; ++e)
                    orders.push_back({QString::fromStdString(entries[e].tag),
                                      QString::fromStdString(entries[e].keyText),
                                      entries[e].createFlag.value_or(false)});
                // One text per tag: the first while the records are read, each next one as its
                // tag is written (a bag that exists gets its tags one by one, each read anew).
                size_t shown = first;
                progress->UPDATETEXT(textOf(entries[first]));
                server->setOrderSteps(steps, [&](size_t tag) {
                    const size_t e = first + tag;
                    if (e > shown && e < last) {
                        shown = e;
                        progress->UPDATETEXT(textOf(entries[e]));
                    }
                });
                const QString bag = directory + QString::fromStdString(entries[first].bag);
                // Needs the table exclusively; refused while another workstation has it open.
                const bool made = server->createOrders(bag, orders);
                server->setOrderSteps({});
                if (!made) {
                    if (server->STATUS().code() == dbf::Code::NotExclusive ||
                        server->STATUS().code() == dbf::Code::Locked)
                        locked.push_back(name);
                    break;
                }
                first = last;
            }
        }
        data::closeRead(*server); // opened for the build only: no edit is pending
        // Separate index files of other drivers: no table of the system uses one.
        std::shared_ptr<DBSHELLSERVER> reopened = openTable(entry.className);
        REGISTERSERVER(rt::Symbol(entry.alias), reopened);
        if (reopened) {
            reopened->INDEXCHECK();
            reopened->INDEXOPEN();
        }
    }
    progress->ENDDIALOG();
    progress.reset();
    for (const QString &name : locked)
        TEXTBOX(this, QStringLiteral("Hinweis"), framework::bagLockedMessage(name), BOXOK | BOXICONEXCLAMATION).SHOW();
    return *this;
}

WINSHELLSERVER &WINSHELLSERVER::PACKSERVER()
{
    const size_t n = std::min(m_registry.size(), m_catalogue.size());
    long long total = 0;
    for (size_t i = 0; i < n; ++i)
        if (m_registry[i].second)
            total += m_registry[i].second->LASTREC();
    std::vector<QString> locked;
    std::vector<QString> unwritten;
    {
        std::unique_ptr<DLGPROGRESS> progress = makeProgressDialog();
        progress->CAPTION(QStringLiteral("Optimiere Datenbanken..."));
        progress->CANCEL(false);
        progress->COUNT(total);
        progress->SHOW();
        long long k = 0;
        for (size_t i = 0; i < n; ++i) {
            std::shared_ptr<DBSHELLSERVER> server = m_registry[i].second;
            const QString name = QString::fromStdString(m_catalogue[i].displayName);
            progress->UPDATETEXT(QStringLiteral("Datenbank ") + name);
            const QString tablePath = server ? QString::fromStdString(data::pathOf(*server)) : QString();
            if (!tablePath.isEmpty()) {
                const long long records = server->LASTREC();
                const QString directory = directoryOf(*server);
                const data::IndexList entries = server->INDEXARRAY();
                // An edit that cannot be written is reported, and its table is not packed.
                if (!server->COMMIT()) {
                    unwritten.push_back(server->ERRORMESSAGE());
                    k += records;
                    if (!progress->UPDATEBAR(++k))
                        break;
                    continue;
                }
                data::closeRead(*server); // committed just now: nothing left to write
                // Packed in the data directory: a new file renamed over the table.
                const framework::PackOutcome packed = framework::packTable(tablePath);
                if (packed.result == framework::PackResult::Packed && !entries.empty()) {
                    // The record numbers moved: the bag is built anew by SETUPSERVER.
                    QFile::remove(QString::fromStdString(dbf::resolvePathNoCase(
                        (directory + QString::fromStdString(entries.front().bag)).toStdString())));
                } else if (packed.result == framework::PackResult::Locked) {
                    locked.push_back(name);
                }
                k += records;
            }
            if (!progress->UPDATEBAR(++k))
                break;
        }
        progress->ENDDIALOG();
    }
    for (const QString &name : locked)
        TEXTBOX(this, QStringLiteral("Hinweis"), framework::packLockedMessage(name), BOXOK | BOXICONEXCLAMATION).SHOW();
    for (const QString &message : unwritten)
        TEXTBOX(this, QStringLiteral("Hinweis"), message, BOXOK | BOXICONEXCLAMATION).SHOW();
    return OPENSERVER();
}

void WINSHELLSERVER::CLOSE(EVENT &event)
{
    CLOSEALLSERVER();
    m_registry.clear();
    m_catalogue.clear();
    WINSHELLABSTRACT::CLOSE(event);
}
