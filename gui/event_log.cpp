/*
 * Appends each event as a JSON line to a scratch file, then copies the lines into a chosen file on
 * request.
 */
#include "gui/event_log.h"

#include <cstring>

#include "analysis/records.h"
#include "files/atomic_file.h"

TEventLog::TEventLog() { Clear(); }

void TEventLog::Clear()
{
    // A new object drops the old lines.
    file_ = std::make_unique<TScratchFile>();
    count_ = 0;
}

void TEventLog::Add(const TEvent& event)
{
    ++count_;
    file_->Write(JsonObject(EventColumns(), event) + "\n");
}

void TEventLog::SaveAs(const std::string& path) const
{
    // Add reports no failure, so a lost write surfaces here.
    if (file_->Failed()) throw FileError(path, "events could not be kept: " + file_->Reason(), file_->Error());
    std::string content;
    if (const int error = file_->ReadBack([&](std::string_view piece) { content += piece; }))
        throw FileError(path, std::string("events could not be read back: ") + std::strerror(error), error);
    WriteFileAtomically(path, content);
}
