/*
 * Turns the markup kept in TestWordBase into word base bytes. Every text is encoded to
 * Windows-1251 by cp1251. Guides and refused words become lines ending in CRLF. payload() hands
 * all the fields to testbase::Payload, which lays them out, and file() seals the result.
 */
#include "testwordbase.h"

#include "text/cp1251.h"
#include "wordbasebuilder.h"

#include <QFile>

namespace {

QByteArray cp1251(const QString &text)
{
    qsizetype bad = -1;
    const QByteArray bytes = toCp1251(text, &bad);
    // A non-negative bad means some character had no Windows-1251 byte.
    Q_ASSERT_X(bad < 0, "TestWordBase", "text outside Windows-1251");
    return bytes;
}

QByteArray lines(const QStringList &rows)
{
    QByteArray out;
    for (const QString &row : rows)
        out += cp1251(row) + "\r\n";
    return out;
}

} // namespace

QByteArray TestWordBase::lineBytes(const QString &line)
{
    QByteArray out;
    // The first character only selects the flag byte: '>' gives 0x01, anything else 0x00.
    out.append(line.startsWith(QLatin1Char('>')) ? '\x01' : '\x00');
    const QString rest = line.mid(1);
    for (qsizetype i = 0; i < rest.size(); ++i) {
        // For example, ".go {3:word}" gives 0x00, "go ", then linkTo(3, "word"). Setting i to the
        // '}' makes the loop resume after the link.
        if (rest.at(i) == QLatin1Char('{')) {
            const qsizetype colon = rest.indexOf(QLatin1Char(':'), i);
            const qsizetype close = rest.indexOf(QLatin1Char('}'), colon);
            out += testbase::linkTo(rest.mid(i + 1, colon - i - 1).toInt(),
                                    cp1251(rest.mid(colon + 1, close - colon - 1)));
            i = close;
        } else {
            out.append(cp1251(rest.mid(i, 1)));
        }
    }
    return out;
}

int TestWordBase::addDescription(const QStringList &lines)
{
    QByteArray bytes;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        bytes += lineBytes(lines.at(i));
        // Lines are joined by '\n' and the last one ends in NUL. An empty list gives the same two
        // NUL bytes as a single empty plain line.
        bytes.append(i + 1 < lines.size() ? '\n' : '\0');
    }
    if (lines.isEmpty())
        bytes = QByteArray("\0\0", 2);
    m_descriptions.append(bytes);
    // The index is the description's position in m_descriptions, so the first one is 0, as addWord
    // expects.
    return int(m_descriptions.size() - 1);
}

int TestWordBase::addWord(const QString &caption, int description)
{
    m_words.append({description, cp1251(caption)});
    return int(m_words.size() - 1);
}

QByteArray TestWordBase::payload() const
{
    testbase::Payload p;
    p.version = version;
    p.edition = edition;
    p.dictionary = testbase::section(m_descriptions, m_words);

    // An empty guide gives an empty field rather than a single empty CRLF line.
    auto guide = [](const QString &text) { return text.isEmpty() ? QByteArray() : lines(text.split(u'\n')); };
    p.smileys = guide(smileys);
    p.acronyms = guide(acronyms);
    p.users = guide(users);
    p.extensions = guide(extensions);
    p.anecdotes.clear();
    for (const QString &a : anecdotes)
        p.anecdotes.append(cp1251(a));
    p.banners.clear();
    for (const Banner &b : banners)
        p.banners.append({b.gif, cp1251(b.hint), cp1251(b.link)});
    p.refused = lines(refused);
    return p.bytes();
}

QByteArray TestWordBase::file() const { return container::sealPayload(payload()); }

bool TestWordBase::write(const QString &path) const
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(file()) >= 0;
}
