// The fixture of the list and label form tests: the application over a temporary data
// directory with an organisation record, today pinned to 18.12.2026, members and donors
// added by field, and a form laid out to recorded pages or written to a PDF and read back.
#pragma once

#include "data/donortables.h"
#include "data/geblist.h"
#include "data/wir.h"
#include "lists/listchoice.h"
#include "platform/printing/recorder.h"
#include "platform/runtime/date.h"
#include "print/standardpapier.h"
#include "support/apptest.h"
#include "support/printtesting.h"

#include <QTemporaryDir>

#include <utility>

namespace liststest {

using apptest::text;

// A person's address fields, for members, donors and the work tables.
struct Person
{
    QString name;
    QString first = QStringLiteral("Anna");
    QString street = QStringLiteral("Hauptstr. 1");
    QString plz = QStringLiteral("56130");
    QString town = QStringLiteral("Bad Ems");
    QString club = QStringLiteral("Nord");
};

class ListTest : public apptest::AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        rt::Date::setToday(rt::Date::fromYmd(2026, 12, 18));
    }
    void TearDown() override
    {
        for (const char *name : {"LISTENTITEL", "DRUCKVEREIN", "DRUCKAUSWAHL", "ETIKSTART", "ETIKPERNUM"})
            SETGLOBAL(rt::Symbol(name), rt::Value());
        AppTest::TearDown();
    }

    // The organisation record: letterhead lines, sender line and label rows.
    void organisation(long long labelRows = 7)
    {
        addRecord<WIR>({{"LIZ1", text("Sozialverband")},
                        {"LIZ2", text("Kreisverband Nord")},
                        {"LIZ3", text("Hauptstr. 1")},
                        {"LIZ4", text("56130 Bad Ems")},
                        {"LIZ6", text("  SoVD, Hauptstr. 1, 56130 Bad Ems  ")},
                        {"LIZ34", rt::Value(labelRows)}});
    }

    template <class Server> int addPerson(const Person &p, std::initializer_list<apptest::FieldValue> more = {})
    {
        Server s;
        EXPECT_TRUE(s.APPEND());
        const std::pair<const char *, QString> fields[] = {{"NAME", p.name},      {"VORNAME", p.first},
                                                           {"STRASSE", p.street}, {"PLZ", p.plz},
                                                           {"ORT", p.town},       {"VEREIN", p.club}};
        for (const auto &[field, value] : fields)
            EXPECT_FALSE(s.FIELDPUT(rt::Value(rt::Symbol(field)), rt::Value(value)).isNil()) << field;
        for (const apptest::FieldValue &f : more)
            EXPECT_FALSE(s.FIELDPUT(rt::Value(rt::Symbol(f.first)), f.second).isNil()) << f.first;
        EXPECT_TRUE(s.COMMIT());
        const int recno = static_cast<int>(s.RECNO());
        EXPECT_TRUE(s.CLOSE());
        return recno;
    }
    int member(const Person &p, std::initializer_list<apptest::FieldValue> more = {})
    {
        return addPerson<MITGLIED>(p, more);
    }
    int donor(const Person &p, std::initializer_list<apptest::FieldValue> more = {})
    {
        return addPerson<SPENDER>(p, more);
    }
    // Members "Name 001" ... in name order, each in `club`.
    void members(int count, const QString &club = QStringLiteral("Nord"), int from = 1)
    {
        MITGLIED s;
        for (int i = from; i < from + count; ++i) {
            EXPECT_TRUE(s.APPEND());
            EXPECT_FALSE(s.FIELDPUT(apptest::sym("NAME"), rt::Value(numbered(i))).isNil());
            EXPECT_FALSE(s.FIELDPUT(apptest::sym("VORNAME"), text("Anna")).isNil());
            EXPECT_FALSE(s.FIELDPUT(apptest::sym("TELEFON"), rt::Value(QStringLiteral("02603 %1").arg(i))).isNil());
            EXPECT_FALSE(s.FIELDPUT(apptest::sym("VEREIN"), rt::Value(club)).isNil());
            EXPECT_FALSE(s.FIELDPUT(apptest::sym("KASSIERER"), text("BLA")).isNil());
        }
        EXPECT_TRUE(s.COMMIT());
        EXPECT_TRUE(s.CLOSE());
    }
    static QString numbered(int i) { return QStringLiteral("Name %1").arg(i, 3, 10, QLatin1Char('0')); }

    // Lays the form out without a dialog and answers its recorded pages.
    template <class Form, class... Args> std::vector<opl::RecordedPage> layout(Args &&...args)
    {
        auto form = createPrintForm<Form>(QStringLiteral("Dokument"), nullptr, kPrintDialogOptions,
                                          std::forward<Args>(args)...);
        EXPECT_FALSE(form->LDOCFEHLER()) << form->DOC_GET_FEHLERTEXT().toStdString();
        return opl::recordDocument(form->DOCUMENT_HANDLE());
    }
    // Prints the form to a PDF through the print dialog and answers its pages as
    // pdftotext reads them.
    template <class Form, class... Args> QStringList pdf(const QString &title, Args &&...args)
    {
        const QString file = m_out.filePath(QStringLiteral("liste%1.pdf").arg(++m_pdfs));
        m_ui->dialogReplies.push_back(printtest::confirmed(opl::kOutputFile, 1, {}, file));
        EXPECT_TRUE(printForm<Form>(title, m_shell, std::forward<Args>(args)...));
        return printtest::pdfPages(file);
    }

    printtest::UiGuard m_ui;
    QTemporaryDir m_out;
    int m_pdfs = 0;
};

// Position of the first text item `text` inside the page's margins; {-1, -1} when absent.
inline std::pair<int, int> at(const opl::RecordedPage &page, const QString &text)
{
    const auto *item = page.findText(text);
    if (!item)
        return {-1, -1};
    return {item->x1 - page.setup.left, item->y1 - page.setup.top};
}

// True when the page has the text at (x, y) inside its margins.
inline bool hasAt(const opl::RecordedPage &page, const QString &text, int x, int y)
{
    for (const auto &item : page.items)
        if (item.kind == opl::RecordedItem::Text && item.text == text && item.x1 - page.setup.left == x &&
            item.y1 - page.setup.top == y)
            return true;
    return false;
}

// The texts of a page that contain `part`.
inline QStringList textsWith(const opl::RecordedPage &page, const QString &part)
{
    QStringList out;
    for (const QString &t : page.texts())
        if (t.contains(part))
            out << t;
    return out;
}

} // namespace liststest
