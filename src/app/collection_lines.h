// The collection's changes as the main window draws them beside its views, which take them in
// themselves: the table and the notes scrolled to the newest rows, the count under the table,
// the red notice line and the Edit menu's entries.
#pragma once

#include "collection/collection.h"

class MainWindow;

class CollectionLines {
  public:
    CollectionLines(MainWindow& window, const Collection& collection);

    void show(const Collection::Changes& changes);
    // "42 readings", with the rows selected named as the Exclude box would.
    void update_reading_count();

  private:
    MainWindow& window_;
    const Collection& collection_;
};
