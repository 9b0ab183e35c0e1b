/*
 * Remembers how number cells were sent when that differs from the plain integer, and rebuilds
 * those texts on request. note() sorts each cell into a plain one, one with a known form, or one
 * whose text is kept whole in unformed_; text_at() and from() look in unformed_ first and then in
 * the runs. Both lookups are binary searches, so note() must be called in ascending row order, and
 * column order within a row.
 */
#include "collection/sent_texts.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <utility>

void SentTexts::note(std::size_t row, int column, std::string_view text, std::int64_t value) {
    // The longest int64 text is 20 characters with its sign, so to_chars always fits.
    char plain[24];
    const auto end = std::to_chars(plain, plain + sizeof plain, value).ptr;
    std::uint32_t form = 0;
    if (text != std::string_view(plain, static_cast<std::size_t>(end - plain))) {
        if (const auto written = number_form(text, value)) {
            form = form_id(*written);
        } else {
            // form stays 0 here, so the runs treat the cell as plain and only the entry in
            // unformed_ tells otherwise.
            unformed_.push_back({row, column, std::string(text)});
        }
    }
    auto& runs = runs_[static_cast<std::size_t>(column - 1)];
    std::size_t& noted = noted_rows_[static_cast<std::size_t>(column - 1)];
    const auto current = [&runs] { return runs.empty() ? 0u : runs.back().form; };
    // Rows passed over were sent plain.
    if (row > noted && current() != 0) {
        // Example: rows 0 to 2 have form 1, so noted is 3. When row 5 comes with form 1 again, {3,
        // 0} is added here and {5, 1} below, leaving rows 3 and 4 plain.
        runs.push_back({noted, 0});
    }
    if (current() != form) {
        runs.push_back({row, form});
    }
    noted = row + 1;
}

std::uint32_t SentTexts::form_id(const NumberForm& form) {
    const auto [found, added] =
        form_ids_.try_emplace(form, static_cast<std::uint32_t>(forms_.size()));
    // forms_ starts with the plain form at index 0, so the first form added gets id 1. The map and
    // the vector must grow together for ids to stay valid indexes.
    if (added) {
        forms_.push_back(form);
    }
    return found->second;
}

std::uint32_t SentTexts::form_at(std::size_t row, int column) const {
    const std::size_t index = static_cast<std::size_t>(column - 1);
    if (row >= noted_rows_[index]) {
        return 0;
    }
    const auto& runs = runs_[index];
    // The run holding row is the one before the first that starts later. With runs {3, 1} and {5,
    // 0}, row 4 finds {5, 0} and steps back to form 1; row 2 lies before all runs and is plain.
    const auto after = std::upper_bound(
        runs.begin(), runs.end(), row,
        [](std::size_t wanted, const FormRun& run) { return wanted < run.first_row; });
    return after == runs.begin() ? 0 : std::prev(after)->form;
}

std::optional<std::string> SentTexts::text_at(std::size_t row, int column,
                                              std::int64_t value) const {
    const auto unformed = std::lower_bound(unformed_.begin(), unformed_.end(),
                                           std::pair{row, column}, [](const SentText& a, auto key) {
                                               return std::pair{a.row, a.column} < key;
                                           });
    if (unformed != unformed_.end() && unformed->row == row && unformed->column == column) {
        return unformed->text;
    }
    if (const std::uint32_t form = form_at(row, column); form != 0) {
        return written_as(forms_[form], value);
    }
    return std::nullopt;
}

std::vector<SentText> SentTexts::from(std::size_t first_row,
                                      const std::vector<ReadingRecord>& records) const {
    std::vector<SentText> texts;
    auto unformed = std::lower_bound(
        unformed_.begin(), unformed_.end(), first_row,
        [](const SentText& sent, std::size_t wanted) { return sent.row < wanted; });
    // Bounded by records too, since a formed cell's number is read from records[row].
    const std::size_t rows = std::min(std::max(noted_rows_[0], noted_rows_[1]), records.size());
    for (std::size_t row = first_row; row < rows; ++row) {
        for (int column = value_column; column <= raw_column; ++column) {
            // Columns are visited in the order unformed_ is sorted in, so one iterator moving
            // forward meets each entry in turn.
            if (unformed != unformed_.end() && unformed->row == row && unformed->column == column) {
                texts.push_back(*unformed++);
            } else if (const std::uint32_t form = form_at(row, column); form != 0) {
                texts.push_back(
                    {row, column, written_as(forms_[form], number_in(records[row], column))});
            }
        }
    }
    return texts;
}

void SentTexts::clear() {
    // Keeps the plain form at index 0, so that ids start at 1 again.
    forms_.resize(1);
    form_ids_.clear();
    for (auto& runs : runs_) {
        runs = {};
    }
    noted_rows_ = {};
    unformed_ = {};
}
