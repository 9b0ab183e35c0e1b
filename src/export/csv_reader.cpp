#include "export/csv_reader.h"

#include <QByteArrayView>
#include <QCoreApplication>
#include <algorithm>
#include <array>
#include <charconv>
#include <optional>
#include <utility>

#include "export/csv_writer.h"
#include "measure/number_text.h"

namespace {

constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";
constexpr std::size_t field_count = ReadingRecord::field_names.size();

// One line as it stands in the bytes: its fields as written (quotes and all) and how it ends.
struct ScannedLine {
    std::array<std::string_view, field_count> fields;
    std::size_t count = 0;  // fields on the line, also past the four kept
    std::size_t end = 0;    // where the next line begins
    std::string_view line_end;
};

// text with its %1 the line's number and its %2, where there is one, piece.
QString filled(const QString& text, std::size_t line, const std::optional<std::string>& piece) {
    if (piece) {
        return text.arg(QString::number(line), QString::fromUtf8(*piece));
    }
    return text.contains(QLatin1String("%1")) ? text.arg(line) : text;
}

// A field's text for a message: short, and free of control characters.
std::string shown(std::string_view raw) {
    constexpr std::size_t most = 24;
    std::string text(raw.substr(0, most));
    for (char& c : text) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
            c = '?';
        }
    }
    if (raw.size() > most) {
        text += "...";
    }
    return '"' + text + '"';
}

constexpr const char* quote_out_of_place = QT_TRANSLATE_NOOP(
    "ReadingsCsvReader", "line %1 has a quoted field that goes on after its closing quote");

// The line starting at at; nothing when the bytes end inside it. line is its number, for a
// message.
std::optional<ScannedLine> scan_line(std::string_view bytes, std::size_t at, std::size_t line) {
    ScannedLine scanned;
    std::size_t i = at;
    while (true) {
        const std::size_t start = i;
        if (i < bytes.size() && bytes[i] == '"') {
            // A quoted field may hold commas and line ends; its closing quote is one not doubled.
            ++i;
            while (true) {
                const std::size_t quote = bytes.find('"', i);
                if (quote == std::string_view::npos || quote + 1 == bytes.size()) {
                    return std::nullopt;
                }
                if (bytes[quote + 1] == '"') {
                    i = quote + 2;
                    continue;
                }
                i = quote + 1;
                break;
            }
            if (bytes[i] == '\r') {
                if (i + 1 == bytes.size()) {
                    return std::nullopt;
                }
                if (bytes[i + 1] != '\n') {
                    throw CsvUnreadable(line, quote_out_of_place);
                }
            } else if (bytes[i] != ',' && bytes[i] != '\n') {
                throw CsvUnreadable(line, quote_out_of_place);
            }
        } else {
            i = bytes.find_first_of(",\n", i);
            if (i == std::string_view::npos) {
                return std::nullopt;
            }
        }
        std::string_view field = bytes.substr(start, i - start);
        if (bytes[i] == '\r') {
            ++i;  // after a quoted field: the line ends in CR LF
            scanned.line_end = "\r\n";
        } else if (bytes[i] == '\n') {
            scanned.line_end = "\n";
            if (field.ends_with('\r') && !field.starts_with('"')) {
                field.remove_suffix(1);
                scanned.line_end = "\r\n";
            }
        }
        if (scanned.count < field_count) {
            scanned.fields[scanned.count] = field;
        }
        ++scanned.count;
        if (bytes[i] == ',') {
            ++i;
            continue;
        }
        scanned.end = i + 1;
        return scanned;
    }
}

template <typename Number>
std::optional<Number> whole_text_as(std::string_view text) {
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

std::string integer_text(std::int64_t value) {
    char buffer[24];
    return {buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr};
}

// The field without its quotes, the doubled quotes made single: the field itself when it is not
// quoted, else into value.
std::string_view unquoted(std::string_view field, std::string& value) {
    if (!field.starts_with('"')) {
        return field;
    }
    value.clear();
    value.reserve(field.size());
    for (std::size_t i = 1; i + 1 < field.size(); ++i) {
        value += field[i];
        if (field[i] == '"') {
            ++i;  // the second of a doubled quote
        }
    }
    return value;
}

// The record of a line of four fields, exactly as the writer writes it, or why not.
// written and level_room are room for the line as the writer writes it and for its level without
// its quotes; levels hands out the level's text.
ReadingRecord record_of(const ScannedLine& scanned, std::size_t line, std::string& written,
                        std::string& level_room, LevelTexts& levels) {
    const auto wrong = [line](const char* text, std::optional<std::string_view> field = {}) {
        return field ? CsvUnreadable(line, text, shown(*field)) : CsvUnreadable(line, text);
    };
    ReadingRecord record;
    const std::string_view level = unquoted(scanned.fields[0], level_room);
    if (!QByteArrayView(level.data(), static_cast<qsizetype>(level.size())).isValidUtf8()) {
        throw wrong(QT_TRANSLATE_NOOP("ReadingsCsvReader",
                                      "line %1: its pressure level is not UTF-8 text"));
    }
    written.clear();
    append_csv_field(written, level);
    if (written != scanned.fields[0]) {
        throw wrong(QT_TRANSLATE_NOOP(
                        "ReadingsCsvReader",
                        "line %1: its pressure level %2 is not quoted as Save Data quotes it"),
                    scanned.fields[0]);
    }
    record.pressure_level = levels.level_of(level);
    // Whole sentences for each field, so that a translation can put the words in its own order.
    const auto integer = [&](std::size_t index, const char* not_whole, const char* not_as_written) {
        const std::string_view field = scanned.fields[index];
        const auto value = whole_text_as<std::int64_t>(field);
        if (!value) {
            throw wrong(not_whole, field);
        }
        if (integer_text(*value) != field) {
            throw wrong(not_as_written, field);
        }
        return *value;
    };
    record.pressure_value = integer(
        1,
        QT_TRANSLATE_NOOP("ReadingsCsvReader",
                          "line %1: its pressure value %2 is not a whole number"),
        QT_TRANSLATE_NOOP("ReadingsCsvReader",
                          "line %1: its pressure value %2 is not written as Save Data writes it"));
    record.sensor_data = integer(
        2,
        QT_TRANSLATE_NOOP("ReadingsCsvReader", "line %1: its raw count %2 is not a whole number"),
        QT_TRANSLATE_NOOP("ReadingsCsvReader",
                          "line %1: its raw count %2 is not written as Save Data writes it"));
    const std::string_view capacitance = scanned.fields[3];
    const auto value = whole_text_as<double>(capacitance);
    if (!value) {
        throw wrong(
            QT_TRANSLATE_NOOP("ReadingsCsvReader", "line %1: its capacitance %2 is not a number"),
            capacitance);
    }
    if (number_text(*value) != capacitance) {
        throw wrong(
            QT_TRANSLATE_NOOP("ReadingsCsvReader",
                              "line %1: its capacitance %2 is not written as Save Data writes it"),
            capacitance);
    }
    record.total_capacitance_pf = *value;
    return record;
}

std::string header_text() {
    std::string header;
    append_csv_header(header, "");
    return header;
}

// Whether the bytes of a line that never ended hold a carriage return, outside a quoted field,
// that no line feed follows: an old Mac file, whose lines end with that alone. A carriage return
// last in the bytes counts only where the bytes end (the file's last line); elsewhere its line
// feed may still come.
bool ends_lines_in_carriage_returns(std::string_view unended, bool bytes_end) {
    bool quoted = false;
    for (std::size_t i = 0; i < unended.size(); ++i) {
        if (unended[i] == '"') {
            quoted = !quoted;  // a doubled quote turns it twice
        } else if (unended[i] == '\r' && !quoted) {
            if (i + 1 < unended.size() ? unended[i + 1] != '\n' : bytes_end) {
                return true;
            }
        }
    }
    return false;
}

[[noreturn]] void lines_end_in_carriage_returns(std::size_t line) {
    throw CsvUnreadable(line,
                        QT_TRANSLATE_NOOP("ReadingsCsvReader",
                                          "line %1 ends with a carriage return alone, as in an old "
                                          "Mac file; the lines of a readings file end with a line "
                                          "feed, or a carriage return and a line feed"));
}

[[noreturn]] void not_the_header(std::size_t line) {
    throw CsvUnreadable(
        line,
        QT_TRANSLATE_NOOP("ReadingsCsvReader",
                          "line %1 is not the column headings of a readings file (%2)"),
        header_text());
}

}  // namespace

CsvUnreadable::CsvUnreadable(std::size_t line, const char* text, std::optional<std::string> piece)
    : std::runtime_error(filled(QString::fromUtf8(text), line, piece).toStdString()),
      line_(line),
      text_(text),
      piece_(std::move(piece)) {}

QString CsvUnreadable::reason() const {
    return filled(QCoreApplication::translate("ReadingsCsvReader", text_), line_, piece_);
}

ReadingsCsvReader::ReadingsCsvReader(Source source, std::string_view line_end)
    : source_(source), line_end_(line_end) {}

std::size_t ReadingsCsvReader::feed(std::string_view bytes, std::vector<ReadingRecord>& records) {
    std::size_t at = 0;
    if (!start_seen_) {
        if (source_ == Source::saved_file) {
            if (bytes.size() < byte_order_mark.size() && byte_order_mark.starts_with(bytes)) {
                return 0;  // too few bytes yet to tell
            }
            if (bytes.starts_with(byte_order_mark)) {
                at = byte_order_mark.size();
            }
        }
        start_seen_ = true;
    }
    if (!header_read_) {
        // Bytes that cannot become the headings are refused at once, however long their line.
        static const std::string header = header_text();
        const std::string_view start = bytes.substr(at, header.size());
        if (!std::string_view(header).starts_with(start)) {
            not_the_header(1);
        }
        // Every readings file begins with the headings: when a carriage return alone ends them,
        // it ends every line, whatever a level further on holds.
        const std::size_t after = at + header.size();
        if (start == header && after + 1 < bytes.size() && bytes[after] == '\r' &&
            bytes[after + 1] != '\n') {
            lines_end_in_carriage_returns(1);
        }
    }
    while (at < bytes.size()) {
        const std::size_t line = lines_ + 1;
        const std::optional<ScannedLine> scanned = scan_line(bytes, at, line);
        if (!scanned) {
            if (bytes.size() - at > longest_line) {
                if (ends_lines_in_carriage_returns(bytes.substr(at), false)) {
                    lines_end_in_carriage_returns(line);
                }
                throw CsvUnreadable(
                    line, QT_TRANSLATE_NOOP("ReadingsCsvReader",
                                            "line %1 is longer than any line of a readings "
                                            "file"));
            }
            break;
        }
        if (source_ == Source::journal && scanned->line_end != line_end_) {
            throw CsvUnreadable(
                line, QT_TRANSLATE_NOOP("ReadingsCsvReader",
                                        "line %1 does not end as this program ends lines"));
        }
        if (!header_read_) {
            std::size_t index = 0;
            if (scanned->count != field_count ||
                !std::all_of(scanned->fields.begin(), scanned->fields.end(),
                             [&index](std::string_view field) {
                                 return field == ReadingRecord::field_names[index++];
                             })) {
                not_the_header(line);
            }
            header_read_ = true;
        } else if (scanned->count != field_count) {
            if (scanned->count == 1) {
                throw CsvUnreadable(line, QT_TRANSLATE_NOOP("ReadingsCsvReader",
                                                            "line %1 has 1 field, not the 4 of a "
                                                            "reading"));
            }
            throw CsvUnreadable(line,
                                QT_TRANSLATE_NOOP("ReadingsCsvReader",
                                                  "line %1 has %2 fields, not the 4 of a reading"),
                                std::to_string(scanned->count));
        } else {
            records.push_back(record_of(*scanned, line, written_, level_room_, levels_));
        }
        lines_ += static_cast<std::size_t>(
            std::count(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                       bytes.begin() + static_cast<std::ptrdiff_t>(scanned->end), '\n'));
        at = scanned->end;
    }
    return at;
}

void ReadingsCsvReader::finish(std::string_view rest) const {
    if (source_ == Source::journal) {
        return;  // a line cut short by a dying process is not damage
    }
    const std::size_t line = lines_ + 1;
    if (!header_read_ && (rest.empty() || rest == byte_order_mark)) {
        throw CsvUnreadable(line, QT_TRANSLATE_NOOP("ReadingsCsvReader", "the file is empty"));
    }
    if (ends_lines_in_carriage_returns(rest, true)) {
        lines_end_in_carriage_returns(line);
    }
    if (!rest.empty()) {
        throw CsvUnreadable(line,
                            QT_TRANSLATE_NOOP("ReadingsCsvReader",
                                              "line %1 is cut short: the file ends inside it"));
    }
}

std::vector<ReadingRecord> read_saved_readings(std::string_view bytes) {
    ReadingsCsvReader reader(ReadingsCsvReader::Source::saved_file);
    std::vector<ReadingRecord> records;
    const std::size_t used = reader.feed(bytes, records);
    reader.finish(bytes.substr(used));
    return records;
}
