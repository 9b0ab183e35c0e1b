// A whole journal as one fuzz input: the description, the readings, the sent texts and the
// arrival times, in that order, between separator lines; a missing part is a missing file.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "journal/journal_recovery.h"

// The journal the input describes, as a start finds it; nothing when it is not readable.
inline std::optional<FoundJournal> fuzzed_journal(const std::uint8_t* bytes, std::size_t size) {
    constexpr QByteArrayView separator("\n|||journal-file|||\n");
    const QByteArray input(reinterpret_cast<const char*>(bytes), static_cast<qsizetype>(size));
    std::vector<QByteArray> parts;
    qsizetype from = 0;
    while (parts.size() < 3) {
        const qsizetype at = input.indexOf(separator, from);
        if (at < 0) {
            break;
        }
        parts.push_back(input.mid(from, at - from));
        from = at + separator.size();
    }
    parts.push_back(input.mid(from));
    const auto part = [&parts](std::size_t index) {
        return index < parts.size() ? std::optional(parts[index]) : std::nullopt;
    };
    try {
        return parse_journal(parts[0], part(1), part(2), part(3));
    } catch (const JournalUnreadable&) {
        return std::nullopt;
    }
}
