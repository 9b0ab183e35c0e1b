// What the one who hands a collection over whole worked out ahead from its readings, for the
// views that show them: a file read on a thread of its own brings its plot's summary and its
// summary by pressure level, so that a million readings are taken in at the cost of a move, not
// counted again on the GUI thread. The collection hands it to its listeners with the publish()
// of the adoption; each part is taken, once, by the view of its type, and what no view takes goes
// with that publish(). The collection never looks inside: its parts are the views' types.
#pragma once

#include <any>
#include <optional>
#include <utility>
#include <vector>

class Precomputed {
  public:
    template <class Part>
    void put(Part part) {
        parts_.emplace_back(std::move(part));
    }

    // The part of type Part, taken out; nothing when there is none, or it was taken already.
    template <class Part>
    std::optional<Part> take() {
        for (std::any& part : parts_) {
            if (Part* found = std::any_cast<Part>(&part)) {
                std::optional<Part> taken(std::move(*found));
                part.reset();
                return taken;
            }
        }
        return std::nullopt;
    }

    bool empty() const {
        for (const std::any& part : parts_) {
            if (part.has_value()) {
                return false;
            }
        }
        return true;
    }

  private:
    std::vector<std::any> parts_;
};
