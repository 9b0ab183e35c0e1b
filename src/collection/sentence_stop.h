// A value the operator typed, set into a line of sentences ("Operator: %1."): a name typed with
// its own stop ("A. B.") or a question mark must not read "A. B.." on screen.
#pragma once

#include <QString>

// The pattern's own stop is left off where the typed value already ends a sentence.
QString with_sentence_stop(const QString& pattern_with_stop, const QString& typed);
