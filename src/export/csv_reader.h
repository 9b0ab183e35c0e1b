// Reading the readings back from their CSV form: the one reader of what Save Data and the journal
// write. It accepts a line only when it is exactly what the writer writes for the record it reads
// as, so that a file read and written again gives the same bytes, and the table shows each cell as
// the file holds it. The bytes may come in pieces, so that a large file is never held whole.
#pragma once

#include <QString>
#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "measure/reading.h"

// Bytes that are not such a CSV: where (the line as a text editor counts it, from 1) and what is
// wrong. The reader runs on worker threads, so the exception holds the sentence untranslated with
// its pieces, and what() is in English; reason() is for the GUI thread, where it is shown.
class CsvUnreadable : public std::runtime_error {
  public:
    // text: the sentence as written in the source, its %1 the line's number and its %2, where
    // there is one, piece (a piece of the file, which may be empty).
    CsvUnreadable(std::size_t line, const char* text,
                  std::optional<std::string> piece = std::nullopt);
    std::size_t line() const { return line_; }
    // What is wrong, in the operator's language.
    QString reason() const;

  private:
    std::size_t line_;
    const char* text_;
    std::optional<std::string> piece_;
};

class ReadingsCsvReader {
  public:
    // A journal is read with the line end this program writes on its platform, and may end in a
    // line cut short by a dying process. A saved file may have been through another program: it
    // may start with a UTF-8 byte-order mark and end its lines either way, but must end whole.
    enum class Source { journal, saved_file };

    explicit ReadingsCsvReader(Source source, std::string_view line_end = "\n");

    // Reads the whole lines at the start of bytes, which follow the bytes fed before, appending
    // their records; returns how many bytes those lines take. The rest must be fed again, with
    // what follows it. Throws CsvUnreadable.
    std::size_t feed(std::string_view bytes, std::vector<ReadingRecord>& records);
    // The bytes ended; rest is what the last feed left. Throws CsvUnreadable when a saved file
    // ends inside a line or holds nothing. A journal's line cut short is left out.
    void finish(std::string_view rest) const;
    // Lines read so far, as a text editor counts them.
    std::size_t lines() const { return lines_; }

    // No line Save Data writes comes near this: a longer one is not such a CSV, and a file of no
    // line ends is refused before it fills the memory.
    static constexpr std::size_t longest_line = 64 * 1024;

  private:
    Source source_;
    std::string line_end_;
    bool header_read_ = false;
    bool start_seen_ = false;  // the first bytes were looked at for a byte-order mark
    std::size_t lines_ = 0;
    std::string written_;     // a line as the writer writes it, to compare with
    std::string level_room_;  // a quoted level without its quotes
    LevelTexts levels_;       // readings of one level share its text
};

// All the records of bytes that are a whole saved file. Throws CsvUnreadable.
std::vector<ReadingRecord> read_saved_readings(std::string_view bytes);
