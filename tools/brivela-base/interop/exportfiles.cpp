/*
 * Drives every export command: it parses FILE -o OUT, loads the word base, runs the format's
 * exporter and writes the files it gives in order, each through a QSaveFile so a file is replaced
 * only once written whole. The Progress line lives in an inner scope that also covers the writing,
 * because a file's writer may report through the same ProgressReport. Write failures and the
 * exporter's notes are printed only after that scope ends and the line is gone. noteLeftOut adds
 * the note about tables that no dictionary format holds.
 */
#include "interop/exportfiles.h"

#include "arguments.h"
#include "command.h"
#include "wordbase/wordbase.h"

#include <QDir>
#include <QSaveFile>

// Appends to `notes` and keeps what is already there. The guide row count sums the four guide
// tables, so 10 smileys and 5 acronyms with no users or extensions give 15.
void noteLeftOut(const WordBase &base, const QString &format, QStringList &notes)
{
    int guideRows = 0;
    for (const StringList *guide : {&base.FSmileys, &base.FAcronyms, &base.FUsers, &base.FExtensions})
        guideRows += int(guide->count());
    notes += QStringLiteral("the guide tables (%1 rows), %2 anecdotes, %3 banners and %4 refused words are not "
                            "part of %5: left out")
                 .arg(guideRows)
                 .arg(base.FAnecdotes.size())
                 .arg(base.FBanners.size())
                 .arg(base.FRefusedWords.count())
                 .arg(format);
}

// Gives ExitUsage on bad arguments, ExitBadInput when FILE cannot be loaded or a file cannot be
// written, and ExitOk otherwise. Writing stops at the first failure: later files are not written,
// and files already committed stay in place.
int runExportCommand(const QStringList &args, const QString &usage, const QString &name, const Exporter &exporter,
                     bool intoFolder)
{
    const auto parsed = parseArguments(args, usage, 1, true);
    if (!parsed)
        return ExitUsage;
    const QString path = parsed->positional.at(0);
    const std::optional<WordBase> base = loadOrFail(
        path, [&] { return readWordBase(path); }, true);
    if (!base)
        return ExitBadInput;
    ExportedFiles exported;
    QString failed; // what could not be written, said once the progress line is gone
    {
        Progress progress(name);
        // Kept while the files are written: a file may be made as it is written.
        const ProgressReport report = [&](qint64 done, qint64 total) { progress.update(done, total); };
        // The exporter runs inside the scope so that its own work shows on the progress line.
        exported = exporter(*base, report);
        const QDir dir(parsed->output);
        // Without intoFolder the folder is never made or used, and OUT itself is the one file's
        // path.
        if (intoFolder && !QDir().mkpath(dir.path()))
            failed = QStringLiteral("%1: cannot make the folder\n").arg(parsed->output);
        for (const ExportedFile &file : exported.files) {
            // Checked before each file, so a folder that could not be made skips every file.
            if (!failed.isEmpty())
                break;
            QSaveFile out(intoFolder ? dir.filePath(file.name) : parsed->output);
            const bool opened = out.open(QIODevice::WriteOnly);
            if (opened)
                file.write(out, exported.notes); // a write that fails makes commit() fail
            // When open fails, commit is never called and errorString gives the reason open
            // failed.
            if (!opened || !out.commit())
                failed = QStringLiteral("%1: cannot write: %2\n").arg(out.fileName(), out.errorString());
        }
    }
    if (!failed.isEmpty()) {
        printErr(failed);
        return ExitBadInput;
    }
    // Printed only after all files are written, so notes that a writer adds while writing are
    // included.
    for (const QString &note : exported.notes)
        printErr(QStringLiteral("note: ") + note + u'\n');
    printOut(QStringLiteral("%1: exported into %2\n").arg(path, parsed->output));
    return ExitOk;
}
