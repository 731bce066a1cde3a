#include "files/atomic_file.h"

#include <memory>
#include <optional>
#include <vector>

#include "files/joint_commit.h"
#include "files/streamed_file.h"

// One writer for every file the program makes whole, so that the temporary
// name, the sync, the clean-up and what happens to devices are decided once.
void WriteFileAtomically(const std::string& path, std::string_view content, const std::string& verb)
{
    const TFileContent file{path, content};
    WriteFilesAtomically(std::span<const TFileContent>(&file, 1), verb);
}

void WriteFilesAtomically(std::span<const TFileContent> files, const std::string& verb)
{
    // The files take their names together, in a commit of their own unless
    // the caller's holds them back for its other files.
    std::optional<TJointCommit> own;
    if (!TJointCommit::Active()) own.emplace();
    // Whatever is left unfinished here removes its temporary on the way out.
    std::vector<std::unique_ptr<TStreamedFile>> sealed;
    const auto fail = [&verb](const std::string& path, const std::string& reason, int code) {
        throw FileError(path, verb + ": " + reason, code);
    };
    for (const TFileContent& file : files) {
        try {
            sealed.push_back(std::make_unique<TStreamedFile>(file.Path));
        } catch (const FileError& e) {
            fail(file.Path, e.Reason, e.Code);
        }
        TStreamedFile& out = *sealed.back();
        out.Write(file.Content);
        if (!out.Seal()) fail(file.Path, out.Reason(), out.Error());
    }
    for (const std::unique_ptr<TStreamedFile>& out : sealed)
        if (!out->Finish()) fail(out->Path(), out->Reason(), out->Error());
    if (!own) return;
    const std::vector<FileError> failed = own->Commit();
    if (!failed.empty()) fail(failed.front().Path, failed.front().Reason, failed.front().Code);
}
