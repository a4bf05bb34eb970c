/*
 * Writes a loaded word base to standard output as one JSON object, for the dump command. runDump
 * checks for a single file argument, loads it through loadOrFail and hands the base to
 * writeWordBaseJson. writeWordBaseJson walks the base's parts in a fixed sequence and feeds a
 * JsonWriter one value at a time. The rows, element and description helpers write the repeated
 * shapes: row lists, description elements, and whole descriptions with the headwords that share
 * them.
 */
#include "command.h"
#include "inspect.h"
#include "jsonwriter.h"

#include "text/stringlist.h"

#include <QFile>

#include <cstdio>

namespace {

using namespace Qt::Literals::StringLiterals;

// The members of every object come in key order, as QJsonObject keeps them.

template <typename Rows> void rows(JsonWriter &json, const Rows &list)
{
    // Works for any range of QByteArray, such as a StringList's lines() or the anecdotes vector;
    // each row becomes one JSON string.
    json.beginArray();
    for (const QByteArray &row : list)
        json.text(row);
    json.endArray();
}

void element(JsonWriter &json, const TDescriptionElement &e)
{
    json.beginObject();
    // Only links carry a word id. Space and indent have no text of their own, so they give only
    // their type.
    switch (e.kind()) {
    case ElementKind::Link:
        json.key("text"_L1);
        json.text(linkOf(e).Text());
        json.key("type"_L1);
        json.text("link");
        json.key("word_id"_L1);
        json.number(linkOf(e).WordId());
        break;
    case ElementKind::Text:
        json.key("text"_L1);
        json.text(textOf(e).Text());
        json.key("type"_L1);
        json.text("text");
        break;
    case ElementKind::Space:
        json.key("type"_L1);
        json.text("space");
        break;
    case ElementKind::Indent:
        json.key("type"_L1);
        json.text("indent");
        break;
    }
    json.endObject();
}

void description(JsonWriter &json, const TWordDescription &d, std::span<const TDictWord *const> users)
{
    json.beginObject();
    json.key("lines"_L1);
    json.beginArray();
    // Element by element: a line may hold millions.
    uint8_t justify = 0;
    // The callbacks come as line start, element, line end. The justify flag arrives at line start
    // but must be written after the elements, since "justify" sorts after "elements", so it is
    // held in `justify` until the line ends.
    d.forEachElement({[&](uint8_t flag) {
                          justify = flag;
                          json.beginObject();
                          json.key("elements"_L1);
                          json.beginArray();
                      },
                      [&](const TDescriptionElement &e) { element(json, e); },
                      [&](bool) {
                          json.endArray();
                          json.key("justify"_L1);
                          json.number(justify);
                          json.endObject();
                      }});
    json.endArray();
    json.key("synonyms"_L1);
    json.beginArray();
    // The headwords that share this description, in the order headwordsOf gives them, each with
    // its synonym text and word id.
    for (const TDictWord *user : users) {
        json.beginObject();
        json.key("text"_L1);
        json.text(user->synonymText());
        json.key("word_id"_L1);
        json.number(user->WordId());
        json.endObject();
    }
    json.endArray();
    json.endObject();
}

} // namespace

void writeWordBaseJson(const WordBase &f, QIODevice &out)
{
    JsonWriter json(out);
    json.beginObject();
    json.key("acronyms"_L1);
    rows(json, f.FAcronyms.lines());
    json.key("anecdotes"_L1);
    rows(json, f.FAnecdotes);

    json.key("banners"_L1);
    json.beginArray();
    for (const TBanner &b : f.FBanners) {
        json.beginObject();
        json.key("hint"_L1);
        json.text(b.Hint);
        json.key("image_size"_L1);
        // A banner's image is written as its byte count only, never its content.
        json.number(b.Image.size());
        json.key("link"_L1);
        json.text(b.Link);
        json.endObject();
    }
    json.endArray();

    json.key("descriptions"_L1);
    json.beginArray();
    {
        // Descriptions go out by index from 0 to DescCount - 1, so each word's desc_index is a
        // position in this array.
        for (int32_t i = 0; i < f.FDictionary.DescCount(); ++i)
            description(json, *f.FDictionary.GetDescription(i), f.FDictionary.headwordsOf(i));
    }
    json.endArray();

    json.key("edition"_L1);
    json.number(f.FEdition);
    json.key("extensions"_L1);
    rows(json, f.FExtensions.lines());
    json.key("refused_words"_L1);
    rows(json, f.FRefusedWords.lines());
    json.key("smileys"_L1);
    rows(json, f.FSmileys.lines());

    // Tabs are not held as a list in the base: FillTabs fills a StringList from the dictionary,
    // and its lines are then written like the other row lists.
    StringList tabList;
    f.FDictionary.FillTabs(tabList);
    json.key("tabs"_L1);
    rows(json, tabList.lines());
    json.key("users"_L1);
    rows(json, f.FUsers.lines());
    json.key("version"_L1);
    // The dump always says version 1, whatever the base's edition.
    json.number(1);

    json.key("words"_L1);
    json.beginArray();
    // Words come in wordsById order. "letter" is the value TDictionary::LetterOf computes from the
    // caption.
    for (const TDictWord *w : f.FDictionary.wordsById()) {
        json.beginObject();
        json.key("caption"_L1);
        json.text(w->Caption());
        json.key("desc_index"_L1);
        json.number(w->DescIndex());
        json.key("letter"_L1);
        json.number(TDictionary::LetterOf(w->Caption()));
        json.key("word_id"_L1);
        json.number(w->WordId());
        json.endObject();
    }
    json.endArray();
    json.endObject();
    json.finish();
}

int runDump(const QStringList &args)
{
    // Exactly one argument, the word base file; any other count prints the usage and returns
    // ExitUsage.
    if (args.size() != 1) {
        printErr(QStringLiteral("Usage: brivela-base dump FILE\n"));
        return ExitUsage;
    }
    // An empty result gives ExitBadInput and no JSON at all.
    const std::optional<WordBase> base = loadOrFail(args.at(0));
    if (!base)
        return ExitBadInput;
    // Standard output is wrapped in a QFile so the writer can take a QIODevice.
    QFile out;
    if (out.open(stdout, QIODevice::WriteOnly))
        writeWordBaseJson(*base, out);
    return ExitOk;
}
