// The search box's rule: which headword a typed text selects, and which order
// of headwords lets it find every one.
#include "wordbasebuilder.h"

#include "dict/bytereader.h"
#include "dict/dictionary.h"
#include "dict/search.h"
#include "text/ansi.h"
#include "text/cp1251.h"

#include <QRandomGenerator>
#include <QTest>

#include <algorithm>

using namespace testbase;

namespace {

// Literals are written in UTF-8 and converted to the Windows-1251 bytes that the dictionary code
// compares.
QByteArray cp(const char *utf8) { return toCp1251(QString::fromUtf8(utf8)); }

// A dictionary section of one description per headword, each reading "x".
QByteArray headwordsOnly(const QList<QByteArray> &captions)
{
    // The layout is a count, that many descriptions, the count again, then one headword per
    // caption. The ids run 0, 1, 2 and so on in caption order.
    QByteArray out = int32(int32_t(captions.size()));
    for (qsizetype i = 0; i < captions.size(); ++i)
        out += QByteArray("\0x\0", 3);
    out += int32(int32_t(captions.size()));
    for (qsizetype i = 0; i < captions.size(); ++i)
        out += headword(int32_t(i), captions.at(i));
    return out;
}

// Random captions of one bucket: a capital first letter (the bucket), then
// letters of the alphabet, a stress mark somewhere in most.
QList<QByteArray> randomCaptions(QRandomGenerator &random, const QByteArray &alphabet, int count)
{
    QList<QByteArray> captions;
    for (int i = 0; i < count; ++i) {
        QByteArray c = cp("П");
        // bounded(1, 9) yields 1 to 8 letters after the capital.
        const int length = int(random.bounded(1, 9));
        for (int k = 0; k < length; ++k)
            c += alphabet.at(random.bounded(alphabet.size()));
        // Three draws in four get a stress mark. It is inserted anywhere from just after the
        // capital to the very end, never before the capital.
        if (random.bounded(4) != 0)
            c.insert(random.bounded(1, int(c.size()) + 1), '|');
        captions << c;
    }
    return captions;
}

} // namespace

class TestSearch : public QObject
{
    Q_OBJECT

private slots:
    void search_data()
    {
        QTest::addColumn<QByteArray>("typed");
        QTest::addColumn<QByteArray>("found"); // the caption; empty when nothing is found
        QTest::addColumn<int>("row");

        // A headword's row is its position within its letter, in load order: А|дмин is 0, Апгр|ейд
        // is 1 and Ас|ька is 2.
        QTest::newRow("first letter alone") << cp("а") << cp("А|дмин") << 0;
        QTest::newRow("a prefix") << cp("ап") << cp("Апгр|ейд") << 1;
        QTest::newRow("the whole word, stress ignored") << cp("апгрейд") << cp("Апгр|ейд") << 1;
        QTest::newRow("upper case typed") << cp("АСЬ") << cp("Ас|ька") << 2;
        // A text that sorts after every headword of its letter selects the letter's first row.
        QTest::newRow("after every headword of the letter") << cp("аяяя") << cp("А|дмин") << 0;
        // ёж and L|OL share the @ tab, at rows 0 and 1.
        QTest::newRow("Latin letters search the @ tab") << QByteArray("lo") << QByteArray("L|OL") << 1;
        QTest::newRow("a lower-case headword in the @ tab") << cp("ё") << cp("ёж") << 0;
        QTest::newRow("a letter without a tab") << cp("я") << QByteArray() << -1;
        QTest::newRow("nothing typed") << QByteArray() << QByteArray() << -1;
    }

    void search()
    {
        QFETCH(QByteArray, typed);
        QFETCH(QByteArray, found);
        QFETCH(int, row);
        const QByteArray section
            = headwordsOnly({cp("А|дмин"), cp("Апгр|ейд"), cp("Ас|ька"), cp("Б|аг"), cp("ёж"), "L|OL"});
        ByteReader reader(section);
        TDictionary dictionary;
        dictionary.LoadFromStream(reader);

        const std::optional<SearchHit> hit = searchHeadword(dictionary, typed);
        // An empty found column stands for no hit, which is compared as an empty caption and row
        // -1.
        QCOMPARE(hit ? hit->word->Caption() : QByteArray(), found);
        QCOMPARE(hit ? hit->row : -1, row);
        if (hit) {
            // The hit's letter and row must lead back to the same word object through GetUnit and
            // GetWord.
            QCOMPARE(hit->letter, TDictionary::LetterOf(found));
            QCOMPARE(dictionary.GetUnit(hit->letter)->GetWord(hit->row), hit->word);
        }
    }

    // The prepared keys select the row that comparing the text with every
    // caption in the locale selects, for texts before, between, equal to and
    // after the headwords, in sorted buckets and in unsorted ones.
    void preparedKeysSelectTheSameRow_data()
    {
        QTest::addColumn<QByteArray>("alphabet");
        QTest::addColumn<bool>("sorted");

        QTest::newRow("lower-case letters") << cp("абвгдежзийклмнопрстуфхцчшщъыьэюя") << true;
        QTest::newRow("both cases and ё") << cp("аеёжЁЕЖяЯьЬ") << true;
        QTest::newRow("digits, Latin, hyphens and spaces") << cp("ая09aZ- .,'") << true;
        QTest::newRow("an unsorted bucket") << cp("аеёжЁЕЖяЯ- 1z") << false;
    }

    void preparedKeysSelectTheSameRow()
    {
        QFETCH(QByteArray, alphabet);
        QFETCH(bool, sorted);
        // A fixed seed keeps the captions and the probe texts the same on every run.
        QRandomGenerator random(20261212);
        QList<QByteArray> captions = randomCaptions(random, alphabet, 300);
        if (sorted)
            std::stable_sort(captions.begin(), captions.end(),
                             [](const QByteArray &a, const QByteArray &b) { return !inSearchOrder(b, a); });
        const QByteArray section = headwordsOnly(captions);
        ByteReader reader(section);
        TDictionary dictionary;
        dictionary.LoadFromStream(reader);
        const TDictUnit &unit = *dictionary.GetUnit(TDictionary::LetterOf(cp("П")));

        // The probes are the bare letter, a text after every caption, and the letter followed by a
        // hyphen or a space. They also include each caption's key, its first two bytes, the key
        // with one more letter, and lower-cased captions that were never loaded.
        QList<QByteArray> texts = {cp("п"), cp("пяяяя"), cp("п-"), cp("п ")};
        for (const QByteArray &c : captions) {
            const QByteArray key = searchKey(c);
            texts << key << key.left(2) << key + cp("а");
        }
        for (const QByteArray &c : randomCaptions(random, alphabet, 300))
            texts << AnsiLowerCase(c);
        for (const QByteArray &text : texts) {
            // The reference row compares the text with searchKey of each caption in turn. It
            // relies on the unit keeping the section's order, so row i is captions[i].
            const int bySearchKeys = searchRowBy(text, unit.Count(), [&](int i) { return searchKey(captions.at(i)); });
            QCOMPARE(searchRow(unit, text), bySearchKeys);
        }
    }

    void order_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("after");
        QTest::addColumn<bool>("inOrder");

        QTest::newRow("alphabetical") << cp("Апгрейд") << cp("Аська") << true;
        QTest::newRow("reversed") << cp("Аська") << cp("Апгрейд") << false;
        QTest::newRow("equal keys") << cp("Ба|г") << cp("Б|аг") << true;
        // Without the mark the words compare as Яб against Яа, and б comes after а, so the pair is
        // out of order.
        QTest::newRow("stress marks do not count") << cp("Я|б") << cp("Яа") << false;
        QTest::newRow("case does not count") << cp("ЯБ") << cp("Я|б") << true;
        QTest::newRow("a prefix stands first") << cp("Ябл") << cp("Яблоко") << true;
    }

    void order()
    {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        QFETCH(bool, inOrder);
        QCOMPARE(inSearchOrder(before, after), inOrder);
    }
};

QTEST_GUILESS_MAIN(TestSearch)
#include "tst_search.moc"
