/*
 * Checks a loaded dictionary against house rules that a machine can judge, handing each finding to
 * a callback as one message line. stressFault makes one pass over a caption lower-cased before
 * decoding, counting Cyrillic letters, vowels, ё and stress marks, then decides which rule the
 * caption falls under. linkTextMatches compares only the first letters of the folded and stemmed
 * texts. styleWarnings first judges every headword by id, then walks each description's elements,
 * counting lines to name the line of a doubtful link. The list-returning styleWarnings just
 * collects the callback form.
 */
#include "stylelint.h"

#include "dict/caption.h"
#include "dict/dictionary.h"
#include "dict/search.h"
#include "inspect.h"
#include "sourcetext.h"
#include "text/ansi.h"
#include "text/cp1251.h"
#include "text/stringlist.h"

namespace {

const QString kVowels = QStringLiteral("аеёиоуыэюя");

// The Unicode Cyrillic block, U+0400 to U+04FF.
bool isCyrillic(QChar c) { return c.unicode() >= 0x0400 && c.unicode() <= 0x04FF; }

QByteArray folded(QByteArrayView text)
{
    // Stress marks are dropped before case folding, so a mark never counts as a letter in stem or
    // linkTextMatches.
    return AnsiLowerCase(caption::withoutMarks(text));
}

// A short word changes its ending within the first three letters (эха, эхи):
// one final vowel, й or ь is not part of what a link text must share.
QByteArray stem(QByteArray word)
{
    static const QByteArray endings = toCp1251(QStringLiteral("аеёиоуыэюяйь"));
    // Bytes are Windows-1251, one per letter: "эхи" and "эха" both become "эх", while a two-letter
    // "эх" is kept whole.
    if (word.size() >= 3 && endings.contains(word.back()))
        word.chop(1);
    return word;
}

} // namespace

QString stressFault(QByteArrayView caption)
{
    // Lower-casing the bytes before decoding lets capital vowels and Ё match the lower-case
    // kVowels and the 'ё' test.
    const QString text = fromCp1251(AnsiLowerCase(caption));
    bool cyrillic = false;
    bool hasYo = false;
    int vowels = 0;
    int marks = 0;
    qsizetype mark = -1;
    // The last mark's index is kept; it matters only when there is exactly one mark.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        cyrillic = cyrillic || isCyrillic(c);
        hasYo = hasYo || c == u'ё';
        if (kVowels.contains(c))
            ++vowels;
        if (c == QLatin1Char(caption::StressMark)) {
            ++marks;
            mark = i;
        }
    }
    // A caption with no Cyrillic letter is not judged at all, whatever marks it holds.
    if (!cyrillic)
        return {};
    if (hasYo || vowels < 2) {
        if (marks == 0)
            return {};
        return hasYo ? QStringLiteral("a word with ё takes no stress mark")
                     : QStringLiteral("a word of fewer than two vowels takes no stress mark");
    }
    if (marks != 1)
        return QStringLiteral("has %1 stress marks; a word of two or more vowels takes exactly one").arg(marks);
    // A mark as the last character, or followed by a consonant or another mark, fails here.
    if (mark + 1 >= text.size() || !kVowels.contains(text.at(mark + 1)))
        return QStringLiteral("the stress mark does not stand right before a vowel");
    return {};
}

bool linkTextMatches(QByteArrayView text, QByteArrayView caption)
{
    const QByteArray a = stem(folded(text));
    const QByteArray b = stem(folded(caption));
    // n is at most 3 and at most the shorter length: "эхи" against "Эха" compares "эх" with "эх"
    // (n = 2); an empty text gives n = 0 and always matches.
    const qsizetype n = std::min<qsizetype>({3, a.size(), b.size()});
    return a.first(n) == b.first(n);
}

void styleWarnings(const TDictionary &dictionary, const std::function<void(const QString &)> &warn)
{
    // Indexed by word id, so entries may be null; both loops skip them.
    const std::vector<const TDictWord *> words = dictionary.wordsById();
    for (const TDictWord *word : words) {
        if (!word)
            continue;
        const QString fault = stressFault(word->Caption());
        if (!fault.isEmpty())
            warn(QStringLiteral("headword %1 (word id %2): %3")
                     .arg(quoted(word->Caption()))
                     .arg(word->WordId())
                     .arg(fault));
    }

    for (int32_t d = 0; d < dictionary.DescCount(); ++d) {
        // A null name marks that no warning has been made yet for this description, so the
        // headword list is built at most once per description.
        QString name; // made at the description's first warning
        int l = 0;
        const auto checkLink = [&](const TDescriptionElement &e) {
            if (e.kind() != ElementKind::Link)
                return;
            const TRefElement *link = &linkOf(e);
            // Links to the smiley guide or to no headword are not this check's business.
            if (link->WordId() < 0 || size_t(link->WordId()) >= words.size() || !words[link->WordId()])
                return;
            const TDictWord *target = words[size_t(link->WordId())];
            if (linkTextMatches(link->Text(), target->Caption()))
                return;
            if (name.isNull()) {
                QStringList names;
                for (const TDictWord *user : dictionary.headwordsOf(d))
                    names += quoted(user->synonymText());
                name = QStringLiteral("description %1 (%2)").arg(d).arg(names.join(QStringLiteral(", ")));
            }
            warn(QStringLiteral("%1, line %2: link %3 opens %4 (word id %5), which does not start like it")
                     .arg(name)
                     .arg(l + 1)
                     .arg(quoted(link->Text()), quoted(target->Caption()))
                     .arg(target->WordId()));
        };
        // The line-start callback is ignored and the line-end callback counts finished lines, so l
        // + 1 is the 1-based line of the element being checked.
        dictionary.GetDescription(d)->forEachElement({[](uint8_t) {}, checkLink, [&](bool) { ++l; }});
    }
}

bool refusedWhileTyped(const StringList &refused, QByteArrayView caption)
{
    // The caption is turned into the search box's key first, so the check sees what the reader
    // would type rather than the stored caption.
    return hasRefusedPrefix(refused, searchKey(caption));
}

void refusedHeadwordWarnings(const TDictionary &dictionary, const StringList &refused,
                             const std::function<void(const QString &)> &warn)
{
    // With no refused words there is nothing to run into, and the headword walk is skipped.
    if (refused.count() == 0)
        return;
    for (const TDictWord *word : dictionary.wordsById())
        if (word && refusedWhileTyped(refused, word->Caption()))
            warn(QStringLiteral("headword %1 (word id %2): typing it runs into a refused word")
                     .arg(quoted(word->Caption()))
                     .arg(word->WordId()));
}

QStringList styleWarnings(const TDictionary &dictionary)
{
    QStringList warnings;
    styleWarnings(dictionary, [&](const QString &warning) { warnings += warning; });
    return warnings;
}
