#include "files/atomic_file.h"

#include "files/streamed_file.h"

// One writer for every file the program makes whole, so that the temporary
// name, the sync, the clean-up and what happens to devices are decided once.
void WriteFileAtomically(const std::string& path, std::string_view content, const std::string& verb)
{
    std::string reason;
    try {
        TStreamedFile file(path);
        file.Write(content);
        if (file.Finish()) return;
        reason = file.Reason();
    } catch (const FileError& e) {
        reason = e.Reason;
    }
    throw FileError(path, verb + ": " + reason);
}
