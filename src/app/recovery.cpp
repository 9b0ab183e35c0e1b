// The readings of a program that died before they were saved, offered back when it starts again.
#include <QPushButton>

#include "app/ble_app.h"
#include "app/main_window.h"
#include "ui/text_variable.h"

JournalSelections BLEApp::selections() const {
    return {window_->person_var()->value(),
            {window_->study_part1_var()->value(), window_->study_part2_var()->value(),
             window_->study_part3_var()->value(), window_->study_part4_var()->value()},
            window_->skin_type_var()->value(),
            window_->test_number_var()->value(),
            window_->operator_var()->value()};
}

void BLEApp::restore_selections(const JournalSelections& selections) {
    window_->person_var()->set_value(selections.person);
    window_->study_part1_var()->set_value(selections.study_id[0]);
    window_->study_part2_var()->set_value(selections.study_id[1]);
    window_->study_part3_var()->set_value(selections.study_id[2]);
    window_->study_part4_var()->set_value(selections.study_id[3]);
    window_->skin_type_var()->set_value(selections.skin_type);
    window_->test_number_var()->set_value(selections.test_number);
    window_->operator_var()->set_value(selections.operator_name);
}

void BLEApp::offer_recovery() {
    const auto recovered = keeper_->offer_recovery();
    if (!recovered) {
        return;
    }
    // Kept to the sensor its readings came from, as a collection that never stopped: Connect
    // looks for the collection's last sensor, and the sensor line names it.
    restore_selections(*recovered);
    take_in_new_readings();
    window_->apply(control_states::readings_recovered, window_->save_button());
}
