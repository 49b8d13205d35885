// The order in which the editor binds its spinners and shows values in
// them, as a host that records its calls sees it. This program defines the
// two spinner functions of the host itself: each records its call and hands
// it on to the studio's.

#include <dlfcn.h>

#include <vector>

#include "editor_fixture.h"
#include "resources/tintora_ids.h"

namespace {

std::vector<int> boundIds;
std::vector<int> shownIds;

/// A spinner that records SetFloat by its id and passes every call on.
class RecordingSpinner final : public ISpinnerControl {
public:
    RecordingSpinner(ISpinnerControl* studioSpinner, int spinnerId) : inner(studioSpinner), id(spinnerId) {}
    float GetFloat() override { return inner->GetFloat(); }
    void SetFloat(float value, BOOL notify) override {
        shownIds.push_back(id);
        inner->SetFloat(value, notify);
    }
    void SetLimits(float low, float high) override { inner->SetLimits(low, high); }
    void SetScale(float step) override { inner->SetScale(step); }
    ISpinnerControl* const inner;
    const int id;
};

template <typename Fn>
Fn Studio(const char* symbol) {
    return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, symbol));
}

const std::vector<int> kOrder = {IDC_BASIC_HUE_SPIN,  IDC_BASIC_SAT_SPIN,  IDC_BRIGHTNESS_SPIN, IDC_CONTRAST_SPIN,
                                 IDC_HUE_OFFSET_SPIN, IDC_SAT_OFFSET_SPIN, IDC_VAL_OFFSET_SPIN, IDC_HUE_GAIN_SPIN,
                                 IDC_SAT_GAIN_SPIN,   IDC_VAL_GAIN_SPIN,   IDC_R_OFFSET_SPIN,   IDC_G_OFFSET_SPIN,
                                 IDC_B_OFFSET_SPIN,   IDC_R_GAIN_SPIN,     IDC_G_GAIN_SPIN,     IDC_B_GAIN_SPIN};

}  // namespace

ISpinnerControl* SetupFloatSpinner(HWND dialog, int spinnerId, int editId, float low, float high, float value,
                                   float step) {
    using Setup = ISpinnerControl* (*)(HWND, int, int, float, float, float, float);
    static const auto studio = Studio<Setup>("_Z17SetupFloatSpinnerP6HWND__iiffff");
    ISpinnerControl* spinner = studio(dialog, spinnerId, editId, low, high, value, step);
    if (!spinner) return nullptr;
    boundIds.push_back(spinnerId);
    return new RecordingSpinner(spinner, spinnerId);
}

void ReleaseISpinner(ISpinnerControl* spinner) {
    using Release = void (*)(ISpinnerControl*);
    static const auto studio = Studio<Release>("_Z15ReleaseISpinnerP15ISpinnerControl");
    auto* recording = static_cast<RecordingSpinner*>(spinner);
    studio(recording->inner);
    delete recording;
}

namespace {

TEST_F(EditorTest, SpinnersAreBoundAndRefreshedInTheRollupsOrder) {
    EXPECT_EQ(boundIds, kOrder);
    shownIds.clear();
    dlg->Refresh();
    EXPECT_EQ(shownIds, kOrder);
}

}  // namespace
