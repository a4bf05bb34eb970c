#pragma once

#include "dict/description.h"

#include <QByteArray>
#include <QCollatorSortKey>
#include <QRect>

#include <array>
#include <memory>
#include <span>
#include <utility>
#include <vector>

class ByteReader;
class CaptionCanvas;
class StringList;

// A headword: its word id, the description it uses, and its caption with the
// stress marks (see dict/caption.h). A headword read from a word
// base refers to its caption in the dictionary's bytes instead of copying it.
class TDictWord
{
public:
    TDictWord(int32_t wordId, int32_t descIndex, QByteArray caption)
        : FWordId(wordId), FDescIndex(descIndex), FCaption(std::move(caption))
    {
    }

    int32_t WordId() const { return FWordId; }
    int32_t DescIndex() const { return FDescIndex; }
    const QByteArray &Caption() const { return FCaption; }
    // The caption as the headword's synonym link reads: as shown, without its
    // stress marks.
    QByteArray synonymText() const;

    // Paints the caption at (x, y) within rect, the stressed letters in the
    // accent colour.
    void Draw(CaptionCanvas &canvas, const QRect &rect, int x, int y, bool selected) const;

private:
    int32_t FWordId;
    int32_t FDescIndex;
    QByteArray FCaption;
};

// A letter bucket: the headwords of one letter tab, in section order.
class TDictUnit
{
public:
    int32_t Count() const { return int32_t(FWords.size()); }
    const TDictWord *GetWord(int index) const { return &FWords.at(size_t(index)); }

    // The headwords' search keys (dict/search.h) as collation keys, prepared
    // at the bucket's first search: a keystroke then compares bytes instead
    // of collating every caption again.
    const std::vector<QCollatorSortKey> &SearchKeys() const;

private:
    friend class TDictionary;

    std::vector<TDictWord> FWords;
    mutable std::vector<QCollatorSortKey> FSearchKeys; // empty until the first search
};

// What a dictionary keeps of its section: the bytes, the descriptions over
// them and the headwords of every description, grouped by description.
struct TWordDescription::Stored {
    QByteArray bytes; // the section's bytes, or a payload holding them from `offset` on
    qsizetype offset = 0;
    std::vector<TWordDescription> descriptions;
    uint32_t descriptionsEnd = 0; // offset just past the last description
    std::vector<const TDictWord *> synonyms;
};

// The whole dictionary: descriptions, headwords grouped into 256 letter
// buckets, and the synonym links between headwords sharing a description.
//
// The model is kept small for large word bases: the section's bytes are held
// once; a headword is a small record whose caption points into them; a
// description is an offset into them, checked at load and turned into
// elements only when asked for.
class TDictionary
{
public:
    TDictionary();
    TDictionary(const TDictionary &) = delete;
    TDictionary &operator=(const TDictionary &) = delete;
    // A moved-from dictionary is empty.
    TDictionary(TDictionary &&other) noexcept;
    TDictionary &operator=(TDictionary &&other) noexcept;
    ~TDictionary();

    // Reads one whole dictionary section and leaves the stream just past it.
    // Throws LoadError on data that breaks the format.
    void LoadFromStream(ByteReader &stream);
    void Clear();

    // The bucket of a caption: its first letter that is not a stress mark when that is a
    // capital А..Я, '@' for any other letter, 0 for an empty caption.
    static uint8_t LetterOf(QByteArrayView caption);
    // One one-letter caption per present bucket, in letter order.
    void FillTabs(StringList &tabs) const;

    const TDictUnit *GetUnit(uint8_t letter) const { return FUnits[letter].get(); }
    int32_t WordCount() const { return FWordCount; }
    int32_t DescCount() const { return FDescCount; }
    TWordDescription *GetDescription(int32_t index) const;

    // The headwords that use a description, in the order of its synonym
    // links (letter buckets in order, each in its own order), without
    // building the links.
    std::span<const TDictWord *const> headwordsOf(int32_t descIndex) const;

    // Every headword, by word id.
    std::vector<const TDictWord *> wordsById() const;

private:
    void swap(TDictionary &other) noexcept;

    int32_t FDescCount = 0;
    int32_t FWordCount = 0;
    std::array<std::unique_ptr<TDictUnit>, 256> FUnits;
    std::unique_ptr<TWordDescription::Stored> FStored;
};
