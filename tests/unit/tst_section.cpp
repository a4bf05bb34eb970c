// The dictionary section: its byte grammar, buckets, synonyms and the checks
// that turn broken sections into load errors.
#include "dict/bytereader.h"
#include "dict/dictionary.h"
#include "dict/sectionwriter.h"
#include "text/stringlist.h"
#include "wordbasebuilder.h"

#include <QTest>

using namespace testbase;

namespace {

// A compact picture of an element: T(text), S, I or L(id,text).
QByteArray picture(const TDescriptionElement &e)
{
    // Tried in this order: link, then text, then space; anything that passes none of the three
    // casts is pictured as an indent, " I".
    if (auto *l = dynamic_cast<const TRefElement *>(&e))
        return " L(" + QByteArray::number(l->WordId()) + "," + l->Text() + ")";
    if (auto *t = dynamic_cast<const TTextElement *>(&e))
        return " T(" + t->Text() + ")";
    return dynamic_cast<const TSpaceElement *>(&e) ? " S" : " I";
}

// A parsed line: "J<flag>:", then its elements.
QByteArray picture(const TDescriptionLine &line)
{
    // The justify flag is printed as a decimal byte value, so a flag byte of LF reads "J10:" and a
    // tilde reads "J126:".
    QByteArray out = "J" + QByteArray::number(line.Justify()) + ":";
    for (const auto &e : line.elements())
        out += picture(*e);
    return out;
}

// The lines of a description as the model keeps them, separated by " | ".
QByteArray picture(const TWordDescription &d)
{
    QByteArrayList lines;
    for (const auto &line : d.lines())
        lines += picture(*line);
    return lines.join(" | ");
}

// The same, through the visit that keeps nothing; the last line is marked.
QByteArray visitedPicture(const TWordDescription &d)
{
    QByteArrayList lines;
    // The visit passes true with the final line only, so exactly one "." lands at the very end; a
    // wrong last flag on an earlier line would put a "." mid-string and fail the comparison with
    // expected + ".".
    d.forEachLine([&](const TDescriptionLine &line, bool last) { lines += picture(line) + (last ? "." : ""); });
    return lines.join(" | ");
}

// The same again, element by element.
QByteArray elementsPicture(const TWordDescription &d)
{
    QByteArrayList lines;
    // Elements and line ends append to lines.back(), so this relies on the line-start callback
    // running before any element of its line; the three callbacks are line start with its flag,
    // each element, and line end with the last flag.
    d.forEachElement({[&](uint8_t justify) { lines += "J" + QByteArray::number(justify) + ":"; },
                      [&](const TDescriptionElement &e) { lines.back() += picture(e); },
                      [&](bool last) { lines.back() += last ? "." : ""; }});
    return lines.join(" | ");
}

// The same again, piece by piece, as the exports read the text.
QByteArray piecesPicture(const TWordDescription &d)
{
    // Space and indent pieces may carry text, shown in parentheses only when non-empty; the
    // grammar rows expect bare " S" and " I", so for them these pieces must arrive with empty
    // text.
    struct Pieces : TWordDescription::PieceVisitor {
        QByteArrayList lines;
        void lineStarts(uint8_t justify) override { lines += "J" + QByteArray::number(justify) + ":"; }
        void piece(ElementKind kind, QByteArrayView text, int32_t wordId) override
        {
            switch (kind) {
            case ElementKind::Link:
                lines.back() += " L(" + QByteArray::number(wordId) + "," + text.toByteArray() + ")";
                break;
            case ElementKind::Text:
                lines.back() += " T(" + text.toByteArray() + ")";
                break;
            case ElementKind::Space:
                lines.back() += text.isEmpty() ? " S" : " S(" + text.toByteArray() + ")";
                break;
            case ElementKind::Indent:
                lines.back() += text.isEmpty() ? " I" : " I(" + text.toByteArray() + ")";
                break;
            }
        }
        void lineEnds(bool last) override { lines.back() += last ? "." : ""; }
    } pieces;
    d.forEachPiece(pieces);
    return pieces.lines.join(" | ");
}

// A LoadError thrown while loading is not caught here; brokenSections relies on it reaching the
// test.
void load(TDictionary &dict, const QByteArray &bytes)
{
    ByteReader reader(bytes);
    dict.LoadFromStream(reader);
}

// Bytes of a literal, embedded NULs included, without its terminator.
template <size_t N> QByteArray bytes(const char (&s)[N]) { return QByteArray(s, N - 1); }

} // namespace

class TestSection : public QObject
{
    Q_OBJECT

private slots:
    // The rows show the grammar: the first byte of a line is its justify flag whatever its value,
    // a space is S, a TAB is I, LF ends a line that has another after it, NUL ends the
    // description, and '~' opens a link made of a four-byte id and text up to the closing '~'.
    void grammar_data()
    {
        QTest::addColumn<QByteArray>("description");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("words and spaces") << bytes("\0ab cd\0") << QByteArray("J0: T(ab) S T(cd)");
        // A flag followed straight by the closing NUL is a line with no elements.
        QTest::newRow("one empty line") << bytes("\0\0") << QByteArray("J0:");
        QTest::newRow("flag LF is a flag") << bytes("\nx\0") << QByteArray("J10: T(x)");
        QTest::newRow("flag NUL then text") << bytes("\0x\0") << QByteArray("J0: T(x)");
        QTest::newRow("flag TAB is a flag") << bytes("\tx\0") << QByteArray("J9: T(x)");
        QTest::newRow("flag tilde is a flag") << bytes("~x\0") << QByteArray("J126: T(x)");
        QTest::newRow("two lines") << bytes("\1a\n\0b\0") << QByteArray("J1: T(a) | J0: T(b)");
        // The middle line is a flag and an LF with nothing between, so it is kept as an empty line
        // "J1:".
        QTest::newRow("empty line between") << bytes("\1a\n\1\n\0b\0") << QByteArray("J1: T(a) | J1: | J0: T(b)");
        QTest::newRow("indent, double space") << bytes("\1\tab  c\0") << QByteArray("J1: I T(ab) S S T(c)");
        QTest::newRow("only spaces") << bytes("\1   \0") << QByteArray("J1: S S S");
        // CR, '|' and '@' have no meaning in the grammar and stay inside one text element.
        QTest::newRow("CR | @ are text") << bytes("\0a\r|@b\0") << QByteArray("J0: T(a\r|@b)");
        // Inside a link, space, LF and NUL are link text, not delimiters; the expected string uses
        // bytes() so its embedded NUL survives.
        QTest::newRow("link with space, LF and NUL")
            << (bytes("\0~") + int32(5) + bytes("a b\n\0c~\0")) << bytes("J0: L(5,a b\n\0c)");
        // A link may have empty text and a negative id; here -1 gives "L(-1,)".
        QTest::newRow("empty link") << (bytes("\0~") + int32(-1) + bytes("~\0")) << QByteArray("J0: L(-1,)");
        QTest::newRow("text touching links")
            << (bytes("\0ab~") + int32(3) + bytes("x~cd,\0")) << QByteArray("J0: T(ab) L(3,x) T(cd,)");
        // The id's four bytes include LF, tilde, NUL and space, so the reader must take the four
        // id bytes as they are before it looks for any delimiter again.
        QTest::newRow("link id holding delimiter bytes")
            << (bytes("\0~") + int32(0x0A7E0020) + bytes("t~\0"))
            << QByteArray("J0: L(" + QByteArray::number(0x0A7E0020) + ",t)");
    }

    void grammar()
    {
        QFETCH(QByteArray, description);
        QFETCH(QByteArray, expected);
        TDictionary dict;
        // One description and one headword that points at description 0, so the section is well
        // formed and the description is reachable.
        const QByteArray data = section({description}, {{0, "\xC0"}});
        load(dict, data);
        // Visiting the stored bytes line by line or element by element,
        // building the lines, then visiting the built lines all read the same.
        QCOMPARE(visitedPicture(*dict.GetDescription(0)), expected + ".");
        QCOMPARE(elementsPicture(*dict.GetDescription(0)), expected + ".");
        QCOMPARE(piecesPicture(*dict.GetDescription(0)), expected + ".");
        QCOMPARE(picture(*dict.GetDescription(0)), expected);
        QCOMPARE(visitedPicture(*dict.GetDescription(0)), expected + ".");
        QCOMPARE(elementsPicture(*dict.GetDescription(0)), expected + ".");
        QCOMPARE(piecesPicture(*dict.GetDescription(0)), expected + ".");
        // Writing the model back gives the very same bytes.
        QCOMPARE(writeDictionarySection(dict), data);
    }

    // The rows expect the first byte left after leading '|' marks when it is a capital from 0xC0
    // to 0xDF, '@' for other first bytes, lower-case Cyrillic, capital YO, Latin and digits
    // included, and 0 when no byte is left.
    void letterOf_data()
    {
        QTest::addColumn<QByteArray>("caption");
        QTest::addColumn<int>("letter");
        QTest::newRow("capital A") << QByteArray("\xC0\xE1") << 0xC0;
        QTest::newRow("stress on the first letter") << QByteArray("|\xC0\xE1") << 0xC0;
        QTest::newRow("capital YA") << QByteArray("\xDF") << 0xDF;
        QTest::newRow("lower-case cyrillic") << QByteArray("\xE0\xE1") << int('@');
        QTest::newRow("capital YO") << QByteArray("\xA8\xEB") << int('@');
        QTest::newRow("latin") << QByteArray("RTFM") << int('@');
        QTest::newRow("digit") << QByteArray("1C") << int('@');
        QTest::newRow("empty") << QByteArray() << 0;
        // Marks alone leave nothing, so this caption falls with the empty one into letter 0.
        QTest::newRow("only marks") << QByteArray("||") << 0;
    }

    void letterOf()
    {
        QFETCH(QByteArray, caption);
        QFETCH(int, letter);
        QCOMPARE(int(TDictionary::LetterOf(caption)), letter);
    }

    void bucketsTabsAndSynonyms()
    {
        TDictionary dict;
        // Headwords 0 to 4 get letters 0xDF, 0, 0xC0, '@' and 0xC0 from their captions;
        // descriptions 0 and 1 are used, and description 2 is referenced by no headword.
        const QByteArray data = section({bytes("\0a\0"), bytes("\0b\0"), bytes("\0unused\0")},
                                        {{0, "\xDF|\xE4"}, {1, ""}, {0, "|\xC0\xE1"}, {0, "x|y"}, {1, "\xC0"}});
        load(dict, data);
        QCOMPARE(dict.WordCount(), 5);
        QCOMPARE(dict.DescCount(), 3);

        // The tab list starts with a stale entry to show that FillTabs replaces its contents and
        // does not append.
        StringList tabs;
        tabs.append("old");
        dict.FillTabs(tabs);
        // One tab per letter in use, in byte order: 0 from the empty caption, then '@' (0x40),
        // 0xC0 and 0xDF.
        QCOMPARE(tabs.lines(), (QList<QByteArray> {QByteArray(1, '\0'), "@", "\xC0", "\xDF"}));

        // Bucket A holds its words in section order.
        const TDictUnit *a = dict.GetUnit(0xC0);
        QVERIFY(a);
        // Headwords 2 and 4 both start with 0xC0, the first after dropping its leading mark.
        QCOMPARE(a->Count(), 2);
        QCOMPARE(a->GetWord(0)->WordId(), 2);
        QCOMPARE(a->GetWord(1)->WordId(), 4);
        QVERIFY(!dict.GetUnit(0xC1));

        // Synonyms: bucket letter order, then section order, marks removed.
        const auto &syn = dict.GetDescription(0)->synonyms();
        // Description 0 is used by headwords 0 (0xDF), 2 (0xC0) and 3 ('@'); ordered by bucket
        // letter this gives 3, 2, 0.
        QCOMPARE(syn.size(), size_t(3));
        QCOMPARE(syn[0]->WordId(), 3); // '@' bucket first
        QCOMPARE(syn[0]->Text(), QByteArray("xy"));
        QCOMPARE(syn[1]->WordId(), 2);
        QCOMPARE(syn[1]->Text(), QByteArray("\xC0\xE1"));
        QCOMPARE(syn[2]->WordId(), 0);
        // Description 1 is used by headword 1, whose caption is empty, and headword 4; the empty
        // caption still yields a synonym.
        QCOMPARE(dict.GetDescription(1)->synonyms().size(), size_t(2));
        QVERIFY(dict.GetDescription(2)->synonyms().empty());
    }

    // The headwords of a description, read without building its links, are
    // its synonym links: the same headwords in the same order, the same text.
    void headwordsOfADescription_data()
    {
        // The same one-line description serves each description slot; only the headwords differ
        // between rows.
        QTest::addColumn<QByteArray>("data");
        const QByteArray line = bytes("\0a\0");
        QTest::newRow("one headword each")
            << section({line, line, line}, {{0, "\xC1|\xE0\xE3"}, {1, "\xC0|\xE4"}, {2, "L|OL"}});
        QTest::newRow("shared across buckets, one unused")
            << section({line, line, line}, {{2, "\xDF|\xEA"}, {0, "Q"}, {2, ""}, {2, "\xC0\xFF"}, {0, "||\xC1|"}});
        QTest::newRow("no headwords") << section({line, line}, {});
    }

    void headwordsOfADescription()
    {
        QFETCH(QByteArray, data);
        TDictionary dict;
        load(dict, data);
        // Every description is compared, used or not, so an unused one must give no headwords and
        // no synonyms alike.
        for (int32_t d = 0; d < dict.DescCount(); ++d) {
            const auto headwords = dict.headwordsOf(d);
            const auto &synonyms = dict.GetDescription(d)->synonyms();
            QCOMPARE(headwords.size(), synonyms.size());
            for (size_t i = 0; i < synonyms.size(); ++i) {
                QCOMPARE(headwords[i]->WordId(), synonyms[i]->WordId());
                QCOMPARE(headwords[i]->synonymText(), synonyms[i]->Text());
            }
        }
    }

    // The model refers into the bytes it keeps: a moved dictionary takes them
    // along, whatever was built before the move and whatever after.
    void movedDictionaryKeepsItsBytes()
    {
        // Held on the heap so that reset() below destroys the moved-from dictionary; anything
        // still pointing into its storage would then dangle.
        auto first = std::make_unique<TDictionary>();
        load(*first, section({bytes("\0a b\0"), bytes("\1c\n\0d\0")}, {{1, "\xC0|\xE1"}, {0, "\xC1"}, {1, "x"}}));
        // Description 0 is built before the move and description 1 only after it, covering both
        // cases named above.
        QCOMPARE(picture(*first->GetDescription(0)), QByteArray("J0: T(a) S T(b)"));
        TDictionary moved(std::move(*first));
        // The source is gone from here on, so every check below reads only what the moved
        // dictionary holds.
        first.reset();
        QCOMPARE(moved.GetUnit(0xC0)->GetWord(0)->Caption(), QByteArray("\xC0|\xE1"));
        QCOMPARE(moved.GetUnit('@')->GetWord(0)->Caption(), QByteArray("x"));
        QCOMPARE(picture(*moved.GetDescription(0)), QByteArray("J0: T(a) S T(b)"));
        QCOMPARE(picture(*moved.GetDescription(1)), QByteArray("J1: T(c) | J0: T(d)"));
        // Description 1 is used by "\xC0|\xE1" and "x"; the '@' bucket of "x" sorts first, and
        // marks are dropped from the synonym text.
        const auto &links = moved.GetDescription(1)->synonyms();
        QCOMPARE(links.size(), size_t(2));
        QCOMPARE(links[0]->Text(), QByteArray("x"));
        QCOMPARE(links[1]->Text(), QByteArray("\xC0\xE1"));
    }

    // A writer that learns the description count, where a description ends
    // and the links' word ids only later (as the compiler does) writes the
    // bytes of one that knew them at once; links are resolved in written order.
    void writerFillsInWhatItLearnsLater()
    {
        QByteArray out;
        SectionWriter writer(out);
        // A placeholder for the description count is written now and patched by
        // fillDescriptionCount once the count is known.
        writer.reserveDescriptionCount();
        writer.beginLine(1);
        // Unresolved links are numbered in the order written: "a" is 0, "" is 1 and "c" is 2;
        // link(7, "b") already has its id and is not counted.
        writer.unresolvedLink("a");
        writer.space();
        writer.link(7, "b");
        writer.endLine(false);
        writer.beginLine(0);
        writer.unresolvedLink("");
        writer.indent();
        writer.endLine(false);
        writer.endDescription();
        writer.beginLine(2);
        writer.unresolvedLink("c");
        writer.endLine(false);
        writer.endDescription();
        writer.fillDescriptionCount(2);
        // The resolver maps the numbers 0, 1 and 2 to ids -1, 0 and 1, which are the ids the
        // expected bytes carry for "a", "" and "c".
        writer.resolveLinks([](size_t link) { return int32_t(link) - 1; });
        writer.headwordCount(1);
        writer.headword(1, "\xC0");

        // The expected section is built at once: the first description is a line with flag 1, an
        // LF, then a line with flag 0 closed by NUL; the second a single line with flag 2.
        const QByteArray expected = section(
            {"\1" + linkTo(-1, "a") + ' ' + linkTo(7, "b") + '\n' + bytes("\0") + linkTo(0, "") + '\t' + bytes("\0"),
             "\2" + linkTo(1, "c") + bytes("\0")},
            {headword(1, "\xC0")});
        // Compared as spaced hex so a mismatch shows which byte differs, embedded NULs included.
        QCOMPARE(out.toHex(' '), expected.toHex(' '));
    }

    void emptyDictionary()
    {
        TDictionary dict;
        // A section with no descriptions and no headwords is valid, not a load error.
        load(dict, section({}, {}));
        StringList tabs;
        tabs.append("old");
        dict.FillTabs(tabs);
        QCOMPARE(tabs.count(), qsizetype(0));
        // No bucket exists for any of the 256 possible letters, 0 included.
        for (int letter = 0; letter < 256; ++letter)
            QVERIFY(!dict.GetUnit(uint8_t(letter)));
    }

    void readerStopsRightAfterTheSection()
    {
        const QByteArray data = section({bytes("\0a\0")}, {{0, "\xC0"}});
        // Bytes after the section must be left unread: the reader's position has to end exactly at
        // the section's last byte.
        const QByteArray withTail = data + "tail";
        ByteReader reader(withTail);
        TDictionary dict;
        dict.LoadFromStream(reader);
        QCOMPARE(reader.pos(), data.size());
    }

    void reloadingReplacesEverything()
    {
        TDictionary dict;
        load(dict, section({bytes("\0a\0")}, {{0, "\xC0"}, {0, "\xC1"}}));
        // The second load replaces the first: one word, not three, and the 0xC0 bucket from the
        // first load is gone.
        load(dict, section({bytes("\0b\0")}, {{0, "\xC2"}}));
        QCOMPARE(dict.WordCount(), 1);
        QVERIFY(!dict.GetUnit(0xC0));
        QCOMPARE(dict.GetDescription(0)->synonyms().size(), size_t(1));
    }

    // The rows show the layout: an int32 description count, the descriptions, an int32 word count,
    // then for each word an int32 description index and a NUL-terminated caption.
    void brokenSections_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("message");
        const QByteArray ok = bytes("\0a\0");
        QTest::newRow("empty") << QByteArray() << LoadMessages::truncated();
        QTest::newRow("ends inside a line") << (int32(1) + bytes("\0abc")) << LoadMessages::truncated();
        QTest::newRow("ends inside a link")
            << (int32(1) + bytes("\0~") + int32(1) + "never closed") << LoadMessages::truncated();
        // Only two of the four id bytes are present when the input ends.
        QTest::newRow("ends inside a link id") << (int32(1) + bytes("\0~\1\0")) << LoadMessages::truncated();
        QTest::newRow("ends before the word count") << (int32(1) + ok) << LoadMessages::truncated();
        QTest::newRow("ends inside a caption")
            << (int32(1) + ok + int32(1) + int32(0) + "abc") << LoadMessages::truncated();
        QTest::newRow("negative description count") << int32(-1) << LoadMessages::negativeLength();
        // A count larger than the bytes left can hold is refused as too large, not read until the
        // input runs out.
        QTest::newRow("huge description count") << (int32(0x7fffffff) + ok) << LoadMessages::lengthTooLarge();
        QTest::newRow("negative word count") << (int32(1) + ok + int32(-5)) << LoadMessages::negativeLength();
        // One word is present but 1000 are declared, which gives lengthTooLarge rather than
        // truncated.
        QTest::newRow("huge word count") << (int32(1) + ok + int32(1000) + int32(0) + bytes("a\0"))
                                         << LoadMessages::lengthTooLarge();
        // With one description, 1 is already past the end; valid indexes run from 0 to the count
        // minus one.
        QTest::newRow("index past the end") << section({ok}, {{1, "a"}}) << LoadMessages::badDescriptionIndex();
        QTest::newRow("negative index") << section({ok}, {{-1, "a"}}) << LoadMessages::badDescriptionIndex();
        QTest::newRow("index with no descriptions") << section({}, {{0, "a"}}) << LoadMessages::badDescriptionIndex();
    }

    void brokenSections()
    {
        QFETCH(QByteArray, data);
        QFETCH(QString, message);
        TDictionary dict;
        // Reaching QFAIL means nothing was thrown; an exception other than LoadError is not caught
        // and fails the test too.
        try {
            load(dict, data);
            QFAIL("a broken section loaded");
        } catch (const LoadError &e) {
            QCOMPARE(e.message(), message);
        }
    }
};

QTEST_GUILESS_MAIN(TestSection)
#include "tst_section.moc"
