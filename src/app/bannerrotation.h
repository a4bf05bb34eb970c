#pragma once

#include "wordbase/banner.h"

#include <cstdint>
#include <vector>

// Which banner the advertising area shows: an index into the loaded banners
// that the banner timer moves on, wrapping after the last.
class BannerRotation
{
public:
    void restart() { FBannerIndex = 0; }
    void advance(int32_t bannerCount)
    {
        if (++FBannerIndex >= bannerCount)
            FBannerIndex = 0;
    }
    int32_t index() const { return FBannerIndex; }

    // The banner on show; null when the index stands outside the banners
    // (a word base without banners).
    const TBanner *current(const std::vector<TBanner> &banners) const
    {
        if (FBannerIndex < 0 || size_t(FBannerIndex) >= banners.size())
            return nullptr;
        return &banners[size_t(FBannerIndex)];
    }

private:
    int32_t FBannerIndex = 0;
};
