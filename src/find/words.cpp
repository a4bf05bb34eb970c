#include "find/words.h"

#include "text/cp1251.h"

#include <QHash>
#include <QTextBoundaryFinder>

#include <libstemmer.h>

#include <algorithm>
#include <stdexcept>

void forEachWord(QStringView text, const std::function<void(qsizetype at, qsizetype length)> &word)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Word, text.data(), text.size());
    qsizetype start = 0;
    for (qsizetype end = finder.toNextBoundary(); end >= 0; end = finder.toNextBoundary()) {
        for (qsizetype i = start; i < end; ++i) {
            if (text[i].isLetterOrNumber()) {
                word(start, end - start);
                break;
            }
        }
        start = end;
    }
}

QString foldWord(QStringView word)
{
    QString folded = word.toString().toLower();
    folded.replace(QChar(0x0451), QChar(0x0435)); // ё -> е
    folded.remove(QChar(0x0301)); // combining acute
    folded.remove(QChar(0x0300)); // combining grave
    return folded;
}

struct Stemmer::Snowball {
    explicit Snowball(const char *language, const char *encoding = "UTF_8")
        : stemmer(sb_stemmer_new(language, encoding))
    {
        if (!stemmer)
            throw std::runtime_error(std::string("no Snowball stemmer for ") + language);
    }
    ~Snowball() { sb_stemmer_delete(stemmer); }
    sb_stemmer *stemmer;
};

Stemmer::Stemmer()
    : m_russian(std::make_unique<Snowball>("russian")), m_russianKoi8(std::make_unique<Snowball>("russian", "KOI8_R")),
      m_english(std::make_unique<Snowball>("english"))
{
}

Stemmer::~Stemmer() = default;

QString Stemmer::stem(const QString &folded)
{
    bool cyrillic = false, latin = false;
    for (QChar c : folded) {
        if (c.script() == QChar::Script_Cyrillic)
            cyrillic = true;
        else if (c.script() == QChar::Script_Latin)
            latin = true;
    }
    if (!cyrillic && !latin)
        return folded;
    sb_stemmer *stemmer = cyrillic ? m_russian->stemmer : m_english->stemmer;
    const QByteArray utf8 = folded.toUtf8();
    const sb_symbol *out
        = sb_stemmer_stem(stemmer, reinterpret_cast<const sb_symbol *>(utf8.constData()), int(utf8.size()));
    if (!out) // out of memory inside the stemmer: the word stays whole
        return folded;
    return QString::fromUtf8(reinterpret_cast<const char *>(out), sb_stemmer_length(stemmer));
}

namespace {

// Windows-1251 and UTF-8 one character at a time, for the stemmer: each byte's
// UTF-8 form, and the byte of each character the code page has.
struct Utf8Bytes {
    std::array<QByteArray, 256> utf8;
    std::array<bool, 256> cyrillic {};
    std::array<bool, 256> latin {};
    QHash<char32_t, uint8_t> byteOf;
    // KOI8-R of the ASCII letters and digits and of the Russian letters; 0 for
    // anything else. Russian letters are the bytes from 0x80 up in both.
    std::array<uint8_t, 256> koi8 {};
    std::array<uint8_t, 256> fromKoi8 {};

    Utf8Bytes()
    {
        for (int b = 0; b < 256; ++b) {
            const char byte = char(b);
            const QString c(charFromCp1251(byte));
            utf8[size_t(b)] = c.toUtf8();
            cyrillic[size_t(b)] = c.at(0).script() == QChar::Script_Cyrillic;
            latin[size_t(b)] = c.at(0).script() == QChar::Script_Latin;
            if (c.at(0) != QChar::ReplacementCharacter)
                byteOf.insert(c.at(0).unicode(), uint8_t(b));
            if (b < 0x80 ? c.at(0).isLetterOrNumber()
                         : (c.at(0) == u'ё' || c.at(0) == u'Ё' || (c.at(0) >= u'А' && c.at(0) <= u'я'))) {
                // Code points of KOI8-R's letters, from 0xC0: юабцдефгхийклмнопярстужвьызшэщчъ
                static const QString koi8Letters
                    = QStringLiteral(u"юабцдефгхийклмнопярстужвьызшэщчъЮАБЦДЕФГХИЙКЛМНОПЯРСТУЖВЬЫЗШЭЩЧЪ");
                uint8_t k = uint8_t(b);
                if (b >= 0x80)
                    k = c.at(0) == u'ё' ? 0xA3 : c.at(0) == u'Ё' ? 0xB3 : uint8_t(0xC0 + koi8Letters.indexOf(c.at(0)));
                koi8[size_t(b)] = k;
                fromKoi8[k] = uint8_t(b);
            }
        }
    }
};

const Utf8Bytes &utf8Bytes()
{
    static const Utf8Bytes tables;
    return tables;
}

bool boundaryAt(QTextBoundaryFinder::BoundaryType type, const QString &text, qsizetype at)
{
    QTextBoundaryFinder finder(type, text);
    finder.setPosition(at);
    return finder.isAtBoundary();
}

} // namespace

std::optional<QByteArray> Stemmer::stem(QByteArrayView folded)
{
    const Utf8Bytes &t = utf8Bytes();
    // Russian words in KOI8-R, the stemmer's one-byte code page: the same
    // stems as in UTF-8 with no conversion of every letter.
    QByteArray koi8(folded.size(), Qt::Uninitialized);
    bool russian = false, allKoi8 = true;
    for (qsizetype i = 0; i < folded.size() && allKoi8; ++i) {
        const uchar c = uchar(folded[i]);
        russian |= t.koi8[c] >= 0x80;
        allKoi8 = t.koi8[c] != 0;
        koi8[i] = char(t.koi8[c]);
    }
    if (russian && allKoi8) {
        sb_stemmer *stemmer = m_russianKoi8->stemmer;
        const auto *out
            = sb_stemmer_stem(stemmer, reinterpret_cast<const sb_symbol *>(koi8.constData()), int(koi8.size()));
        if (!out)
            return folded.toByteArray();
        QByteArray bytes(sb_stemmer_length(stemmer), Qt::Uninitialized);
        for (qsizetype i = 0; i < bytes.size(); ++i) {
            bytes[i] = char(t.fromKoi8[out[i]]);
            if (bytes[i] == 0)
                return std::nullopt;
        }
        return bytes;
    }
    bool cyrillic = false, latin = false;
    QByteArray utf8;
    utf8.reserve(folded.size() * 2);
    for (char c : folded) {
        cyrillic |= t.cyrillic[uchar(c)];
        latin |= t.latin[uchar(c)];
        utf8 += t.utf8[uchar(c)];
    }
    if (!cyrillic && !latin)
        return folded.toByteArray();
    sb_stemmer *stemmer = cyrillic ? m_russian->stemmer : m_english->stemmer;
    const auto *out = reinterpret_cast<const char *>(
        sb_stemmer_stem(stemmer, reinterpret_cast<const sb_symbol *>(utf8.constData()), int(utf8.size())));
    if (!out)
        return folded.toByteArray();
    const QString stemmed = QString::fromUtf8(out, sb_stemmer_length(stemmer));
    QByteArray bytes(stemmed.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < stemmed.size(); ++i) {
        const auto b = t.byteOf.constFind(stemmed.at(i).unicode());
        if (b == t.byteOf.constEnd())
            return std::nullopt;
        bytes[i] = char(*b);
    }
    return bytes;
}

const Cp1251Words &Cp1251Words::instance()
{
    static const Cp1251Words words;
    return words;
}

Cp1251Words::Cp1251Words()
{
    // Each byte against a Cyrillic letter, a Latin letter and a digit on
    // either side: a letter that joins all of them, or a character that breaks
    // from all of them, is settled; anything else is left to the full rules.
    const QString neighbours[] = {QStringLiteral(u"ж"), QStringLiteral("z"), QStringLiteral("7")};
    for (int b = 0; b < 256; ++b) {
        const char byte = char(b);
        const QString c(charFromCp1251(byte));
        bool joinsAll = true, breaksAll = true;
        for (const QString &n : neighbours) {
            for (const QString &pair : {n + c, c + n}) {
                const bool boundary = boundaryAt(QTextBoundaryFinder::Word, pair, 1);
                joinsAll &= !boundary;
                breaksAll &= boundary;
            }
        }
        if (c.at(0).isLetterOrNumber())
            m_kind[size_t(b)] = joinsAll ? Letter : Unsure;
        else
            m_kind[size_t(b)] = breaksAll ? Other : Unsure;
        // Whether a sentence can end with it: after "Жж" and before " Жж".
        const QString sentence = QStringLiteral(u"Жж") + c + QStringLiteral(u" Жж");
        m_mayEndSentence[size_t(b)] = boundaryAt(QTextBoundaryFinder::Sentence, sentence, 3)
                                      || boundaryAt(QTextBoundaryFinder::Sentence, sentence, 4);
    }
}

void Cp1251Words::slowWords(QByteArrayView text, const std::function<void(qsizetype, qsizetype)> &word)
{
    forEachWord(fromCp1251(text), word);
}

qsizetype Cp1251Words::firstSentenceEnd(QByteArrayView text) const
{
    qsizetype terminator = 0;
    while (terminator < text.size() && !m_mayEndSentence[uchar(text[terminator])])
        ++terminator;
    if (terminator == text.size())
        return text.size();
    const auto firstBoundary = [](const QString &s) {
        QTextBoundaryFinder finder(QTextBoundaryFinder::Sentence, s);
        return std::max<qsizetype>(0, finder.toNextBoundary());
    };
    // The rules look past a terminator up to the next letter at most: a
    // boundary followed by a letter within a piece of the text is a boundary
    // of the whole text.
    constexpr qsizetype kLookAhead = 200;
    if (terminator + kLookAhead < text.size()) {
        const QString piece = fromCp1251(text.first(terminator + kLookAhead));
        const qsizetype end = firstBoundary(piece);
        if (end > 0 && std::any_of(piece.begin() + end, piece.end(), [](QChar c) { return c.isLetter(); }))
            return end;
    }
    return firstBoundary(fromCp1251(text));
}
