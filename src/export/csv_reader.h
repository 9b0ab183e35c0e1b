// Reading the readings back from their CSV form: the one reader of what Save Data and the journal
// write. It accepts a line only when it is exactly what the writer writes for the record it reads
// as, so that a file read and written again gives the same bytes, and the table shows each cell as
// the file holds it. The bytes may come in pieces, so that a large file is never held whole.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "measure/reading.h"

// Bytes that are not such a CSV: where (the line as a text editor counts it, from 1) and what is
// wrong, as the operator should read it.
class CsvUnreadable : public std::runtime_error {
  public:
    CsvUnreadable(std::size_t line, const std::string& what)
        : std::runtime_error(what), line_(line) {}
    std::size_t line() const { return line_; }

  private:
    std::size_t line_;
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
    std::string written_;  // a line as the writer writes it, to compare with
};

// All the records of bytes that are a whole saved file. Throws CsvUnreadable.
std::vector<ReadingRecord> read_saved_readings(std::string_view bytes);
