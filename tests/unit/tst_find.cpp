// Finding cards by their words and headwords by their spelling: stems that
// meet, the query grammar, ranking, hostile queries and "did you mean".
#include "testwordbase.h"

#include "dict/dictionary.h"
#include "find/query.h"
#include "find/suggest.h"
#include "find/textindex.h"
#include "find/words.h"
#include "text/cp1251.h"
#include "wordbase/wordbase.h"

#include <QRandomGenerator>
#include <QTest>
#include <QTextBoundaryFinder>

namespace {

// A small slang dictionary whose cards say in plain words what they mean.
WordBase sampleBase()
{
    // The dictionary is built in memory through TestWordBase and then read back from its file
    // bytes, so every test searches cards as a stored word base gives them. The sample text is
    // chosen so that each row in the data tables below has a card that should match it.
    TestWordBase base;
    // Each call adds one description and files every caption as a headword of that description.
    // Synonyms such as "Видю|ха" and "Видя|ха" therefore share one card, and a search returns that
    // card once.
    const auto card = [&](const QStringList &captions, const QStringList &lines) {
        const int d = base.addDescription(lines);
        for (const QString &c : captions)
            base.addWord(c, d);
    };
    // The expected names in the tests carry no '|', so cardName and the suggester see these
    // captions without it. This card's two lines are joined into "Видеокарта. Для игр важнее всего
    // именно она.", which storedTextAsElements checks for description 0.
    card({"Видю|ха", "Видя|ха"}, {">\tВидеокарта. Для игр важнее", ".всего именно она."});
    card({"Джиф|орс"}, {">\tВидеокарта NVIDIA GeForce, как её зовут у нас,", ".и вечный спор геймеров."});
    card({"Г|еймер"}, {">\tИгрок. Любит мощные игры, и ему", ".нужна хорошая видеокарта."});
    card({"Кл|ава", "Кл|авка"}, {".\tКлавиатура компьютера."});
    card({"Винт", "Винч|естер"}, {">\tЖёсткий диск. Слово пошло", ".от винтовки."});
    card({"Фл|оппи"}, {".\tГибкий диск жёсткий не заменит."});
    card({"Ж|есть"}, {".\tЧто-то ужасное."});
    card({"Трабл"}, {".\tНеполадка, проблема. С драйвером бывает."});
    card({"Клик"}, {".\tОдно нажатие кнопки мыши."});
    card({"Апт|айм"}, {".\tВремя работы без перезагрузки."});
    card({"Реб|ут"}, {".\tПерезагрузка компьютера (от англ. reboot)."});
    card({"ASAP"}, {".\tAs soon as possible — как можно скорее."});
    card({"Комп"}, {".\tКомпьютер."});
    // The braced part becomes a link element. It lets "джифорс" find this card through link text,
    // while the Джифорс headword card still has to rank first.
    card({"Ёжик"}, {".\tЁлка и {1:джифорс} в одном ящике."});
    // The only long card, spread over three lines. Its single mention of "видеокарта" sits far
    // from the start, which is what makes the snippet test expect a cut with a leading ellipsis.
    card({"Лог"}, {">\tЖурнал работы программы. В нём видно, что ей мешало: сначала одно, потом",
                   ">другое, потом третье, а потом и вся видеокарта, которую так", ".никто и не нашёл."});
    // Returning the bytes read back, rather than the in-memory builder, makes the index take
    // description text straight from stored bytes.
    return readWordBaseBytes(base.file());
}

// The first caption of a card, without stress marks.
QString cardName(const TDictionary &dictionary, int32_t description)
{
    // Takes front() without a check, so it relies on every description having at least one
    // headword. Each card built in sampleBase has one.
    return fromCp1251(dictionary.headwordsOf(description).front()->synonymText());
}

// Keeps the rank order of found.cards, so comparing this list tests the ranking as well as the
// membership.
QStringList foundNames(const TDictionary &dictionary, const FoundCards &found)
{
    QStringList names;
    for (const FoundCard &card : found.cards)
        names << cardName(dictionary, card.description);
    return names;
}

// Builds a fresh element of the same kind from the text and link id of e. A kind outside the four
// handled here gives nullptr.
std::unique_ptr<TDescriptionElement> copyOf(const TDescriptionElement &e)
{
    switch (e.kind()) {
    case ElementKind::Text:
        return std::make_unique<TTextElement>(textOf(e).Text());
    case ElementKind::Link:
        return std::make_unique<TRefElement>(linkOf(e).WordId(), textOf(e).Text());
    case ElementKind::Space:
        return std::make_unique<TSpaceElement>();
    case ElementKind::Indent:
        return std::make_unique<TIdentElement>();
    }
    return nullptr;
}

using WordSpans = QList<std::pair<qsizetype, qsizetype>>;

// Collects each word the byte-level splitter reports as a (start, length) pair, in the order they
// are reported.
WordSpans wordsOfBytes(const QByteArray &bytes)
{
    WordSpans words;
    Cp1251Words::instance().forEach(bytes, [&](qsizetype at, qsizetype length) { words.append({at, length}); });
    return words;
}

// Runs the character-level splitter on the decoded text. Its offsets can be compared with
// wordsOfBytes only because Windows-1251 maps one byte to one character.
WordSpans wordsOfCharacters(const QByteArray &bytes)
{
    WordSpans words;
    forEachWord(fromCp1251(bytes), [&](qsizetype at, qsizetype length) { words.append({at, length}); });
    return words;
}

// Renders a parsed query as text. Parts are joined by " & ", the words of a phrase are wrapped in
// quotes, and a prefix word carries a trailing '*'. For example, винт "ЖЁСТКИЙ диск" gives винт &
// "жесткий диск". An empty part list gives the empty string.
QString describe(const std::vector<QueryPart> &parts)
{
    QStringList out;
    for (const QueryPart &p : parts) {
        QStringList words;
        for (const QueryWord &w : p.words)
            words << w.folded + (w.prefix ? QStringLiteral("*") : QString());
        // A one-word phrase prints without quotes only if the parser does not mark it as a phrase.
        // The "quoted single word" row expects exactly that.
        out << (p.phrase ? u'"' + words.join(u' ') + u'"' : words.join(u' '));
    }
    return out.join(QStringLiteral(" & "));
}

} // namespace

// m_base is built when the test object is constructed. The index and suggester are built once in
// initTestCase and shared by every slot that searches.
class TestFind : public QObject
{
    Q_OBJECT

    WordBase m_base = sampleBase();
    // Stays null until initTestCase runs, which QTest does before any other slot.
    std::unique_ptr<TextIndex> m_index;
    std::unique_ptr<Suggester> m_suggester;

private slots:
    void initTestCase()
    {
        // The index and suggester both read the same dictionary, so card and headword pointers in
        // their results resolve through m_base.FDictionary.
        m_index = std::make_unique<TextIndex>(m_base.FDictionary);
        m_suggester = std::make_unique<Suggester>(m_base.FDictionary);
    }

    // The rows state the rules for two stems to count as one word. A prefix must be at least four
    // letters long. It must not run on into a longer word, and it may not go on by a consonant. A
    // single edit (change, drop or neighbour swap) is allowed only between stems longer than four
    // letters, and never among the first three letters.
    void stemsMeet_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<bool>("meet");
        QTest::newRow("equal") << "кот"
                               << "кот" << true;
        QTest::newRow("prefix: проблема, проблему") << "проблем"
                                                    << "пробл" << true;
        QTest::newRow("prefix: время, времени") << "врем"
                                                << "времен" << true;
        QTest::newRow("one letter dropped: кнопка, кнопок") << "кнопк"
                                                            << "кнопок" << true;
        QTest::newRow("one letter changed") << "видюх"
                                            << "видях" << true;
        QTest::newRow("neighbours swapped") << "клавиатур"
                                            << "клавиатру" << true;
        QTest::newRow("prefix of three letters is too short") << "кот"
                                                              << "котл" << false;
        // "виде" is a full prefix of "видеокарт", yet the two must not meet. A prefix alone is
        // therefore not enough when the longer stem goes on into another word.
        QTest::newRow("prefix running on into another word") << "виде"
                                                             << "видеокарт" << false;
        QTest::newRow("prefix going on by a consonant: жесть, жёсткий") << "жест"
                                                                        << "жестк" << false;
        QTest::newRow("latin prefix going on by a vowel") << "brows"
                                                          << "browse" << true;
        QTest::newRow("one edit between four-letter stems") << "клав"
                                                            << "слав" << false;
        QTest::newRow("two edits") << "видеокарт"
                                   << "видиокорт" << false;
        QTest::newRow("one edit among the first three letters") << "кнопк"
                                                                << "снопк" << false;
    }
    // Each row is checked in both argument orders, so the relation must be symmetric.
    void stemsMeet()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(bool, meet);
        QCOMPARE(::stemsMeet(a, b), meet);
        QCOMPARE(::stemsMeet(b, a), meet);
    }

    void stemming_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("sameStemAs");
        QTest::newRow("russian") << "видеокарты"
                                 << "видеокарта";
        QTest::newRow("english") << "reboots"
                                 << "reboot";
        // foldWord runs first, lowercasing and turning ё into е. That is why the expected partner
        // is spelled "жесткий".
        QTest::newRow("folded ё") << foldWord(u"Жёсткого") << "жесткий";
    }
    void stemming()
    {
        QFETCH(QString, word);
        QFETCH(QString, sameStemAs);
        Stemmer stemmer;
        QCOMPARE(stemmer.stem(word), stemmer.stem(sameStemAs));
        // Every sample word must lose an ending, so a stemmer that returned its input unchanged
        // would fail here even though both sides would still compare equal.
        QVERIFY(stemmer.stem(word).size() < word.size());
    }

    void parseQuery_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("parts");
        // The double space must not produce an empty word, and capitals fold to lower case.
        QTest::newRow("words are all needed") << "Жёсткий  диск"
                                              << "жесткий & диск";
        QTest::newRow("phrase") << "винт \"ЖЁСТКИЙ диск\""
                                << "винт & \"жесткий диск\"";
        QTest::newRow("quoted single word") << "\"винт\""
                                            << "винт";
        // An unclosed quote still makes a phrase of everything after it.
        QTest::newRow("unclosed quote runs to the end") << "винт \"жёсткий диск"
                                                        << "винт & \"жесткий диск\"";
        QTest::newRow("prefix") << "видео* карта"
                                << "видео* & карта";
        // A star with no letters before it adds no part, and the star after "видео" here stands
        // apart, so "видео" is not a prefix.
        QTest::newRow("a lone star is no word") << "* видео *"
                                                << "видео";
        // U+0301 is the combining acute accent. Dropping it lets a stressed spelling match the
        // plain headword.
        QTest::newRow("stress accent dropped") << "видю\u0301ха"
                                               << "видюха";
        // Repeats fold to one part regardless of case, so a query never needs the same word twice.
        QTest::newRow("repeated word once") << "винт винт Винт"
                                            << "винт";
        QTest::newRow("punctuation only") << "?!,.\"\""
                                          << "";
        // Control characters act as separators, not as parts of a word.
        QTest::newRow("control characters split words") << "винт\x01\x02диск"
                                                        << "винт & диск";
        QTest::newRow("empty") << ""
                               << "";
    }
    void parseQuery()
    {
        QFETCH(QString, text);
        QFETCH(QString, parts);
        QCOMPARE(describe(::parseQuery(text)), parts);
    }

    // Every grammatical form finds the card that means it, first.
    void inflectedQueries_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("first");
        QTest::newRow("видеокарты") << "видеокарты"
                                    << "Видюха";
        QTest::newRow("видеокартой") << "видеокартой"
                                     << "Видюха";
        QTest::newRow("видеокарте") << "ВИДЕОКАРТЕ"
                                    << "Видюха";
        QTest::newRow("клавиатуры") << "клавиатуры"
                                    << "Клава";
        QTest::newRow("клавиатурой") << "клавиатурой"
                                     << "Клава";
        QTest::newRow("жёсткого диска") << "жёсткого диска"
                                        << "Винт";
        QTest::newRow("жестким диском") << "жестким диском"
                                        << "Винт";
        QTest::newRow("проблему") << "проблему"
                                  << "Трабл";
        QTest::newRow("проблемами") << "проблемами"
                                    << "Трабл";
        QTest::newRow("кнопок") << "кнопок"
                                << "Клик";
        QTest::newRow("кнопкой") << "кнопкой"
                                 << "Клик";
        QTest::newRow("времени") << "времени"
                                 << "Аптайм";
        QTest::newRow("временем") << "временем"
                                  << "Аптайм";
        QTest::newRow("reboots") << "reboots"
                                 << "Ребут";
        QTest::newRow("rebooted") << "rebooted"
                                  << "Ребут";
        QTest::newRow("headword in another case") << "видюхой"
                                                  << "Видюха";
        QTest::newRow("ё found by е") << "елки"
                                      << "Ёжик";
        // "Джифорс" is both a headword and the text of a link in the Ёжик card. The card whose
        // headword it is must come first.
        QTest::newRow("headword before a link to it") << "джифорсом"
                                                      << "Джифорс";
    }
    // Only the top card is checked. The limit of 20 is above the number of cards, so no match is
    // cut off.
    void inflectedQueries()
    {
        QFETCH(QString, query);
        QFETCH(QString, first);
        const FoundCards found = m_index->find(query, 20);
        QVERIFY2(!found.cards.empty(), qPrintable(query));
        QCOMPARE(cardName(m_base.FDictionary, found.cards.front().description), first);
    }

    // Whole result lists: the query grammar and the ranking.
    void results_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("cards");
        // All four cards mention the word. Видюха and Джифорс have it in their first sentence, the
        // shorter first sentence ranking higher. Геймер and Лог mention it later, ranked by BM25
        // so that the shorter card comes first.
        QTest::newRow("first sentence before a mention, shorter first sentence first")
            << "видеокарта" << QStringList {"Видюха", "Джифорс", "Геймер", "Лог"};
        // Only Лог holds both words, so this row pins the mention path with a single result.
        QTest::newRow("mentions ranked by BM25: the shorter card first") << "видеокарта потом" << QStringList {"Лог"};
        QTest::newRow("all words needed") << "видеокарта клавиатура" << QStringList {};
        QTest::newRow("words anywhere") << "жёсткий диск" << QStringList {"Винт", "Флоппи"};
        // "жёсткий" must not bring in the card "Жесть": a stem that goes on by a consonant does
        // not meet.
        QTest::newRow("not a word that begins alike") << "жёсткий" << QStringList {"Винт", "Флоппи"};
        QTest::newRow("phrase in its order") << "\"жёсткий диск\"" << QStringList {"Винт"};
        // Флоппи's text holds the two words in this order ("диск жёсткий"), and Винт's holds them
        // the other way round. So a phrase matches only when its words are in order.
        QTest::newRow("phrase the other way") << "\"диск жёсткий\"" << QStringList {"Флоппи"};
        QTest::newRow("inflected phrase") << "\"жёсткого диска\"" << QStringList {"Винт"};
        QTest::newRow("prefix") << "клав*" << QStringList {"Клава"};
        QTest::newRow("prefix and word") << "видео* игр" << QStringList {"Видюха", "Геймер"};
        QTest::newRow("one result per card") << "перезагрузка компьютера" << QStringList {"Ребут"};
        // Ёжик is found through the text of its link alone.
        QTest::newRow("link text") << "джифорс" << QStringList {"Джифорс", "Ёжик"};
        QTest::newRow("unknown word") << "абракадабра" << QStringList {};
    }
    // Checking total against the list size holds only because every expected list is shorter than
    // the limit of 20.
    void results()
    {
        QFETCH(QString, query);
        QFETCH(QStringList, cards);
        const FoundCards found = m_index->find(query, 20);
        QCOMPARE(foundNames(m_base.FDictionary, found), cards);
        QCOMPARE(found.total, cards.size());
    }

    // The limit cuts the returned cards but not total, which still counts all four matches. A
    // limit of 0 returns no cards at all.
    void limit()
    {
        const FoundCards found = m_index->find(u"видеокарта", 2);
        QCOMPARE(foundNames(m_base.FDictionary, found), (QStringList {"Видюха", "Джифорс"}));
        QCOMPARE(found.total, 4);
        QVERIFY(m_index->find(u"видеокарта", 0).cards.empty());
    }

    // The snippet is one line around the first match, whose words are marked.
    void snippet_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("card");
        QTest::addColumn<QStringList>("marked");
        QTest::addColumn<bool>("cut");
        QTest::newRow("match at the start") << "видеокарта игр"
                                            << "Видюха" << QStringList {"Видеокарта", "игр"} << false;
        QTest::newRow("match deep in a long card") << "видеокарты"
                                                   << "Лог" << QStringList {"видеокарта"} << true;
        QTest::newRow("phrase marks each word") << "\"жёсткого диска\""
                                                << "Винт" << QStringList {"Жёсткий", "диск"} << false;
        // The card is found through its headword "Винчестер" alone, so its snippet has no marked
        // words.
        QTest::newRow("only the headword matches") << "винчестер"
                                                   << "Винт" << QStringList {} << false;
    }
    // The marks are offsets into the snippet text. Reading them back with mid() checks that they
    // cover exactly the matched words in their original case. A leading U+2026 ellipsis means the
    // snippet starts after the text start. The snippet must be a single line with no tabs or
    // double spaces, and at most 125 characters long.
    void snippet()
    {
        QFETCH(QString, query);
        QFETCH(QString, card);
        QFETCH(QStringList, marked);
        QFETCH(bool, cut);
        const FoundCards found = m_index->find(query, 20);
        const auto it = std::find_if(found.cards.begin(), found.cards.end(), [&](const FoundCard &c) {
            return cardName(m_base.FDictionary, c.description) == card;
        });
        QVERIFY(it != found.cards.end());
        QStringList words;
        for (const FoundCard::Mark &m : it->marks)
            words << it->snippet.mid(m.at, m.length);
        QCOMPARE(words, marked);
        QCOMPARE(it->snippet.startsWith(u'\u2026'), cut);
        QVERIFY(!it->snippet.contains(u'\n') && !it->snippet.contains(u'\t') && !it->snippet.contains(u"  "));
        QVERIFY(it->snippet.size() <= 125);
    }

    // Any text is a query: nothing found or a result, never a crash or a hang.
    void hostileQueries_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<qsizetype>("total");
        QTest::newRow("empty") << QString() << qsizetype(0);
        QTest::newRow("spaces") << "   \t " << qsizetype(0);
        QTest::newRow("punctuation") << "?!.,;:-—«»" << qsizetype(0);
        QTest::newRow("stars and quotes") << "* \"\" \"*\" **" << qsizetype(0);
        // A one-letter word is still searched and matches the four cards that contain "и".
        QTest::newRow("only a short word") << "и" << qsizetype(4);
        QTest::newRow("100000 letters in one word") << QString(100000, u'а') << qsizetype(0);
        // 11 characters repeated 9091 times make 100001 characters. Because a repeated word counts
        // once, this must find the same four cards as a single "видеокарта".
        QTest::newRow("100000 characters of one word repeated")
            << QStringLiteral("видеокарта ").repeated(9091) << qsizetype(4);
        // Builds "слово0 слово1 …" until the text reaches 100000 characters. Since every word is
        // needed and none occurs in a card, nothing may be found.
        QTest::newRow("100000 characters of distinct words") << [] {
            QString s;
            for (int i = 0; s.size() < 100000; ++i)
                s += QStringLiteral("слово%1 ").arg(i);
            return s;
        }() << qsizetype(0);
        QTest::newRow("control characters") << "\x01\x02видеокарта\x7f\x1b" << qsizetype(4);
        QTest::newRow("outside Windows-1251") << "😀 中文 ∑" << qsizetype(0);
        // The lone high surrogate must not stop "винт" from matching, and only the Винт card holds
        // that word.
        QTest::newRow("lone surrogate") << QString(QChar(0xd800)) + "винт" << qsizetype(1);
        // The row expects the same four cards as "видеокарта", so one Latin letter in place of a
        // Cyrillic one still meets the stem.
        QTest::newRow("latin letter in a cyrillic word: one letter apart") << "видеоkарта" << qsizetype(4);
        // "drive" occurs in no card, and all words are needed.
        QTest::newRow("mixed scripts") << "винт drive диск" << qsizetype(0);
        QTest::newRow("prefix of one letter") << "в*" << qsizetype(7);
    }
    // The limit of 3 sits below most totals, so the returned count must be min(total, 3) while
    // total still counts every match.
    void hostileQueries()
    {
        QFETCH(QString, query);
        QFETCH(qsizetype, total);
        const FoundCards found = m_index->find(query, 3);
        QCOMPARE(found.total, total);
        QCOMPARE(qsizetype(found.cards.size()), std::min<qsizetype>(total, 3));
    }

    // The index reads the word base's text from its bytes; it must split
    // and end sentences exactly as the rules do on its characters, which is
    // how every query is read.
    void bytesSplitAsCharacters_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("plain words") << "Жёсткий диск, и всё.";
        QTest::newRow("punctuation around") << "«Видюха» (видеокарта)! — так-то...";
        QTest::newRow("apostrophe inside") << "don't rock'n'roll 'quoted'";
        QTest::newRow("numbers with separators") << "3,14 и 2.5 и 1 000 и 10:30";
        QTest::newRow("letters and digits") << "win32 2k 3D-карта №5 µ";
        QTest::newRow("underscore joins") << "_под_черк_ hello_ _x";
        QTest::newRow("soft hyphen inside and around") << "сло\u00ADво \u00ADслово слово\u00AD";
        QTest::newRow("dots between letters") << "e.g. т.е. a.b.c www.ru";
        QTest::newRow("colon between letters") << "k:a С:диск";
        QTest::newRow("controls") << "a\tb\nc\rd\x01e";
        QTest::newRow("only marks") << "... --- !!!";
    }
    // The round trip comes first so that each sample is known to fit Windows-1251 before the spans
    // are compared.
    void bytesSplitAsCharacters()
    {
        QFETCH(QString, text);
        const QByteArray bytes = toCp1251(text);
        QCOMPARE(fromCp1251(bytes), text);
        QCOMPARE(wordsOfBytes(bytes), wordsOfCharacters(bytes));
    }

    // Every byte of the code page between letters, digits and spaces.
    void everyByteSplitsAsItsCharacter()
    {
        // Byte 0 is skipped. The contexts put each byte inside, before and after the byte 0xE0,
        // between digits, after a Latin letter, doubled, and between spaces, so that each
        // neighbour rule of the splitter is hit.
        for (int b = 1; b < 256; ++b) {
            const QByteArray c(1, char(b));
            for (const QByteArray &context : {"\xe0" + c + "\xe0", c + "\xe0", "\xe0" + c, "1" + c + "1", "z" + c + "1",
                                              c + c + "z", " " + c + "\xe0 ", "\xe0" + c + c + "\xe0"}) {
                // The failure message names the byte and its decoded context, so a failing code
                // point can be found among the 255 tried.
                QVERIFY2(wordsOfBytes(context) == wordsOfCharacters(context),
                         qPrintable(QStringLiteral("byte %1 in \"%2\"").arg(b).arg(fromCp1251(context))));
            }
        }
    }

    void firstSentenceEnd_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("one sentence") << "Видеокарта компьютера";
        QTest::newRow("two sentences") << "Видеокарта. Для игр важнее всего.";
        QTest::newRow("abbreviation before a small letter") << "От англ. reboot, то есть перезагрузка. Ещё.";
        QTest::newRow("question and exclamation") << "Что? Да! Нет.";
        QTest::newRow("line break") << "Строка\nдругая строка. Ещё";
        QTest::newRow("number after a dot") << "Версия 2. 5 штук. Всё.";
        // The long runs after the terminator check that the byte scan decides the sentence end the
        // same way however far it has to look ahead.
        QTest::newRow("small letter far after the dot")
            << "Так. " + QString(300, u'-') + " и дальше маленькими. Конец.";
        QTest::newRow("capital far after the dot") << "Так. " + QString(300, u' ') + "Дальше. Конец.";
        QTest::newRow("no letter after the terminator") << "Всё." + QString(250, u'!');
        QTest::newRow("empty") << "";
    }
    // The expected value is the first boundary QTextBoundaryFinder reports on the characters.
    // toNextBoundary gives -1 when there is none, as for empty text, so it is clamped to 0. The
    // comparison with a byte offset again relies on one byte per character.
    void firstSentenceEnd()
    {
        QFETCH(QString, text);
        QTextBoundaryFinder sentences(QTextBoundaryFinder::Sentence, text);
        const qsizetype expected = std::max<qsizetype>(0, sentences.toNextBoundary());
        QCOMPARE(Cp1251Words::instance().firstSentenceEnd(toCp1251(text)), expected);
    }

    // Forms are stemmed from their bytes, queries from their characters:
    // both must give one stem.
    void bytesStemAsCharacters()
    {
        Stemmer stemmer;
        for (const QString &word : QStringList {"видеокарты", "жесткого", "перезагрузками", "reboots", "running",
                                                "winампом", "ёлки", "ґанок", "їжаки", "x86", "2000", "a", "я", "µ"}) {
            const QString folded = foldWord(word);
            // Each word is folded first, as both the index and the queries do. The byte stem is
            // optional, but every sample here must yield one.
            const std::optional<QByteArray> bytes = stemmer.stem(QByteArrayView(toCp1251(folded)));
            QVERIFY2(bytes, qPrintable(word));
            QCOMPARE(fromCp1251(*bytes), stemmer.stem(folded));
        }
    }

    // A description read from a word base gives its text straight from its
    // bytes; built in memory, from its elements: the two agree.
    void storedTextAsElements()
    {
        const TDictionary &dictionary = m_base.FDictionary;
        // Rebuilds every stored description element by element through copyOf, so that plainText
        // of the stored bytes and plainText of the built elements can be compared.
        for (int32_t d = 0; d < dictionary.DescCount(); ++d) {
            const TWordDescription &stored = *dictionary.GetDescription(d);
            TWordDescription built;
            for (const auto &line : stored.lines()) {
                auto copy = std::make_unique<TDescriptionLine>();
                for (const auto &e : line->elements())
                    copy->append(copyOf(*e));
                built.appendLine(std::move(copy));
            }
            QCOMPARE(stored.plainText(), built.plainText());
        }
        // Pins the joined text of the first card: its two lines become one sentence separated by a
        // single space.
        QCOMPARE(dictionary.GetDescription(0)->plainText(),
                 toCp1251(QStringLiteral("Видеокарта. Для игр важнее всего именно она.")));
    }

    // The cards are read on several threads and their forms joined: any
    // number of threads gives the same index.
    void threadsAgree()
    {
        // Builds the index on one thread and on three. Counts of forms and stems must match before
        // any query is compared.
        const TextIndex one(m_base.FDictionary, 1), three(m_base.FDictionary, 3);
        QCOMPARE(three.formCount(), one.formCount());
        QCOMPARE(three.stemCount(), one.stemCount());
        const TDictionary &dictionary = m_base.FDictionary;
        for (int32_t d = 0; d < dictionary.DescCount(); ++d) {
            const QStringList words = descriptionText(*dictionary.GetDescription(d)).split(u' ');
            for (const QString &query :
                 words + QStringList {words.join(u' '), u'"' + words.mid(1, 2).join(u' ') + u'"'}) {
                const FoundCards a = one.find(query, 20), b = three.find(query, 20);
                QCOMPARE(b.total, a.total);
                QCOMPARE(foundNames(dictionary, b), foundNames(dictionary, a));
            }
        }
    }

    void distance_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("distance");
        QTest::newRow("equal") << "клава"
                               << "клава" << 0;
        QTest::newRow("changed") << "видуха"
                                 << "видюха" << 1;
        QTest::newRow("swapped") << "вдиюха"
                                 << "видюха" << 1;
        QTest::newRow("added and dropped") << "клавиатура"
                                           << "клавиатраа" << 2;
        QTest::newRow("from empty") << ""
                                    << "abc" << 3;
        // Each swap of neighbours costs one edit, so two swaps give 2 rather than the 4 that plain
        // Levenshtein would count.
        QTest::newRow("two swaps") << "ba dc"
                                   << "ab cd" << 2;
        QTest::newRow("lengths far apart") << "a"
                                           << "abcdef" << 5;
    }
    // The bounded version must give the exact distance when the bound is at least that distance,
    // and bound + 1 when the bound is below it. With distance 2 and a bound of 1, that means
    // returning 2, so the value expected is the same in all three calls.
    void distance()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, distance);
        QCOMPARE(damerauLevenshtein(a, b), distance);
        QCOMPARE(boundedDamerauLevenshtein(a, b, distance), distance);
        QCOMPARE(boundedDamerauLevenshtein(b, a, distance + 1), distance);
        if (distance > 0)
            QCOMPARE(boundedDamerauLevenshtein(a, b, distance - 1), distance);
    }

    // The banded distance with its early exit agrees with the full one.
    void boundedAgreesWithFull()
    {
        // The fixed seed makes the 20000 pairs the same on every run. Words are 0 to 8 letters
        // long (the upper end of bounded is exclusive), drawn from four letters, one of them
        // Latin, so that many pairs are near.
        QRandomGenerator random(21);
        const QString letters = QStringLiteral("абвa");
        const auto word = [&] {
            QString w;
            for (int n = int(random.bounded(0, 9)); n > 0; --n)
                w += letters.at(random.bounded(letters.size()));
            return w;
        };
        for (int i = 0; i < 20000; ++i) {
            const QString a = word(), b = word();
            const int full = damerauLevenshtein(a, b);
            // Beyond the bound only bound + 1 is promised. For example, a full distance of 5 with
            // a bound of 2 must give 3.
            for (int bound = 0; bound <= 3; ++bound)
                QCOMPARE(boundedDamerauLevenshtein(a, b, bound), std::min(full, bound + 1));
        }
    }

    // An empty expected string means the function gives an empty result for that input.
    void variants_data()
    {
        QTest::addColumn<QString>("folded");
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QString>("homoglyphs");
        QTest::addColumn<QString>("translit");
        QTest::newRow("latin keys") << "rkfdf"
                                    << "клава"
                                    << ""
                                    << "ркфдф";
        QTest::newRow("russian keys") << "фыфз"
                                      << "asap"
                                      << ""
                                      << "";
        QTest::newRow("latin a in a cyrillic word") << "клавa"
                                                    << "rkfda"
                                                    << "клава"
                                                    << "";
        QTest::newRow("transliteration digraphs") << "shchzhka"
                                                  << "ырсрярлф"
                                                  << ""
                                                  << "щжка";
        QTest::newRow("digits stay") << "486"
                                     << ""
                                     << ""
                                     << "";
    }
    void variants()
    {
        QFETCH(QString, folded);
        QFETCH(QString, layout);
        QFETCH(QString, homoglyphs);
        QFETCH(QString, translit);
        QCOMPARE(otherLayout(folded), layout);
        QCOMPARE(withoutHomoglyphs(folded), homoglyphs);
        QCOMPARE(transliterated(folded), translit);
    }

    void suggest_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("first");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("edits");
        const int none = -1;
        QTest::newRow("one letter wrong")
            << "видуха" << QStringList {"Видюха", "Видяха"} << int(SuggestionKind::Typed) << 1;
        QTest::newRow("neighbours swapped") << "вдиюха" << QStringList {"Видюха"} << int(SuggestionKind::Typed) << 1;
        QTest::newRow("case and ё do not count") << "ЁЖИГ" << QStringList {"Ёжик"} << int(SuggestionKind::Typed) << 1;
        QTest::newRow("russian typed on latin keys")
            << "rkfdf" << QStringList {"Клава", "Клавка"} << int(SuggestionKind::Layout) << 0;
        QTest::newRow("latin typed on russian keys")
            << "ФЫФЗ" << QStringList {"ASAP"} << int(SuggestionKind::Layout) << 0;
        QTest::newRow("latin look-alike") << "клавa" << QStringList {"Клава"} << int(SuggestionKind::Homoglyph) << 0;
        QTest::newRow("transliterated") << "komp" << QStringList {"Комп"} << int(SuggestionKind::Transliteration) << 0;
        QTest::newRow("short word: one edit at most") << "клв" << QStringList {} << none << none;
        QTest::newRow("three edits is too far") << "видюхааа" << QStringList {} << none << none;
        QTest::newRow("begins a headword") << "видю" << QStringList {} << none << none;
        QTest::newRow("empty") << "" << QStringList {} << none << none;
        QTest::newRow("punctuation") << "?!" << QStringList {} << none << none;
        QTest::newRow("100000 letters") << QString(100000, u'ы') << QStringList {} << none << none;
        QTest::newRow("outside Windows-1251") << "ви😀юха" << QStringList {"Видюха"} << int(SuggestionKind::Typed) << 2;
    }
    // Only the leading names are compared, so extra suggestions after them are allowed.
    void suggest()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, first);
        QFETCH(int, kind);
        QFETCH(int, edits);
        const std::vector<Suggestion> found = m_suggester->suggest(text);
        QStringList names;
        for (const Suggestion &s : found)
            names << fromCp1251(s.word->synonymText());
        QCOMPARE(names.mid(0, first.size()), first);
        if (first.isEmpty())
            return;
        // The best suggestion's kind and edit count are checked. The list must also hold at most
        // ten entries, sorted by edits in non-decreasing order.
        QCOMPARE(int(found.front().kind), kind);
        QCOMPARE(found.front().edits, edits);
        QVERIFY(found.size() <= 10);
        for (size_t i = 1; i < found.size(); ++i)
            QVERIFY(found[i - 1].edits <= found[i].edits);
    }

    // The fast search finds what comparing every headword in full finds.
    void suggestAgreesWithFullScan_data()
    {
        QTest::addColumn<QString>("text");
        for (const char *t : {"видуха", "вдиюха", "клвака", "ежык", "azap", "трабыл", "рибут", "кмоп"})
            QTest::newRow(t) << QString::fromUtf8(t);
    }
    // Only Typed suggestions are compared, each name joined with its edit count, for example
    // "Видюха1". The full scan must find something for each row, and the fast search must give the
    // same list in the same order.
    void suggestAgreesWithFullScan()
    {
        QFETCH(QString, text);
        const auto typedOnly = [](std::vector<Suggestion> v) {
            std::erase_if(v, [](const Suggestion &s) { return s.kind != SuggestionKind::Typed; });
            QStringList names;
            for (const Suggestion &s : v)
                names << fromCp1251(s.word->synonymText()) + QString::number(s.edits);
            return names;
        };
        const QStringList full = typedOnly(m_suggester->suggestByFullScan(text));
        QVERIFY(!full.isEmpty());
        QCOMPARE(typedOnly(m_suggester->suggest(text)), full);
    }
};

// Runs the tests without a GUI application object. The .moc include is needed because the Q_OBJECT
// class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestFind)
#include "tst_find.moc"
