// The donation booking run: one donation record in Spenden.dbf per due donor of one
// cashier (and, in the one-club run, one club) for one quarter or one month. A run checks
// its period text before it reads anything, counts what is already booked for the period
// so the window can ask first, then visits every donor in name order and appends each
// donation under its own record lock with the amount as an exact decimal. A run that
// fails on the way takes back what it appended, so a period is booked whole or not at all.
// Windows call these services; tests and benchmarks call them without a window.
#pragma once

#include "core/periodtext.h"
#include "platform/dbf/status.h"
#include "platform/runtime/date.h"
#include "platform/runtime/decimal.h"

#include <QString>

#include <functional>
#include <optional>

namespace donors {

// The three runs of the booking window.
enum class BookingRun {
    QuarterAll,  // quarterly, half-yearly and yearly donors by the due rule
    QuarterClub, // the same for the donors of one club
    MonthAll,    // monthly donors, no due rule
};

// The period of a run with the texts of the donation's period fields.
struct BookingPeriod
{
    core::Period period;
    QString month;    // MONAT "03.2026" (month runs)
    QString quarter;  // VIERTEL "2.2026" (quarter runs)
    QString halfYear; // HALB "1.2026": quarters 1 and 2 are half-year 1, quarters 3 and 4 half-year 2
    QString year;     // JAHR "2026"
};

// What the window hands to a run.
struct BookingRequest
{
    BookingRun run = BookingRun::QuarterAll;
    QString periodText; // as typed: "q.yyyy" for the quarter runs, "mm.yyyy" for the month run
    QString cashier;    // the chosen cashier code ("BLA": bank direct debit)
    QString club;       // the chosen club name; the one-club run only
    rt::Date bookingDay;
    // A donor who holds a donation of the period in the field the run would write gets no
    // second one (a run cut off part way is finished so).
    bool onlyMissing = false;
};

// The period of `text` for `run`; nothing when the text is no month ("mm.yyyy", 01 to 12)
// or quarter ("q.yyyy", 1 to 4) as the run needs.
std::optional<BookingPeriod> bookingPeriod(BookingRun run, const QString &text);

// The quarter the booking window proposes on `today`: the month's number divided by 3
// (the quarter just ended from April on: 1 in April and May); January and February
// propose the last quarter of the year before rather than a quarter 0.
QString defaultBookingQuarter(rt::Date today);

// The German message for everything in `request` that a run cannot book with: a period
// text of the wrong form, an empty booking day, no cashier, no club for the one-club run.
// Empty when the request can run.
QString requestProblem(const BookingRequest &request);

// The donations already in Spenden.dbf for the run's period and cashier (and club): for a
// quarter run those whose VIERTEL is the quarter, HALB the half-year or JAHR the year; for
// the month run those whose MONAT is the month. Codes and clubs are compared trimmed.
dbf::Result<long long> countBooked(const BookingRequest &request, const BookingPeriod &period);

// "Für <P> sind schon <n> Beiträge gebucht, weitere buchen?"
QString alreadyBookedQuestion(const QString &typedPeriod, long long count);

// The fields of one donor that decide its donation.
struct DonorFacts
{
    QString cashier;
    QString club;
    QString code; // ZAHLWEISE
    rt::Decimal amount;
    rt::Date entry;
};

// The donation one donor gets from a run: the period field and its text.
struct DonationSlot
{
    const char *field; // "MONAT", "VIERTEL", "HALB" or "JAHR"
    QString text;
};

// Whether the donor gets a donation in this run, and into which period field: the cashier
// (and club) must match after trimming, the amount be above 0, and the code be "P" for the
// month run (with no entry date after the month) or a code the due rule finds due in the
// quarter for the quarter runs.
std::optional<DonationSlot> donationFor(const BookingRequest &request, const BookingPeriod &period,
                                        const DonorFacts &donor);

struct BookingOutcome
{
    long long donorsRead = 0;
    long long booked = 0;
    rt::Decimal total;
    long long ofCashier = 0;     // donors of the cashier (and club)
    long long due = 0;           // of them due in the period
    long long alreadyBooked = 0; // of those, left out: they hold the period's donation
};

// What the window tells after a run: the donations it booked, or why none.
QString bookingReport(const BookingRequest &request, const BookingOutcome &outcome);

// Called once per donor visited, with "Spenden berechnen für Spender <Name>, <Vorname>".
using BookingProgress = std::function<void(const QString &text)>;

// The run over every donor of Spender.dbf in name order, appending to Spenden.dbf. Each
// donation is appended (which locks its record), written and committed; its fields in
// the order LFD_NR_PER, VEREIN (the chosen club in the one-club run), SPENDTAG, BETRAG, the
// period field, KASSIERER. On the first failure every donation this run appended is
// marked deleted again and the failure is returned.
// REQUIRES: requestProblem(request) is empty and `period` is its bookingPeriod.
dbf::Result<BookingOutcome> bookDonations(const BookingRequest &request, const BookingPeriod &period,
                                          const BookingProgress &progress = {});

} // namespace donors
