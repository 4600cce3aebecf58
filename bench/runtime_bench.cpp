// Run-time hot paths of the storage engine's key evaluation: ANSI upper case on bytes,
// number and date text both ways, symbol interning.
#include "platform/runtime/ansi.h"
#include "platform/runtime/date.h"
#include "platform/runtime/decimal.h"
#include "platform/runtime/numtext.h"
#include "platform/runtime/symbol.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// The literal is split after an escape where the next letter is a hex digit: "\xFCd" would be read
// as one longer escape. The bytes are single-byte ANSI, not UTF-8.
const std::string kName = "M\xFCller-L\xFC"
                          "denscheid                              Hauptstra\xDF"
                          "e 12";

void BM_UpperAnsiInPlace(benchmark::State &state)
{
    std::string key = kName;
    for (auto _ : state) {
        // The call overwrites its argument, so the mixed-case text is restored for each pass. The
        // time includes this copy, but the string already has the capacity for it.
        key = kName;
        rt::upperAnsiInPlace(key);
        benchmark::DoNotOptimize(key.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kName.size()));
}
BENCHMARK(BM_UpperAnsiInPlace);

void BM_UpperAnsi(benchmark::State &state)
{
    // The source is const and stays unchanged, so nothing has to be restored between passes.
    for (auto _ : state)
        benchmark::DoNotOptimize(rt::upperAnsi(kName));
}
BENCHMARK(BM_UpperAnsi);

void BM_DecimalParse(benchmark::State &state)
{
    // The leading blanks are part of the input, so passing over them counts in the time.
    for (auto _ : state)
        benchmark::DoNotOptimize(rt::Decimal::parse("   12345.67"));
}
BENCHMARK(BM_DecimalParse);

void BM_DecimalToString(benchmark::State &state)
{
    // Mantissa 1234567 with two decimals is 12345.67, the number the parse benchmark reads.
    const rt::Decimal d = rt::Decimal::fromMantissa(1234567, 2);
    for (auto _ : state)
        benchmark::DoNotOptimize(d.toString(2));
}
BENCHMARK(BM_DecimalToString);

void BM_StrText(benchmark::State &state)
{
    const rt::Decimal d(10012);
    for (auto _ : state)
        benchmark::DoNotOptimize(rt::strText(d, 10, 0));
}
BENCHMARK(BM_StrText);

void BM_ValText(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(rt::valText("12 Hauptstra\xDF"
                                             "e"));
}
BENCHMARK(BM_ValText);

void BM_DateDtosRoundTrip(benchmark::State &state)
{
    const rt::Date d = rt::Date::fromYmd(2026, 12, 18);
    // Goes to the text 20261218 and back, so the figure covers both directions together.
    for (auto _ : state)
        benchmark::DoNotOptimize(rt::Date::fromDtos(d.toDtos()));
}
BENCHMARK(BM_DateDtosRoundTrip);

void BM_SymbolLookup(benchmark::State &state)
{
    // Interns the name before the timing starts, so the loop measures finding a known symbol and
    // not the first entry.
    rt::Symbol warm("SaveAdressen");
    for (auto _ : state)
        benchmark::DoNotOptimize(rt::Symbol("SaveAdressen").id());
}
BENCHMARK(BM_SymbolLookup);

} // namespace

BENCHMARK_MAIN();
