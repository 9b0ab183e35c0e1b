/*
 * Makes shared level texts and remembers the last eight handed out. A look-up starts at the latest
 * one and wraps round; on a miss the new level takes the oldest place.
 */
#include "measure/level_text.h"

LevelText::LevelText(std::string_view text) {
    if (!text.empty()) {
        shared_ = new Shared(text);
    }
}

std::size_t LevelTexts::find(std::string_view text) {
    for (std::size_t i = 0; i < recent_.size(); ++i) {
        const std::size_t at = (last_ + i) % recent_.size();
        if (recent_[at].view() == text) {
            last_ = at;
            return at;
        }
    }
    return recent_.size();
}

LevelText LevelTexts::keep(LevelText level) {
    last_ = next_;
    next_ = (next_ + 1) % recent_.size();
    recent_[last_] = std::move(level);
    return recent_[last_];
}

LevelText LevelTexts::level_of(std::string_view text) {
    // Unused places are empty too, so an empty text is answered here without a search or a place
    // taken.
    if (text.empty()) {
        return {};
    }
    const std::size_t at = find(text);
    return at < recent_.size() ? recent_[at] : keep(LevelText(text));
}

LevelText LevelTexts::level_of(const LevelText& level) {
    if (level.empty()) {
        return level;
    }
    const std::size_t at = find(level.view());
    return at < recent_.size() ? recent_[at] : keep(level);
}
