// Start-up of the window: building Form1 with all its controls and showing it offscreen, the part
// of dirpad's start that is its own (the rest is loading Qt and the fonts). Measured against a
// bare top-level widget shown the same way, which is the floor that Qt itself sets.
#include "Unit1.h"
#include "shell/application.h"

#include <QTest>
#include <benchmark/benchmark.h>

namespace {

void BM_BuildAndShowForm1(benchmark::State& state)
{
    for (auto _ : state) {
        TForm1 form;
        form.show();
        benchmark::DoNotOptimize(QTest::qWaitForWindowExposed(&form));
    }
}
BENCHMARK(BM_BuildAndShowForm1)->Unit(benchmark::kMillisecond);

void BM_BuildAndShowBareWidget(benchmark::State& state)
{
    for (auto _ : state) {
        QWidget widget;
        widget.resize(544, 375);
        widget.show();
        benchmark::DoNotOptimize(QTest::qWaitForWindowExposed(&widget));
    }
}
BENCHMARK(BM_BuildAndShowBareWidget)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM",
        qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    TApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
