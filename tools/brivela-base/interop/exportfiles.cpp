#include "interop/exportfiles.h"

#include "wordbase/wordbase.h"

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
