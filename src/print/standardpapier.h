// STANDARDPAPIER: the base of every print form (lists, label sheets, letters, receipts,
// statistics). INIT runs the whole job: print dialog, then header, footer and pages,
// which the form supplies by overriding DEFINIEREKOPFZEILE, DEFINIEREFUSSZEILE and
// DEFINIERESEITEN; page and document boundaries go to the ON... hooks.
//
// C++ cannot call a derived class's overrides from a base constructor, so the job runs in
// INIT after construction: create forms with createPrintForm<PRNFORM>(title, owner, 1023)
// (or make_shared + INIT), then DOC_DRUCKEN_TRUE() and DOC_VERARBEITEN(), or in one go
// printForm<PRNFORM>(title, owner).
#pragma once

#include "print/ausgabe.h"

#include <memory>
#include <optional>
#include <utility>

class STANDARDPAPIER : public AUSGABE
{
public:
    STANDARDPAPIER() = default;

    // Runs the job. Without owner (null) there is no dialog: the document is laid out but
    // has no output. flags nullopt offers the dialog 1023.
    virtual STANDARDPAPIER &INIT(const QString &name, WINDOW *owner = nullptr, std::optional<int> flags = std::nullopt);

    int DOC_ENDE_BEHANDLUNG() override;
    int SEITE_NEUE_SEITE() override;

    // Records a form error: box, flag, number and text. True when the number is not 0.
    virtual bool DOC_FEHLER(int number, const QString &text);
    virtual int DOC_GET_FEHLERNUMMER();
    virtual QString DOC_GET_FEHLERTEXT();
    virtual bool ONENDDOKUMENT();
    virtual bool ONENDSEITE(int page, bool last);
    virtual bool ONSTARTDOKUMENT();
    virtual bool ONSTARTSEITE(int page);
    virtual bool ONSET();
    virtual bool DEFINIEREFUSSZEILE();
    virtual bool DEFINIEREKOPFZEILE();
    virtual bool DEFINIERESEITEN();
    virtual int SETPRINTER();

    QString CFEHLERTEXT() const { return m_cFehlertext; }
    int IFEHLERNUMMER() const { return m_iFehlernummer; }

private:
    QString m_cFehlertext;
    int m_iFehlernummer = 0;
};

// The option flags the report windows pass to the print dialog.
inline constexpr int kPrintDialogOptions = 1023;

// Creates a print form and runs its job; extra arguments go to the form's constructor
// (fields the DEFINIERE methods need must be set there, before the layout runs).
template <class Form, class... Args>
std::shared_ptr<Form> createPrintForm(const QString &title, WINDOW *owner, std::optional<int> flags, Args &&...formArgs)
{
    auto form = std::make_shared<Form>(std::forward<Args>(formArgs)...);
    form->INIT(title, owner, flags);
    return form;
}

// What the report windows do: create the form, and when an output was chosen, output it.
// True when something was printed, written or previewed.
template <class Form, class... Args> bool printForm(const QString &title, WINDOW *owner, Args &&...formArgs)
{
    auto form = createPrintForm<Form>(title, owner, kPrintDialogOptions, std::forward<Args>(formArgs)...);
    return form->DOC_DRUCKEN_TRUE() && form->DOC_VERARBEITEN();
}
