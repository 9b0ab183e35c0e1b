// Why readings are set apart: the reasons the operator chooses from, kept in English as chosen so
// that files compare across languages, and read back in the operator's language wherever they are
// shown: the window's table and events list, their tooltips and the printed report.
#pragma once

#include <QString>
#include <QtGlobal>
#include <array>
#include <cstddef>

// The reasons offered, in English as the events keep them; the last one needs details.
inline constexpr std::array<const char*, 4> exclusion_reasons{
    QT_TRANSLATE_NOOP("ExcludedRows", "Sensor slipped"),
    QT_TRANSLATE_NOOP("ExcludedRows", "Patient moved"),
    QT_TRANSLATE_NOOP("ExcludedRows", "Poor skin contact"),
    QT_TRANSLATE_NOOP("ExcludedRows", "Other")};
inline constexpr std::size_t other_reason = exclusion_reasons.size() - 1;

// What an exclusion keeps as its text: the reason as chosen, then ": " and the details when
// there are any ("Other: cable pulled"); nothing while "Other" has no details, which it needs.
// Details are trimmed, their line breaks made spaces.
QString exclusion_text(std::size_t reason, const QString& details);

// The kept text as the operator reads it: a reason offered, in the operator's language, with its
// details as typed. A text that names no reason offered (a record written by hand) stays as kept.
QString shown_reason(const QString& kept);
