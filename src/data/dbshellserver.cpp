#include "data/dbshellserver.h"

#include "core/globalstore.h"
#include "data/indexlist.h"
#include "data/numberinglock.h"
#include "data/records.h"
#include "data/tablecreate.h"
#include "platform/runtime/settings.h"

#include <algorithm>

bool DBSHELLSERVER::INIT(const QString &file, const rt::Value &share, const rt::Value &readOnly, const QString &driver)
{
    const QString rdd = driver.isEmpty() ? QString::fromStdString(rt::settings().defaultDriver) : driver;
    const QString path = QString::fromStdString(data::withTableExtension(file.toStdString()));

    if (!m_fieldArray.empty()) {
        DBFILESPEC spec(path, rdd);
        if (!spec.FIND() && rdd.contains(QLatin1String("CDX")) && !m_indexArray.empty()) {
            // Made with its bags in place, so it opens ordered and nothing is left to build.
            const dbf::Status made = data::createTableWithBags(path.toStdString(), m_fieldArray, m_indexArray);
            if (!made.isOk() && !DBFILESPEC(path, rdd).FIND()) {
                // Another workstation may have created it at the same moment; only a
                // file that is still missing is a failure.
                setStatus(made);
                return false;
            }
        } else if (!spec.FIND()) {
            rt::Array structure;
            for (const data::FieldInfo &f : m_fieldArray)
                structure.push_back(
                    rt::Value::array({QString::fromStdString(f.name), QString(QChar(f.type)), f.length, f.decimals}));
            if (!spec.CREATE(path, rt::Value::array(std::move(structure)), rdd, false) &&
                !DBFILESPEC(path, rdd).FIND()) {
                // Another workstation may have created it at the same moment; only a
                // file that is still missing is a failure.
                setStatus(spec.STATUS());
                return false;
            }
        }
    }

    if (!DBDYNAMIC::INIT(path, share, readOnly, rdd))
        return false;

    m_isCdx = RDDNAME().contains(QLatin1String("CDX"));
    const auto fileSpec = FILESPEC();
    m_indexDirectory =
        data::withTrailingSeparator(fileSpec ? (fileSpec->DRIVE() + fileSpec->PATH()).toStdString() : std::string());
    m_indexItems = 0;
    data::normaliseIndexList(m_indexArray, bagExtension().toStdString());
    INDEXCHECK();
    INDEXOPEN();
    return true;
}

QString DBSHELLSERVER::bagExtension()
{
    const rt::Value extension = ORDERINFO(8);
    if (extension.isString() && !extension.toString().isEmpty())
        return extension.toString();
    return m_isCdx ? QStringLiteral(".cdx") : QStringLiteral(".ntx");
}

DBSHELLSERVER &DBSHELLSERVER::INDEXCHECK()
{
    const auto result = data::checkIndexBags(m_indexArray, m_isCdx, m_indexDirectory,
                                             static_cast<uint64_t>(std::max<long long>(LASTREC(), 0)),
                                             [](const std::string &p) { return data::fileExistsNoCase(p); });
    m_indexChecked = result.checked;
    m_indexItems += result.missingKeys;
    return *this;
}

DBSHELLSERVER &DBSHELLSERVER::INDEXOPEN()
{
    if (!m_indexChecked)
        return *this;
    m_indexOpened = true;
    const size_t bags = data::bagCount(m_indexArray, m_isCdx);
    for (size_t i = 0; i < bags; ++i)
        addBag(m_indexDirectory + m_indexArray[i].bag);
    return *this;
}

void DBSHELLSERVER::addBag(const std::string &bagPath)
{
    // Opening a bag twice (the registry sends INDEXOPEN again) leaves the orders as they are.
    if (!SETINDEX(QString::fromStdString(bagPath)))
        return;
    // Stand on the first record of the first order, as every reader expects after opening;
    // a failed move leaves its reason in STATUS().
    static_cast<void>(GOTOP());
}

std::vector<std::pair<std::string, std::string>> DBSHELLSERVER::INDEXARRAY2DIM() const
{
    return data::indexArray2Dim(m_indexArray, m_isCdx);
}

QString DBSHELLSERVER::tablePath(const std::string &fileName)
{
    QString dir = GETGLOBAL(rt::Symbol("DBF")).toString();
    dir.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!dir.isEmpty() && !dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    return dir + QString::fromStdString(fileName);
}

bool DBSHELLSERVER::openTable(const data::TableInfo &table)
{
    FIELDARRAY(table.fields);
    INDEXARRAY(table.indexes);
    const bool opened = INIT(tablePath(table.fileName), {}, {}, QStringLiteral("DBFCDX"));
    SETUPFS();
    return opened;
}

bool DBSHELLSERVER::ensureSingleRecord()
{
    if (!USED())
        return false;
    if (LASTREC() == 0) {
        auto lock = data::NumberingLock::acquire(data::pathOf(*this)); // NotFound without a file
        if (!lock) {
            setStatus(lock.status());
            return false;
        }
        // Another workstation may have added it while we waited for the lock.
        if (LASTREC() == 0) {
            if (!APPEND() || !COMMIT())
                return false;
            static_cast<void>(UNLOCK()); // committed: this only releases
        }
    }
    if (!GOTOP())
        return false;
    if (RECNO() > LASTREC()) {
        // The only record is marked deleted: every write would land on the phantom record.
        if (!GOTO(1))
            return false;
        if (DELETED()) {
            if (!RLOCK() || !RECALL() || !COMMIT())
                return false;
            static_cast<void>(UNLOCK()); // committed: this only releases
        }
        return GOTOP();
    }
    return true;
}
