// Helpers of the grid tests: tables in a temporary data directory, a table server with a
// sorted order held in memory (installed through the server's cursor seam, standing in
// for an index order with scope and direction), and a window that logs grid events.
#pragma once

#include "platform/dbf/dbserver.h"
#include "platform/grid/bbrowser.h"
#include "platform/grid/gridcontrols.h"
#include "platform/gui/controlregistry.h"
#include "platform/gui/datawindow.h"

#include <QApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace gridtest {

using Row = std::vector<dbf::FieldValue>;

// A number as an index key: right-aligned in 12 characters.
inline std::string numberKey(const rt::Decimal &d)
{
    std::string s = d.toString();
    return std::string(s.size() < 12 ? 12 - s.size() : 0, ' ') + s;
}

// Creates `file` in `dir` with the fields and rows given; fails the test on error.
inline std::string makeTable(const QString &dir, const char *file, std::vector<dbf::TableField> fields,
                             const std::vector<Row> &rows)
{
    const std::string path = dir.toStdString() + "/" + file;
    EXPECT_TRUE(dbf::Table::create(path, fields).isOk());
    auto t = dbf::Table::open(path, {.shared = false});
    EXPECT_TRUE(t);
    std::string record;
    for (const Row &r : rows) {
        record = (*t)->blankRecord();
        for (size_t i = 0; i < r.size(); ++i)
            EXPECT_TRUE((*t)->encode(int(i), r[i], record).isOk());
        EXPECT_TRUE((*t)->append(record));
    }
    return path;
}

// An order over the table held in memory: keys are the upper-cased texts of some fields,
// ties by record number; descending reverses both. Top and bottom scope compare the
// key's prefix of the bound's length, as index scopes do.
class MemoryOrder final : public dbf::Cursor
{
public:
    MemoryOrder(dbf::Table &table, std::vector<int> fields, bool descending)
        : m_table(table), m_fields(std::move(fields)), m_descending(descending)
    {
        rebuild();
    }

    std::string keyOf(std::string_view record) const
    {
        std::string key;
        for (int f : m_fields) {
            const auto v = m_table.decode(f, record);
            if (const auto *s = std::get_if<std::string>(&v))
                key += *s;
            else if (const auto *d = std::get_if<rt::Decimal>(&v))
                key += numberKey(*d);
        }
        for (char &c : key)
            c = char(std::toupper(static_cast<unsigned char>(c)));
        return key;
    }

    void setScope(std::string top, std::string bottom)
    {
        m_top = std::move(top);
        m_bottom = std::move(bottom);
        clampRange();
    }
    // First visible entry whose key is >= key (ascending orders); size() when none.
    size_t lowerBound(const std::string &key) const
    {
        auto it = std::lower_bound(m_sorted.begin() + long(m_begin), m_sorted.begin() + long(m_end), key,
                                   [](const Entry &e, const std::string &k) { return e.key < k; });
        return size_t(it - m_sorted.begin());
    }
    size_t end() const { return m_end; }
    const std::string &keyAt(size_t i) const { return m_sorted[i].key; }
    uint32_t recnoAt(size_t i) const { return m_sorted[i].recno; }
    size_t visibleCount() const { return m_end - m_begin; }
    // 1-based position of recno in the visible order; 0 when outside.
    long long positionOf(uint32_t recno) const
    {
        if (recno >= m_index.size() || m_index[recno] < 0)
            return 0;
        const size_t i = size_t(m_index[recno]);
        if (i < m_begin || i >= m_end)
            return 0;
        return m_descending ? (long long)(m_end - i) : (long long)(i - m_begin + 1);
    }

    dbf::Result<uint32_t> first() override
    {
        refreshIfGrown();
        return m_begin == m_end ? 0u : m_sorted[m_descending ? m_end - 1 : m_begin].recno;
    }
    dbf::Result<uint32_t> last() override
    {
        refreshIfGrown();
        return m_begin == m_end ? 0u : m_sorted[m_descending ? m_begin : m_end - 1].recno;
    }
    dbf::Result<uint32_t> next(uint32_t recno, std::string_view) override { return step(recno, !m_descending); }
    dbf::Result<uint32_t> prev(uint32_t recno, std::string_view) override { return step(recno, m_descending); }
    bool contains(uint32_t recno, std::string_view) override { return positionOf(recno) > 0; }

private:
    struct Entry
    {
        std::string key;
        uint32_t recno;
    };

    void refreshIfGrown()
    {
        auto n = m_table.refreshRecordCount();
        if (n && *n + 1 != m_index.size())
            rebuild();
    }

    void rebuild()
    {
        auto n = m_table.refreshRecordCount();
        const uint32_t count = n ? *n : 0;
        m_sorted.clear();
        m_sorted.reserve(count);
        std::string bytes;
        for (uint32_t r = 1; r <= count; ++r) {
            if (m_table.readRecord(r, bytes).isOk())
                m_sorted.push_back({keyOf(bytes), r});
        }
        std::sort(m_sorted.begin(), m_sorted.end(),
                  [](const Entry &a, const Entry &b) { return a.key != b.key ? a.key < b.key : a.recno < b.recno; });
        m_index.assign(count + 1, -1);
        for (size_t i = 0; i < m_sorted.size(); ++i)
            m_index[m_sorted[i].recno] = int(i);
        clampRange();
    }

    void clampRange()
    {
        m_begin = 0;
        m_end = m_sorted.size();
        if (!m_top.empty())
            while (m_begin < m_end && m_sorted[m_begin].key.compare(0, m_top.size(), m_top) < 0)
                ++m_begin;
        if (!m_bottom.empty())
            while (m_end > m_begin && m_sorted[m_end - 1].key.compare(0, m_bottom.size(), m_bottom) > 0)
                --m_end;
        // Binary search would do; the linear walk keeps the stand-in obviously right.
    }

    dbf::Result<uint32_t> step(uint32_t recno, bool up)
    {
        if (recno >= m_index.size() || m_index[recno] < 0) {
            rebuild();
            if (recno >= m_index.size() || m_index[recno] < 0)
                return 0u;
        }
        const long long i = m_index[recno] + (up ? 1 : -1);
        if (i < (long long)m_begin || i >= (long long)m_end)
            return 0u;
        return m_sorted[size_t(i)].recno;
    }

    dbf::Table &m_table;
    std::vector<int> m_fields;
    bool m_descending;
    std::vector<Entry> m_sorted;
    std::vector<int> m_index; // recno -> place in m_sorted
    size_t m_begin = 0, m_end = 0;
    std::string m_top, m_bottom;
};

// A table server whose orders are MemoryOrder cursors: SETORDER by field names,
// ORDERSCOPE, SEEK with soft seek, ORDERKEYNO/ORDERKEYCOUNT for the scroll bar.
class SortedServer : public DBSERVER
{
public:
    explicit SortedServer(const std::string &path) : DBSERVER(QString::fromStdString(path))
    {
        registerMethod(rt::Symbol("ORDERKEYNO"), [](DBSERVER &s, const std::vector<rt::Value> &) -> rt::Value {
            auto &self = static_cast<SortedServer &>(s);
            return self.m_order && !self.EOF_() ? self.m_order->positionOf(uint32_t(self.RECNO())) : 0ll;
        });
        registerMethod(rt::Symbol("ORDERKEYCOUNT"), [](DBSERVER &s, const std::vector<rt::Value> &) -> rt::Value {
            auto &self = static_cast<SortedServer &>(s);
            return self.m_order ? (long long)self.m_order->visibleCount() : self.LASTREC();
        });
    }

    // Fields by name; empty: natural order again. The record pointer stays.
    void SETORDER(const std::vector<std::string> &fields, bool descending = false)
    {
        if (fields.empty()) {
            m_order = nullptr;
            setCursor(nullptr);
            return;
        }
        std::vector<int> positions;
        for (const auto &f : fields)
            positions.push_back(table()->fieldIndex(f));
        auto order = std::make_unique<MemoryOrder>(*table(), positions, descending);
        m_order = order.get();
        setCursor(std::move(order));
    }
    void ORDERSCOPE(const std::string &top, const std::string &bottom) { m_order->setScope(top, bottom); }
    // Soft seek: a miss stops on the next greater key (or the phantom record).
    bool SEEK(const std::string &key, bool soft = true)
    {
        const size_t i = m_order->lowerBound(key);
        const bool found = i < m_order->end() && m_order->keyAt(i).compare(0, key.size(), key) == 0;
        if (found || (soft && i < m_order->end()))
            EXPECT_TRUE(GOTO(m_order->recnoAt(i)));
        else
            EXPECT_TRUE(GOTO(0));
        return found;
    }
    MemoryOrder *order() const { return m_order; }

private:
    MemoryOrder *m_order = nullptr;
};

// A selective relation as a client of the parent: on every move of the parent the child
// is scoped to the parent's key and goes to its top.
class SelectiveRelation : public dbf::Client
{
public:
    SelectiveRelation(DBSERVER &parent, SortedServer &child, std::string field)
        : m_parent(parent), m_child(child), m_field(std::move(field))
    {
        m_parent.REGISTERCLIENT(this);
        follow();
    }
    ~SelectiveRelation() override { m_parent.UNREGISTERCLIENT(this); }
    rt::Value NOTIFY(int kind, const rt::Value &) override
    {
        if (kind == dbf::notify::kRecordChange || kind == dbf::notify::kGoTop || kind == dbf::notify::kGoBottom)
            follow();
        return {};
    }
    void follow()
    {
        const rt::Value v = m_parent.FIELDGET(rt::Value(QString::fromStdString(m_field)));
        const std::string key = numberKey(v.toNumber());
        m_child.ORDERSCOPE(key, key);
        EXPECT_TRUE(m_child.GOTOP());
    }

private:
    DBSERVER &m_parent;
    SortedServer &m_child;
    std::string m_field;
};

// A window that logs the grid events it receives and sorts by caption like the browsers.
class GridWindow : public DATAWINDOW
{
public:
    GridWindow() : DATAWINDOW(nullptr)
    {
        grid::registerGridControls();
        gui::ControlTemplate t;
        t.id = 102;
        t.name = QStringLiteral("MITGLIEDBBROWSER");
        t.className = QStringLiteral("BBROWSER");
        auto made = (*gui::controlFactory(QStringLiteral("BBROWSER")))(*this, t);
        made->NAMESYM(rt::Symbol("MITGLIEDBBROWSER"));
        browser = dynamic_cast<BBROWSER *>(addControl(std::move(made)));
        browser->widget()->setGeometry(0, 0, 400, 200);
    }
    QString className() const override { return QStringLiteral("GRIDWINDOW"); }
    const gui::HandlerTable &handlers() const override
    {
        static const gui::HandlerTable t(&DATAWINDOW::classHandlers(),
                                         {
                                             {"CAPTIONCLICK", gui::on(&GridWindow::CAPTIONCLICK)},
                                             {"ROWSELECT", gui::on(&GridWindow::ROWSELECT)},
                                         });
        return t;
    }
    void CAPTIONCLICK(grid::CaptionClickEvent &e)
    {
        captions.push_back(e.CAPTION());
        if (onCaption)
            onCaption(e);
    }
    void ROWSELECT(CONTROLEVENT &e) { rowSelects += e.CONTROL() == browser ? 1 : 0; }

    BBROWSER *browser = nullptr;
    std::vector<QString> captions;
    int rowSelects = 0;
    std::function<void(grid::CaptionClickEvent &)> onCaption;
};

// Counts the notifications a server sends (to check the grid reads quietly).
class CountingClient : public dbf::Client
{
public:
    rt::Value NOTIFY(int, const rt::Value &) override
    {
        ++count;
        return {};
    }
    int count = 0;
};

inline void processEvents()
{
    QApplication::processEvents();
}

} // namespace gridtest
