// Writes a word base of one hostile shape: a dictionary section made of the
// smallest pieces that each cost the model the most, to measure the memory a
// file of a given size can make the loader take.
//   brivela-make-hostile SHAPE BYTES OUT.dat
// Shapes: empty-descriptions, letters-and-spaces, spaces, line-breaks,
// headwords, links.
#include "dict/sectionwriter.h"
#include "wordbase/container.h"
#include "wordbase/payload.h"

#include <QFile>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The payload's bytes besides the dictionary section.
constexpr qint64 kOverhead = 64;

QByteArray section(const char *shape, qint64 bytes)
{
    QByteArray out;
    SectionWriter writer(out);
    const qint64 room = bytes - kOverhead;
    if (!std::strcmp(shape, "empty-descriptions")) {
        const auto count = int32_t((room - 8) / 2);
        writer.descriptionCount(count);
        for (int32_t i = 0; i < count; ++i)
            writer.emptyDescription();
        writer.headwordCount(0);
    } else if (!std::strcmp(shape, "headwords")) {
        const auto count = int32_t((room - 10) / 6);
        writer.descriptionCount(1);
        writer.emptyDescription();
        writer.headwordCount(count);
        for (int32_t i = 0; i < count; ++i)
            writer.headword(0, "\xCF");
    } else if (!std::strcmp(shape, "links")) {
        const auto count = int32_t((room - 10) / 7);
        writer.descriptionCount(1);
        writer.beginLine(0);
        for (int32_t i = 0; i < count; ++i)
            writer.link(0, "a");
        writer.endLine(true);
        writer.headwordCount(1);
        writer.headword(0, "\xCF");
    } else {
        // One description of a single line (or of line breaks only).
        const qint64 body = room - 16;
        writer.descriptionCount(1);
        writer.beginLine(1);
        if (!std::strcmp(shape, "letters-and-spaces")) {
            for (qint64 i = 0; i < body / 2; ++i) {
                writer.text("a");
                writer.space();
            }
        } else if (!std::strcmp(shape, "spaces")) {
            for (qint64 i = 0; i < body; ++i)
                writer.space();
        } else if (!std::strcmp(shape, "line-breaks")) {
            for (qint64 i = 0; i < body / 2; ++i) {
                writer.endLine(false);
                writer.beginLine(0);
            }
        } else {
            return {};
        }
        writer.endLine(true);
        writer.headwordCount(1);
        writer.headword(0, "\xCF");
    }
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s SHAPE BYTES OUT.dat\n", argv[0]);
        return 2;
    }
    RawWordBase base;
    base.edition = 1;
    base.dictionary = section(argv[1], std::atoll(argv[2]));
    if (base.dictionary.isEmpty()) {
        std::fprintf(stderr, "unknown shape %s\n", argv[1]);
        return 2;
    }
    const QByteArray file = container::sealPayload(writePayload(base));
    QFile out(QString::fromLocal8Bit(argv[3]));
    if (!out.open(QIODevice::WriteOnly) || out.write(file) != file.size()) {
        std::fprintf(stderr, "cannot write %s\n", argv[3]);
        return 1;
    }
    std::printf("%s: %s, %lld bytes\n", argv[3], argv[1], static_cast<long long>(file.size()));
    return 0;
}
