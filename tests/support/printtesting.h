// Test helpers for the print library and the print classes: a scripted print dialog, the
// printer pointed at a PDF file, pdftotext. Error boxes and the file question are answered
// through the modal seam (UiGuard::replies()).
#pragma once

#include "platform/printing/faults.h"
#include "platform/printing/opl.h"
#include "platform/printing/userinterface.h"
#include "support/scriptedreplies.h"

#include <QPrinter>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <vector>

namespace printtest {

// One answer of the print dialog.
struct DialogReply
{
    int result = 1; // 1 confirmed, 0 cancelled
    int output = opl::kOutputPreview;
    int copies = 1;
    QString pages;   // empty: leave the buffer alone
    QString file;    // empty: leave the buffer alone
    QString printer; // printer name for output 1
};

inline DialogReply confirmed(int output, int copies = 1, QString pages = {}, QString file = {}, QString printer = {})
{
    DialogReply r;
    r.output = output;
    r.copies = copies;
    r.pages = std::move(pages);
    r.file = std::move(file);
    r.printer = std::move(printer);
    return r;
}
inline DialogReply cancelled()
{
    DialogReply r;
    r.result = 0;
    return r;
}

// Answers the print dialog from a script and records it. Strict: a dialog without a
// scripted answer fails the test, and so does an unused answer.
class ScriptedUi : public opl::UserInterface
{
public:
    std::deque<DialogReply> dialogReplies;
    std::vector<opl::PrintDialogRecord> dialogRecords;
    // When set, "printing" writes this PDF file through QPrinter instead.
    QString printerPdf;
    QStringList printersOpened;

    int printDialog(opl::PrintDialogRecord &record, QString &printerName) override
    {
        dialogRecords.push_back(record);
        if (dialogReplies.empty()) {
            ADD_FAILURE() << "unexpected print dialog";
            return 0;
        }
        const DialogReply r = dialogReplies.front();
        dialogReplies.pop_front();
        if (r.result != 1)
            return r.result;
        record.output = r.output;
        record.copies = r.copies;
        if (!r.pages.isEmpty())
            record.pageSelection = r.pages;
        if (!r.file.isEmpty())
            record.fileName = r.file;
        printerName = r.printer;
        return 1;
    }

    bool openPrinter(QPrinter &printer, const QString &name) override
    {
        printersOpened << name;
        if (printerPdf.isEmpty())
            return false;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(printerPdf);
        return true;
    }
};

// Installs a ScriptedUi and scripted replies for message and file dialogs for the test's
// lifetime, and checks that every answer was used.
class UiGuard
{
public:
    UiGuard()
    {
        auto ui = std::make_unique<ScriptedUi>();
        m_ui = ui.get();
        m_previous = opl::setUserInterface(std::move(ui));
        opl::faults::clear();
    }
    ~UiGuard()
    {
        EXPECT_TRUE(m_ui->dialogReplies.empty()) << "print dialog reply left over";
        opl::faults::clear();
        opl::setUserInterface(std::move(m_previous));
    }
    ScriptedUi &operator*() { return *m_ui; }
    ScriptedUi *operator->() { return m_ui; }
    // Error boxes and the print-file question: scripted like every other box.
    testsupport::ScriptedReplies &replies() { return m_replies; }
    // The texts of the boxes shown so far.
    QStringList boxTexts() const
    {
        QStringList out;
        for (const gui::BoxCall &call : m_replies.boxesShown())
            out << call.text;
        return out;
    }

private:
    testsupport::ScriptedReplies m_replies;
    ScriptedUi *m_ui;
    std::unique_ptr<opl::UserInterface> m_previous;
};

// The text of a PDF as pdftotext reads it (pages separated by form feeds).
inline QString pdfText(const QString &path, bool layout = false)
{
    QProcess p;
    QStringList args;
    if (layout)
        args << QStringLiteral("-layout");
    args << path << QStringLiteral("-");
    p.start(QStringLiteral("pdftotext"), args);
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return QStringLiteral("<pdftotext failed>");
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The pages of a PDF, each as pdftotext reads it.
inline QStringList pdfPages(const QString &path, bool layout = false)
{
    QStringList pages = pdfText(path, layout).split(u'\f');
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

// "Page size:" line of pdfinfo for page 1, e.g. "595.276 x 841.89 pts (A4)".
inline QString pdfPageSize(const QString &path)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {path});
    if (!p.waitForFinished(30000))
        return {};
    for (const QString &line : QString::fromUtf8(p.readAllStandardOutput()).split(u'\n'))
        if (line.startsWith(QStringLiteral("Page size:")))
            return line.mid(10).trimmed();
    return {};
}

// The page sizes of every page as pdfinfo gives them ("595.276 x 841.89 pts (A4)").
inline QStringList pdfPageSizes(const QString &path)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"),
            {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("9999"), path});
    QStringList sizes;
    if (!p.waitForFinished(30000))
        return sizes;
    for (const QString &line : QString::fromUtf8(p.readAllStandardOutput()).split(u'\n'))
        if (line.startsWith(QStringLiteral("Page")) && line.contains(QStringLiteral(" size:")))
            sizes << line.mid(line.indexOf(QStringLiteral("size:")) + 5).trimmed();
    return sizes;
}

// The program's own print interface instead of the scripted one, for as long as it lives;
// the faults it recorded are cleared afterwards.
struct QtUi
{
    std::unique_ptr<opl::UserInterface> previous = opl::setUserInterface(nullptr);
    ~QtUi()
    {
        opl::faults::clear();
        opl::setUserInterface(std::move(previous));
    }
};

} // namespace printtest
