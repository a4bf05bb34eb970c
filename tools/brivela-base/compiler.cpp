/*
 * Compiles a word-base source folder into one word base. compileSource reads the manifest first,
 * then the word files through CardCompiler, the guides, the anecdotes, the banners and the refused
 * words, in that order, so its faults come in that order too. Each fault goes to fail with the
 * place it was found. buildWordBase writes the payload, checks its size, loads it back as the
 * program would, and only then writes it sealed to the output file.
 */
#include "compiler.h"

#include "arena.h"
#include "cardcompiler.h"
#include "dict/loaderror.h"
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
#include <optional>

namespace {

// A row of a guide or of the refused words, taken literally, then CR LF.
void appendRow(QByteArray &out, const QString &file, const SourceLine &line)
{
    // Every row ends in CR LF, the last one too: two rows give "a\r\nb\r\n", and no rows give an
    // empty text.
    out += readLiteral(file, line);
    out += "\r\n";
}

// Word files in byte order of their names.
QStringList cardFiles(const QString &dir)
{
    // A source without the words folder has no word files; that is not a fault here, and
    // CardCompiler is given an empty list.
    QDir words(QDir(dir).filePath(SourceLayout::Words));
    if (!words.exists())
        return {};
    QStringList names = words.entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Unsorted);
    // UTF-8 byte order is code point order, which QString's UTF-16 order is not: U+FF01 sorts
    // before U+1F600 here but after it in UTF-16. The order numbers the cards.
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) { return a.toUtf8() < b.toUtf8(); });
    QStringList paths;
    for (const QString &name : names)
        paths.append(words.filePath(name));
    return paths;
}

QByteArray compileWords(const QString &dir, const ProgressReport &progress)
{
    return CardCompiler::compile(dir, cardFiles(dir), progress);
}

// The key, and the UTF-16 index where its value starts, past the = and the spaces around it.
struct KeyValue {
    QString key;
    qsizetype valueStart = 0;
};

KeyValue parseKeyValue(const QString &file, const SourceLine &line)
{
    // "edition = 3" gives the key "edition" and a value start of 10; a key holds only lowercase
    // ASCII letters, so "Edition=3" fails at column 0.
    static const QRegularExpression form(QStringLiteral("^([a-z]+) *= *"));
    const QRegularExpressionMatch m = form.match(line.text);
    if (!m.hasMatch())
        fail(placeOf(file, line, 0), QStringLiteral("expected key = value"));
    return {m.captured(1), m.capturedEnd(0)};
}

struct Manifest {
    int32_t edition = 0;
    // Each value is kept escaped, with its line's place at index 0; a clash with a list file is
    // reported there.
    std::map<QString, std::pair<QByteArray, SourcePlace>> texts; // exact texts given by key
    QByteArray trailing;
};

Manifest readManifest(const QString &dir)
{
    const QString file = QDir(dir).filePath(SourceLayout::Manifest);
    Manifest manifest;
    // Each key maps to the line that first gave it, named when the key comes again.
    std::map<QString, int> seen;
    bool hasEdition = false;
    forEachSourceLine(file, [&](const SourceLine &line) {
        // A comment is a line whose first character is #; a # after a value belongs to the value.
        if (isBlank(line.text) || line.text.startsWith(u'#'))
            return;
        const KeyValue kv = parseKeyValue(file, line);
        const auto [it, fresh] = seen.emplace(kv.key, line.number);
        if (!fresh)
            fail(placeOf(file, line, 0), QStringLiteral("%1 is already given on line %2").arg(kv.key).arg(it->second));
        const SourcePlace valueAt = placeOf(file, line, kv.valueStart);
        if (kv.key == SourceLayout::EditionKey) {
            // The pattern rejects "+3", "3.0" and empty values. toInt's ok flag then rejects
            // numbers that fit the pattern but overflow an int, such as 99999999999.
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
    // Only the edition is required; every other key may be left out.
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
            // Checked after each row, so an oversized list file stops early instead of being held
            // whole.
            if (rows.size() > MaxWordBaseSize)
                fail(wholeFile(file), QStringLiteral("the compiled word base is %1").arg(tooLargeForAWordBase()));
        });
        return rows;
    }
    // A text given both in the manifest and by its file is refused, pointing at the manifest line.
    if (QFileInfo::exists(file))
        fail(given->second.second, QStringLiteral("%1 is given both here and by %2: keep one").arg(key, relative));
    return given->second.first;
}

std::vector<RawBanner> compileBanners(const QString &dir)
{
    const QString file = QDir(dir).filePath(SourceLayout::Banners);
    std::vector<RawBanner> banners;

    // The banner being read; start stays empty until the block's first key line.
    struct Block {
        std::optional<SourcePlace> start;
        std::map<QString, int> seen;
        bool hasImage = false;
        RawBanner banner;
    } block;
    // Closes the open block, if any: a block without an image is a fault. The reset clears seen,
    // so the next banner may give the same keys.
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
        // A blank line ends a banner. A comment line neither starts nor ends one, so it may stand
        // inside a block.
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
            // The size checks come before readAll, so an oversized image is never read into
            // memory.
            if (name.isEmpty() || !QFileInfo(path).isFile())
                fail(at, QStringLiteral("banner image %1 is missing").arg(name));
            if (!image.open(QIODevice::ReadOnly))
                fail(at, QStringLiteral("cannot read banner image %1: %2").arg(name, image.errorString()));
            if (image.size() > MaxWordBaseSize)
                fail(at, QStringLiteral("banner image %1 is %2").arg(name, tooLargeForAWordBase()));
            // The total runs over the images of every banner, not only this one.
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
    // The last banner need not be followed by a blank line.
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
        // Only a line of exactly "%" ends an anecdote; "% " is text.
        if (line.text == u"%") {
            end();
            return;
        }
        const bool blank = isBlank(line.text);
        if (!m_started) {
            if (blank)
                return;
            m_started = true;
            // A "%=" line is kept whole until the anecdote ends; its escaped text is read then.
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
        // Each anecdote is copied out of the arena, which is then released.
        anecdotes.reserve(m_ends.size());
        for (size_t i = 0; i < m_ends.size(); ++i)
            anecdotes.emplace_back(arena::slice(m_arena, m_ends, i).toByteArray());
        m_arena = QByteArray();
        m_ends = {};
        return anecdotes;
    }

private:
    void end()
    {
        if (m_started && m_exact) {
            const QString &text = m_first.text;
            // A bare "%=" is an empty anecdote, since the read starts at index 2 then. "%=x" fails
            // at index 2.
            if (text.size() > 2 && text.at(2) != u' ')
                fail(placeOf(m_file, m_first, 2), QStringLiteral("expected a space after %="));
            keep(readEscaped(m_file, m_first, std::min<qsizetype>(3, text.size())));
            checkSize();
        } else if (m_started) {
            keep(m_text);
        }
        // After this reset, a later end() keeps nothing. finish() calls end(), so a last anecdote
        // without a closing % is still kept.
        m_started = m_exact = false;
        m_first = m_afterFirst = {};
        m_text.clear();
        m_blanks.clear();
    }

    void keep(QByteArrayView anecdote)
    {
        m_arena += anecdote;
        // Each entry is where an anecdote ends in the arena; arena::slice takes the text between
        // one end and the next.
        m_ends.push_back(int32_t(m_arena.size()));
    }

    // What is kept past the limit: the word base cannot fit. Blank lines not
    // yet followed by text may still be dropped, so they do not count.
    void checkSize() const
    {
        // m_blanks is not counted: those blank lines may still be dropped.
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

// Unlike listText, this has no size limit: every given line becomes a row.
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

RawWordBase compileSource(const QString &dir, const ProgressReport &progress)
{
    // Without a folder, nothing else is read.
    if (!QFileInfo(dir).isDir())
        fail(wholeFile(dir), QStringLiteral("not a folder"));
    const Manifest manifest = readManifest(dir);
    RawWordBase base;
    base.edition = manifest.edition;
    base.dictionary = compileWords(dir, progress);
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

QByteArray buildWordBase(const QString &dir, const QString &outFile, QString *summary, const ProgressReport &progress)
{
    const QByteArray payload = writePayload(compileSource(dir, progress));
    // The builder's own output must load; a failure here is a fault of the builder.
    if (payload.size() + container::MacBytes > MaxWordBaseSize)
        fail(wholeFile(dir), QStringLiteral("the compiled word base is %1").arg(tooLargeForAWordBase()));
    try {
        // A LoadError while reading back becomes a fault of the whole folder, carrying the load
        // error's message.
        const QString loaded = loadSummary(readPayload(payload));
        if (summary)
            *summary = loaded;
    } catch (const LoadError &e) {
        fail(wholeFile(dir), QStringLiteral("the compiled word base does not load: %1").arg(e.message()));
    }

    // QSaveFile writes to a temporary file and replaces outFile only on a successful commit, so a
    // failed build leaves any existing file as it was.
    QSaveFile out(outFile);
    if (!out.open(QIODevice::WriteOnly))
        fail(wholeFile(outFile), QStringLiteral("cannot write: %1").arg(out.errorString()));
    out.write(container::sealPayload(payload));
    if (!out.commit())
        fail(wholeFile(outFile), QStringLiteral("cannot write: %1").arg(out.errorString()));
    // The result is the payload without its seal.
    return payload;
}
