#include "find/words.h"

#include <QTextBoundaryFinder>

#include <libstemmer.h>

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
    explicit Snowball(const char *language) : stemmer(sb_stemmer_new(language, "UTF_8"))
    {
        if (!stemmer)
            throw std::runtime_error(std::string("no Snowball stemmer for ") + language);
    }
    ~Snowball() { sb_stemmer_delete(stemmer); }
    sb_stemmer *stemmer;
};

Stemmer::Stemmer() : m_russian(std::make_unique<Snowball>("russian")), m_english(std::make_unique<Snowball>("english"))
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
