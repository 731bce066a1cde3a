/*
 * Writes each event straight to a temporary file as one line and copies that file out on request.
 * A failure to open or write is kept in lost_ and stops further writing until Clear; SaveAs then
 * throws instead of saving a partial log.
 */
#include "gui/event_log.h"

#include <QTemporaryFile>

#include "analysis/records.h"
#include "files/atomic_file.h"

TEventLog::TEventLog() { Clear(); }

TEventLog::~TEventLog() = default;

void TEventLog::Clear()
{
    file_ = std::make_unique<QTemporaryFile>();
    count_ = 0;
    lost_.clear();
    if (!file_->open())
        lost_ = "the temporary file of the events cannot be made: " + file_->errorString().toStdString();
}

void TEventLog::Add(const TEvent& event)
{
    // Events are counted even once writing has failed.
    ++count_;
    if (!lost_.empty()) return;
    const std::string record = EventRecord(event) + "\n";
    if (file_->write(record.data(), static_cast<qint64>(record.size())) != static_cast<qint64>(record.size()))
        lost_ = "events could not be kept: " + file_->errorString().toStdString();
}

void TEventLog::SaveAs(const std::string& path) const
{
    if (!lost_.empty()) throw FileError(path, lost_);
    if (!file_->flush() || !file_->seek(0))
        throw FileError(path, "events could not be read back: " + file_->errorString().toStdString());
    const QByteArray content = file_->readAll();
    // Back to the end, so that the next Add appends.
    file_->seek(file_->size());
    WriteFileAtomically(path, std::string_view(content.constData(), static_cast<std::size_t>(content.size())));
}
