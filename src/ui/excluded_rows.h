// How a reading set apart looks wherever it is shown: the reasons the operator chooses from, the
// reason in the operator's language, the words that open its tooltip and what a screen reader
// says of it, and the grey, struck-through text it is drawn in. The reason itself is kept in
// English, as chosen, so that files read the same in every language.
#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QtGlobal>

#include "collection/exclusion_reasons.h"

class QPalette;

// "Excluded: Sensor slipped": what opens a set-apart row's tooltip and what is said of it.
QString excluded_words(const QString& kept);

// The models' role under which a row's cells give the reason they are set apart for, as shown;
// nothing for a row that is kept.
inline constexpr int ExclusionReasonRole = Qt::UserRole + 7;

// Greyed: the palette's text of a disabled widget, which every style keeps legible.
QColor excluded_text_colour(const QPalette& palette);
QFont excluded_font(QFont font);
