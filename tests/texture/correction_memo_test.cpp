// The memo of corrected colours: it answers what the correction answers,
// forgets on every update (however many), stays within its budget, and
// holds up under many threads.

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "test_textures.h"
#include "texture/correction_memo.h"

namespace {

using tintora::CorrectionMemo;

// A correction that counts its calls; `salt` stands for the tables.
struct CountingCorrection {
    std::atomic<int> calls{0};
    DWORD salt = 0;
    DWORD operator()(DWORD word) {
        ++calls;
        return (word * 7 + salt) & 0xffffffu;
    }
};

DWORD Corrected(const CorrectionMemo& memo, CountingCorrection& correct, DWORD word) {
    return memo.Corrected(word, [&](DWORD w) { return correct(w); });
}

TEST(CorrectionMemo, RemembersUntilTheTablesChange) {
    CorrectionMemo memo;
    CountingCorrection correct;
    for (const DWORD word : {0x000000u, 0x123456u, 0xffffffu}) {
        EXPECT_EQ(Corrected(memo, correct, word), (word * 7) & 0xffffffu);
        const int calls = correct.calls;
        EXPECT_EQ(Corrected(memo, correct, word), (word * 7) & 0xffffffu);
        EXPECT_EQ(correct.calls, calls) << "worked out again: " << word;
    }
    // Each update forgets: the next one at once, and the one whose count of
    // rounds wraps around to the round 0xffffff was remembered in.
    correct.salt = 1;
    for (int update = 1; update <= 65535; ++update) {
        memo.Forget();
        if (update == 1) {
            ASSERT_EQ(Corrected(memo, correct, 0x123456u), (0x123456u * 7 + 1) & 0xffffffu);
        }
    }
    EXPECT_EQ(Corrected(memo, correct, 0xffffffu), (0xffffffu * 7 + 1) & 0xffffffu);
}

// Memos beyond the budget work every colour out, with the same answers;
// the budget comes free again when a memo goes.
TEST(CorrectionMemo, MemosBeyondTheBudgetWorkEachColourOut) {
    const std::size_t within = CorrectionMemo::kBudget / CorrectionMemo::kBytes;
    std::vector<std::unique_ptr<CorrectionMemo>> memos;
    CountingCorrection correct;
    std::size_t remembering = 0;
    for (std::size_t i = 0; i < within + 3; ++i) {
        memos.push_back(std::make_unique<CorrectionMemo>());
        Corrected(*memos.back(), correct, 0xabcdefu);
        const int calls = correct.calls;
        ASSERT_EQ(Corrected(*memos.back(), correct, 0xabcdefu), (0xabcdefu * 7) & 0xffffffu);
        if (correct.calls == calls) ++remembering;
    }
    EXPECT_LE(remembering, within);
    EXPECT_GE(remembering + 3, within) << "other tests' memos hold no more than a few";
    // The last memo had no room; after another goes and an update, it has.
    memos.front().reset();
    memos.back()->Forget();
    Corrected(*memos.back(), correct, 0x111111u);
    const int calls = correct.calls;
    Corrected(*memos.back(), correct, 0x111111u);
    EXPECT_EQ(correct.calls, calls);
}

// Threads sharing one memo, with colours that share places, each get the
// correction of their own colour.
TEST(CorrectionMemo, ThreadsSharingAMemoEachGetTheirColoursCorrection) {
    CorrectionMemo memo;
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            CountingCorrection correct;
            for (DWORD i = 0; i < 200000; ++i) {
                const DWORD word = (i * 2654435761u + DWORD(t)) & 0x3ffffu;  // four times the places
                if (Corrected(memo, correct, word) != ((word * 7) & 0xffffffu)) ++wrong;
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(wrong, 0);
}

// A sample after an update with new settings is corrected with them, though
// its colour was remembered before.
TEST(CorrectionMemo, SamplesAfterAnUpdateTakeItsSettings) {
    auto map = NewTintora();
    auto* source = new FixedTexmap("source");
    source->color = {0.8f, 0.3f, 0.1f, 1.0f};
    map->SetSubTexmap(MAP_SOURCE, source);
    for (const float hue : {0.0f, 90.0f, 200.0f}) {
        map->ParamBlock()->SetValue(PB_HUE_OFFSET, 0, hue);
        Interval valid = WHOLE_INTERVAL;
        map->Update(0, valid);
        IndexContext sc(0);
        for (int twice = 0; twice < 2; ++twice)
            EXPECT_EQ(map->EvaluateColor(sc), tintora::Correct(map->Cache(), source->color)) << "hue " << hue;
    }
}

}  // namespace
