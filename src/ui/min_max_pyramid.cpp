#include "ui/min_max_pyramid.h"

#include <algorithm>

void MinMaxPyramid::append(double value) {
    std::size_t block_size = fan_out;
    for (std::size_t level = 0;; ++level, block_size *= fan_out) {
        const std::size_t block = size_ / block_size;
        if (level == levels_.size()) {
            if (level > 0 && block == 0) {
                break;  // one block of the level below still covers every reading
            }
            levels_.emplace_back();
            if (level > 0) {
                // The new level's first block sums up everything so far: the level below.
                Block all = levels_[level - 1].front();
                for (const Block& below : levels_[level - 1]) {
                    all.min = std::min(all.min, below.min);
                    all.max = std::max(all.max, below.max);
                }
                levels_[level].push_back(all);
            }
        }
        std::vector<Block>& blocks = levels_[level];
        if (block == blocks.size()) {
            blocks.push_back({value, value});
        } else {
            blocks.back().min = std::min(blocks.back().min, value);
            blocks.back().max = std::max(blocks.back().max, value);
        }
    }
    ++size_;
}

void MinMaxPyramid::clear() {
    levels_.clear();
    levels_.shrink_to_fit();
    size_ = 0;
}

std::vector<MinMaxPyramid::Point> MinMaxPyramid::points(std::size_t first, std::size_t last,
                                                        std::size_t budget,
                                                        const ValueAt& value_at) const {
    last = std::min(last, size_);
    std::vector<Point> result;
    if (first >= last) {
        return result;
    }
    const std::size_t span = last - first;
    if (span <= budget || levels_.empty()) {
        result.reserve(span);
        for (std::size_t i = first; i < last; ++i) {
            result.push_back({static_cast<double>(i), value_at(i)});
        }
        return result;
    }
    // The finest level whose blocks, two points each, fit the budget.
    std::size_t level = 0;
    std::size_t block_size = fan_out;
    while (level + 1 < levels_.size() && 2 * (span / block_size + 1) > budget) {
        ++level;
        block_size *= fan_out;
    }
    const std::vector<Block>& blocks = levels_[level];
    const std::size_t first_block = first / block_size;
    const std::size_t last_block = std::min(blocks.size(), (last - 1) / block_size + 1);
    result.reserve(2 * (last_block - first_block));
    for (std::size_t b = first_block; b < last_block; ++b) {
        const std::size_t begin = b * block_size;
        const std::size_t end = std::min(begin + block_size, size_);
        const double middle = (static_cast<double>(begin) + static_cast<double>(end - 1)) / 2.0;
        result.push_back({middle, blocks[b].min});
        result.push_back({middle, blocks[b].max});
    }
    return result;
}
