/*
 * Turns optional figures into text in two layers: p_figure, like fixed_figure, gives an empty
 * string for one that is missing or not finite, and the shown functions put unknown_value in its
 * place.
 */
#include "study/answer_figures.h"

#include <QCoreApplication>
#include <cmath>

#include "study/overview_csv.h"
#include "study/study_tests_model.h"

std::string p_figure(std::optional<double> p) {
    if (!p || !std::isfinite(*p)) {
        return {};
    }
    // Four decimals would round a p this small to "0.0000", which would claim certainty.
    if (*p < 0.0001) {
        return "< 0.0001";
    }
    return fixed_figure(p, p_decimals);
}

QString shown_figure(std::optional<double> value, int decimals) {
    const std::string text = fixed_figure(value, decimals);
    return text.empty() ? unknown_value : QString::fromStdString(text);
}

QString shown_p(std::optional<double> p) {
    const std::string text = p_figure(p);
    return text.empty() ? unknown_value : QString::fromStdString(text);
}

QString shown_interval(const std::optional<Interval>& interval) {
    // One bound that is not finite drops the whole interval, so that unknown_value never stands
    // beside a number.
    if (!interval || !std::isfinite(interval->low) || !std::isfinite(interval->high)) {
        return unknown_value;
    }
    return QCoreApplication::translate("StudyAnswer", "%1 to %2")
        .arg(shown_figure(interval->low, capacitance_decimals),
             shown_figure(interval->high, capacitance_decimals));
}
