// The print forms the list dialogs start, entered by class name (framework/listdialog.h).
// Each runs the whole job: the print dialog for the owner, the layout from the hand-over
// variables, and the output when one was chosen.
#include "framework/listdialog.h"
#include "lists/countedlists.h"
#include "lists/datasheets.h"
#include "lists/labelforms.h"
#include "lists/prnadressen.h"
#include "lists/prnadressen2.h"
#include "lists/prngebzw3490.h"
#include "print/standardpapier.h"

namespace {

// Ties one class name to the print job of Form. The lambda captures nothing: Form is fixed at
// compile time, so each instantiation registers its own launcher, and the int it receives is
// ignored. The result is a constant true, which lets the calls be chained inside an initializer.
template <class Form> bool enter(const char *name)
{
    framework::registerPrintForm(QString::fromLatin1(name), [](const QString &document, WINDOW *owner, int) {
        return printForm<Form>(document, owner);
    });
    return true;
}

// Initializing this constant fills the registry during static initialization, so registerPrintForm
// must not rely on globals of other source files being constructed already. The chain runs left to
// right and reaches its end because enter returns true; a false would skip the names after it.
// Type and text are written separately and the compiler does not compare them, so a new form needs
// the same spelling twice.
const bool kRegistered =
    enter<PRNKUNDLIST01>("PRNKUNDLIST01") && enter<PRNKUNDLIST01V>("PRNKUNDLIST01V") &&
    enter<PRNTELEFON01>("PRNTELEFON01") && enter<PRNTELEFON01V>("PRNTELEFON01V") &&
    enter<PRNTELEFON02>("PRNTELEFON02") && enter<PRNTELEFON02V>("PRNTELEFON02V") &&
    enter<PRNBANKLIST01>("PRNBANKLIST01") && enter<PRNBANKLIST01V>("PRNBANKLIST01V") &&
    enter<PRNBANKLIST02>("PRNBANKLIST02") && enter<PRNBANKLIST02V>("PRNBANKLIST02V") &&
    enter<PRNSPENDLIST01>("PRNSPENDLIST01") && enter<PRNSPENDLIST01V>("PRNSPENDLIST01V") &&
    enter<PRNADRESSEN>("PRNADRESSEN") && enter<PRNADRESSENV>("PRNADRESSENV") && enter<PRNADRESSEN1>("PRNADRESSEN1") &&
    enter<PRNADRESSEN1V>("PRNADRESSEN1V") && enter<PRNADRESSEN2>("PRNADRESSEN2") &&
    enter<PRNADRESSEN4>("PRNADRESSEN4") && enter<PRNADRESSEN5>("PRNADRESSEN5") &&
    enter<PRNADRESSEN5V>("PRNADRESSEN5V") && enter<PRNADRESSEN6>("PRNADRESSEN6") &&
    enter<PRNADRESSENSP1>("PRNADRESSENSP1") && enter<PRNADRESSENSP1V>("PRNADRESSENSP1V") &&
    enter<PRNKUNDETIK01>("PRNKUNDETIK01") && enter<PRNKUNDETIK01V>("PRNKUNDETIK01V") &&
    enter<PRNKUNDETIK02>("PRNKUNDETIK02") && enter<PRNKUNDETIK02V>("PRNKUNDETIK02V") &&
    enter<PRNKUNDETIK03>("PRNKUNDETIK03") && enter<PRNKUNDETIK03V>("PRNKUNDETIK03V") &&
    enter<PRNKUNDETIK04>("PRNKUNDETIK04") && enter<PRNKUNDETIK04V>("PRNKUNDETIK04V") &&
    enter<PRNKUNDETIK05>("PRNKUNDETIK05") && enter<PRNKUNDETIK06>("PRNKUNDETIK06") &&
    enter<PRNKUNDETIK12>("PRNKUNDETIK12") && enter<PRNMIZW3490>("PRNMIZW3490") &&
    enter<PRNMIHIZW3490>("PRNMIHIZW3490") && enter<PRNSPENDETIK01>("PRNSPENDETIK01") &&
    enter<PRNSPENDETIK02>("PRNSPENDETIK02") && enter<PRNGEBZW3490>("PRNGEBZW3490") && enter<PRNDATEN02>("PRNDATEN02") &&
    enter<PRNDATEN02V>("PRNDATEN02V") && enter<PRNADRESSEN3>("PRNADRESSEN3") && enter<PRNADRESSEN3V>("PRNADRESSEN3V");

} // namespace
