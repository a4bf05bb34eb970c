// brivela-base: reads, checks and authors Brivela word bases.
#include "command.h"

#include <QCoreApplication>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

// The commands in the order the tool's help lists them. Each has an exact name, a one-line
// summary, its full help text and the function that runs it with the arguments after the name.
const Command kCommands[] = {
    {"build", "compile a source folder into a word base",
     "Usage: brivela-base build SRC -o FILE\n\n"
     "Compiles the source folder SRC (see docs/wordbase-source.md) into the word\n"
     "base FILE and prints its summary. FILE is replaced only when the whole build\n"
     "succeeds. A fault in the sources is reported as FILE:LINE:COLUMN: message.\n"
     "Exits 0 on success, 1 on a fault in the sources, 2 on a usage error.\n",
     runBuild},
    {"unpack", "write the source folder of a word base",
     "Usage: brivela-base unpack FILE -o SRC\n\n"
     "Writes the source folder of the word base FILE into SRC, which must not exist\n"
     "or must be empty. Building SRC gives FILE back byte for byte. Exits 0 on\n"
     "success, 1 when FILE does not load or SRC cannot be written, 2 on a usage error.\n",
     runUnpack},
    {"check", "load a word base as the program does and print its summary",
     "Usage: brivela-base check FILE\n\n"
     "Loads FILE exactly as Brivela does. On success prints the summary line\n"
     "(edition, words, anecdotes) and exits 0; on standard error it warns, one\n"
     "line each, about headwords out of the order the search box assumes, links\n"
     "to word ids that no headword has, descriptions that no headword uses, and\n"
     "the house rules a machine can see: stress marks, links whose text does not\n"
     "start like the headword they open, and headwords the search box refuses as\n"
     "they are typed. When FILE does not load, prints the load error and exits 1.\n",
     runCheck},
    {"show", "look a text up as the search box does and print the headword",
     "Usage: brivela-base show FILE TEXT\n\n"
     "Looks TEXT up in FILE the way the search box does and prints the headword it\n"
     "selects as plain UTF-8 text: the caption with its stress as an accent, the\n"
     "description (links as [text], indents as spaces) and its synonyms. Exits 1\n"
     "when FILE does not load or no letter tab of the word base matches TEXT.\n",
     runShow},
    {"find", "find cards by the words of their descriptions",
     "Usage: brivela-base find FILE QUERY [--limit N]\n\n"
     "Finds the cards of FILE whose headwords and description hold every word of\n"
     "QUERY, in any grammatical form (Russian and English words are stemmed).\n"
     "\"Quoted words\" must stand together as a phrase; a word ending in * matches\n"
     "every word it begins. Prints one line per card, best first, at most N (20):\n"
     "the card's headwords with their stress as an accent, joined by \", \", a TAB,\n"
     "then a snippet around the first match. When nothing matches, standard output\n"
     "stays empty and standard error says so. Exits 0, 1 when FILE does not load,\n"
     "2 on a usage error.\n",
     runFind},
    {"suggest", "suggest headwords for a misspelt text",
     "Usage: brivela-base suggest FILE TEXT\n\n"
     "When TEXT begins no headword of FILE, prints the headwords it may have meant,\n"
     "best first, one caption a line (stress as an accent), at most 10: those\n"
     "within one edit (up to 4 letters) or two (longer), a swap of neighbours being\n"
     "one edit; also of TEXT typed in the other keyboard layout, with Latin\n"
     "look-alike letters in a Cyrillic word, or transliterated from Latin. Case, ё\n"
     "and stress do not count. Standard error says when there is nothing to\n"
     "suggest. Exits 0, 1 when FILE does not load, 2 on a usage error.\n",
     runSuggest},
    {"dump", "print a whole word base as JSON",
     "Usage: brivela-base dump FILE\n\n"
     "Loads FILE and prints the whole word base as one UTF-8 JSON document.\n"
     "Exits 0 on success, 1 when FILE does not load.\n",
     runDump},
    {"import-dsl", "turn a DSL dictionary into a source folder",
     "Usage: brivela-base import-dsl FILE.dsl -o SRC\n\n"
     "Reads the DSL dictionary FILE.dsl (UTF-16, UTF-8 or the code page its header\n"
     "names) and writes a source folder SRC that build compiles (see docs/dsl.md).\n"
     "SRC must not exist or must be empty; it is written only when the whole folder\n"
     "builds. What DSL holds that a word base cannot is reported as warnings.\n"
     "Exits 0 on success, 1 when FILE.dsl cannot be imported, 2 on a usage error.\n",
     runImportDsl},
    {"export-dsl", "write a word base as a DSL dictionary",
     "Usage: brivela-base export-dsl FILE -o OUT.dsl\n\n"
     "Loads the word base FILE and writes its cards as the DSL dictionary OUT.dsl\n"
     "(UTF-16LE with a byte order mark). The guides, anecdotes, banners and refused\n"
     "words have no place in DSL: standard error says what was left out. Exits 0 on\n"
     "success, 1 when FILE does not load or OUT.dsl cannot be written, 2 on a usage error.\n",
     runExportDsl},
    {"export-stardict", "write a word base as a StarDict dictionary",
     "Usage: brivela-base export-stardict FILE -o DIR\n\n"
     "Loads the word base FILE and writes it as the StarDict dictionary brivela.ifo,\n"
     "brivela.idx, brivela.dict.dz and brivela.syn in the folder DIR (made when\n"
     "missing): one HTML article a card, every other headword and the e-spelling of\n"
     "each headword with yo in the .syn. The same bytes on every machine. What\n"
     "StarDict does not hold is named on standard error (see docs/interop.md).\n"
     "Exits 0 on success, 1 when FILE does not load or DIR cannot be written,\n"
     "2 on a usage error.\n",
     runExportStarDict},
    {"export-dictd", "write a word base as a dictd database",
     "Usage: brivela-base export-dictd FILE -o DIR\n\n"
     "Loads the word base FILE and writes it as the dictd database brivela.index and\n"
     "brivela.dict.dz in the folder DIR (made when missing): UTF-8, one article a\n"
     "card, links as {headword}. The same bytes on every machine. What the database\n"
     "does not hold is named on standard error (see docs/interop.md).\n"
     "Exits 0 on success, 1 when FILE does not load or DIR cannot be written,\n"
     "2 on a usage error.\n",
     runExportDictd},
};

// Builds the tool's help from kCommands, so a new entry shows up in it without other changes.
QString toolHelp()
{
    QString text = QStringLiteral("Usage: brivela-base COMMAND [ARGS...]\n\nCommands:\n");
    // Names are padded to 15 characters, the length of "export-stardict", the longest name, so
    // every summary starts in the same column after the two spaces of the format.
    for (const Command &c : kCommands)
        text += QStringLiteral("  %1  %2\n")
                    .arg(QString::fromLatin1(c.name).leftJustified(15), QString::fromUtf8(c.summary));
    text += QStringLiteral("\nRun 'brivela-base COMMAND --help' for a command's usage.\n"
                           "Exit codes: 0 success, 1 bad input, 2 usage error.\n");
    return text;
}

// Used both for the tool's own help and for the help of each command.
bool isHelp(const QString &arg) { return arg == QLatin1String("--help") || arg == QLatin1String("-h"); }

} // namespace

int main(int argc, char **argv)
{
#ifdef __GLIBC__
    // A command lives for one run and makes and drops large buffers by the
    // hundred: a word base's text, the articles of an export, their deflated
    // chunks. Freed memory is kept for the next buffer instead of going back
    // to the system, to be faulted in again page by page.
    mallopt(M_MMAP_THRESHOLD, 256 << 20);
    // Buffers under 256 MiB (256 << 20) thus come from the heap rather than their own mapping, and
    // glibc returns free memory at the top of the heap only once it exceeds 1 GiB (1 << 30).
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
#endif
    // The application object comes first, because arguments() reads the command line through it.
    QCoreApplication app(argc, argv);
    // Drops the program's own path, so args starts with the command name.
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) {
        printErr(toolHelp());
        // With no command, the help goes to standard error, since this is a usage error rather
        // than a request for help.
        return ExitUsage;
    }
    const QString name = args.takeFirst();
    // "--help", "-h" and "help" in the place of the command print the tool's help to standard
    // output and succeed.
    if (isHelp(name) || name == QLatin1String("help")) {
        printOut(toolHelp());
        return ExitOk;
    }
    for (const Command &c : kCommands) {
        if (name != QLatin1String(c.name))
            continue;
        // --help or -h anywhere among a command's arguments wins over running it: "brivela-base
        // build SRC --help" prints build's help and exits 0.
        if (std::any_of(args.cbegin(), args.cend(), isHelp)) {
            printOut(QString::fromUtf8(c.help));
            return ExitOk;
        }
        // A std::exception that escapes a command is reported as an internal error and exits 1,
        // the bad-input code, not 2.
        try {
            return c.run(args);
        } catch (const std::exception &e) {
            printErr(QStringLiteral("brivela-base: internal error: %1\n").arg(QString::fromUtf8(e.what())));
            return ExitBadInput;
        }
    }
    // No entry matched the name exactly: the unknown name and then the full help go to standard
    // error.
    printErr(QStringLiteral("brivela-base: unknown command '%1'\n\n").arg(name) + toolHelp());
    return ExitUsage;
}
