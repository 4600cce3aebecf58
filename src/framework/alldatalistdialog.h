// The list dialog on the all-data form that the member lists and the dues lists share: all
// members or one club, then the list form of the choice, started by its class name. A
// template over the form, so the subsystems that use it need not see each other.
#pragma once

#include "framework/listdialog.h"

#include <QString>

#include <optional>
#include <utility>

namespace framework {

// What tells the dialogs apart.
struct AllDataListVariant
{
    QString title;    // LISTENTITEL for all members; for one club followed by the club
    bool titleBlank;  // a blank between the title and the club
    QString allForm;  // print form for all members
    QString clubForm; // print form for one club
};

template <class Form> class AllDataListDialogOf : public ListDialogOf<Form>
{
public:
    static const gui::HandlerTable &classHandlers()
    {
        static const gui::HandlerTable table(&ListDialogOf<Form>::classHandlers(),
                                             {
                                                 {"SETUP", gui::on(&AllDataListDialogOf::SETUP)},
                                                 {"PSHPRINT", gui::on(&AllDataListDialogOf::PSHPRINT)},
                                             });
        return table;
    }
    const gui::HandlerTable &handlers() const override { return classHandlers(); }

    // Centres; the clubs with the first chosen; "Alle Mitglieder" pressed, club choice hidden.
    virtual void SETUP()
    {
        this->CENTER();
        this->setUpClubChoice();
    }
    // LISTENTITEL := the title; all members: the all-members form; one club: DRUCKVEREIN
    // := the club, LISTENTITEL := the title and the club, the one-club form. A blank club
    // is refused before anything is handed over.
    void PSHPRINT()
    {
        std::optional<QString> club;
        if (this->clubChosen() && !(club = this->chosenClub()))
            return;
        handOver("LISTENTITEL", m_variant.title);
        if (this->allChosen())
            printForm(m_variant.allForm);
        if (club) {
            handOver("DRUCKVEREIN", *club);
            handOver("LISTENTITEL", m_variant.title + (m_variant.titleBlank ? QStringLiteral(" ") : QString()) + *club);
            printForm(m_variant.clubForm);
        }
    }

protected:
    AllDataListDialogOf(WINDOW *owner, DBSERVER *server, AllDataListVariant variant)
        : ListDialogOf<Form>(owner, server, "FESTERTEXT2"), m_variant(std::move(variant))
    {
    }
    // Creates the form with LISTENTITEL as document name.
    void printForm(const QString &formClass) { this->print(formClass, handedOver("LISTENTITEL").toString()); }

private:
    AllDataListVariant m_variant;
};

} // namespace framework
