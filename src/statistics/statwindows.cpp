/*
 * Drives a family of member and donor statistics windows from one table of variants and one class
 * template over five forms. At program start each variant is registered under its class name with
 * the opener for its form. In an open window, SHOWBUTTON leads through SHOWALLE or SHOWVEREIN to
 * calculate, which reads the person rows under a progress display, computes the figures and writes
 * them into the form's controls. Band and average runs also keep a sheet with its title, and
 * PSHPRINT prints that copy, so a calculation has to come before printing.
 */
#include "statistics/statwindows.h"

#include "core/globalstore.h"
#include "data/records.h"
#include "framework/busyguard.h"
#include "platform/dbf/dbserver.h"
#include "platform/gui/datawindow.h"
#include "platform/gui/hyperlabel.h"
#include "platform/gui/textbox.h"
#include "platform/gui/windowclasses.h"
#include "platform/runtime/datefunctions.h"
#include "platform/runtime/numbers.h"
#include "platform/runtime/strings.h"
#include "shell/resourceclasses.h"

#include <type_traits>

namespace statistics {

namespace {

const QString kBoxCaption = QStringLiteral("Achtung");

// The donor windows' texts over the member forms.
const TextChange kAllDonors = {"ALLEBUTTON", "Alle Spender"};
const TextChange kClubDonors = {"VEREINBUTTON", "Spender eines Vereins"};
const TextChange kClubDonorsTypo = {"VEREINBUTTON", "Soender eines Vereins"};

} // namespace

// One entry describes one window; a field left out keeps the default of WindowVariant. In the
// titles, {N}, {N1}, {N2} and {K} stand for the thresholds and the key date, which titleOf fills
// in. An entry without a printForm has nothing to print.
const std::vector<WindowVariant> &windowVariants()
{
    using enum BandKind;
    // The vector is built on the first call and not changed afterwards, so its elements keep their
    // addresses until the program ends. Both the pointers windowVariant returns and the references
    // captured at registration depend on that.
    static const std::vector<WindowVariant> variants = {
        {.className = "MITZAHLWINDOW", .form = FormKind::Counts},
        {.className = "ABALTWINDOW",
         .form = FormKind::OneThreshold,
         .threshold = "25",
         .printForm = "PRNSTATLI01",
         .title = "Mitglieder ab  {N} Jahre und älter zum Stichtag {K}"},
        {.className = "BISALTWINDOW",
         .form = FormKind::OneThreshold,
         .band = AtMost,
         .threshold = "65",
         .printForm = "PRNSTATLI01",
         .title = "Mitglieder bis  {N} Jahre und jünger zum Stichtag {K}"},
        {.className = "VONBISALTWINDOW",
         .form = FormKind::TwoThresholds,
         .band = Between,
         .printForm = "PRNSTATLI01",
         .title = "Mitglieder von  {N1} bis {N2} Jahre alt zum Stichtag {K}",
         .titleClub = false},
        {.className = "ABMITWINDOW",
         .form = FormKind::OneThreshold,
         .what = YearsOf::Membership,
         .threshold = "25",
         .printForm = "PRNSTATLI01",
         .title = "Mitglieder ab  {N} Jahre und älter zum Stichtag {K}"},
        {.className = "BISMITWINDOW",
         .form = FormKind::OneThreshold,
         .what = YearsOf::Membership,
         .band = AtMost,
         .threshold = "65",
         .printForm = "PRNSTATLI01",
         .title = "Mitglieder bis  {N} Jahre und jünger zum Stichtag {K}"},
        {.className = "VONBISMITWINDOW",
         .form = FormKind::TwoThresholds,
         .what = YearsOf::Membership,
         .band = Between,
         .printForm = "PRNSTATLI01",
         .title = "Mitglieder von  {N1} bis {N2} Jahre alt zum Stichtag {K}",
         .titleClub = false},
        {.className = "DURCHALTWINDOW",
         .form = FormKind::Averages,
         .printForm = "PRNSTATLI02",
         .title = " Durchschnittsalter der Mitglieder zum Stichtag {K}"},
        {.className = "DURCHMITWINDOW",
         .form = FormKind::Averages,
         .what = YearsOf::Membership,
         .clearAtSetup = false,
         .printForm = "PRNSTATLI03",
         .title = " Durchschnittsdauer der Mitgliedschaft zum Stichtag {K}"},
        {.className = "DURCHBEITWINDOW", .form = FormKind::Monthly, .clearAtSetup = false, .clearOnClubChoice = false},
        {.className = "SPENDZAHLWINDOW",
         .form = FormKind::Counts,
         .side = Side::Donors,
         .texts = {{"ALLEBUTTON", "Alle Spendder"},
                   kClubDonors,
                   {"GRUPPENFELD1", "Spenderstatistik"},
                   {"FESTERTEXT1", "Spender:"},
                   {nullptr, "Anzahl der Spender zeigen"}}},
        {.className = "SPABALTWINDOW",
         .form = FormKind::OneThreshold,
         .side = Side::Donors,
         .threshold = "25",
         .texts = {kAllDonors, kClubDonors, {nullptr, "Spender ab einem bestimmten Alter ermitteln"}},
         .printForm = "PRNSTATLI01",
         .title = "Spender ab  {N} Jahre und älter zum Stichtag {K}"},
        {.className = "SPBISALTWINDOW",
         .form = FormKind::OneThreshold,
         .side = Side::Donors,
         .band = AtMost,
         .threshold = "65",
         .texts = {kAllDonors, kClubDonors, {nullptr, "Spender bis zu einem bestimmten Alter ermitteln"}},
         .printForm = "PRNSTATLI01",
         .title = "Spender bis  {N} Jahre und jünger zum Stichtag {K}"},
        {.className = "SPVONBISALTWINDOW",
         .form = FormKind::TwoThresholds,
         .side = Side::Donors,
         .band = Between,
         .texts = {kAllDonors, kClubDonors, {nullptr, "Spender für eine Altersspanne zählen"}},
         .printForm = "PRNSTATLI01",
         .title = "Spender von  {N1} bis {N2} Jahre alt zum Stichtag {K}",
         .titleClub = false},
        {.className = "ABSPENDWINDOW",
         .form = FormKind::OneThreshold,
         .side = Side::Donors,
         .what = YearsOf::Membership,
         .threshold = "25",
         .printForm = "PRNSTATLI01",
         .title = "Spender ab  {N} Jahre und älter zum Stichtag {K}"},
        {.className = "BISSPENDWINDOW",
         .form = FormKind::OneThreshold,
         .side = Side::Donors,
         .what = YearsOf::Membership,
         .band = AtMost,
         .threshold = "65",
         .printForm = "PRNSTATLI01",
         .title = "Spender bis  {N} Jahre und jünger zum Stichtag {K}"},
        {.className = "VONBISSPENDWINDOW",
         .form = FormKind::TwoThresholds,
         .side = Side::Donors,
         .what = YearsOf::Membership,
         .band = Between,
         .printForm = "PRNSTATLI01",
         .title = "Mitglieder von  {N1} bis {N2} Jahre Spender zum Stichtag {K}",
         .titleClub = false},
        {.className = "SPALTWINDOW",
         .form = FormKind::Averages,
         .side = Side::Donors,
         .texts = {kAllDonors, kClubDonorsTypo},
         .printForm = "PRNSTATLI02",
         .title = " Durchschnittsalter der Spender zum Stichtag {K}"},
        {.className = "SPMITWINDOW",
         .form = FormKind::Averages,
         .side = Side::Donors,
         .what = YearsOf::Membership,
         .clearAtSetup = false,
         .texts = {kAllDonors, kClubDonorsTypo},
         .printForm = "PRNSTATLI03",
         .title = " Durchschnittsdauer der Spenderschaft zum Stichtag {K}"},
        {.className = "SPBEITWINDOW",
         .form = FormKind::Monthly,
         .side = Side::Donors,
         .clearAtSetup = false,
         .clearOnClubChoice = false,
         .texts = {{"FIXEDTEXT9", "Durchschnittliche Spende pro Monat berechnen."},
                   {nullptr, "Durchschnittsspende berechnen"},
                   kAllDonors,
                   kClubDonorsTypo,
                   {"FESTERTEXT2", "Höchste :"},
                   {"FESTERTEXT3", "Niedrigste:"},
                   {"FESTERTEXT4", "Spender:"}}},
    };
    return variants;
}

// The name is matched without regard to case; an unknown name gives null, which the caller has to
// test for.
const WindowVariant *windowVariant(const QString &className)
{
    for (const WindowVariant &v : windowVariants())
        if (className.compare(QLatin1String(v.className), Qt::CaseInsensitive) == 0)
            return &v;
    return nullptr;
}

QString notCalculatedMessage()
{
    return QStringLiteral("Bitte berechnen Sie die Statistik, bevor Sie die Liste drucken.");
}

QString progressCaption(Side side)
{
    return side == Side::Members ? QStringLiteral("Mitgliederstatistik wird erstellt")
                                 : QStringLiteral("Spenderstatistik wird erstellt");
}

// The progress steps for each record the scan passes, including those of other clubs. The matching
// total is therefore the record count of the whole file, even when one club is read.
dbf::Status readForRun(DBSERVER &table, Side side, const std::optional<QString> &club, PersonTable &rows, Fields fields,
                       framework::RunProgress &progress)
{
    // No text per record: the bar is the progress, and a name would have to be decoded.
    static const QString noText;
    return readPersons(table, side, club, rows, fields, [&progress] { progress.step(noText); });
}

// Figures and title are stored together, so that a later print carries the title of the run that
// produced the figures, even if the entry fields have been edited since.
void StatisticsRun::keep(SheetFigures figures, QString title)
{
    m_sheet = std::move(figures);
    m_sheetTitle = std::move(title);
}

} // namespace statistics

namespace {

using statistics::SheetFigures;
using statistics::WindowVariant;

// The flags test the form type, not the window's class name: donor windows and membership-years
// windows reuse the member forms, so one flag covers several variants. Branches on them use if
// constexpr because controls such as m_ALTER exist only on some forms and the other branches must
// not be compiled.
template <class Form> constexpr bool kCounts = std::is_same_v<Form, form::MITZAHLWINDOW>;
template <class Form> constexpr bool kOneThreshold = std::is_same_v<Form, form::ABALTWINDOW>;
template <class Form> constexpr bool kTwoThresholds = std::is_same_v<Form, form::VONBISALTWINDOW>;
template <class Form> constexpr bool kBands = kOneThreshold<Form> || kTwoThresholds<Form>;
template <class Form> constexpr bool kAverages = std::is_same_v<Form, form::DURCHALTWINDOW>;
template <class Form> constexpr bool kMonthly = std::is_same_v<Form, form::DURCHBEITWINDOW>;

// The control name of the club label differs between the forms; the last branch serves both the
// averages and the monthly form.
template <class Form> const char *clubLabelOf()
{
    if constexpr (kCounts<Form>)
        return "FESTERTEXT7";
    else if constexpr (kBands<Form>)
        return "FESTERTEXT8";
    else
        return "FESTERTEXT9";
}

// These are the captions FRISCH resets. The list has to cover what calculate fills for the same
// form, otherwise an old figure would remain on screen after a reset.
template <class Form> std::vector<const char *> resultControls()
{
    if constexpr (kCounts<Form>)
        return {"HERRZAHL", "HERRPROZ", "FRAUZAHL", "FRAUPROZ", "SUMMZAHL", "SUMMPROZ", "MITTOTAL"};
    else if constexpr (kBands<Form>)
        return {"MANN", "MANNPROZ", "FRAU", "FRAUPROZ", "A", "APROZ", "ATOT", "ATOTPROZ"};
    else if constexpr (kAverages<Form>)
        return {"AMANNMAX", "AMANNMIN", "C",      "DALTERM", "DALTERF", "AFRAUMAX",
                "AFRAUMIN", "B",        "DALTER", "AMAX",    "AMIN",    "A"};
    else
        return {"DALTER", "AMAX", "AMIN", "A"};
}

// The symbol is made from the form's template name by dropping its first character, putting an
// underscore in front and converting to upper case; "xAbc" would give "_ABC". Variants that share
// a form therefore share this symbol and differ in the caption.
template <class Form> HyperLabelRef windowLabel(const QString &caption)
{
    QString name = QStringLiteral("_") + QString::fromLatin1(Form::kTemplate).mid(1).toUpper();
    return std::make_shared<::HYPERLABEL>(rt::Symbol(name.toStdString()), caption, QString());
}

template <class Form> std::shared_ptr<::ICON> formIcon()
{
    if constexpr (kCounts<Form>)
        return std::make_shared<EINSICON>();
    else if constexpr (kOneThreshold<Form>)
        return std::make_shared<ALTER2ICON>();
    else if constexpr (kMonthly<Form>)
        return std::make_shared<INVOICEICON>();
    else
        return std::make_shared<ALTERICON>();
}

QString count(int64_t n)
{
    return rt::NTRIM(static_cast<long long>(n));
}

// Used for the screen: two decimals with the padding removed, so 33.333 is shown as "33,33". The
// sheet receives the unrounded value through exactPercent and is rounded when it is drawn.
QString percent(double p)
{
    return rt::strDisplay(p, 10, 2).trimmed();
}

QString amount(const rt::Decimal &d)
{
    return rt::ntrimDisplay(d, 2);
}

rt::Decimal whole(int64_t n)
{
    return rt::Decimal(static_cast<long long>(n));
}

rt::Decimal exactPercent(double p)
{
    return rt::Decimal::fromDouble(p);
}

// Array index 0 goes to STATWERT1, index 11 to STATWERT12. An unset figure is skipped rather than
// cleared, so after a band run, which fills seven, STATWERT8 to STATWERT12 still hold what an
// earlier averages run left. Printing therefore works from the kept sheet and not from these
// globals.
void handOverSheet(const SheetFigures &figures)
{
    for (size_t i = 0; i < figures.size(); ++i)
        if (figures[i])
            SETGLOBAL(rt::Symbol("STATWERT" + std::to_string(i + 1)), rt::Value(*figures[i]));
}

} // namespace

template <class Form>
StatisticsWindow<Form>::StatisticsWindow(WINDOW *owner, const WindowVariant &variant)
    : framework::ListDialogOf<Form>(owner, nullptr, clubLabelOf<Form>()), StatisticsRun(variant)
{
    // The label starts with the form's own caption. The variant's texts are applied further down
    // and may replace it, so this has to come first.
    this->HYPERLABEL(windowLabel<Form>(this->CAPTION()));
    this->ICON(formIcon<Form>());
    if constexpr (kCounts<Form>) {
        // The form's table view stays unbound: the window is made without a server.
        auto browser = std::make_unique<DATABROWSER>(this);
        const struct
        {
            const char *field;
            int width;
            const char *caption;
        } columns[] = {{"NAME", 6, "Name:"},       {"VORNAME", 9, "Vorname:"}, {"GEBDAT", 8, "Gebdat:"},
                       {"STRASSE", 9, "Strasse:"}, {"PLZ", 5, "Plz:"},         {"ORT", 5, "Ort:"}};
        for (const auto &c : columns)
            browser->ADDCOLUMN(DATACOLUMN(rt::Symbol(c.field), c.width, QString::fromLatin1(c.caption)));
        this->BROWSER(std::move(browser));
    }
    for (const statistics::TextChange &change : variant.texts) {
        const QString text = QString::fromUtf8(change.text);
        // A text without a control name is meant for the window itself. The hyperlabel is rebuilt
        // along with the caption so that both carry the same wording.
        if (!change.control) {
            this->CAPTION(text);
            this->HYPERLABEL(windowLabel<Form>(text));
            continue;
        }
        CONTROL *c = this->template control<CONTROL>(QString::fromLatin1(change.control));
        // A control name in the variant table that the form lacks is a programming error and ends
        // the program when the window is opened. This is stricter than show(), which passes over
        // an unknown name silently.
        if (!c)
            qFatal("statistics window %s: no control %s", variant.className, change.control);
        c->HYPERLABEL(std::make_shared<::HYPERLABEL>(rt::Symbol(change.control), text, QString()));
        c->CAPTION(text);
    }
}

// Each instantiation has its own table, built on first use and chained to the table of the dialog
// base, so the base's handlers remain reachable.
template <class Form> const gui::HandlerTable &StatisticsWindow<Form>::classHandlers()
{
    static const gui::HandlerTable table(&framework::ListDialogOf<Form>::classHandlers(),
                                         {
                                             {"SETUP", gui::on(&StatisticsWindow::SETUP)},
                                             {"FRISCH", gui::on(&StatisticsWindow::FRISCH)},
                                             {"BUTTONCLICK", gui::on(&StatisticsWindow::BUTTONCLICK)},
                                             {"LISTBOXSELECT", gui::on(&StatisticsWindow::LISTBOXSELECT)},
                                             {"SHOWBUTTON", gui::on(&StatisticsWindow::SHOWBUTTON)},
                                             {"SHOWALLE", gui::on(&StatisticsWindow::SHOWALLE)},
                                             {"SHOWVEREIN", gui::on(&StatisticsWindow::SHOWVEREIN)},
                                             {"PSHPRINT", gui::on(&StatisticsWindow::PSHPRINT)},
                                             {"CANCELBUTTON", gui::on(&StatisticsWindow::CANCELBUTTON)},
                                         });
    return table;
}

// Presets the entries: the single threshold comes from the variant ("25" for ABALTWINDOW, "65" for
// BISALTWINDOW), the pair is fixed at 25 and 50, and the key date is today. The counts and monthly
// forms have neither.
template <class Form> void StatisticsWindow<Form>::SETUP()
{
    this->CENTER();
    const rt::Value today(rt::TODAY());
    if constexpr (kOneThreshold<Form>) {
        this->m_ALTER->TEXTVALUE(QString::fromLatin1(variant().threshold));
        this->m_DATUM1->VALUE(today);
    } else if constexpr (kAverages<Form>) {
        this->m_DATUM1->VALUE(today);
    }
    this->setUpClubChoice();
    if constexpr (kTwoThresholds<Form>) {
        this->m_ALTER1->TEXTVALUE(QStringLiteral("25"));
        this->m_ALTER2->TEXTVALUE(QStringLiteral("50"));
        this->m_DATUM1->VALUE(today);
    }
    // Variants with clearAtSetup false, such as DURCHMITWINDOW, open with the captions the form
    // itself brings instead of zeros.
    if (variant().clearAtSetup)
        FRISCH();
}

// The zeros on screen and forget() belong together: once the figures are gone from the window, the
// kept sheet must not be printable either. PSHPRINT then asks for a new calculation.
template <class Form> void StatisticsWindow<Form>::FRISCH()
{
    for (const char *name : resultControls<Form>())
        show(name, QStringLiteral("0"));
    forget();
}

// Figures are cleared only when showClubChoiceFor reports true for the click; other button clicks
// leave the result standing.
template <class Form> void StatisticsWindow<Form>::BUTTONCLICK(CONTROLEVENT &event)
{
    if (this->showClubChoiceFor(event))
        FRISCH();
}

// Choosing another club makes the shown figures outdated, so they are cleared. The monthly
// variants switch this off and keep the old figures until the next calculation. Selections in
// other controls are ignored.
template <class Form> void StatisticsWindow<Form>::LISTBOXSELECT(CONTROLEVENT &event)
{
    if (variant().clearOnClubChoice && event.CONTROL() == this->m_MVEREIN)
        FRISCH();
}

template <class Form> void StatisticsWindow<Form>::SHOWBUTTON()
{
    if (this->allChosen())
        SHOWALLE();
    if (this->clubChosen())
        SHOWVEREIN();
}

// No value means the whole file. That differs from an empty club name, which readPersons would
// take as a filter for records whose VEREIN is blank.
template <class Form> void StatisticsWindow<Form>::SHOWALLE()
{
    calculate(std::nullopt);
}

// Without a chosen club nothing is calculated; falling back to no value here would count all
// records instead.
template <class Form> void StatisticsWindow<Form>::SHOWVEREIN()
{
    if (const std::optional<QString> club = this->chosenClub())
        calculate(club);
}

template <class Form> QString StatisticsWindow<Form>::shown(const char *control) const
{
    const CONTROL *c = this->template control<CONTROL>(QString::fromLatin1(control));
    return c ? c->CAPTION() : QString();
}

template <class Form> void StatisticsWindow<Form>::show(const char *control, const QString &text)
{
    if (CONTROL *c = this->template control<CONTROL>(QString::fromLatin1(control)))
        c->CAPTION(text);
}

// Builds the title from the variant's pattern and the current entries; a variant without a pattern
// gets an empty title. The thresholds go in as typed, with only trailing blanks removed: "25 "
// turns "Mitglieder ab  {N} Jahre" into "Mitglieder ab  25 Jahre".
template <class Form> QString StatisticsWindow<Form>::titleOf(const std::optional<QString> &club) const
{
    if (!variant().title)
        return {};
    QString title = QString::fromUtf8(variant().title);
    if constexpr (kOneThreshold<Form>)
        title.replace(QStringLiteral("{N}"), rt::RTRIM(this->m_ALTER->TEXTVALUE()));
    if constexpr (kTwoThresholds<Form>) {
        title.replace(QStringLiteral("{N1}"), rt::RTRIM(this->m_ALTER1->TEXTVALUE()));
        title.replace(QStringLiteral("{N2}"), rt::RTRIM(this->m_ALTER2->TEXTVALUE()));
    }
    if constexpr (!kCounts<Form> && !kMonthly<Form>)
        title.replace(QStringLiteral("{K}"), rt::DTOC(this->m_DATUM1->VALUE().toDate()));
    // The club is appended after a blank when one was chosen, except in the two-threshold windows,
    // whose titleClub is false.
    if (variant().titleClub && club)
        title += QLatin1Char(' ') + *club;
    return title;
}

// Works in three stages: choose the fields, read the rows through runStep, then compute and
// display. Nothing on screen or in the kept sheet changes before the read has succeeded.
template <class Form> void StatisticsWindow<Form>::calculate(const std::optional<QString> &club)
{
    using namespace statistics;
    const WindowVariant &v = variant();
    // The key date stays empty on the counts and monthly forms, which have no date field; the
    // check below leaves it alone there.
    rt::Date key;
    if constexpr (!kCounts<Form> && !kMonthly<Form>)
        key = this->m_DATUM1->VALUE().toDate();
    // The scan decodes just these fields and leaves the others at their defaults, so the choice
    // must fit the function that computes the figures later. Counts and averages also depend on
    // whether a club is given, because one-club runs count some persons that full runs leave out.
    Fields fields;
    if constexpr (kCounts<Form>)
        fields = fieldsForCountBySex(v.side, club.has_value());
    else if constexpr (kBands<Form>)
        fields = fieldsForBand(v.side, v.what);
    else if constexpr (kAverages<Form>)
        fields = fieldsForAverages(v.side, club.has_value(), v.what);
    else
        fields = fieldsForMonthly();

    // A figure writes nothing: no run lock and no note, only the read under progress.
    const std::unique_ptr<DBSERVER> persons = openTable(v.side);
    PersonTable table;
    framework::RunSpec run;
    run.caption = kBoxCaption;
    // A returned text stops the run and an empty one lets it go on. A date entry holding invalid
    // input is refused just like an empty one.
    run.check = [&]() -> QString {
        if constexpr (!kCounts<Form> && !kMonthly<Form>)
            if (key.isEmpty() || this->m_DATUM1->holdsInvalidDate())
                return missingKeyDateMessage();
        return {};
    };
    run.progressCaption = progressCaption(v.side);
    // If the table did not open, the total is 0 and the run still starts: readPersons then finds
    // the table unused and returns the failure that is shown to the user.
    run.progressTotal = persons->USED() ? persons->LASTREC() : 0;
    run.buttons = {this->m_SHOWBUTTON};
    // The lambda fills the local table by reference, so the rows are available once runStep has
    // returned. A failed read is turned into a German sentence in the outcome, and its rows stay
    // empty.
    run.service = [&](framework::RerunChoice, framework::RunProgress &progress) {
        framework::RunOutcome outcome;
        if (const dbf::Status read = readForRun(*persons, v.side, club, table, fields, progress); !read.isOk())
            outcome.failure = dbf::germanMessage(read);
        return outcome;
    };
    const framework::RunEnd end = framework::runStep(*this, run);
    // The table is closed before the outcome is tested, so that a failed run releases it too.
    if (persons->USED())
        data::closeRead(*persons);
    // After any other end the previous figures and the kept sheet stay as they were.
    if (end != framework::RunEnd::Done)
        return;
    const framework::Hourglass busy(*this, this->m_SHOWBUTTON);
    if constexpr (kCounts<Form>) {
        const SexCounts c = countBySex(table);
        show("HERRZAHL", count(c.men));
        show("HERRPROZ", percent(c.menPercent));
        show("FRAUZAHL", count(c.women));
        show("FRAUPROZ", percent(c.womenPercent));
        show("SUMMZAHL", count(c.sum));
        // The percentage of the sum is fixed text, not a result of countBySex.
        show("SUMMPROZ", QStringLiteral("      100,00"));
        show("MITTOTAL", count(c.base));
    } else if constexpr (kBands<Form>) {
        Band band;
        if constexpr (kOneThreshold<Form>) {
            // Only one bound is set and the other keeps Band's default. BISALTWINDOW with "65"
            // sets upper to 65, ABALTWINDOW with "25" sets lower to 25.
            const int n = static_cast<int>(rt::VAL(this->m_ALTER->TEXTVALUE()).toLongLong());
            (v.band == BandKind::AtMost ? band.upper : band.lower) = n;
        } else {
            band.lower = static_cast<int>(rt::VAL(this->m_ALTER1->TEXTVALUE()).toLongLong());
            band.upper = static_cast<int>(rt::VAL(this->m_ALTER2->TEXTVALUE()).toLongLong());
        }
        // The result is dereferenced without a test, so it relies on inputs for which countInBand
        // gives one. The check above has already turned away an empty or invalid date.
        const BandCounts c = *countInBand(table, v.what, band, key);
        show("MANN", count(c.men));
        show("MANNPROZ", percent(c.menPercent));
        show("FRAU", count(c.women));
        show("FRAUPROZ", percent(c.womenPercent));
        show("A", count(c.inBand));
        show("APROZ", percent(c.sumPercent));
        show("ATOT", count(c.base));
        show("ATOTPROZ", kTwoThresholds<Form> ? QStringLiteral("      100,00") : QStringLiteral("   100,00"));
        // The order is the one PRNSTATLI01 reads: men, women and band as pairs of count and
        // percentage in figures 1 to 6, then the base count in figure 7. Figures 8 to 12 stay
        // unset.
        SheetFigures sheet;
        sheet[0] = whole(c.men);
        sheet[1] = exactPercent(c.menPercent);
        sheet[2] = whole(c.women);
        sheet[3] = exactPercent(c.womenPercent);
        sheet[4] = whole(c.inBand);
        sheet[5] = exactPercent(c.sumPercent);
        sheet[6] = whole(c.base);
        handOverSheet(sheet);
        keep(sheet, titleOf(club));
    } else if constexpr (kAverages<Form>) {
        const YearAverages a = *averageYears(table, v.what, key);
        const struct
        {
            const YearGroup &group;
            const char *average, *highest, *lowest, *count;
            // These numbers must agree with the rows of PRNSTATLI02, which PRNSTATLI03 inherits.
            // The women's count has number 11 and is stored in sheet[10]; the overall average has
            // number 12 and goes to sheet[11].
            int statwert[4]; // of average, highest, lowest, count
        } groups[] = {{a.men, "DALTERM", "AMANNMAX", "AMANNMIN", "C", {1, 2, 3, 4}},
                      {a.women, "DALTERF", "AFRAUMAX", "AFRAUMIN", "B", {5, 6, 7, 11}},
                      {a.all, "DALTER", "AMAX", "AMIN", "A", {12, 8, 9, 10}}};
        SheetFigures sheet;
        for (const auto &g : groups) {
            // Values, control names and statwert numbers are matched by position, so all three
            // must keep the order average, highest, lowest, count.
            const int64_t values[4] = {g.group.average, g.group.highest, g.group.lowest, g.group.count};
            const char *controls[4] = {g.average, g.highest, g.lowest, g.count};
            for (int i = 0; i < 4; ++i) {
                show(controls[i], count(values[i]));
                sheet[size_t(g.statwert[i] - 1)] = whole(values[i]);
            }
        }
        handOverSheet(sheet);
        keep(sheet, titleOf(club));
    } else {
        // The monthly figures are only displayed. No sheet is kept, in line with the variants of
        // this form, which name no print form.
        const MonthlyAmounts m = averageMonthly(table);
        show("DALTER", amount(m.average));
        show("AMAX", amount(m.highest));
        show("AMIN", amount(m.lowest));
        show("A", count(m.count));
    }
}

template <class Form> void StatisticsWindow<Form>::PSHPRINT()
{
    // Windows without a print form return here silently, before the message about a missing
    // calculation could appear.
    const QString form = QString::fromLatin1(variant().printForm ? variant().printForm : "");
    if (form.isEmpty())
        return;
    if (!sheet()) {
        WARNINGBOX(this, QStringLiteral("Achtung"), statistics::notCalculatedMessage()).SHOW();
        return;
    }
    const QString title = sheetTitle();
    // The title must be handed over before the form is printed, because drawHead takes its title
    // line from the global LISTENTITEL and not from the argument of printForm.
    framework::handOver("LISTENTITEL", title);
    // The last branch takes every remaining name, so a new print form in the variant table needs
    // its own branch here or it would come out as PRNSTATLI03.
    if (form == QLatin1String("PRNSTATLI01"))
        printForm<PRNSTATLI01>(title, this->OWNER(), *sheet());
    else if (form == QLatin1String("PRNSTATLI02"))
        printForm<PRNSTATLI02>(title, this->OWNER(), *sheet());
    else
        printForm<PRNSTATLI03>(title, this->OWNER(), *sheet());
}

// The member functions are defined in this source file, so the template has to be instantiated
// here for each form. A new form needs a line of its own, or code using it will not link.
template class StatisticsWindow<form::MITZAHLWINDOW>;
template class StatisticsWindow<form::ABALTWINDOW>;
template class StatisticsWindow<form::VONBISALTWINDOW>;
template class StatisticsWindow<form::DURCHALTWINDOW>;
template class StatisticsWindow<form::DURCHBEITWINDOW>;

namespace {

// Wraps the form type in a function with one common signature, so that the switch below can pick
// the opener at run time.
template <class Form> WINDOW *openVariant(WINDOW *owner, const WindowVariant &v)
{
    return gui::open<StatisticsWindow<Form>>(owner, v);
}

// The lambda is called at once to initialise the constant, which makes the registration run during
// static initialisation.
const bool kRegistered = [] {
    using statistics::FormKind;
    for (const WindowVariant &v : statistics::windowVariants()) {
        WINDOW *(*open)(WINDOW *, const WindowVariant &) = nullptr;
        // The switch has no default, which lets a compiler warn about an unhandled FormKind. A
        // kind without a case would leave open null and fail when the window is opened.
        switch (v.form) {
        case FormKind::Counts:
            open = openVariant<form::MITZAHLWINDOW>;
            break;
        case FormKind::OneThreshold:
            open = openVariant<form::ABALTWINDOW>;
            break;
        case FormKind::TwoThresholds:
            open = openVariant<form::VONBISALTWINDOW>;
            break;
        case FormKind::Averages:
            open = openVariant<form::DURCHALTWINDOW>;
            break;
        case FormKind::Monthly:
            open = openVariant<form::DURCHBEITWINDOW>;
            break;
        }
        // The function pointer is captured by value because it changes with each pass of the loop.
        // The variant is captured by reference, which holds because it lives in the static vector.
        gui::registerWindowClass(rt::Symbol(v.className), [open, &v](WINDOW *owner) { return open(owner, v); });
    }
    return true;
}();

} // namespace
