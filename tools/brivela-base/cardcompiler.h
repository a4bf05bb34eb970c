#pragma once

#include "arena.h"
#include "dict/sectionwriter.h"
#include "progressreport.h"
#include "sourcetext.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

// Compiles word files (docs/wordbase-source.md) into the dictionary section as
// they are read, a line at a time: the descriptions go straight into the
// section, the headwords and the links by name wait in compact arrays until
// every headword is known.
class CardCompiler
{
public:
    // The dictionary section of the word files `files`, their cards numbered
    // in this order. Throws SourceError at the first fault; `dir` is the
    // folder named by a fault of the whole, a section too large.
    // `progress` is told the bytes of word files compiled so far.
    static QByteArray compile(const QString &dir, const QStringList &files, const ProgressReport &progress = {});

private:
    CardCompiler(QString dir, QStringList files);
    // The writer refers to the section it writes: a copy would write into the original.
    CardCompiler(const CardCompiler &) = delete;
    CardCompiler &operator=(const CardCompiler &) = delete;

    QByteArray run(const ProgressReport &progress);

    // Where a headword, a link or a card stands, kept for a fault found after its
    // line was read: the word file by its index, the line and the UTF-16 index in
    // it. Keeping each line's text instead would cost more memory than the word
    // base it compiles to; the column is counted on the line read again.
    struct CardPlace {
        int32_t file = 0;
        int32_t line = 0;
        int32_t index = 0;
    };

    // Every headword in source order, a field an array: a hostile folder holds
    // millions of them, and a record with its own captions per headword would
    // cost many times the bytes they compile to.
    struct Headwords {
        QByteArray captions;
        std::vector<int32_t> captionEnds;
        QByteArray keys; // searchKey of each caption
        std::vector<int32_t> keyEnds;
        std::vector<int32_t> explicitIds; // -1 when the line gives none
        std::vector<int32_t> cards;
        std::vector<CardPlace> places;

        size_t size() const { return captionEnds.size(); }
        QByteArrayView caption(size_t i) const { return arena::slice(captions, captionEnds, i); }
        QByteArrayView key(size_t i) const { return arena::slice(keys, keyEnds, i); }
    };

    // Links that name a headword, in the order the section writer holds them
    // unresolved: each is given its word id once every headword has one.
    struct PendingLinks {
        QByteArray targets;
        std::vector<int32_t> targetEnds;
        std::vector<CardPlace> places;

        size_t size() const { return targetEnds.size(); }
        QByteArrayView target(size_t i) const { return arena::slice(targets, targetEnds, i); }
    };

    // A column past the first is counted on the line read again.
    SourcePlace sourcePlace(const CardPlace &at) const;

    CardPlace cardPlace(const SourceLine &line, qsizetype index) const { return {m_file, line.number, int32_t(index)}; }

    QString headwordText(size_t i) const { return quoted(m_words.caption(i)); }
    QString fileOf(size_t i) const { return m_files.at(m_words.places[i].file); }

    // The section alone past the limit: the word base cannot fit, and holding
    // more of it would only cost memory.
    void checkSize() const;

    void parseFile(int32_t index);

    void parseHeadword(const QString &file, const SourceLine &line);

    // A link whose target names a headword: written now, its word id given later.
    void linkByName(QByteArrayView text, QByteArrayView target, const CardPlace &at);

    void parseDescriptionLine(const QString &file, const SourceLine &line);

    // Gives every headword its word id; returns, by word id, the headword's
    // index in source order.
    std::vector<int32_t> numberHeadwords() const;

    void resolveLinks(const std::vector<int32_t> &sourceOf);

    QString m_dir;
    QStringList m_files;
    QByteArray m_section;
    SectionWriter m_writer;
    int32_t m_descriptions = 0;
    int32_t m_file = 0;
    Headwords m_words;
    PendingLinks m_links;
};
