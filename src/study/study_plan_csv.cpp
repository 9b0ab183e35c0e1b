#include "study/study_plan_csv.h"

#include <QByteArrayView>
#include <algorithm>
#include <array>
#include <map>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "export/csv_writer.h"
#include "export/file_name.h"

namespace {

constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";
constexpr std::array<std::string_view, 7> headings{
    "Person Type",     "Study ID Part 1", "Study ID Part 2",   "Study ID Part 3",
    "Study ID Part 4", "Lesional Tests",  "Non-Lesional Tests"};

// One line's fields, their quotes taken off, and where the next line begins.
struct ScannedLine {
    std::vector<std::string> fields;
    std::size_t end = 0;
};

PlanProblem problem_at(PlanProblem::Kind kind, std::size_t line) {
    return PlanProblem{.kind = kind, .line = line};
}

// How a field goes on at at, just after its text: to the next field, to the next line, or into
// something that no plan holds. Moves at past a comma or a line end.
enum class After { field, line };
std::variant<After, PlanProblem> after_field(std::string_view bytes, std::size_t& at,
                                             std::size_t line) {
    if (at == bytes.size()) {
        return problem_at(PlanProblem::Kind::cut_short, line);
    }
    switch (bytes[at]) {
        case ',':
            ++at;
            return After::field;
        case '\n':
            ++at;
            return After::line;
        case '\r':
            // A carriage return last in the file ends its line too: no line feed can follow it.
            if (at + 1 < bytes.size() && bytes[at + 1] == '\n') {
                at += 2;
                return After::line;
            }
            return problem_at(PlanProblem::Kind::carriage_return_alone, line);
        case '"':
            return problem_at(PlanProblem::Kind::quote_inside, line);
        default:
            return problem_at(PlanProblem::Kind::quote_out_of_place, line);
    }
}

// The line of the file that starts at at, the line-th as a text editor counts them.
std::variant<ScannedLine, PlanProblem> scan_line(std::string_view bytes, std::size_t at,
                                                 std::size_t line) {
    ScannedLine scanned;
    while (true) {
        std::string value;
        if (at < bytes.size() && bytes[at] == '"') {
            // A quoted field may hold commas and line ends; its closing quote is one not doubled.
            ++at;
            while (true) {
                const std::size_t quote = bytes.find('"', at);
                if (quote == std::string_view::npos) {
                    return problem_at(PlanProblem::Kind::cut_short, line);
                }
                value.append(bytes.substr(at, quote - at));
                if (quote + 1 < bytes.size() && bytes[quote + 1] == '"') {
                    value += '"';
                    at = quote + 2;
                    continue;
                }
                at = quote + 1;
                break;
            }
        } else {
            const std::size_t end = std::min(bytes.find_first_of(",\r\n\"", at), bytes.size());
            value.assign(bytes.substr(at, end - at));
            at = end;
        }
        const auto after = after_field(bytes, at, line);
        if (const auto* problem = std::get_if<PlanProblem>(&after)) {
            return *problem;
        }
        scanned.fields.push_back(std::move(value));
        if (std::get<After>(after) == After::line) {
            scanned.end = at;
            return scanned;
        }
    }
}

bool is_person_type(std::string_view text) {
    return std::any_of(person_types.begin(), person_types.end(),
                       [text](const PersonType& type) { return text == type.name; });
}

// One or two digits: the file is the plan's only copy, so a "1.5" or a "-1" is not guessed at.
std::optional<int> planned_tests(std::string_view text) {
    if (text.empty() || text.size() > 2 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    int tests = 0;
    for (char c : text) {
        tests = tests * 10 + (c - '0');
    }
    return tests;
}

QString text_of(const std::string& field) {
    return QString::fromUtf8(field.data(), static_cast<qsizetype>(field.size()));
}

// The person of a line of the plan's seven fields, or what is wrong with it.
std::variant<PlannedPerson, PlanProblem> person_of(const std::vector<std::string>& fields,
                                                   std::size_t line) {
    if (fields.size() == 1 && fields.front().empty()) {
        return problem_at(PlanProblem::Kind::empty_line, line);
    }
    if (fields.size() != headings.size()) {
        PlanProblem problem = problem_at(PlanProblem::Kind::wrong_field_count, line);
        problem.fields = fields.size();
        return problem;
    }
    if (!std::all_of(fields.begin(), fields.end(), [](const std::string& field) {
            return QByteArrayView(field.data(), static_cast<qsizetype>(field.size())).isValidUtf8();
        })) {
        return problem_at(PlanProblem::Kind::not_utf8, line);
    }
    if (!is_person_type(fields[0])) {
        PlanProblem problem = problem_at(PlanProblem::Kind::unknown_person_type, line);
        problem.piece = text_of(fields[0]);
        return problem;
    }
    PlannedPerson person{
        text_of(fields[0]),
        {text_of(fields[1]), text_of(fields[2]), text_of(fields[3]), text_of(fields[4])}};
    for (const auto& [index, column, tests] :
         {std::tuple{5, PlanProblem::Column::lesional_tests, &person.lesional_tests},
          std::tuple{6, PlanProblem::Column::non_lesional_tests, &person.non_lesional_tests}}) {
        const std::optional<int> planned = planned_tests(fields[index]);
        if (!planned) {
            PlanProblem problem = problem_at(PlanProblem::Kind::tests_not_whole, line);
            problem.column = column;
            problem.piece = text_of(fields[index]);
            return problem;
        }
        *tests = *planned;
    }
    return person;
}

StudyPlanRead refused(PlanProblem problem) {
    return {std::nullopt, std::move(problem)};
}

}  // namespace

StudyPlanRead read_study_plan(std::string_view bytes) {
    if (bytes.size() > most_plan_bytes) {
        return refused(problem_at(PlanProblem::Kind::too_large, 0));
    }
    if (bytes.starts_with(byte_order_mark)) {
        bytes.remove_prefix(byte_order_mark.size());
    }
    if (bytes.empty()) {
        return refused(problem_at(PlanProblem::Kind::empty, 0));
    }
    // The headings are known before a quote is looked at: bytes that are no plan at all are
    // told so, not where their first quote went wrong.
    const std::string heading_line = [] {
        std::string line;
        for (std::string_view heading : headings) {
            line += heading;
            line += ',';
        }
        line.pop_back();
        return line;
    }();
    const auto not_the_heading = [] {
        return refused(problem_at(PlanProblem::Kind::not_the_heading, 1));
    };
    if (!bytes.starts_with(heading_line)) {
        return not_the_heading();
    }
    std::size_t at = 0;
    std::size_t line = 1;
    StudyPlan plan;
    std::map<std::pair<QString, QString>, std::size_t> first_lines;
    while (at < bytes.size()) {
        auto scanned = scan_line(bytes, at, line);
        if (auto* problem = std::get_if<PlanProblem>(&scanned)) {
            const bool line_end = problem->kind == PlanProblem::Kind::cut_short ||
                                  problem->kind == PlanProblem::Kind::carriage_return_alone;
            return line == 1 && !line_end ? not_the_heading() : refused(std::move(*problem));
        }
        const ScannedLine& fields = std::get<ScannedLine>(scanned);
        if (line == 1) {
            if (!std::equal(fields.fields.begin(), fields.fields.end(), headings.begin(),
                            headings.end())) {
                return not_the_heading();
            }
        } else {
            auto person = person_of(fields.fields, line);
            if (auto* problem = std::get_if<PlanProblem>(&person)) {
                return refused(std::move(*problem));
            }
            PlannedPerson& planned = std::get<PlannedPerson>(person);
            // One person to the records: the same type and the same joined study ID.
            const auto [place, first] =
                first_lines.emplace(std::pair{planned.person_type, planned.study_id()}, line);
            if (!first) {
                PlanProblem problem = problem_at(PlanProblem::Kind::person_twice, line);
                problem.piece = planned_person_text(planned.person_type, planned.study_id());
                problem.first_line = place->second;
                return refused(std::move(problem));
            }
            plan.persons.push_back(std::move(planned));
        }
        // A quoted field's line ends are lines to a text editor too.
        line += static_cast<std::size_t>(
            std::count(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                       bytes.begin() + static_cast<std::ptrdiff_t>(fields.end), '\n'));
        at = fields.end;
    }
    return {std::move(plan), {}};
}

QByteArray study_plan_csv(const StudyPlan& plan) {
    std::string csv;
    for (std::size_t i = 0; i < headings.size(); ++i) {
        if (i > 0) {
            csv += ',';
        }
        append_csv_field(csv, headings[i]);
    }
    csv += '\n';
    for (const PlannedPerson& person : plan.persons) {
        append_csv_field(csv, person.person_type.toStdString());
        for (const QString& part : person.study_id_parts) {
            csv += ',';
            append_csv_field(csv, part.toStdString());
        }
        csv += ',';
        csv += std::to_string(person.lesional_tests);
        csv += ',';
        csv += std::to_string(person.non_lesional_tests);
        csv += '\n';
    }
    return QByteArray(csv.data(), static_cast<qsizetype>(csv.size()));
}
