/*
 * Shows a loaded dictionary as its readers meet it: terminal-safe captions, headwords in card
 * order, a headword's page as plain text, and warnings for dictionaries that load but misbehave.
 * dictionaryWarnings makes two passes. The first covers the 256 letter buckets and compares each
 * adjacent pair of headwords with inSearchOrder. The second covers every description, checking its
 * link targets and whether any headword uses it. Text from the base is decoded from Windows-1251
 * one byte at a time, and control characters are shown as escapes of the original byte.
 */
#include "inspect.h"

#include "dict/caption.h"
#include "dict/dictionary.h"
#include "dict/search.h"
#include "dict/sectionformat.h"
#include "sourcetext.h"
#include "text/cp1251.h"

#include <algorithm>

namespace {

const QString kIndent = QStringLiteral("    ");

// Text for the terminal: a control character from a word base could drive the
// terminal, so each shows as \xHH; TAB stays.
QString terminalText(QByteArrayView bytes)
{
    QString out;
    // Windows-1251 is a single-byte code, so each byte decodes alone to one character. A C0
    // control other than tab, DEL, or a C1 character is written as the byte in upper-case hex:
    // byte 0x1B gives "\x1B".
    for (const char ch : bytes) {
        const QString c = fromCp1251(QByteArrayView(&ch, 1));
        const char16_t u = c.at(0).unicode();
        if ((u < 0x20 && u != u'\t') || (u >= 0x7F && u < 0xA0))
            out += QStringLiteral("\\x") + QString::number(uchar(ch), 16).toUpper().rightJustified(2, u'0');
        else
            out += c;
    }
    return out;
}

QString letterName(uint8_t letter)
{
    // Bucket 0 holds empty captions, so it gets a phrase that reads on from "under the letter"
    // instead of a character.
    if (letter == 0)
        return QStringLiteral("of empty captions");
    const char byte = char(letter);
    return fromCp1251(QByteArrayView(&byte, 1));
}

// How a warning names a description: its index and the headwords that use it.
QString descriptionName(int32_t index, std::span<const TDictWord *const> users)
{
    if (users.empty())
        return QStringLiteral("description %1").arg(index);
    // A description with index 7 used by two headwords gives "description 7 (…, …)", with each
    // synonym text quoted.
    QStringList names;
    for (const TDictWord *user : users)
        names += quoted(user->synonymText());
    return QStringLiteral("description %1 (%2)").arg(index).arg(names.join(QStringLiteral(", ")));
}

QString beginning(const TWordDescription &description)
{
    constexpr int kShown = 40;
    QByteArray text;
    // Whole lines, until the text is long enough.
    bool enough = false;
    // The line-start callback decides whether the next line is taken. Once the raw text is over 40
    // bytes at a line boundary, every later element is skipped, so a line that was begun is always
    // taken whole. Say the first line gives 25 bytes plus its trailing space, 26: the second line
    // is still taken.
    description.forEachElement({[&](uint8_t) { enough = text.size() > kShown; },
                                [&](const TDescriptionElement &e) {
                                    if (enough)
                                        return;
                                    switch (e.kind()) {
                                    case ElementKind::Text:
                                    case ElementKind::Link:
                                        text += textOf(e).Text();
                                        break;
                                    case ElementKind::Space:
                                    case ElementKind::Indent:
                                        text += ' ';
                                        break;
                                    }
                                },
                                [&](bool) {
                                    if (!enough)
                                        text += ' ';
                                }});
    // Runs of blanks are collapsed first. Only text still over 40 bytes is cut to 40 and marked
    // with "...".
    text = text.simplified();
    return text.size() > kShown ? quoted(text.left(kShown)) + QStringLiteral("...") : quoted(text);
}

} // namespace

// Word-id order is the card order, used by cardHeadwords and through it by the card writers.
bool cardOrder(const TDictWord *a, const TDictWord *b) { return a->WordId() < b->WordId(); }

std::vector<const TDictWord *> cardHeadwords(const TDictionary &dictionary, int32_t description)
{
    const auto users = dictionary.headwordsOf(description);
    std::vector<const TDictWord *> words(users.begin(), users.end());
    // The span is copied so that the sort leaves headwordsOf's order alone.
    std::sort(words.begin(), words.end(), cardOrder);
    return words;
}

void dictionaryWarnings(const TDictionary &dictionary, const std::function<void(const QString &)> &warn)
{
    // All 256 letter values are visited. A null bucket fails the inner loop's test, so it is
    // skipped.
    for (int letter = 0; letter < 256; ++letter) {
        const TDictUnit *bucket = dictionary.GetUnit(uint8_t(letter));
        // Starting at 1 compares each adjacent pair once; a bucket of zero or one words gives no
        // warning.
        for (int i = 1; bucket && i < bucket->Count(); ++i) {
            const TDictWord *before = bucket->GetWord(i - 1);
            const TDictWord *word = bucket->GetWord(i);
            if (!inSearchOrder(before->Caption(), word->Caption()))
                warn(QStringLiteral("headword %1 (word id %2) is out of search order under the letter %3: "
                                    "it sorts before %4 (word id %5), which stands above it")
                         .arg(quoted(word->Caption()))
                         .arg(word->WordId())
                         .arg(letterName(uint8_t(letter)), quoted(before->Caption()))
                         .arg(before->WordId()));
        }
    }

    for (int32_t d = 0; d < dictionary.DescCount(); ++d) {
        const TWordDescription &description = *dictionary.GetDescription(d);
        QString name; // made at the description's first warning
        // Counts finished lines, so the warning's l + 1 is the one-based line of the link.
        int l = 0;
        description.forEachElement({[](uint8_t) {},
                                    [&](const TDescriptionElement &e) {
                                        if (e.kind() != ElementKind::Link)
                                            return;
                                        const TRefElement &link = linkOf(e);
                                        // Accepted targets are -1 and 0 to WordCount - 1. With 100
                                        // words, a link to 100 or to -2 warns.
                                        if (link.WordId() == -1
                                            || (link.WordId() >= 0 && link.WordId() < dictionary.WordCount()))
                                            return;
                                        if (name.isNull())
                                            name = descriptionName(d, dictionary.headwordsOf(d));
                                        warn(QStringLiteral("%1, line %2: link %3 points to word id %4, which no "
                                                            "headword has")
                                                 .arg(name)
                                                 .arg(l + 1)
                                                 .arg(quoted(link.Text()))
                                                 .arg(link.WordId()));
                                    },
                                    [&](bool) { ++l; }});
        // An unused description is reported after its link warnings, quoting its beginning so that
        // it can be found in the source.
        if (dictionary.headwordsOf(d).empty())
            warn(QStringLiteral("description %1 is used by no headword; it begins %2")
                     .arg(d)
                     .arg(beginning(description)));
    }
}

QStringList dictionaryWarnings(const TDictionary &dictionary)
{
    QStringList warnings;
    // The warnings are gathered in the order the walk finds them.
    dictionaryWarnings(dictionary, [&](const QString &warning) { warnings += warning; });
    return warnings;
}

QString captionWithStress(QByteArrayView caption)
{
    QString out;
    // forEachRun splits the caption at stress marks. A stressed run gets the combining accent
    // after its last letter, so the accent lands on that letter.
    caption::forEachRun(caption, [&](QByteArrayView run, bool stressed) {
        out += terminalText(run);
        if (stressed)
            out += QChar(caption::StressAccent);
    });
    return out;
}

QString headwordAsText(const TDictionary &dictionary, const TDictWord &word)
{
    // The caption, then a blank line before the description.
    QStringList lines {captionWithStress(word.Caption()), QString()};
    const TWordDescription &description = *dictionary.GetDescription(word.DescIndex());
    // Each description line becomes one text line: links in brackets, indents as four spaces.
    description.forEachLine([&](const TDescriptionLine &line, bool) {
        QString text;
        for (const auto &e : line.elements()) {
            switch (e->kind()) {
            case ElementKind::Link:
                text += u'[' + terminalText(linkOf(*e).Text()) + u']';
                break;
            case ElementKind::Text:
                text += terminalText(textOf(*e).Text());
                break;
            case ElementKind::Space:
                text += u' ';
                break;
            case ElementKind::Indent:
                text += kIndent;
                break;
            }
        }
        lines += text;
    });
    // The program shows the block only when another headword shares the description.
    if (description.synonyms().size() >= 2) {
        lines += {QString(), QStringLiteral("Синонимы:")};
        for (const auto &synonym : description.synonyms())
            if (synonym->WordId() != word.WordId())
                lines += u'[' + terminalText(synonym->Text()) + u']';
    }
    return lines.join(u'\n') + u'\n';
}
