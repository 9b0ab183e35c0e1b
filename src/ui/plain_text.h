// Text that comes from outside the program (a saved file, its record, a note, the sensor) shown
// as the characters it holds: a note "<b>cuff</b>" or an address "<font size=7>" in a record
// must read as typed, never as bold or big red text. Labels that show such text are set to
// Qt::PlainText; a tooltip has no such setting, as Qt reads any text that looks like markup as
// markup, so it is given as markup that shows the text literally.
#pragma once

#include <QString>

// The tooltip that shows text exactly: its markup, spaces and line breaks as they are, long
// lines wrapped. Empty for an empty text, which shows no tooltip.
QString plain_tooltip(const QString& text);
