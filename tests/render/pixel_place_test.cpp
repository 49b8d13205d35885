// Placing a run of samples: the run that lies wholly inside the unit square
// takes a vectorised shortcut, and a coordinate that is not finite must keep
// a run off it, wherever in the run it stands.

#include "studio/render/pixel_place.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {

TEST(PixelPlaces, ANonFiniteCoordinateInARunOfCentresShowsNothing) {
    constexpr int kWidth = 16, kHeight = 8, kRun = 64;
    constexpr float kInf = std::numeric_limits<float>::infinity(), kNaN = std::numeric_limits<float>::quiet_NaN();
    for (const float odd : {kNaN, -kNaN, kInf, -kInf})
        for (const bool inU : {true, false})
            for (const int at : {0, 17, kRun - 1}) {
                SCOPED_TRACE(std::to_string(odd) + (inU ? " in u at " : " in v at ") + std::to_string(at));
                std::vector<Point2> uvs;
                for (int i = 0; i < kRun; ++i)
                    uvs.push_back({(float(i % kWidth) + 0.5f) / kWidth, (float(i % kHeight) + 0.5f) / kHeight});
                (inU ? uvs[at].x : uvs[at].y) = odd;
                std::vector<int> xs(kRun), ys(kRun);
                PixelPlaces(uvs.data(), kRun, kWidth, kHeight, xs.data(), ys.data());
                for (int i = 0; i < kRun; ++i) {
                    if (i == at) {
                        EXPECT_EQ(ys[i], -1) << "no pixel for the sample that is not finite";
                        continue;
                    }
                    EXPECT_EQ(xs[i], i % kWidth) << i;
                    EXPECT_EQ(ys[i], kHeight - 1 - i % kHeight) << i;
                }
            }
}

}  // namespace
