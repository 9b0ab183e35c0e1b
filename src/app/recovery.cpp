// The readings of a program that died before they were saved, offered back when it starts again.
#include <QPushButton>

#include "app/ble_app.h"
#include "ui/text_variable.h"

JournalSelections BLEApp::selections() const {
    return {person_var->value(),
            {study_part1_var->value(), study_part2_var->value(), study_part3_var->value(),
             study_part4_var->value()},
            skin_type_var->value(),
            test_number_var->value()};
}

void BLEApp::restore_selections(const JournalSelections& selections) {
    person_var->set_value(selections.person);
    study_part1_var->set_value(selections.study_id[0]);
    study_part2_var->set_value(selections.study_id[1]);
    study_part3_var->set_value(selections.study_id[2]);
    study_part4_var->set_value(selections.study_id[3]);
    skin_type_var->set_value(selections.skin_type);
    test_number_var->set_value(selections.test_number);
}

void BLEApp::offer_recovery() {
    const auto recovered = keeper_->offer_recovery();
    if (!recovered) {
        return;
    }
    // Kept to the sensor its readings came from, as a collection that never stopped.
    LinkState next = link_;
    if (!collection.sensors().empty()) {
        const CollectionSensor& last = collection.sensors().back();
        next.sensor = LinkSensor{last.address, last.from, last.rssi};
    }
    restore_selections(*recovered);
    take_in_new_readings();
    set_link(std::move(next));
    apply(control_states::readings_recovered, save_button);
}
