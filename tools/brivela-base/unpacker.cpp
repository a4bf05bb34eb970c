#include "unpacker.h"

#include "compiler.h"
#include "dict/search.h"
#include "inspect.h"
#include "searchorder.h"
#include "sourcelayout.h"
#include "text/cp1251.h"
#include "wordbase/container.h"
#include "wordbase/wordbase.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <optional>
#include <set>

namespace {

// More runs of cards than this go into one file rather than a file per run.
constexpr int kMaxCardFiles = 99;

QString sourceValue(QByteArrayView bytes) { return protectEdgeBlanks(escapeBytes(bytes)); }

// A key = value line; an empty value leaves no trailing space.
QString keyValue(const QString &key, QByteArrayView value)
{
    return value.isEmpty() ? key + QStringLiteral(" =") : key + QStringLiteral(" = ") + sourceValue(value);
}

// Rows separated by CR LF, or nothing when the text is not such rows.
QStringList crlfRows(QByteArrayView bytes)
{
    QStringList rows;
    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype end = bytes.indexOf("\r\n", start);
        if (end < 0)
            end = bytes.size();
        rows.append(fromCp1251(bytes.sliced(start, end - start)));
        start = end + 2;
    }
    return rows;
}

// The file of a guide or of the refused words when the plain form gives back
// exactly these bytes and shows every one of them.
std::optional<QByteArray> plainRowsFile(const QByteArray &bytes)
{
    if (!bytes.isEmpty() && !bytes.endsWith("\r\n"))
        return std::nullopt;
    if (hasHiddenBytes(QByteArray(bytes).replace("\r\n", "")))
        return std::nullopt;
    const QByteArray content = joinSourceLines(crlfRows(bytes));
    try {
        if (compileRows(QString(), splitSourceLines(content, QString())) == bytes)
            return content;
    } catch (const SourceError &) {
    }
    return std::nullopt;
}

// An anecdote as plain lines when they read back as these bytes and show every
// one of them, else as one %= line with escapes.
QStringList anecdoteLines(const QByteArray &bytes)
{
    const QStringList plain = crlfRows(bytes);
    if (!hasHiddenBytes(QByteArray(bytes).replace("\r\n", ""))) {
        try {
            const auto back = compileAnecdotes(QString(), splitSourceLines(joinSourceLines(plain), QString()));
            if (back.size() == 1 && back.front() == bytes)
                return plain;
        } catch (const SourceError &) {
        }
    }
    return {bytes.isEmpty() ? QStringLiteral("%=") : QStringLiteral("%= ") + sourceValue(bytes)};
}

} // namespace

// File name part of a letter bucket.
QString bucketName(uint8_t letter)
{
    static const char *const cyrillic[32]
        = {"a", "b", "v", "g", "d", "e", "zh", "z",  "i",  "j",   "k",    "l", "m",    "n",  "o",  "p",
           "r", "s", "t", "u", "f", "h", "c",  "ch", "sh", "sch", "hard", "y", "soft", "eh", "ju", "ja"};
    if (letter >= 0xC0)
        return QString::fromLatin1(cyrillic[letter - 0xC0]);
    return letter == 0 ? QStringLiteral("empty") : QStringLiteral("other");
}

namespace {

class CardWriter
{
public:
    explicit CardWriter(const TDictionary &dictionary) : m_dictionary(dictionary), m_words(dictionary.wordsById())
    {
        for (const TDictWord *w : m_words)
            m_idsByKey[searchKey(w->Caption())].push_back(w->WordId());
        m_explicitIds = needsExplicitIds();
    }

    // Each run of cards goes into its text as it is written, rather than
    // through a list of lines of every card at once.
    // Writes the cards through `sink` a piece at a time, run by run, rather
    // than holding the text of every card at once. A run is the cards whose
    // first headword has one letter (a card without headwords joins the run
    // before it); past kMaxCardFiles runs, all cards go into one file.
    void write(const SourceSink &sink, const ProgressReport &progress) const
    {
        int runs = 0;
        int letter = kNoRun;
        for (int32_t d = 0; d < m_dictionary.DescCount(); ++d)
            runs += startsRun(d, letter);
        const bool oneFile = runs > kMaxCardFiles;

        constexpr qsizetype kPiece = 1 << 20;
        QString file;
        QByteArray text;
        int run = 0;
        letter = kNoRun;
        for (int32_t d = 0; d < m_dictionary.DescCount(); ++d) {
            if (startsRun(d, letter) && !oneFile) {
                if (!file.isEmpty())
                    sink(file, std::exchange(text, {}));
                file = QStringLiteral("%1/%2-%3.txt")
                           .arg(SourceLayout::Words)
                           .arg(++run, 2, 10, QChar(u'0'))
                           .arg(bucketName(uint8_t(letter)));
            } else if (file.isEmpty()) {
                file = SourceLayout::Words + QStringLiteral("/words.txt");
            } else {
                text += '\n';
            }
            card(*m_dictionary.GetDescription(d), cardHeadwords(m_dictionary, d), text, [&] {
                if (text.size() >= kPiece)
                    sink(file, std::exchange(text, {}));
            });
            if (progress)
                progress(d + 1, m_dictionary.DescCount());
        }
        if (!file.isEmpty())
            sink(file, text);
    }

private:
    // Word ids are written when the default numbering would give others, or
    // when a card names a headword twice (allowed only with explicit ids).
    bool needsExplicitIds() const
    {
        std::vector<QByteArray> captions;
        std::vector<int32_t> actual;
        for (int32_t d = 0; d < m_dictionary.DescCount(); ++d) {
            std::set<QByteArray> keys;
            for (const TDictWord *w : cardHeadwords(m_dictionary, d)) {
                if (!keys.insert(searchKey(w->Caption())).second)
                    return true;
                captions.push_back(w->Caption());
                actual.push_back(w->WordId());
            }
        }
        return defaultWordIds(captions) != actual;
    }

    // Whether card d starts a new run after the run of `letter` (kNoRun
    // before the first card), which then becomes the card's.
    static constexpr int kNoRun = -1;
    bool startsRun(int32_t d, int &letter) const
    {
        const auto users = m_dictionary.headwordsOf(d);
        if (users.empty()) {
            if (letter != kNoRun)
                return false;
            letter = '@';
            return true;
        }
        const TDictWord *first = *std::min_element(users.begin(), users.end(), cardOrder);
        const int own = TDictionary::LetterOf(first->Caption());
        if (letter == own)
            return false;
        letter = own;
        return true;
    }

    // Appends the card's lines, each ended by LF, as a source file holds them.
    // `spill` may hand what `text` holds on after each line: a card may have
    // millions of headwords.
    void card(const TWordDescription &description, const std::vector<const TDictWord *> &words, QByteArray &text,
              const std::function<void()> &spill) const
    {
        const auto line = [&](const QString &l) {
            text += l.toUtf8();
            text += '\n';
            spill();
        };
        if (words.empty())
            line(QStringLiteral("---"));
        for (const TDictWord *w : words)
            line(headwordLine(*w));
        // Element by element: a line may hold millions.
        QString prefix;
        QString content;
        bool afterLink = false;
        description.forEachElement({[&](uint8_t flag) {
                                        prefix = flag == 1   ? QStringLiteral(">")
                                                 : flag == 0 ? QStringLiteral(".")
                                                             : QStringLiteral("!%1").arg(flag);
                                        content.clear();
                                        afterLink = false;
                                    },
                                    [&](const TDescriptionElement &e) { appendElement(e, content, afterLink); },
                                    [&](bool) {
                                        content = protectEdgeBlanks(content, false);
                                        line(content.isEmpty() ? prefix : prefix + u' ' + content);
                                    }});
    }

    QString headwordLine(const TDictWord &w) const
    {
        QString caption = sourceValue(w.Caption());
        // A caption ending in " #N" would read as a word id.
        static const QRegularExpression idLike(QStringLiteral(" #[0-9]+$"));
        const QRegularExpressionMatch m = idLike.match(caption);
        if (m.hasMatch())
            caption.insert(m.capturedStart() + 1, u'\\');
        QString line = QStringLiteral("@ ") + caption;
        if (m_explicitIds)
            line += QStringLiteral(" #%1").arg(w.WordId());
        return caption.isEmpty() && !m_explicitIds ? QStringLiteral("@") : line;
    }

    // The one headword a target key names, if exactly one.
    std::optional<int32_t> uniqueId(const QByteArray &key) const
    {
        const auto it = m_idsByKey.constFind(key);
        if (it == m_idsByKey.cend() || it->size() != 1)
            return std::nullopt;
        return it->front();
    }

    QString linkText(const TRefElement &link) const
    {
        const int32_t id = link.WordId();
        QString out = u'[' + escapeBytes(link.Text(), "[]") + u']';
        if (uniqueId(searchKey(link.Text())) == id)
            return out;
        if (id >= 0 && size_t(id) < m_words.size()) {
            // The target as the search box compares it: without stress marks, lower-cased.
            const QByteArray key = searchKey(m_words[size_t(id)]->Caption());
            if (uniqueId(key) == id) {
                QString target = escapeBytes(key, "()");
                if (target.startsWith(u'#'))
                    target.prepend(u'\\');
                return out + u'(' + target + u')';
            }
        }
        return out + QStringLiteral("(#%1)").arg(id);
    }

    // Appends an element of a line as source text; afterLink says whether
    // the element before it was a link.
    void appendElement(const TDescriptionElement &e, QString &out, bool &afterLink) const
    {
        switch (e.kind()) {
        case ElementKind::Link:
            out += linkText(linkOf(e));
            afterLink = true;
            return;
        case ElementKind::Text: {
            QString text = escapeBytes(textOf(e).Text(), "[]");
            // Right after a link, '(' would open a link target.
            if (afterLink && text.startsWith(u'('))
                text.prepend(u'\\');
            out += text;
            break;
        }
        case ElementKind::Space:
            out += u' ';
            break;
        case ElementKind::Indent:
            out += u'\t';
            break;
        }
        afterLink = false;
    }

    const TDictionary &m_dictionary;
    std::vector<const TDictWord *> m_words;
    QHash<QByteArray, std::vector<int32_t>> m_idsByKey; // looked up at every link
    bool m_explicitIds = false;
};

[[noreturn]] void failWriting(const QString &path, const QString &why)
{
    throw SourceError(path, 0, 0, QStringLiteral("cannot write: %1").arg(why));
}

} // namespace

namespace {

// Writes bytes to the file at `relative` under `dir`, making its folders.
void writeSourceFile(const QDir &dir, const QString &relative, QByteArrayView bytes, QIODevice::OpenMode mode)
{
    const QString path = dir.filePath(relative);
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        failWriting(path, QStringLiteral("cannot create its folder"));
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly | mode) || out.write(bytes.data(), bytes.size()) != bytes.size() || !out.flush())
        failWriting(path, out.errorString());
}

} // namespace

void writeSourceFiles(const SourceFiles &files, const QString &dir)
{
    for (const auto &[relative, content] : files)
        writeSourceFile(QDir(dir), relative, content, QIODevice::Truncate);
}

namespace {

// The source files of a loaded word base, each handed to `sink`; `raw` is
// the payload as stored, but for its dictionary section.
void writeSources(const WordBase &loaded, const RawWordBase &raw, const SourceSink &sink,
                  const ProgressReport &progress = {})
{
    QStringList manifest {QStringLiteral("edition = %1").arg(raw.edition)};
    auto listText = [&](const QByteArray &bytes, const QString &key, const QString &relative) {
        if (const auto content = plainRowsFile(bytes))
            sink(relative, *content);
        else
            manifest.append(keyValue(key, bytes));
    };
    for (size_t g = 0; g < raw.guides.size(); ++g)
        listText(raw.guides[g], SourceLayout::GuideKeys[g], SourceLayout::GuideFiles[g]);
    listText(raw.refused, SourceLayout::RefusedKey, SourceLayout::Refused);
    if (!raw.trailing.isEmpty())
        manifest.append(keyValue(SourceLayout::TrailingKey, raw.trailing));
    sink(SourceLayout::Manifest, joinSourceLines(manifest));

    QStringList anecdotes;
    for (const QByteArray &a : raw.anecdotes) {
        if (!anecdotes.isEmpty())
            anecdotes.append(QStringLiteral("%"));
        anecdotes += anecdoteLines(a);
    }
    sink(SourceLayout::Anecdotes, joinSourceLines(anecdotes));

    QStringList banners;
    for (size_t i = 0; i < raw.banners.size(); ++i) {
        const RawBanner &b = raw.banners[i];
        const QString image
            = QStringLiteral("%1/banner-%2.gif").arg(SourceLayout::BannerImages).arg(i + 1, 2, 10, QChar(u'0'));
        sink(image, b.image);
        if (!banners.isEmpty())
            banners.append(QString());
        banners += {QStringLiteral("image = ") + image, keyValue(QStringLiteral("hint"), b.hint),
                    keyValue(QStringLiteral("link"), b.link)};
    }
    sink(SourceLayout::Banners, joinSourceLines(banners));

    CardWriter(loaded.FDictionary).write(sink, progress);
}

// Loads a payload, keeping every field as stored but the dictionary section
// (the cards are written from the loaded dictionary).
WordBase loadForUnpacking(const QByteArray &payload, RawWordBase &raw)
{
    WordBase loaded = readPayload(payload, {}, &raw);
    raw.dictionary = QByteArray();
    return loaded;
}

} // namespace

SourceFiles unpackWordBase(const QByteArray &file)
{
    RawWordBase raw;
    const WordBase loaded = loadForUnpacking(container::openPayload(file), raw);
    SourceFiles files;
    writeSources(loaded, raw, [&](const QString &relative, QByteArrayView bytes) { files[relative].append(bytes); });
    return files;
}

void unpackToFolder(QByteArray file, const QString &dir, const ProgressReport &progress)
{
    // Writing the cards is the first half of the work, building them again the second.
    const auto half = [&](int which) -> ProgressReport {
        if (!progress)
            return {};
        return [&progress, which](qint64 done, qint64 total) {
            if (total > 0)
                progress(which * 1000 + done * 1000 / total, 2000);
        };
    };
    // Deciphered once: the folder is written from it and checked against it.
    QByteArray payload = container::openPayload(file);
    file = QByteArray();
    // The build below is compared with the payload by its digest, so that the
    // payload is not held while the folder is built again.
    const QByteArray digest = QCryptographicHash::hash(payload, QCryptographicHash::Sha256);
    auto raw = std::make_unique<RawWordBase>();
    auto loaded = std::make_unique<WordBase>(loadForUnpacking(std::exchange(payload, {}), *raw));

    const QFileInfo target(dir);
    if (target.exists()
        && !(target.isDir() && QDir(dir).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)))
        throw SourceError(dir, 0, 0, QStringLiteral("already exists and is not an empty folder"));
    const QString parent = target.absolutePath();
    if (!QDir().mkpath(parent))
        failWriting(dir, QStringLiteral("cannot create %1").arg(parent));
    QTemporaryDir staging(QDir(parent).filePath(QStringLiteral(".brivela-unpack-XXXXXX")));
    if (!staging.isValid())
        failWriting(dir, staging.errorString());
    // Each file is written as it is made; the model is let go of before the
    // build below reads the files back.
    const QDir into(staging.path());
    writeSources(
        *loaded, *raw,
        [&](const QString &relative, QByteArrayView bytes) { writeSourceFile(into, relative, bytes, QIODevice::Append); },
        half(0));
    loaded.reset();
    raw.reset();

    // The promise of unpack: building the folder gives the same payload.
    QByteArray rebuilt;
    try {
        rebuilt = writePayload(compileSource(staging.path(), half(1)));
    } catch (const SourceError &e) {
        throw SourceError(dir, 0, 0,
                          QStringLiteral("internal error: the unpacked folder does not build: %1").arg(e.text()));
    }
    if (QCryptographicHash::hash(rebuilt, QCryptographicHash::Sha256) != digest)
        throw SourceError(dir, 0, 0,
                          QStringLiteral("internal error: the unpacked folder builds a different word base"));

    if (target.exists() && !QDir().rmdir(dir))
        failWriting(dir, QStringLiteral("cannot replace the empty folder"));
    if (!QDir().rename(staging.path(), dir))
        failWriting(dir, QStringLiteral("cannot move %1 into place").arg(staging.path()));
    staging.setAutoRemove(false);
}
