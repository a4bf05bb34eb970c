// The search box and the links on generated word bases of the realistic shape
// (bench/realisticbase.h), at the sizes the program must stay instant at.
#include "app/navigation.h"
#include "benchmain.h"
#include "dict/bytereader.h"
#include "dict/dictionary.h"
#include "dict/search.h"
#include "realisticbase.h"
#include "text/ansi.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <memory>

namespace {

struct LoadedSection {
    TDictionary dictionary;
    explicit LoadedSection(const realisticbase::Shape &shape)
    {
        const QByteArray section = realisticbase::dictionarySection(shape);
        ByteReader reader(section);
        dictionary.LoadFromStream(reader);
    }
};

// 10,000 headwords, all in the bucket П.
const TDictionary &bucketBase()
{
    static LoadedSection s(realisticbase::Shape {10000, 10000});
    return s.dictionary;
}

const TDictionary &largeBase()
{
    static LoadedSection s(realisticbase::Shape {100000, 0});
    return s.dictionary;
}

// One keystroke in the search box: the typed text looked up in its bucket.
// "Пяяя" sorts after every headword, so the search compares with all 10,000;
// "Пр" stops about halfway.
void SearchKeystroke(benchmark::State &state, const char *typed)
{
    const TDictionary &dictionary = bucketBase();
    const QByteArray text = QByteArray(typed);
    for (auto _ : state)
        benchmark::DoNotOptimize(searchHeadword(dictionary, text));
    state.counters["row"] = searchHeadword(dictionary, text)->row;
}
BENCHMARK_CAPTURE(SearchKeystroke, PastEveryHeadword, "\xcf\xff\xff\xff")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(SearchKeystroke, Halfway, "\xcf\xf0")->Unit(benchmark::kMicrosecond);

// The first keystroke in a bucket, which prepares the bucket's search keys.
void FirstKeystroke(benchmark::State &state)
{
    const QByteArray section = realisticbase::dictionarySection(realisticbase::Shape {10000, 10000});
    const QByteArray text("\xcf\xff\xff\xff");
    for (auto _ : state) {
        // A freshly loaded bucket each time, the load not timed.
        state.PauseTiming();
        auto dictionary = std::make_unique<TDictionary>();
        ByteReader reader(section);
        dictionary->LoadFromStream(reader);
        state.ResumeTiming();
        benchmark::DoNotOptimize(searchHeadword(*dictionary, text));
        state.PauseTiming();
        dictionary.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(FirstKeystroke)->Unit(benchmark::kMillisecond);

// A link click: the place of a word id among 100,000 headwords. The last id
// stands last in its bucket, the worst case of a scan in section order.
void FindLinkTarget(benchmark::State &state)
{
    const TDictionary &dictionary = largeBase();
    const int32_t id = dictionary.WordCount() - 1;
    for (auto _ : state)
        benchmark::DoNotOptimize(navigation::findWord(dictionary, id));
}
BENCHMARK(FindLinkTarget)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return runBenchmarks(argc, argv);
}
