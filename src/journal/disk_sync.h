// Putting what was written on the disk itself, not only in the system's cache: what survives a
// power cut, as opposed to what survives the program's own death.
#pragma once

#include <QString>

class QFile;
class QFileDevice;

// False when the system reports that the data could not be written.
bool sync_to_disk(QFileDevice& file);
// Opens copy on a handle of its own to the file that original has open, so that another thread
// can put the file on the disk while original goes on being written. False when it cannot.
bool open_duplicate(QFile& copy, const QFileDevice& original);
// Makes the folder's list of files durable, so that a file just made is still found after a
// power cut. Where the system has no such thing, true.
bool sync_folder(const QString& path);
