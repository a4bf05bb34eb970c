// Fuzz target: the whole loader on whole files (decipher, MAC, version and
// every section), then the program's browsing of what loaded.
#include "exercise.h"
#include "fuzzinit.h"
#include "resealmutator.h"
#include "wordbase/wordbase.h"

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzzing::initQt(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzing::loadAndBrowse(
        [&] { return readWordBaseBytes(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size))); });
    return 0;
}
