// How a reading set apart looks wherever it is shown: the reasons the operator chooses from, the
// reason in the operator's language, the words that open its tooltip and what a screen reader
// says of it, and the grey, struck-through text it is drawn in. The reason itself is kept in
// English, as chosen, so that files read the same in every language.
#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QtGlobal>
#include <array>

class QPalette;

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
// details as typed.
QString shown_reason(const QString& kept);

// "Excluded: Sensor slipped": what opens a set-apart row's tooltip and what is said of it.
QString excluded_words(const QString& kept);

// The models' role under which a row's cells give the reason they are set apart for, as shown;
// nothing for a row that is kept.
inline constexpr int ExclusionReasonRole = Qt::UserRole + 7;

// Greyed: the palette's text of a disabled widget, which every style keeps legible.
QColor excluded_text_colour(const QPalette& palette);
QFont excluded_font(QFont font);
