// Showing a description on the real pane (offscreen): the labels made and
// placed, the page sized, and the window painted.
#include "benchmain.h"
#include "dict/bytereader.h"
#include "dict/dictionary.h"
#include "dict/sectionwriter.h"
#include "view/descriptionpane.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QRandomGenerator>

namespace {

// One description of `runs` text runs: justified lines of eight runs, a link
// every tenth run; one headword uses it.
TDictionary oneDescription(int runs)
{
    QRandomGenerator random(40);
    QByteArray section;
    SectionWriter writer(section);
    writer.descriptionCount(1);
    for (int first = 0; first < runs; first += 8) {
        writer.beginLine(1);
        for (int k = first; k < std::min(runs, first + 8); ++k) {
            if (k > first)
                writer.space();
            QByteArray word;
            for (int n = 1 + int(random.bounded(7)); n > 0; --n)
                word += char(0xE0 + random.bounded(32));
            if (k % 10 == 9)
                writer.link(0, word);
            else
                writer.text(word);
        }
        writer.endLine(first + 8 >= runs);
    }
    writer.headwordCount(1);
    writer.headword(0, "\xCF|\xF0\xE8\xEC\xE5\xF0"); // П|ример
    ByteReader reader(section);
    TDictionary dictionary;
    dictionary.LoadFromStream(reader);
    return dictionary;
}

void ShowDescription(benchmark::State &state)
{
    const TDictionary dictionary = oneDescription(int(state.range(0)));
    TWordDescription &description = *dictionary.GetDescription(0);
    DescriptionPaneWidget pane;
    pane.resize(320, 400);
    pane.show();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        description.ShowDescription(pane, 0);
        pane.pageShown();
        QCoreApplication::processEvents(); // the posted events and the paint, as the event loop runs them
    }
    state.counters["labels"] = pane.childCount();
}
BENCHMARK(ShowDescription)->Arg(40)->Arg(2000)->Unit(benchmark::kMillisecond);

// The same, shown once on a new pane: no page before it to hide, and none of
// its texts measured yet.
void ShowDescriptionFirstTime(benchmark::State &state)
{
    const TDictionary dictionary = oneDescription(int(state.range(0)));
    TWordDescription &description = *dictionary.GetDescription(0);
    for (auto _ : state) {
        state.PauseTiming();
        auto pane = std::make_unique<DescriptionPaneWidget>();
        pane->resize(320, 400);
        pane->show();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        description.ShowDescription(*pane, 0);
        pane->pageShown();
        QCoreApplication::processEvents();
        state.PauseTiming();
        pane.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(ShowDescriptionFirstTime)->Arg(2000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return runBenchmarks(argc, argv);
}
