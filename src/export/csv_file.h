// Writing the readings to a CSV file, all or nothing: an existing file is replaced only by a
// complete new one, and a failed write leaves no partial file behind.
#pragma once

#include <QString>
#include <optional>
#include <span>

#include "measure/reading.h"

class QCryptographicHash;

// Nothing on success; the reason, as the operator should read it, on failure. digest, when given,
// takes in every byte written.
std::optional<QString> save_readings_csv(const QString& path,
                                         std::span<const ReadingRecord> records,
                                         QCryptographicHash* digest = nullptr);
