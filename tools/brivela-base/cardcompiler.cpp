/*
 * Compiles the card files of a source folder into the dictionary section: lines are read in file
 * order, a run of "@" headword lines followed by description lines forms a card, and each
 * description goes to the section writer as it is read. Headword captions, search keys and links
 * named by text are kept end to end in flat arrays with their ends, for use once all files are
 * read. Then run() fills in the description count, gives every headword a word id, resolves named
 * links through headwords sorted by search key, and writes the headwords in id order. Every fault
 * stops the build through fail() with a place in a file.
 */
#include "cardcompiler.h"

#include "dict/search.h"
#include "dict/sectionformat.h"
#include "searchorder.h"
#include "wordbase/wordbase.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <map>
#include <numeric>
#include <optional>
#include <string_view>
#include <type_traits>

namespace {

// The line cut at `end`, so that a scanner stops there; columns stay as in the file.
SourceLine leftPart(const SourceLine &line, qsizetype end) { return {line.number, line.text.left(end)}; }

// The text of a link up to its closing ']' (the scanner stands after '[').
QByteArray parseLinkText(LineScanner &scanner, qsizetype open)
{
    // Escapes decode in scanner.next(), so \[ and \] pass as text because brackets are checked on
    // the raw character first, while ~ is checked on the decoded byte and so is refused even as
    // \x7E; LF and zero bytes may stand here.
    QByteArray text;
    for (;;) {
        if (scanner.atEnd())
            fail(scanner.placeAt(open), QStringLiteral("a link misses its closing ]"));
        if (scanner.peek() == u']') {
            scanner.skip();
            return text;
        }
        if (scanner.peek() == u'[')
            fail(scanner.placeAt(scanner.pos()), QStringLiteral("[ inside a link: write \\[ for a bracket"));
        const LineScanner::Char c = scanner.next();
        if (c.byte == uchar(sectionformat::LinkMark))
            fail(scanner.placeAt(c.at),
                 QStringLiteral("~ cannot stand in a description: the word base marks links with it"));
        text.append(char(c.byte));
    }
}

// A link target: a word id given as (#N), or the headword named.
struct LinkTarget {
    std::optional<int32_t> wordId;
    QByteArray name;
};

// The target of a link up to its closing ')' (the scanner stands after '(').
LinkTarget parseLinkTarget(LineScanner &scanner, qsizetype open)
{
    // Only a # right after ( marks a word id; (x#1) is a name.
    const bool byId = !scanner.atEnd() && scanner.peek() == u'#';
    if (byId)
        scanner.skip();
    QByteArray target;
    for (;;) {
        if (scanner.atEnd())
            fail(scanner.placeAt(open), QStringLiteral("a link target misses its closing )"));
        if (scanner.peek() == u')') {
            scanner.skip();
            break;
        }
        // Target bytes decode escapes as link text does; a missing ) is placed at the (.
        target.append(char(scanner.next().byte));
    }
    if (!byId)
        return {std::nullopt, target};
    // The pattern allows only an optional minus and digits, so #1a and #+1 fail while #-1 passes,
    // and toInt's ok flag refuses numbers outside int; the fault points at the #, one past the (.
    static const QRegularExpression number(QStringLiteral("^-?[0-9]+$"));
    bool ok = false;
    const int id = QString::fromLatin1(target).toInt(&ok);
    if (!number.match(QString::fromLatin1(target)).hasMatch() || !ok)
        fail(scanner.placeAt(open + 1), QStringLiteral("a word id target is # and a whole number, e.g. (#17)"));
    return {id, {}};
}

// std::string_view compares chars as unsigned bytes, so keys order by byte value in the map and
// sorts below.
std::string_view asView(QByteArrayView bytes) { return {bytes.data(), size_t(bytes.size())}; }

} // namespace

CardCompiler::CardCompiler(QString dir, QStringList files)
    : m_dir(std::move(dir)), m_files(std::move(files)), m_writer(m_section)
{
    m_writer.reserveDescriptionCount(); // the count is known once every card is read
}

// A fresh compiler per call: run() moves the section out, so one object serves one compile.
QByteArray CardCompiler::compile(const QString &dir, const QStringList &files, const ProgressReport &progress)
{
    return CardCompiler(dir, files).run(progress);
}

QByteArray CardCompiler::run(const ProgressReport &progress)
{
    // Progress counts file sizes on disk, reported after each whole file; sizes are read only when
    // a report is wanted.
    qint64 total = 0;
    if (progress)
        for (const QString &file : m_files)
            total += QFileInfo(file).size();
    qint64 done = 0;
    for (qsizetype f = 0; f < m_files.size(); ++f) {
        parseFile(int32_t(f));
        if (progress) {
            done += QFileInfo(m_files.at(f)).size();
            progress(done, total);
        }
    }
    // The description count reserved in the constructor is filled only now, once every card has
    // been counted.
    m_writer.fillDescriptionCount(m_descriptions);

    // Ids come before links, since a link resolves to a word id; sourceOf[id] is the headword's
    // index in source order, so the headwords go out in id order.
    const std::vector<int32_t> sourceOf = numberHeadwords();
    resolveLinks(sourceOf);
    m_writer.headwordCount(int32_t(sourceOf.size()));
    for (const int32_t i : sourceOf)
        m_writer.headword(m_words.cards[size_t(i)], m_words.caption(size_t(i)));
    return std::move(m_section);
}

// Lines are not kept, so a place inside a line reads that line back from the file to give its
// column; index 0 needs no text.
SourcePlace CardCompiler::sourcePlace(const CardPlace &at) const
{
    const QString &file = m_files.at(at.file);
    return {file, at.line, at.index == 0 ? QString() : sourceLineAt(file, at.line).text, at.index};
}

// Caption bytes and five bytes per headword stand for the headword table still to come, so the
// check fails as soon as the section plus that estimate passes MaxWordBaseSize; the fault names
// the source folder with no line.
void CardCompiler::checkSize() const
{
    if (m_section.size() + m_words.captions.size() + qsizetype(m_words.size()) * 5 > MaxWordBaseSize)
        fail(wholeFile(m_dir), QStringLiteral("the compiled word base is %1").arg(tooLargeForAWordBase()));
}

void CardCompiler::parseFile(int32_t index)
{
    m_file = index;
    const QString &file = m_files.at(index);
    // last is the kind of the previous card line; blank and # lines leave it unchanged, so they
    // never split a card.
    enum class Last { Nothing, Headword, Description, Separator } last = Last::Nothing;
    bool open = false;
    int lines = 0;
    CardPlace cardAt;
    // finish closes the open card; a card whose headwords were never followed by a description
    // line is reported at its first headword line.
    auto finish = [&] {
        if (open && lines == 0)
            fail(sourcePlace(cardAt), QStringLiteral("a card needs at least one description line (>, . or !N)"));
        if (open)
            m_writer.endDescription();
        open = false;
    };
    auto start = [&](const SourceLine &line) {
        // m_descriptions counts cards, so a headword's card is m_descriptions - 1, which is why
        // start() runs before parseHeadword.
        ++m_descriptions;
        open = true;
        lines = 0;
        cardAt = cardPlace(line, 0);
    };

    forEachSourceLine(file, [&](const SourceLine &line) {
        const QString &text = line.text;
        if (isBlank(text) || text.startsWith(u'#'))
            return;
        if (text == u"---") {
            finish();
            last = Last::Separator;
            return;
        }
        const QChar first = text.at(0);
        if (first == u'@') {
            // Only the first of consecutive @ lines opens a card; the ones after it add headwords
            // to it, so "@ X\n@ Y\n. d" is one card with two headwords.
            if (last != Last::Headword) {
                finish();
                start(line);
            }
            parseHeadword(file, line);
            last = Last::Headword;
        } else if (first == u'>' || first == u'.' || first == u'!') {
            if (last == Last::Nothing)
                fail(placeOf(file, line, 0),
                     QStringLiteral("a description line before any card: a card starts with \"@ \" headword "
                                    "lines, or with --- when no headword uses it"));
            // After --- description lines open a card with no headword; its description is still
            // numbered.
            if (last == Last::Separator)
                start(line);
            parseDescriptionLine(file, line);
            ++lines;
            last = Last::Description;
        } else {
            fail(placeOf(file, line, 0),
                 QStringLiteral("a line of a card starts with \"@ \" (headword), \"> \", \". \" or \"!N \" "
                                "(description line), # (comment) or is ---"));
        }
        // Checked after each line, so a huge card file stops within one line of passing the limit.
        checkSize();
    });
    // The last card ends with its file, and the next file starts with last at Nothing, so cards
    // never span files.
    finish();
}

void CardCompiler::parseHeadword(const QString &file, const SourceLine &line)
{
    const QString &text = line.text;
    int32_t explicitId = -1;
    CardPlace at = cardPlace(line, 0);
    // "@" alone is a headword with an empty caption and key, placed at the line start.
    if (text.size() > 1) {
        if (text.at(1) != u' ')
            fail(placeOf(file, line, 1), QStringLiteral("expected a space after @"));

        // The id is the digits after " #" at the line's end: "@ Б #1" gives id 1 and caption Б,
        // while "#-1" does not match and stays in the caption.
        static const QRegularExpression idSuffix(QStringLiteral(" #([0-9]+)$"));
        qsizetype end = text.size();
        const QRegularExpressionMatch m = idSuffix.match(text, 2);
        if (m.hasMatch()) {
            bool ok = false;
            const int id = m.captured(1).toInt(&ok);
            if (!ok)
                fail(placeOf(file, line, m.capturedStart(1)),
                     QStringLiteral("word id %1 is too large").arg(m.captured(1)));
            explicitId = id;
            end = m.capturedStart(0);
        }
        at = cardPlace(line, 2);
        // Cutting the line before the id suffix stops the scanner there while columns stay as in
        // the file.
        const SourceLine captionPart = leftPart(line, end);
        LineScanner scanner(file, captionPart, 2);
        const qsizetype begin = m_words.captions.size();
        while (!scanner.atEnd()) {
            const LineScanner::Char c = scanner.next();
            if (c.byte == 0)
                fail(scanner.placeAt(c.at), QStringLiteral("a headword cannot hold a zero byte"));
            m_words.captions.append(char(c.byte));
        }
        m_words.keys += searchKey(QByteArrayView(m_words.captions).sliced(begin));
    }
    // Each parallel array gains one entry per headword, caption or not, so index i means the same
    // headword in all of them; -1 in explicitIds means no id was given.
    m_words.captionEnds.push_back(int32_t(m_words.captions.size()));
    m_words.keyEnds.push_back(int32_t(m_words.keys.size()));
    m_words.explicitIds.push_back(explicitId);
    m_words.cards.push_back(m_descriptions - 1);
    m_words.places.push_back(at);
}

void CardCompiler::linkByName(QByteArrayView text, QByteArrayView target, const CardPlace &at)
{
    // The writer keeps the text and leaves the target open; resolveLinks looks targets up in
    // m_links by the index the writer gives, so links are stored in the order they are written.
    m_writer.unresolvedLink(text);
    m_links.targets += target;
    m_links.targetEnds.push_back(int32_t(m_links.targets.size()));
    m_links.places.push_back(at);
}

void CardCompiler::parseDescriptionLine(const QString &file, const SourceLine &line)
{
    const QString &text = line.text;
    uint8_t flag = 0;
    qsizetype i = 1;
    if (text.at(0) == u'>') {
        flag = 1;
    } else if (text.at(0) == u'!') {
        // Only ASCII digits count, since QChar::isDigit also accepts digits of other scripts,
        // which would otherwise be taken into the number.
        while (i < text.size() && text.at(i).isDigit() && text.at(i).unicode() < 0x80)
            ++i;
        bool ok = false;
        const int value = text.mid(1, i - 1).toInt(&ok);
        // No digits, as in a bare "!", leave toInt failing and "!256" fails the range; both are
        // placed at column 2.
        if (!ok || value < 0 || value > 255)
            fail(placeOf(file, line, 1), QStringLiteral("! needs a flag byte 0..255, e.g. !2"));
        flag = uint8_t(value);
    }
    m_writer.beginLine(flag);
    // A line of only its prefix, such as "." or "!0", is an empty line.
    if (i == text.size()) {
        m_writer.endLine(false);
        return;
    }
    if (text.at(i) != u' ')
        fail(placeOf(file, line, i), QStringLiteral("expected a space after the line prefix %1").arg(text.left(i)));

    // One space after the prefix is consumed; further spaces are text.
    LineScanner scanner(file, line, i + 1);
    QByteArray run;
    // Plain text gathers in run and is written just before each link and at the line's end, so
    // text and links reach the writer in line order.
    auto flushRun = [&] {
        if (!run.isEmpty())
            m_writer.text(run);
        run.clear();
    };
    while (!scanner.atEnd()) {
        const QChar c = scanner.peek();
        if (c == u'[') {
            const qsizetype open = scanner.pos();
            scanner.skip();
            const QByteArray linkText = parseLinkText(scanner, open);
            // A ( right after ] gives the target; otherwise the link text itself names the
            // headword, placed at the first character after [.
            if (!scanner.atEnd() && scanner.peek() == u'(') {
                const qsizetype paren = scanner.pos();
                scanner.skip();
                const LinkTarget target = parseLinkTarget(scanner, paren);
                flushRun();
                if (target.wordId)
                    m_writer.link(*target.wordId, linkText);
                else
                    linkByName(linkText, target.name, cardPlace(line, paren + 1));
            } else {
                flushRun();
                linkByName(linkText, linkText, cardPlace(line, open + 1));
            }
            continue;
        }
        if (c == u']')
            fail(scanner.placeAt(scanner.pos()), QStringLiteral("] without [: write \\] for a bracket"));
        const LineScanner::Char ch = scanner.next();
        if (ch.byte == uchar(sectionformat::LinkMark))
            fail(scanner.placeAt(ch.at),
                 QStringLiteral("~ cannot stand in a description: the word base marks links with it"));
        // Escapes such as \n and \0 give LF and zero bytes, refused outside link texts.
        if (ch.byte == '\n' || ch.byte == 0)
            fail(scanner.placeAt(ch.at), QStringLiteral("LF and NUL may only stand in link texts"));
        run.append(char(ch.byte));
    }
    flushRun();
    m_writer.endLine(false);
}

std::vector<int32_t> CardCompiler::numberHeadwords() const
{
    // Two modes: if any headword gives an id, all must, each within 0..count-1 and none twice, so
    // the ids form a permutation; otherwise defaultWordIds assigns them. sourceOf maps a word id
    // to its source index, -1 while unset.
    const auto count = int32_t(m_words.size());
    const auto &given = m_words.explicitIds;
    const auto firstExplicit = std::find_if(given.begin(), given.end(), [](int32_t id) { return id >= 0; });

    std::vector<int32_t> sourceOf(size_t(count), -1);
    if (firstExplicit != given.end()) {
        const CardPlace &firstAt = m_words.places[size_t(firstExplicit - given.begin())];
        for (size_t i = 0; i < m_words.size(); ++i) {
            const int32_t id = given[i];
            if (id < 0)
                fail(sourcePlace(m_words.places[i]),
                     QStringLiteral("this headword has no word id, but %1:%2 gives one: then every headword "
                                    "needs \" #N\"")
                         .arg(m_files.at(firstAt.file))
                         .arg(firstAt.line));
            // With two headwords, #2 fails here, since ids run 0..1.
            if (id >= count)
                fail(sourcePlace(m_words.places[i]),
                     QStringLiteral("word id #%1 is out of range: there are %2 headwords, ids "
                                    "0..%3")
                         .arg(id)
                         .arg(count)
                         .arg(count - 1));
            if (const int32_t other = sourceOf[size_t(id)]; other >= 0)
                fail(sourcePlace(m_words.places[i]), QStringLiteral("word id #%1 is already given at %2:%3")
                                                         .arg(id)
                                                         .arg(fileOf(size_t(other)))
                                                         .arg(m_words.places[size_t(other)].line));
            sourceOf[size_t(id)] = int32_t(i);
        }
        return sourceOf;
    }

    // The headwords of a card stand together in source order.
    for (size_t first = 0; first < m_words.size();) {
        size_t end = first + 1;
        while (end < m_words.size() && m_words.cards[end] == m_words.cards[first])
            ++end;
        if (end - first > 1) {
            std::map<std::string_view, size_t> seen;
            for (size_t i = first; i < end; ++i) {
                const auto [it, fresh] = seen.emplace(asView(m_words.key(i)), i);
                if (!fresh)
                    fail(sourcePlace(m_words.places[i]), QStringLiteral("headword %1 is already on this card (line %2)")
                                                             .arg(headwordText(i))
                                                             .arg(m_words.places[it->second].line));
            }
        }
        first = end;
    }
    const std::vector<int32_t> ids = defaultWordIds(
        m_words.size(), [&](size_t i) { return m_words.caption(i); }, [&](size_t i) { return m_words.key(i); });
    // Inverts defaultWordIds, which gives each source index its id.
    for (size_t i = 0; i < ids.size(); ++i)
        sourceOf[size_t(ids[i])] = int32_t(i);
    return sourceOf;
}

void CardCompiler::resolveLinks(const std::vector<int32_t> &sourceOf)
{
    if (m_links.size() == 0)
        return;
    // Word ids ordered by search key, equal keys by word id.
    std::vector<int32_t> byKey(sourceOf.size());
    // byKey starts as 0..n-1 and the sort is stable, so equal keys stay in id order and an
    // ambiguous link's suggested id is the lowest.
    std::iota(byKey.begin(), byKey.end(), 0);
    auto keyOf = [&](int32_t id) { return asView(m_words.key(size_t(sourceOf[size_t(id)]))); };
    std::stable_sort(byKey.begin(), byKey.end(), [&](int32_t a, int32_t b) { return keyOf(a) < keyOf(b); });

    m_writer.resolveLinks([&](size_t l) {
        const QByteArray key = searchKey(m_links.target(l));
        // equal_range calls the comparator with the element on either side; the if constexpr tells
        // the int32_t id from the key view.
        const auto [from, to]
            = std::equal_range(byKey.begin(), byKey.end(), asView(key), [&](const auto &a, const auto &b) {
                  if constexpr (std::is_same_v<std::decay_t<decltype(a)>, int32_t>)
                      return keyOf(a) < b;
                  else
                      return a < keyOf(b);
              });
        // No match is a fault at the target's place; two or more list every candidate with its id
        // and line.
        if (from == to)
            fail(sourcePlace(m_links.places[l]),
                 QStringLiteral("link target %1 names no headword").arg(quoted(m_links.target(l))));
        if (to - from > 1) {
            QStringList named;
            for (auto it = from; it != to; ++it) {
                const auto i = size_t(sourceOf[size_t(*it)]);
                named += QStringLiteral("%1 (#%2, %3:%4)")
                             .arg(headwordText(i))
                             .arg(*it)
                             .arg(fileOf(i))
                             .arg(m_words.places[i].line);
            }
            fail(sourcePlace(m_links.places[l]),
                 QStringLiteral("link target %1 is ambiguous: it names %2; give a word id instead, e.g. (#%3)")
                     .arg(quoted(m_links.target(l)), named.join(QStringLiteral(", ")))
                     .arg(*from));
        }
        return *from;
    });
    // Link targets are dropped once every link is resolved.
    m_links = PendingLinks();
}
