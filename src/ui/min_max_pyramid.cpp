/*
 * Folds readings one at a time into a stack of min/max levels, then turns a range of them into
 * plot points using the level that suits the bucket width. Readings must be appended once each, in
 * number order, because size_ alone decides which block a value falls into. Drawing also calls
 * value_at for single readings, so it must answer for the numbers below size_.
 */
#include "ui/min_max_pyramid.h"

#include <algorithm>

// On each level the value widens the last block or opens a new one: reading 16 belongs to block 16
// / 16 = 1 of the first level, so it starts that block. The second level appears once size_ is
// 256, as 255 / 256 is still 0.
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
                                                        std::size_t budget, const ValueAt& value_at,
                                                        std::size_t covered) const {
    last = std::min(last, size_);
    std::vector<Point> result;
    if (first >= last) {
        return result;
    }
    const std::size_t span = last - first;
    if (span <= budget) {
        result.reserve(span);
        for (std::size_t i = first; i < last; ++i) {
            result.push_back({static_cast<double>(i), value_at(i)});
        }
        return result;
    }
    // As many buckets as two points each allow, every one summed up from the coarsest level
    // whose blocks still fit into a bucket, or from the readings themselves below a block.
    const std::size_t buckets = std::max<std::size_t>(1, budget / 2);
    // covered may reach past last: with first 0, last 1000, covered 2000 and budget 200, the 100
    // buckets are 20 readings wide and the loop stops at bucket 50, which would begin at 1000.
    covered = std::max(covered, span);
    std::size_t level = levels_.size();
    std::size_t block_size = 1;
    for (std::size_t l = 0; l < levels_.size(); ++l) {
        const std::size_t size = block_size * fan_out;
        if (size * buckets > covered) {
            break;
        }
        level = l;
        block_size = size;
    }
    // When even blocks of 16 are wider than a bucket, level still equals levels_.size() and must
    // not be used as an index.
    const bool from_readings = block_size == 1;
    result.reserve(2 * buckets);
    for (std::size_t bucket = 0; bucket < buckets; ++bucket) {
        const std::size_t begin = first + covered * bucket / buckets;
        const std::size_t end = std::min(last, first + covered * (bucket + 1) / buckets);
        if (begin >= last) {
            break;
        }
        if (begin >= end) {
            continue;
        }
        Block summary{value_at(begin), value_at(begin)};
        if (from_readings) {
            for (std::size_t i = begin + 1; i < end; ++i) {
                const double value = value_at(i);
                summary.min = std::min(summary.min, value);
                summary.max = std::max(summary.max, value);
            }
        } else {
            const std::vector<Block>& blocks = levels_[level];
            // A block lying across a bucket's edge counts in both buckets, so a spike there may
            // show twice but is not missed.
            for (std::size_t b = begin / block_size; b <= (end - 1) / block_size; ++b) {
                summary.min = std::min(summary.min, blocks[b].min);
                summary.max = std::max(summary.max, blocks[b].max);
            }
        }
        const double middle = (static_cast<double>(begin) + static_cast<double>(end - 1)) / 2.0;
        result.push_back({middle, summary.min});
        result.push_back({middle, summary.max});
    }
    return result;
}
