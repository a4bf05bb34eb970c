// The search box's rule: which headword a typed text selects, and which order
// of headwords lets it find every one.
#include "wordbasebuilder.h"

#include "dict/bytereader.h"
#include "dict/dictionary.h"
#include "dict/search.h"
#include "text/cp1251.h"

#include <QTest>

using namespace testbase;

namespace {

QByteArray cp(const char *utf8) { return toCp1251(QString::fromUtf8(utf8)); }

// A dictionary section of one description per headword, each reading "x".
QByteArray headwordsOnly(const QList<QByteArray> &captions)
{
    QByteArray out = int32(int32_t(captions.size()));
    for (qsizetype i = 0; i < captions.size(); ++i)
        out += QByteArray("\0x\0", 3);
    out += int32(int32_t(captions.size()));
    for (qsizetype i = 0; i < captions.size(); ++i)
        out += headword(int32_t(i), captions.at(i));
    return out;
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

        QTest::newRow("first letter alone") << cp("а") << cp("А|дмин") << 0;
        QTest::newRow("a prefix") << cp("ап") << cp("Апгр|ейд") << 1;
        QTest::newRow("the whole word, stress ignored") << cp("апгрейд") << cp("Апгр|ейд") << 1;
        QTest::newRow("upper case typed") << cp("АСЬ") << cp("Ас|ька") << 2;
        QTest::newRow("after every headword of the letter") << cp("аяяя") << cp("А|дмин") << 0;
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
        QCOMPARE(hit ? hit->word->Caption() : QByteArray(), found);
        QCOMPARE(hit ? hit->row : -1, row);
        if (hit) {
            QCOMPARE(hit->letter, TDictionary::LetterOf(found));
            QCOMPARE(dictionary.GetUnit(hit->letter)->GetWord(hit->row), hit->word);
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
