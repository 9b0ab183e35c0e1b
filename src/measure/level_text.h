// A reading's pressure level, exactly as the sensor sent it: any bytes, of any length, empty too.
// A collection repeats a handful of levels ("Level 1" to "Level 5") a million times, so readings
// of one level hold one copy of its text between them and each keeps only a pointer to it: a
// reading is then 32 bytes where a text of its own made it 56. The copies are counted atomically
// (Qt's implicit sharing), so a level read on a worker's thread is held and let go on the GUI
// thread safely. The text never changes once made: a reading given another level gets another.
#pragma once

#include <QExplicitlySharedDataPointer>
#include <QSharedData>
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

class LevelText {
  public:
    LevelText() = default;  // empty, holding nothing
    LevelText(std::string_view text);
    LevelText(const char* text) : LevelText(std::string_view(text)) {}
    LevelText(const std::string& text) : LevelText(std::string_view(text)) {}

    std::string_view view() const {
        return shared_ ? std::string_view(shared_->text) : std::string_view();
    }
    explicit operator std::string_view() const { return view(); }
    bool empty() const { return view().empty(); }

    friend bool operator==(const LevelText& a, const LevelText& b) {
        return a.shared_ == b.shared_ || a.view() == b.view();
    }

  private:
    struct Shared : QSharedData {
        explicit Shared(std::string_view bytes) : text(bytes) {}
        std::string text;
    };
    QExplicitlySharedDataPointer<Shared> shared_;
};

// The levels a reader of readings handed out last, so that the next reading of one of them shares
// its text. A file holds few levels, and its readings come in sets of one: nearly every reading
// is a copy of the last one handed out, and a file of many levels costs a few comparisons more.
class LevelTexts {
  public:
    // A level of text's bytes, sharing the text of an equal one handed out lately.
    LevelText level_of(std::string_view text);
    // The same for a level made elsewhere: an equal one handed out lately, or level itself.
    LevelText level_of(const LevelText& level);

  private:
    // Where an equal one stands among the recent ones, or the end.
    std::size_t find(std::string_view text);
    LevelText keep(LevelText level);

    std::array<LevelText, 8> recent_;
    std::size_t last_ = 0;  // where the one handed out last is
    std::size_t next_ = 0;  // the place a new level takes, round them all in turn
};
