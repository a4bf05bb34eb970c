// Loading a large word base and the search box's lookup, each reported with
// its ratio to a baseline measured in the same run, so the figures compare
// across machines.
#include "benchmain.h"
#include "dict/bytereader.h"
#include "dict/caption.h"
#include "dict/dictionary.h"
#include "dict/search.h"
#include "realisticbase.h"
#include "text/ansi.h"
#include "wordbase/container.h"
#include "wordbase/wordbase.h"
#include "wordbasebuilder.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cstring>
#include <map>

namespace {

using realisticbase::randomWord;

// A word base of `words` headwords, one description each: three justified
// lines of about ten words, a link and an indent, as the bundled one has.
QByteArray makeWordBase(int words)
{
    using namespace testbase;
    QRandomGenerator random(20261211);
    QByteArray descriptions = int32(words);
    for (int d = 0; d < words; ++d) {
        for (int line = 0; line < 3; ++line) {
            descriptions += char(line == 2 ? 0 : 1);
            if (line == 0)
                descriptions += '\t';
            for (int k = 0; k < 10; ++k) {
                if (k)
                    descriptions += ' ';
                descriptions += randomWord(random, 2, 9);
            }
            const auto target = int32_t(random.bounded(words));
            descriptions += ' ' + linkTo(target, randomWord(random, 3, 8)) + '.';
            descriptions += char(line == 2 ? 0 : '\n');
        }
    }
    QByteArray headwords = int32(words);
    for (int j = 0; j < words; ++j) {
        QByteArray caption = randomWord(random, 3, 12);
        caption[0] = char(uchar(caption[0]) - 0x20); // capital first letter
        caption.insert(1 + random.bounded(caption.size() - 1), caption::StressMark);
        headwords += headword(j, caption);
    }

    Payload p;
    p.edition = 1;
    p.dictionary = descriptions + headwords;
    for (QByteArray *guide : {&p.smileys, &p.acronyms, &p.users, &p.extensions}) {
        guide->clear();
        for (int row = 0; row < 200; ++row)
            *guide += randomWord(random, 2, 6) + '\t' + randomWord(random, 5, 30) + "\r\n";
    }
    p.anecdotes.clear();
    for (int a = 0; a < 300; ++a)
        p.anecdotes.append(randomWord(random, 200, 600));
    p.banners = QList<Banner>(4, Banner {tinyGif(), "hint", "https://brivela.example/"});
    p.refused = "bad\r\nworse";
    return p.file();
}

struct Fixture {
    QTemporaryDir dir;
    QString path;
    qsizetype bytes = 0;
    Fixture()
    {
        path = dir.filePath(QStringLiteral("brivela.dat"));
        const QByteArray file = makeWordBase(20000);
        bytes = file.size();
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(file) != file.size())
            qFatal("cannot write %s", qPrintable(path));
    }
};

Fixture &fixture()
{
    static Fixture f;
    return f;
}

// Baseline of the load: the file read and deciphered, its MAC checked.
void ReadAndDecipher(benchmark::State &state)
{
    for (auto _ : state) {
        QFile f(fixture().path);
        f.open(QIODevice::ReadOnly);
        benchmark::DoNotOptimize(container::openPayload(f.readAll()));
    }
    state.SetBytesProcessed(state.iterations() * fixture().bytes);
}
BENCHMARK(ReadAndDecipher)->Unit(benchmark::kMillisecond);

// The whole load of 20,000 headwords as the program does it.
void LoadWordBase(benchmark::State &state)
{
    for (auto _ : state) {
        const WordBase base = readWordBase(fixture().path);
        benchmark::DoNotOptimize(base.FDictionary.WordCount());
    }
    state.SetBytesProcessed(state.iterations() * fixture().bytes);
}
BENCHMARK(LoadWordBase)->Unit(benchmark::kMillisecond);

// A bucket of a few thousand headwords in dictionary order, as the search box scans it.
struct Bucket {
    TDictionary dictionary;
    const TDictUnit *unit = nullptr;
    QByteArray lateText; // lower-cased text whose answer lies at 3/4 of the bucket
    Bucket()
    {
        QRandomGenerator random(7);
        QList<QByteArray> captions;
        for (int i = 0; i < 4000; ++i) {
            QByteArray c = randomWord(random, 3, 12);
            c[0] = char(0xCF); // П
            captions << c;
        }
        std::sort(captions.begin(), captions.end(),
                  [](const QByteArray &a, const QByteArray &b) { return AnsiCompareStr(a, b) < 0; });
        QList<QPair<int32_t, QByteArray>> headwords;
        for (const QByteArray &c : captions)
            headwords.append({0, c.left(2) + caption::StressMark + c.mid(2)});
        const QByteArray section = testbase::section({QByteArray("\0x\0", 3)}, headwords);
        ByteReader reader(section);
        dictionary.LoadFromStream(reader);
        unit = dictionary.GetUnit(0xCF);
        lateText = AnsiLowerCase(captions.at(3000).left(5));
    }
};

Bucket &bucket()
{
    static Bucket b;
    return b;
}

// The search box as the main window runs it on typed text: lower-case it,
// then scan the bucket comparing in the locale (searchRow).
void SearchBox(benchmark::State &state)
{
    const Bucket &b = bucket();
    for (auto _ : state)
        benchmark::DoNotOptimize(searchRow(*b.unit, AnsiLowerCase(b.lateText)));
    state.SetItemsProcessed(state.iterations() * searchRow(*b.unit, b.lateText));
}
BENCHMARK(SearchBox)->Unit(benchmark::kMicrosecond);

// Baseline of the search: the same scan with a plain byte comparison.
void SearchBoxBytewise(benchmark::State &state)
{
    const Bucket &b = bucket();
    for (auto _ : state) {
        int row = 0;
        for (int i = 0; i < b.unit->Count(); ++i) {
            QByteArray key = b.unit->GetWord(i)->Caption();
            key = caption::withoutMarks(key);
            if (b.lateText <= AnsiLowerCase(key)) {
                row = i;
                break;
            }
        }
        benchmark::DoNotOptimize(row);
    }
}
BENCHMARK(SearchBoxBytewise)->Unit(benchmark::kMicrosecond);

// Prints every run as the console does and then each measurement against its baseline.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    RatioReporter() : ConsoleReporter(OO_Tabular) { }

    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        // CPU time: the code measured is single-threaded, and CPU time is what
        // stays steady on a machine busy with other work. The median of
        // repetitions when there are some.
        for (const Run &r : runs) {
            const std::string &name = r.run_name.function_name;
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median")
                m_seconds[name] = r.cpu_accumulated_time / double(r.iterations);
            else if (r.run_type == Run::RT_Iteration && r.repetitions <= 1)
                m_seconds[name] = r.cpu_accumulated_time / double(r.iterations);
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        ratio("LoadWordBase", "ReadAndDecipher");
        ratio("SearchBox", "SearchBoxBytewise");
    }

private:
    void ratio(const std::string &measured, const std::string &baseline)
    {
        if (!m_seconds.count(measured) || !m_seconds.count(baseline))
            return;
        GetOutputStream() << measured << " / " << baseline
                          << " (CPU time) = " << m_seconds[measured] / m_seconds[baseline] << "\n";
    }

    std::map<std::string, double> m_seconds;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv); // the GIF decoder is a plugin
    RatioReporter reporter;
    return runBenchmarks(argc, argv, &reporter);
}
