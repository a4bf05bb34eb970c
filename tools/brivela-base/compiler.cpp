#include "compiler.h"

#include "dict/loaderror.h"
#include "dict/search.h"
#include "dict/sectionformat.h"
#include "dict/sectionwriter.h"
#include "searchorder.h"
#include "sourcelayout.h"
#include "wordbase/banner.h"
#include "wordbase/container.h"
#include "wordbase/wordbase.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

#include <algorithm>
#include <map>
#include <numeric>
#include <optional>
#include <string_view>
#include <type_traits>

namespace {

SourcePlace placeOf(const QString &file, const SourceLine &line, qsizetype index)
{
    return {file, line.number, line.text, index};
}

bool isBlank(const QString &text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c == u' ' || c == u'\t'; });
}

// The line cut at `end`, so that a scanner stops there; columns stay as in the file.
SourceLine leftPart(const SourceLine &line, qsizetype end) { return {line.number, line.text.left(end)}; }

// A row of a guide or of the refused words, taken literally, then CR LF.
void appendRow(QByteArray &out, const QString &file, const SourceLine &line)
{
    out += readLiteral(file, line);
    out += "\r\n";
}

// The text of a link up to its closing ']' (the scanner stands after '[').
QByteArray parseLinkText(LineScanner &scanner, qsizetype open)
{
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
        target.append(char(scanner.next().byte));
    }
    if (!byId)
        return {std::nullopt, target};
    static const QRegularExpression number(QStringLiteral("^-?[0-9]+$"));
    bool ok = false;
    const int id = QString::fromLatin1(target).toInt(&ok);
    if (!number.match(QString::fromLatin1(target)).hasMatch() || !ok)
        fail(scanner.placeAt(open + 1), QStringLiteral("a word id target is # and a whole number, e.g. (#17)"));
    return {id, {}};
}

// Word files in byte order of their names.
QStringList cardFiles(const QString &dir)
{
    QDir words(QDir(dir).filePath(SourceLayout::Words));
    if (!words.exists())
        return {};
    QStringList names = words.entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Unsorted);
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) { return a.toUtf8() < b.toUtf8(); });
    QStringList paths;
    for (const QString &name : names)
        paths.append(words.filePath(name));
    return paths;
}

// Where a headword, a link or a card stands, kept for a fault found after its
// line was read: the word file by its index, the line and the UTF-16 index in
// it. Keeping each line's text instead would cost more memory than the word
// base it compiles to; the column is counted on the line read again.
struct CardPlace {
    int32_t file = 0;
    int32_t line = 0;
    int32_t index = 0;
};

QByteArrayView slice(const QByteArray &arena, const std::vector<int32_t> &ends, size_t i)
{
    const int32_t begin = i == 0 ? 0 : ends[i - 1];
    return QByteArrayView(arena).sliced(begin, ends[i] - begin);
}

std::string_view asView(QByteArrayView bytes) { return {bytes.data(), size_t(bytes.size())}; }

// Every headword in source order, a field an array: a hostile folder holds
// millions of them, and a record with its own captions per headword would
// cost many times the bytes they compile to.
struct Headwords {
    QByteArray captions;
    std::vector<int32_t> captionEnds;
    QByteArray keys; // searchKey of each caption
    std::vector<int32_t> keyEnds;
    std::vector<int32_t> explicitIds; // -1 when the line gives none
    std::vector<int32_t> cards;
    std::vector<CardPlace> places;

    size_t size() const { return captionEnds.size(); }
    QByteArrayView caption(size_t i) const { return slice(captions, captionEnds, i); }
    QByteArrayView key(size_t i) const { return slice(keys, keyEnds, i); }
};

// Links that name a headword, in the order the section writer holds them
// unresolved: each is given its word id once every headword has one.
struct PendingLinks {
    QByteArray targets;
    std::vector<int32_t> targetEnds;
    std::vector<CardPlace> places;

    size_t size() const { return targetEnds.size(); }
    QByteArrayView target(size_t i) const { return slice(targets, targetEnds, i); }
};

// Compiles the word files into the dictionary section as they are read: the
// descriptions go straight into the section, the headwords and the links
// by name wait in compact arrays until every headword is known.
class CardCompiler
{
public:
    CardCompiler(QString dir, QStringList files) : m_dir(std::move(dir)), m_files(std::move(files)), m_writer(m_section)
    {
        m_writer.reserveDescriptionCount(); // the count is known once every card is read
    }

    QByteArray compile()
    {
        for (qsizetype f = 0; f < m_files.size(); ++f)
            parseFile(int32_t(f));
        m_writer.fillDescriptionCount(m_descriptions);

        const std::vector<int32_t> sourceOf = numberHeadwords();
        resolveLinks(sourceOf);
        m_writer.headwordCount(int32_t(sourceOf.size()));
        for (const int32_t i : sourceOf)
            m_writer.headword(m_words.cards[size_t(i)], m_words.caption(size_t(i)));
        return std::move(m_section);
    }

private:
    // A column past the first is counted on the line read again.
    SourcePlace sourcePlace(const CardPlace &at) const
    {
        const QString &file = m_files.at(at.file);
        return {file, at.line, at.index == 0 ? QString() : sourceLineAt(file, at.line).text, at.index};
    }

    CardPlace cardPlace(const SourceLine &line, qsizetype index) const { return {m_file, line.number, int32_t(index)}; }

    QString headwordText(size_t i) const { return quoted(m_words.caption(i)); }
    QString fileOf(size_t i) const { return m_files.at(m_words.places[i].file); }

    // The section alone past the limit: the word base cannot fit, and holding
    // more of it would only cost memory.
    void checkSize() const
    {
        if (m_section.size() + m_words.captions.size() + qsizetype(m_words.size()) * 5 > MaxWordBaseSize)
            fail(wholeFile(m_dir), QStringLiteral("the compiled word base is %1").arg(tooLargeForAWordBase()));
    }

    void parseFile(int32_t index)
    {
        m_file = index;
        const QString &file = m_files.at(index);
        enum class Last { Nothing, Headword, Description, Separator } last = Last::Nothing;
        bool open = false;
        int lines = 0;
        CardPlace cardAt;
        auto finish = [&] {
            if (open && lines == 0)
                fail(sourcePlace(cardAt), QStringLiteral("a card needs at least one description line (>, . or !N)"));
            if (open)
                m_writer.endDescription();
            open = false;
        };
        auto start = [&](const SourceLine &line) {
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
            checkSize();
        });
        finish();
    }

    void parseHeadword(const QString &file, const SourceLine &line)
    {
        const QString &text = line.text;
        int32_t explicitId = -1;
        CardPlace at = cardPlace(line, 0);
        if (text.size() > 1) {
            if (text.at(1) != u' ')
                fail(placeOf(file, line, 1), QStringLiteral("expected a space after @"));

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
        m_words.captionEnds.push_back(int32_t(m_words.captions.size()));
        m_words.keyEnds.push_back(int32_t(m_words.keys.size()));
        m_words.explicitIds.push_back(explicitId);
        m_words.cards.push_back(m_descriptions - 1);
        m_words.places.push_back(at);
    }

    // A link whose target names a headword: written now, its word id given later.
    void linkByName(QByteArrayView text, QByteArrayView target, const CardPlace &at)
    {
        m_writer.unresolvedLink(text);
        m_links.targets += target;
        m_links.targetEnds.push_back(int32_t(m_links.targets.size()));
        m_links.places.push_back(at);
    }

    void parseDescriptionLine(const QString &file, const SourceLine &line)
    {
        const QString &text = line.text;
        uint8_t flag = 0;
        qsizetype i = 1;
        if (text.at(0) == u'>') {
            flag = 1;
        } else if (text.at(0) == u'!') {
            while (i < text.size() && text.at(i).isDigit() && text.at(i).unicode() < 0x80)
                ++i;
            bool ok = false;
            const int value = text.mid(1, i - 1).toInt(&ok);
            if (!ok || value < 0 || value > 255)
                fail(placeOf(file, line, 1), QStringLiteral("! needs a flag byte 0..255, e.g. !2"));
            flag = uint8_t(value);
        }
        m_writer.beginLine(flag);
        if (i == text.size()) {
            m_writer.endLine(false);
            return;
        }
        if (text.at(i) != u' ')
            fail(placeOf(file, line, i), QStringLiteral("expected a space after the line prefix %1").arg(text.left(i)));

        LineScanner scanner(file, line, i + 1);
        QByteArray run;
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
            if (ch.byte == '\n' || ch.byte == 0)
                fail(scanner.placeAt(ch.at), QStringLiteral("LF and NUL may only stand in link texts"));
            run.append(char(ch.byte));
        }
        flushRun();
        m_writer.endLine(false);
    }

    // Gives every headword its word id; returns, by word id, the headword's
    // index in source order.
    std::vector<int32_t> numberHeadwords() const
    {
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
                        fail(sourcePlace(m_words.places[i]),
                             QStringLiteral("headword %1 is already on this card (line %2)")
                                 .arg(headwordText(i))
                                 .arg(m_words.places[it->second].line));
                }
            }
            first = end;
        }
        const std::vector<int32_t> ids = defaultWordIds(
            m_words.size(), [&](size_t i) { return m_words.caption(i); }, [&](size_t i) { return m_words.key(i); });
        for (size_t i = 0; i < ids.size(); ++i)
            sourceOf[size_t(ids[i])] = int32_t(i);
        return sourceOf;
    }

    void resolveLinks(const std::vector<int32_t> &sourceOf)
    {
        if (m_links.size() == 0)
            return;
        // Word ids ordered by search key, equal keys by word id.
        std::vector<int32_t> byKey(sourceOf.size());
        std::iota(byKey.begin(), byKey.end(), 0);
        auto keyOf = [&](int32_t id) { return asView(m_words.key(size_t(sourceOf[size_t(id)]))); };
        std::stable_sort(byKey.begin(), byKey.end(), [&](int32_t a, int32_t b) { return keyOf(a) < keyOf(b); });

        m_writer.resolveLinks([&](size_t l) {
            const QByteArray key = searchKey(m_links.target(l));
            const auto [from, to]
                = std::equal_range(byKey.begin(), byKey.end(), asView(key), [&](const auto &a, const auto &b) {
                      if constexpr (std::is_same_v<std::decay_t<decltype(a)>, int32_t>)
                          return keyOf(a) < b;
                      else
                          return a < keyOf(b);
                  });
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
        m_links = PendingLinks();
    }

    QString m_dir;
    QStringList m_files;
    QByteArray m_section;
    SectionWriter m_writer;
    int32_t m_descriptions = 0;
    int32_t m_file = 0;
    Headwords m_words;
    PendingLinks m_links;
};

QByteArray compileWords(const QString &dir) { return CardCompiler(dir, cardFiles(dir)).compile(); }

struct KeyValue {
    QString key;
    qsizetype valueStart = 0;
};

KeyValue parseKeyValue(const QString &file, const SourceLine &line)
{
    static const QRegularExpression form(QStringLiteral("^([a-z]+) *= *"));
    const QRegularExpressionMatch m = form.match(line.text);
    if (!m.hasMatch())
        fail(placeOf(file, line, 0), QStringLiteral("expected key = value"));
    return {m.captured(1), m.capturedEnd(0)};
}

struct Manifest {
    int32_t edition = 0;
    std::map<QString, std::pair<QByteArray, SourcePlace>> texts; // exact texts given by key
    QByteArray trailing;
};

Manifest readManifest(const QString &dir)
{
    const QString file = QDir(dir).filePath(SourceLayout::Manifest);
    Manifest manifest;
    std::map<QString, int> seen;
    bool hasEdition = false;
    forEachSourceLine(file, [&](const SourceLine &line) {
        if (isBlank(line.text) || line.text.startsWith(u'#'))
            return;
        const KeyValue kv = parseKeyValue(file, line);
        const auto [it, fresh] = seen.emplace(kv.key, line.number);
        if (!fresh)
            fail(placeOf(file, line, 0), QStringLiteral("%1 is already given on line %2").arg(kv.key).arg(it->second));
        const SourcePlace valueAt = placeOf(file, line, kv.valueStart);
        if (kv.key == SourceLayout::EditionKey) {
            static const QRegularExpression number(QStringLiteral("^-?[0-9]+$"));
            const QString value = line.text.mid(kv.valueStart).trimmed();
            bool ok = false;
            manifest.edition = value.toInt(&ok);
            if (!number.match(value).hasMatch() || !ok)
                fail(valueAt, QStringLiteral("the edition is a whole number"));
            hasEdition = true;
        } else if (kv.key == SourceLayout::TrailingKey) {
            manifest.trailing = readEscaped(file, line, kv.valueStart);
        } else if (std::find(SourceLayout::GuideKeys.begin(), SourceLayout::GuideKeys.end(), kv.key)
                       != SourceLayout::GuideKeys.end()
                   || kv.key == SourceLayout::RefusedKey) {
            manifest.texts[kv.key] = {readEscaped(file, line, kv.valueStart), SourcePlace {file, line.number, {}, 0}};
        } else {
            fail(placeOf(file, line, 0), QStringLiteral("unknown key %1").arg(kv.key));
        }
    });
    if (!hasEdition)
        fail(wholeFile(file), QStringLiteral("the edition is missing: write edition = N"));
    return manifest;
}

// A list text: from its manifest key when given there, else from its file.
QByteArray listText(const QString &dir, const Manifest &manifest, const QString &key, const QString &relative)
{
    const QString file = QDir(dir).filePath(relative);
    const auto given = manifest.texts.find(key);
    if (given == manifest.texts.end()) {
        QByteArray rows;
        forEachSourceLine(file, [&](const SourceLine &line) {
            appendRow(rows, file, line);
            if (rows.size() > MaxWordBaseSize)
                fail(wholeFile(file), QStringLiteral("the compiled word base is %1").arg(tooLargeForAWordBase()));
        });
        return rows;
    }
    if (QFileInfo::exists(file))
        fail(given->second.second, QStringLiteral("%1 is given both here and by %2: keep one").arg(key, relative));
    return given->second.first;
}

std::vector<RawBanner> compileBanners(const QString &dir)
{
    const QString file = QDir(dir).filePath(SourceLayout::Banners);
    std::vector<RawBanner> banners;

    struct Block {
        std::optional<SourcePlace> start;
        std::map<QString, int> seen;
        bool hasImage = false;
        RawBanner banner;
    } block;
    auto finish = [&] {
        if (!block.start)
            return;
        if (!block.hasImage)
            fail(*block.start, QStringLiteral("a banner needs image = FILE"));
        banners.push_back(std::move(block.banner));
        block = Block {};
    };

    qsizetype imageBytes = 0;
    forEachSourceLine(file, [&](const SourceLine &line) {
        if (isBlank(line.text)) {
            finish();
            return;
        }
        if (line.text.startsWith(u'#'))
            return;
        const KeyValue kv = parseKeyValue(file, line);
        if (!block.start)
            block.start = SourcePlace {file, line.number, {}, 0};
        const auto [it, fresh] = block.seen.emplace(kv.key, line.number);
        if (!fresh)
            fail(placeOf(file, line, 0), QStringLiteral("%1 is already given on line %2").arg(kv.key).arg(it->second));
        if (kv.key == u"image") {
            const QString name = line.text.mid(kv.valueStart).trimmed();
            const SourcePlace at = placeOf(file, line, kv.valueStart);
            const QString path = QDir(dir).filePath(name);
            QFile image(path);
            if (name.isEmpty() || !QFileInfo(path).isFile())
                fail(at, QStringLiteral("banner image %1 is missing").arg(name));
            if (!image.open(QIODevice::ReadOnly))
                fail(at, QStringLiteral("cannot read banner image %1: %2").arg(name, image.errorString()));
            if (image.size() > MaxWordBaseSize)
                fail(at, QStringLiteral("banner image %1 is %2").arg(name, tooLargeForAWordBase()));
            imageBytes += image.size();
            // The images alone past the limit: the word base cannot fit.
            if (imageBytes > MaxWordBaseSize)
                fail(wholeFile(dir), QStringLiteral("the compiled word base is %1").arg(tooLargeForAWordBase()));
            block.banner.image = image.readAll();
            const QString error = gifError(block.banner.image);
            if (!error.isEmpty())
                fail(at, QStringLiteral("banner image %1 is not a GIF image: %2").arg(name, error));
            block.hasImage = true;
        } else if (kv.key == u"hint") {
            block.banner.hint = readEscaped(file, line, kv.valueStart);
        } else if (kv.key == u"link") {
            block.banner.link = readEscaped(file, line, kv.valueStart);
        } else {
            fail(placeOf(file, line, 0),
                 QStringLiteral("unknown key %1: a banner has image, hint and link").arg(kv.key));
        }
    });
    finish();
    return banners;
}

// Anecdotes from the lines of anecdotes.txt given one at a time: an anecdote
// ends at a line holding only %, blank lines at its ends are dropped, and only
// the anecdote being read is held, compiled as far as it goes.
class AnecdoteReader
{
public:
    explicit AnecdoteReader(QString file) : m_file(std::move(file)) { }

    void add(const SourceLine &line)
    {
        if (line.text == u"%") {
            end();
            return;
        }
        const bool blank = isBlank(line.text);
        if (!m_started) {
            if (blank)
                return;
            m_started = true;
            m_exact = line.text.startsWith(QStringLiteral("%="));
            if (m_exact)
                m_first = line;
            else
                m_text = readLiteral(m_file, line);
            checkSize();
            return;
        }
        if (m_exact) {
            // One line only, but blank lines may follow it before the %.
            if (m_afterFirst.number == 0)
                m_afterFirst = {line.number, {}};
            if (!blank)
                fail(placeOf(m_file, m_afterFirst, 0),
                     QStringLiteral("an anecdote written with %= is one line; end it with a line holding only %"));
            return;
        }
        // Blank lines wait until a line of text follows them.
        m_blanks += "\r\n";
        m_blanks += readLiteral(m_file, line);
        if (!blank) {
            m_text += m_blanks;
            m_blanks.clear();
        }
        checkSize();
    }

    // The anecdotes are kept in one arena while they are read: a hostile file
    // of millions of one-letter anecdotes would otherwise grow a vector of
    // them, copying it, on top of the allocations of its texts.
    std::vector<QByteArray> finish()
    {
        end();
        std::vector<QByteArray> anecdotes;
        anecdotes.reserve(m_ends.size());
        for (size_t i = 0; i < m_ends.size(); ++i)
            anecdotes.emplace_back(slice(m_arena, m_ends, i).toByteArray());
        m_arena = QByteArray();
        m_ends = {};
        return anecdotes;
    }

private:
    void end()
    {
        if (m_started && m_exact) {
            const QString &text = m_first.text;
            if (text.size() > 2 && text.at(2) != u' ')
                fail(placeOf(m_file, m_first, 2), QStringLiteral("expected a space after %="));
            keep(readEscaped(m_file, m_first, std::min<qsizetype>(3, text.size())));
            checkSize();
        } else if (m_started) {
            keep(m_text);
        }
        m_started = m_exact = false;
        m_first = m_afterFirst = {};
        m_text.clear();
        m_blanks.clear();
    }

    void keep(QByteArrayView anecdote)
    {
        m_arena += anecdote;
        m_ends.push_back(int32_t(m_arena.size()));
    }

    // What is kept past the limit: the word base cannot fit. Blank lines not
    // yet followed by text may still be dropped, so they do not count.
    void checkSize() const
    {
        if (m_arena.size() + m_text.size() > MaxWordBaseSize)
            fail(wholeFile(m_file), QStringLiteral("the compiled word base is %1").arg(tooLargeForAWordBase()));
    }

    QString m_file;
    QByteArray m_arena;
    std::vector<int32_t> m_ends;
    bool m_started = false;
    bool m_exact = false;
    SourceLine m_first;
    SourceLine m_afterFirst;
    QByteArray m_text;
    QByteArray m_blanks;
};

} // namespace

QByteArray compileRows(const QString &file, const SourceLines &lines)
{
    QByteArray out;
    for (const SourceLine &line : lines)
        appendRow(out, file, line);
    return out;
}

std::vector<QByteArray> compileAnecdotes(const QString &file, const SourceLines &lines)
{
    AnecdoteReader reader(file);
    for (const SourceLine &line : lines)
        reader.add(line);
    return reader.finish();
}

RawWordBase compileSource(const QString &dir)
{
    if (!QFileInfo(dir).isDir())
        fail(wholeFile(dir), QStringLiteral("not a folder"));
    const Manifest manifest = readManifest(dir);
    RawWordBase base;
    base.edition = manifest.edition;
    base.dictionary = compileWords(dir);
    for (size_t g = 0; g < base.guides.size(); ++g)
        base.guides[g] = listText(dir, manifest, SourceLayout::GuideKeys[g], SourceLayout::GuideFiles[g]);
    const QString anecdotes = QDir(dir).filePath(SourceLayout::Anecdotes);
    AnecdoteReader reader(anecdotes);
    forEachSourceLine(anecdotes, [&](const SourceLine &line) { reader.add(line); });
    base.anecdotes = reader.finish();
    base.banners = compileBanners(dir);
    base.refused = listText(dir, manifest, SourceLayout::RefusedKey, SourceLayout::Refused);
    base.trailing = manifest.trailing;
    return base;
}

QByteArray buildWordBase(const QString &dir, const QString &outFile, QString *summary)
{
    const QByteArray payload = writePayload(compileSource(dir));
    // The builder's own output must load; a failure here is a fault of the builder.
    if (payload.size() + container::MacBytes > MaxWordBaseSize)
        fail(wholeFile(dir), QStringLiteral("the compiled word base is %1").arg(tooLargeForAWordBase()));
    try {
        const QString loaded = loadSummary(readPayload(payload));
        if (summary)
            *summary = loaded;
    } catch (const LoadError &e) {
        fail(wholeFile(dir), QStringLiteral("the compiled word base does not load: %1").arg(e.message()));
    }

    QSaveFile out(outFile);
    if (!out.open(QIODevice::WriteOnly))
        fail(wholeFile(outFile), QStringLiteral("cannot write: %1").arg(out.errorString()));
    out.write(container::sealPayload(payload));
    if (!out.commit())
        fail(wholeFile(outFile), QStringLiteral("cannot write: %1").arg(out.errorString()));
    return payload;
}
