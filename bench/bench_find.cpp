// The text search and "did you mean" on the generated word bases (bench/run.sh
// writes them): building the index against the load, its memory against the
// file, queries against a linear scan that folds and searches every
// description as a plain dictionary reader does, and suggestions against
// Damerau-Levenshtein with every headword.
#include "benchmain.h"
#include "dict/caption.h"
#include "dict/dictionary.h"
#include "dict/loaderror.h"
#include "find/suggest.h"
#include "find/textindex.h"
#include "find/words.h"
#include "generatedbases.h"
#include "text/cp1251.h"
#include "wordbase/wordbase.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QRandomGenerator>

#include <map>
#include <memory>

namespace {

// A loaded word base with its index, suggester and the queries asked of it.
struct Loaded {
    WordBase base;
    std::unique_ptr<TextIndex> index;
    std::unique_ptr<Suggester> suggester;
    QStringList oneWord, threeWords, misspelt;
};

// Words of a description's text, as the index reads them, of three letters or more.
QStringList wordsOf(const QString &text)
{
    QStringList words;
    forEachWord(text, [&](qsizetype at, qsizetype length) {
        if (length >= 3)
            words << text.mid(at, length);
    });
    return words;
}

Loaded *loaded(benchmark::State &state)
{
    static std::map<int, std::unique_ptr<Loaded>> bases;
    const int headwords = int(state.range(0));
    auto &slot = bases[headwords];
    if (!slot) {
        const QString path = generatedBase(headwords);
        if (generatedBaseSize(headwords) <= 0) {
            state.SkipWithError(qPrintable(path + QStringLiteral(" is missing: bench/run.sh generates it")));
            return nullptr;
        }
        auto l = std::make_unique<Loaded>();
        try {
            l->base = readWordBase(path);
        } catch (const LoadError &e) {
            state.SkipWithError(qPrintable(e.message()));
            return nullptr;
        }
        const TDictionary &dictionary = l->base.FDictionary;
        l->index = std::make_unique<TextIndex>(dictionary);
        l->suggester = std::make_unique<Suggester>(dictionary);
        // Queries from descriptions spread over the base: one word, and three
        // words of one description, so that each finds its card at least.
        QRandomGenerator random(21);
        while (l->threeWords.size() < 64) {
            const int32_t d = int32_t(random.bounded(dictionary.DescCount()));
            const QStringList words = wordsOf(descriptionText(*dictionary.GetDescription(d)));
            if (words.size() < 3)
                continue;
            const int at = int(random.bounded(words.size() - 2));
            l->oneWord << words.at(at);
            l->threeWords << words.mid(at, 3).join(u' ');
        }
        // Headwords of ten letters with two letters changed.
        for (const TDictWord *word : dictionary.wordsById()) {
            QString text = fromCp1251(caption::withoutMarks(word->Caption())).toLower();
            if (text.size() != 10)
                continue;
            text[2] = text[2] == u'я' ? u'а' : QChar(text[2].unicode() + 1);
            text[7] = text[7] == u'я' ? u'а' : QChar(text[7].unicode() + 1);
            l->misspelt << text;
            if (l->misspelt.size() == 64)
                break;
        }
        slot = std::move(l);
    }
    return slot.get();
}

void setFileBytes(benchmark::State &state)
{
    state.counters["file_bytes"] = double(generatedBaseSize(int(state.range(0))));
}

// Ours: the index built from a loaded word base.
void BuildTextIndex(benchmark::State &state)
{
    Loaded *l = loaded(state);
    if (!l)
        return;
    size_t bytes = 0;
    qsizetype forms = 0, stems = 0;
    for (auto _ : state) {
        TextIndex index(l->base.FDictionary);
        bytes = index.memoryUsed();
        forms = index.formCount();
        stems = index.stemCount();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["index_bytes"] = double(bytes);
    state.counters["forms"] = double(forms);
    state.counters["stems"] = double(stems);
    setFileBytes(state);
}
// The build reads the cards and stems the forms on every core: the wall-clock
// time is what the reader waits, the process's CPU time what it costs.
BENCHMARK(BuildTextIndex)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// Ours: a query of the index, the first 20 cards with their snippets.
void FindWords(benchmark::State &state, const QStringList Loaded::*queries)
{
    Loaded *l = loaded(state);
    if (!l)
        return;
    qsizetype i = 0, found = 0;
    for (auto _ : state) {
        const FoundCards cards = l->index->find((l->*queries).at(i++ % (l->*queries).size()), 20);
        found += cards.total;
        benchmark::DoNotOptimize(cards.cards.data());
    }
    state.counters["cards"] = benchmark::Counter(double(found), benchmark::Counter::kAvgIterations);
}
BENCHMARK_CAPTURE(FindWords, OneWord, &Loaded::oneWord)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FindWords, ThreeWords, &Loaded::threeWords)->Arg(100000)->Unit(benchmark::kMillisecond);

// Baseline: every description's text folded and searched for every word.
void ScanWords(benchmark::State &state, const QStringList Loaded::*queries)
{
    Loaded *l = loaded(state);
    if (!l)
        return;
    const TDictionary &dictionary = l->base.FDictionary;
    qsizetype i = 0, found = 0;
    for (auto _ : state) {
        const QStringList words = foldWord((l->*queries).at(i++ % (l->*queries).size())).split(u' ');
        for (int32_t d = 0; d < dictionary.DescCount(); ++d) {
            const QString text = foldWord(descriptionText(*dictionary.GetDescription(d)));
            found += std::all_of(words.begin(), words.end(), [&](const QString &w) { return text.contains(w); });
        }
    }
    state.counters["cards"] = benchmark::Counter(double(found), benchmark::Counter::kAvgIterations);
}
BENCHMARK_CAPTURE(ScanWords, OneWord, &Loaded::oneWord)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ScanWords, ThreeWords, &Loaded::threeWords)->Arg(100000)->Unit(benchmark::kMillisecond);

// Suggestions for a ten-letter headword with two letters changed. Ours: the
// suggester; baseline: Damerau-Levenshtein in full with every headword.
using SuggestBy = std::vector<Suggestion> (Suggester::*)(QStringView, qsizetype) const;
void SuggestMisspelt(benchmark::State &state, SuggestBy suggestBy)
{
    Loaded *l = loaded(state);
    if (!l)
        return;
    if (l->misspelt.isEmpty()) {
        state.SkipWithError("no ten-letter headwords");
        return;
    }
    qsizetype i = 0, found = 0;
    for (auto _ : state)
        found += qsizetype((l->suggester.get()->*suggestBy)(l->misspelt.at(i++ % l->misspelt.size()), 10).size());
    state.counters["suggestions"] = benchmark::Counter(double(found), benchmark::Counter::kAvgIterations);
}
BENCHMARK_CAPTURE(SuggestMisspelt, Suggester, &Suggester::suggest)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SuggestMisspelt, FullScan, &Suggester::suggestByFullScan)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return runBenchmarks(argc, argv);
}
