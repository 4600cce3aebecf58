// The statistics windows that count nothing themselves: the membership changes of a period
// (DTAVERAEND with its sheet PRNSTATLI04), the dues-stamp demand of a year (DTAMARKBEDARF,
// its list PRNMARKLI01), the keyword count (SUCHSTATWINDOW) and the occupations form
// (_BERUFEWINDOW, its generated form alone). No menu opens them; they open by class name.
#pragma once

#include "forms/berufewindow.h"
#include "forms/dtamarkbedarf.h"
#include "forms/dtaveraend.h"
#include "forms/suchstatwindow.h"
#include "statistics/prnstatli.h"

#include <optional>

class DTAVERAEND : public form::DTAVERAEND
{
public:
    explicit DTAVERAEND(WINDOW *owner, int controlId = 0, DBSERVER *server = nullptr);
    QString className() const override { return QStringLiteral("DTAVERAEND"); }
    static const gui::HandlerTable &classHandlers();
    const gui::HandlerTable &handlers() const override { return classHandlers(); }

    // "Veränderungen im Mitgliederbestand vom  " first day " bis zum  " last day, then the
    // sheet of the changes this window counted; nothing counts them, so it says so.
    void PSHPRINT();
    void STATLI04();
    void PSHCANCEL() { ENDWINDOW(); }

    // The changes the sheet prints (stock, entries, deaths, moves, exits, exclusions,
    // final stock); none until a count fills them.
    std::optional<statistics::SheetFigures> changes;
};

// The German sentence of a changes sheet asked for before the changes were counted.
QString changesNotCountedMessage();

class DTAMARKBEDARF : public form::DTAMARKBEDARF
{
public:
    explicit DTAMARKBEDARF(WINDOW *owner, int controlId = 0, DBSERVER *server = nullptr);
    QString className() const override { return QStringLiteral("DTAMARKBEDARF"); }
    static const gui::HandlerTable &classHandlers();
    const gui::HandlerTable &handlers() const override { return classHandlers(); }

    // "Beitragsmarkenbedarf für das Jahr  " and the year as typed; then MARKLI01.
    void PSHLISTE();
    void MARKLI01();
    void PSHCANCEL() { ENDWINDOW(); }
};

class SUCHSTATWINDOW : public form::SUCHSTATWINDOW
{
public:
    explicit SUCHSTATWINDOW(WINDOW *owner, int controlId = 0, DBSERVER *server = nullptr);
    static const gui::HandlerTable &classHandlers();
    const gui::HandlerTable &handlers() const override { return classHandlers(); }
    void PSHCANCEL() { ENDWINDOW(); }
};
