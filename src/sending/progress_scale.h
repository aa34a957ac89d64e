#pragma once

#include <QtGlobal>
#include <algorithm>

// Byte counts of a transfer on a progress bar whose range is a 32-bit int. While the total
// fits (files under 2 GiB) the bar counts bytes; past that every count is divided by the
// same factor, so a bigger file still fills the bar in proportion.
class ProgressScale {
public:
    explicit ProgressScale(qint64 totalBytes = 0)
        : total_(std::max<qint64>(0, totalBytes)),
          divisor_(std::max<qint64>(1, (total_ + maxBar - 1) / maxBar)) {}

    int maximum() const { return position(total_); }
    // The bar position of `bytes`, kept within 0 and maximum().
    int position(qint64 bytes) const {
        return static_cast<int>(std::clamp<qint64>(bytes, 0, total_) / divisor_);
    }

private:
    static constexpr qint64 maxBar = 2147483647; // the largest 32-bit int
    qint64 total_;
    qint64 divisor_;
};
