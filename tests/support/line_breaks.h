// Where a wrapped line of text breaks, as a label that wraps its words lays it out: for tests
// that a sensor's address stands whole on one line, whatever the width.
#pragma once

#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTextLayout>
#include <QTextOption>

#include "ui/unbroken_address.h"

// The lines text takes in font at width pixels, words wrapped and a word longer than the line
// left whole, as a word-wrapped QLabel does.
inline QStringList wrapped_lines(const QString& text, const QFont& font, int width) {
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        lines << text.mid(line.textStart(), line.textLength());
    }
    layout.endLayout();
    return lines;
}

// The widths, from a narrow label's to a wide one's, at which the address in shown is not whole
// on one line; the word joiners that keep it whole are no characters of it.
inline QList<int> widths_breaking(const QString& shown, const QString& address, const QFont& font) {
    QList<int> breaking;
    for (int width = 20; width <= 900; width += 5) {
        bool whole = false;
        for (QString line : wrapped_lines(shown, font, width)) {
            whole = whole || line.remove(word_joiner).contains(address);
        }
        if (!whole) {
            breaking << width;
        }
    }
    return breaking;
}
