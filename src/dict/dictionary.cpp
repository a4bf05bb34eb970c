#include "dict/dictionary.h"

#include "dict/bytereader.h"
#include "dict/caption.h"
#include "dict/littleendian.h"
#include "dict/search.h"
#include "dict/sectionformat.h"
#include "text/ansi.h"
#include "text/stringlist.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <utility>

namespace {
using namespace sectionformat;

constexpr uint8_t kLink = uint8_t(LinkMark);

bool endsTextRun(uint8_t c)
{
    return c == kLink || c == Indent || c == Space || c == LineFollows || c == EndOfDescription;
}
} // namespace

void TDescriptionLine::Clear()
{
    FElements.clear();
    FJustify = 0;
}

namespace {

// Reads one line from the stream: the justify flag, handed to `start`, then
// each element, handed to `add` as its kind, its text (for a text run or a
// link, a view of the stream's bytes) and its word id (for a link), up to the
// terminator (LF or NUL), which stays consumed.
template <typename Start, typename Add> void readLine(ByteReader &stream, Start start, Add add)
{
    start(stream.readByte());
    for (;;) {
        const uint8_t c = stream.readByte();
        if (c == LineFollows || c == EndOfDescription)
            return;
        if (c == Indent) {
            add(ElementKind::Indent, QByteArrayView(), 0);
        } else if (c == Space) {
            add(ElementKind::Space, QByteArrayView(), 0);
        } else if (c == kLink) {
            const int32_t wordId = stream.readInt32();
            const qsizetype from = stream.pos();
            // A link without its closing mark runs out of bytes: skip throws.
            const qsizetype close = stream.rest().indexOf(char(kLink));
            stream.skip(close >= 0 ? close + 1 : stream.remaining() + 1);
            add(ElementKind::Link, stream.readSince(from).chopped(1), wordId);
        } else {
            // A run is taken whole, not grown byte by byte; one that runs out
            // of bytes before its end makes skip throw.
            const qsizetype from = stream.pos() - 1;
            const QByteArrayView rest = stream.rest();
            qsizetype n = 0;
            while (n < rest.size() && !endsTextRun(uint8_t(rest[n])))
                ++n;
            stream.skip(n < rest.size() ? n : n + 1);
            add(ElementKind::Text, stream.readSince(from), 0);
        }
    }
}

QByteArray sharedText(QByteArrayView text) { return QByteArray::fromRawData(text.data(), text.size()); }

} // namespace

void TDescriptionLine::LoadFromStream(ByteReader &stream, Texts texts)
{
    const auto keep
        = [texts](QByteArrayView text) { return texts == Texts::Shared ? sharedText(text) : text.toByteArray(); };
    Clear();
    readLine(
        stream, [this](uint8_t justify) { FJustify = justify; },
        [&](ElementKind kind, QByteArrayView text, int32_t wordId) {
            switch (kind) {
            case ElementKind::Indent:
                FElements.push_back(std::make_unique<TIdentElement>());
                break;
            case ElementKind::Space:
                FElements.push_back(std::make_unique<TSpaceElement>());
                break;
            case ElementKind::Link:
                FElements.push_back(std::make_unique<TRefElement>(wordId, keep(text)));
                break;
            case ElementKind::Text:
                FElements.push_back(std::make_unique<TTextElement>(keep(text)));
                break;
            }
        });
}

// What a description holds once built: its elements and its synonym links.
struct TWordDescription::Parts {
    Lines lines;
    Synonyms synonyms;
    bool linesBuilt = false;
    bool synonymsBuilt = false;
};

TWordDescription::TWordDescription() = default;
TWordDescription::~TWordDescription() = default;
TWordDescription::TWordDescription(TWordDescription &&) noexcept = default;
TWordDescription &TWordDescription::operator=(TWordDescription &&) noexcept = default;

TWordDescription::Parts &TWordDescription::parts() const
{
    if (!FParts) {
        FParts = std::make_unique<Parts>();
        // A description built in memory has all its parts from the start.
        FParts->linesBuilt = FParts->synonymsBuilt = !FStored;
    }
    return *FParts;
}

const TWordDescription *TWordDescription::nextStored() const
{
    const size_t index = size_t(this - FStored->descriptions.data());
    return index + 1 < FStored->descriptions.size() ? &FStored->descriptions[index + 1] : nullptr;
}

QByteArrayView TWordDescription::storedBytes() const
{
    const TWordDescription *next = nextStored();
    const uint32_t end = next ? next->FBegin : FStored->descriptionsEnd;
    return QByteArrayView(FStored->bytes).sliced(FStored->offset + FBegin, end - FBegin);
}

// Reads the lines of one description into `lines`, up to the line that ends
// it, leaving the stream just past it.
void TWordDescription::readLines(ByteReader &stream, Lines &lines, TDescriptionLine::Texts texts)
{
    for (;;) {
        auto line = std::make_unique<TDescriptionLine>();
        line->LoadFromStream(stream, texts);
        lines.push_back(std::move(line));
        stream.stepBack();
        if (stream.readByte() == EndOfDescription)
            return;
    }
}

void TWordDescription::Clear()
{
    FStored = nullptr;
    FParts.reset();
}

void TWordDescription::LoadFromStream(ByteReader &stream)
{
    Clear();
    readLines(stream, parts().lines, TDescriptionLine::Texts::Copied);
}

void TWordDescription::detachFromStored()
{
    if (!FStored)
        return;
    // An edited description no longer reads as its stored bytes: it builds
    // every part first and keeps to them from then on.
    lines();
    synonyms();
    FStored = nullptr;
}

void TWordDescription::AddSynonym(std::unique_ptr<TRefElement> link)
{
    detachFromStored();
    parts().synonyms.push_back(std::move(link));
}

void TWordDescription::appendLine(std::unique_ptr<TDescriptionLine> line)
{
    detachFromStored();
    parts().lines.push_back(std::move(line));
}

const TWordDescription::Lines &TWordDescription::lines() const
{
    Parts &p = parts();
    if (!p.linesBuilt) {
        // The bytes were checked at load: reading them again cannot fail.
        ByteReader reader(storedBytes());
        readLines(reader, p.lines, TDescriptionLine::Texts::Shared);
        p.linesBuilt = true;
    }
    return p.lines;
}

const TWordDescription::Synonyms &TWordDescription::synonyms() const
{
    Parts &p = parts();
    if (!p.synonymsBuilt) {
        const auto words = storedHeadwords();
        p.synonyms.reserve(words.size());
        for (const TDictWord *word : words)
            p.synonyms.push_back(std::make_unique<TRefElement>(word->WordId(), word->synonymText()));
        p.synonymsBuilt = true;
    }
    return p.synonyms;
}

std::span<const TDictWord *const> TWordDescription::storedHeadwords() const
{
    const TWordDescription *next = nextStored();
    const size_t end = next ? next->FFirstSynonym : FStored->synonyms.size();
    return std::span(FStored->synonyms).subspan(FFirstSynonym, end - FFirstSynonym);
}

QByteArray TDictWord::synonymText() const { return caption::shown(FCaption); }

void TWordDescription::forEachLine(const std::function<void(const TDescriptionLine &, bool)> &visit) const
{
    if (!FStored || (FParts && FParts->linesBuilt)) {
        const Lines &all = lines();
        for (size_t l = 0; l < all.size(); ++l)
            visit(*all[l], l + 1 == all.size());
        return;
    }
    ByteReader reader(storedBytes());
    TDescriptionLine line;
    do {
        line.LoadFromStream(reader, TDescriptionLine::Texts::Shared);
        visit(line, reader.atEnd());
    } while (!reader.atEnd());
}

void TWordDescription::forEachElement(const ElementVisitor &visit) const
{
    if (!FStored || (FParts && FParts->linesBuilt)) {
        const Lines &all = lines();
        for (size_t l = 0; l < all.size(); ++l) {
            visit.lineStarts(all[l]->Justify());
            for (const auto &e : all[l]->elements())
                visit.element(*e);
            visit.lineEnds(l + 1 == all.size());
        }
        return;
    }
    // Each element lives only while it is visited, on the stack, its text a
    // view of the dictionary's bytes.
    struct Elements : PieceVisitor {
        const ElementVisitor &visit;
        explicit Elements(const ElementVisitor &v) : visit(v) { }
        void lineStarts(uint8_t justify) override { visit.lineStarts(justify); }
        void piece(ElementKind kind, QByteArrayView text, int32_t wordId) override
        {
            switch (kind) {
            case ElementKind::Indent:
                visit.element(TIdentElement());
                break;
            case ElementKind::Space:
                visit.element(TSpaceElement());
                break;
            case ElementKind::Link:
                visit.element(TRefElement(wordId, sharedText(text)));
                break;
            case ElementKind::Text:
                visit.element(TTextElement(sharedText(text)));
                break;
            }
        }
        void lineEnds(bool last) override { visit.lineEnds(last); }
    } elements(visit);
    forEachPiece(elements);
}

template <typename Visitor> void TWordDescription::piecesOfLines(Visitor &visit) const
{
    const Lines &all = lines();
    for (size_t l = 0; l < all.size(); ++l) {
        visit.lineStarts(all[l]->Justify());
        for (const auto &e : all[l]->elements()) {
            switch (e->kind()) {
            case ElementKind::Indent:
            case ElementKind::Space:
                visit.piece(e->kind(), QByteArrayView(), 0);
                break;
            case ElementKind::Link:
                visit.piece(ElementKind::Link, linkOf(*e).Text(), linkOf(*e).WordId());
                break;
            case ElementKind::Text:
                visit.piece(ElementKind::Text, textOf(*e).Text(), 0);
                break;
            }
        }
        visit.lineEnds(l + 1 == all.size());
    }
}

template <typename Visitor> void TWordDescription::piecesOfStored(Visitor &visit) const
{
    ByteReader reader(storedBytes());
    do {
        readLine(
            reader, [&](uint8_t justify) { visit.lineStarts(justify); },
            [&](ElementKind kind, QByteArrayView text, int32_t wordId) { visit.piece(kind, text, wordId); });
        visit.lineEnds(reader.atEnd());
    } while (!reader.atEnd());
}

void TWordDescription::forEachPiece(PieceVisitor &visit) const
{
    if (!FStored || (FParts && FParts->linesBuilt))
        piecesOfLines(visit);
    else
        piecesOfStored(visit);
}

QByteArray TWordDescription::plainText() const
{
    struct Plain {
        QByteArray out;
        void gap()
        {
            if (!out.isEmpty() && !out.endsWith(' '))
                out += ' ';
        }
        void lineStarts(uint8_t) { }
        void piece(ElementKind kind, QByteArrayView text, int32_t)
        {
            if (kind == ElementKind::Text || kind == ElementKind::Link)
                out += text;
            else
                gap();
        }
        void lineEnds(bool) { gap(); }
    } plain;
    // A description read from a word base reads straight from the bytes
    // checked at load, whatever lines another thread may be building.
    if (FStored) {
        plain.out.reserve(storedBytes().size());
        piecesOfStored(plain);
    } else {
        piecesOfLines(plain);
    }
    if (plain.out.endsWith(' '))
        plain.out.chop(1);
    return plain.out;
}

const std::vector<QCollatorSortKey> &TDictUnit::SearchKeys() const
{
    if (FSearchKeys.size() != FWords.size()) {
        FSearchKeys.clear();
        FSearchKeys.reserve(FWords.size());
        for (const TDictWord &word : FWords)
            FSearchKeys.push_back(AnsiSortKey(searchKey(word.Caption())));
    }
    return FSearchKeys;
}

namespace {

// Walks one stored description from the start of `bytes` and gives its length,
// checking it the way the element reader reads it: a line is a flag byte and
// elements up to LineFollows or EndOfDescription; a link is LinkMark, four
// bytes of word id, its text and LinkMark. Only running out of bytes can break
// it. Nothing is allocated, so a load costs no memory per element.
qsizetype descriptionLength(QByteArrayView bytes)
{
    const auto *begin = reinterpret_cast<const uchar *>(bytes.data());
    const uchar *p = begin;
    const uchar *const end = begin + bytes.size();
    for (;;) {
        if (p == end)
            throw LoadError(LoadMessages::truncated());
        ++p; // the justify flag
        for (;;) {
            if (p == end)
                throw LoadError(LoadMessages::truncated());
            const uchar c = *p++;
            if (c == EndOfDescription)
                return p - begin;
            if (c == LineFollows)
                break;
            if (c == kLink) {
                if (end - p < 4)
                    throw LoadError(LoadMessages::truncated());
                p += 4;
                const void *close = std::memchr(p, kLink, size_t(end - p));
                if (!close)
                    throw LoadError(LoadMessages::truncated());
                p = static_cast<const uchar *>(close) + 1;
            }
        }
    }
}

// The length of a headword's caption at the start of `bytes`, without its
// ending NUL.
qsizetype captionLength(QByteArrayView bytes)
{
    const void *nul = std::memchr(bytes.data(), EndOfCaption, size_t(bytes.size()));
    if (!nul)
        throw LoadError(LoadMessages::truncated());
    return static_cast<const char *>(nul) - bytes.data();
}

} // namespace

TDictionary::TDictionary() = default;
TDictionary::~TDictionary() = default;

TDictionary::TDictionary(TDictionary &&other) noexcept { swap(other); }

TDictionary &TDictionary::operator=(TDictionary &&other) noexcept
{
    Clear();
    swap(other);
    return *this;
}

void TDictionary::swap(TDictionary &other) noexcept
{
    std::swap(FDescCount, other.FDescCount);
    std::swap(FWordCount, other.FWordCount);
    FUnits.swap(other.FUnits);
    FStored.swap(other.FStored);
}

std::span<const TDictWord *const> TDictionary::headwordsOf(int32_t descIndex) const
{
    return GetDescription(descIndex)->storedHeadwords();
}

TWordDescription *TDictionary::GetDescription(int32_t index) const
{
    if (!FStored)
        throw std::out_of_range("no description");
    return &FStored->descriptions.at(size_t(index));
}

void TDictionary::Clear()
{
    for (auto &unit : FUnits)
        unit.reset();
    FStored.reset();
    FDescCount = 0;
    FWordCount = 0;
}

void TDictionary::LoadFromStream(ByteReader &stream)
{
    Clear();
    const qsizetype sectionStart = stream.pos();

    // First the whole section is checked and measured, keeping only where
    // each description starts and how many headwords use it.
    auto stored = std::make_unique<TWordDescription::Stored>();
    const int32_t descCount = stream.readCount(MinDescriptionBytes);
    stored->descriptions.reserve(size_t(descCount));
    for (int32_t i = 0; i < descCount; ++i) {
        TWordDescription &d = stored->descriptions.emplace_back();
        d.FStored = stored.get();
        d.FBegin = uint32_t(stream.pos() - sectionStart);
        stream.skip(descriptionLength(stream.rest()));
    }
    stored->descriptionsEnd = uint32_t(stream.pos() - sectionStart);

    const int32_t wordCount = stream.readCount(MinHeadwordBytes);
    const qsizetype headwordsStart = stream.pos();
    std::array<int32_t, 256> bucketSizes {};
    for (int32_t j = 0; j < wordCount; ++j) {
        const int32_t descIndex = stream.readInt32();
        if (descIndex < 0 || descIndex >= descCount)
            throw LoadError(LoadMessages::badDescriptionIndex());
        const qsizetype length = captionLength(stream.rest());
        ++bucketSizes[LetterOf(stream.rest().first(length))];
        ++stored->descriptions[size_t(descIndex)].FFirstSynonym; // counted here, placed below
        stream.skip(length + 1);
    }

    // The section is sound: keep its bytes (shared with the stream's array
    // when it has one), then lay the model over them.
    ByteReader::Kept kept = stream.keepSince(sectionStart);
    stored->bytes = std::move(kept.bytes);
    stored->offset = kept.offset;
    // Each description's headwords sit together in the synonym list.
    uint32_t firstSynonym = 0;
    for (TWordDescription &d : stored->descriptions)
        firstSynonym += std::exchange(d.FFirstSynonym, firstSynonym);

    for (int letter = 0; letter < 256; ++letter) {
        if (bucketSizes[size_t(letter)] == 0)
            continue;
        FUnits[size_t(letter)] = std::make_unique<TDictUnit>();
        FUnits[size_t(letter)]->FWords.reserve(size_t(bucketSizes[size_t(letter)]));
    }
    const char *section = stored->bytes.constData() + stored->offset;
    qsizetype pos = headwordsStart - sectionStart;
    for (int32_t j = 0; j < wordCount; ++j) {
        const int32_t descIndex = littleendian::readInt32(section + pos);
        pos += 4;
        const auto length = qsizetype(std::strlen(section + pos));
        // The caption stays in the kept bytes, which end it with its NUL.
        const QByteArray caption = QByteArray::fromRawData(section + pos, length);
        FUnits[LetterOf(caption)]->FWords.emplace_back(j, descIndex, caption);
        pos += length + 1;
    }

    // The synonym links of a description follow the buckets' letter order,
    // then each bucket's order. Each description's first place moves on as
    // it is filled, then moves back.
    stored->synonyms.resize(size_t(wordCount));
    for (const auto &unit : FUnits) {
        if (!unit)
            continue;
        for (const TDictWord &word : unit->FWords)
            stored->synonyms[stored->descriptions[size_t(word.DescIndex())].FFirstSynonym++] = &word;
    }
    uint32_t filled = 0;
    for (TWordDescription &d : stored->descriptions)
        filled = std::exchange(d.FFirstSynonym, filled);

    FStored = std::move(stored);
    FDescCount = descCount;
    FWordCount = wordCount;
}

uint8_t TDictionary::LetterOf(QByteArrayView caption)
{
    const std::optional<char> first = caption::firstLetter(caption);
    if (!first)
        return 0;
    const auto b = uint8_t(*first);
    return (b >= 0xC0 && b <= 0xDF) ? b : uint8_t('@');
}

void TDictionary::FillTabs(StringList &tabs) const
{
    QList<QByteArray> captions;
    for (int letter = 0; letter < 256; ++letter)
        if (FUnits[size_t(letter)])
            captions.append(QByteArray(1, char(letter)));
    tabs.clear();
    for (const QByteArray &c : captions)
        tabs.append(c);
}

std::vector<const TDictWord *> TDictionary::wordsById() const
{
    std::vector<const TDictWord *> words(size_t(FWordCount), nullptr);
    for (const auto &unit : FUnits) {
        if (!unit)
            continue;
        for (const TDictWord &w : unit->FWords)
            words[size_t(w.WordId())] = &w;
    }
    return words;
}
