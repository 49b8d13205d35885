/*
 * Builds the parameter block's descriptors and the reset's write order from the TintoraParams
 * table at compile time. A static_assert checks the table before either array can be used. Both
 * arrays are exposed by reference, and TintoraDefaultCache fills a cache from the same table's
 * defaults.
 */
#include "texture/param_table.h"

namespace {

struct Descriptors {
    ParamBlockDescID desc[TINTORA_NUM_PARAMS];
};

constexpr Descriptors MakeDescriptors() {
    Descriptors d{};
    for (int i = 0; i < TINTORA_NUM_PARAMS; ++i) {
        const int type = TintoraParams[i].type;
        // Each descriptor holds the parameter's type, a null second field, 1 when TintoraAnimates
        // says the type animates (floats and the colour) or 0 otherwise, and the parameter's
        // index.
        d.desc[i] = {type, nullptr, TintoraAnimates(type) ? 1 : 0, DWORD(i)};
    }
    return d;
}
constexpr Descriptors kDescriptors = MakeDescriptors();

struct WriteOrder {
    int index[TINTORA_NUM_PARAMS - 1];
};

constexpr WriteOrder MakeWriteOrder() {
    WriteOrder order{};
    // -1 marks a place that no parameter claimed, so TableIsWhole can reject gaps; the source
    // colour has resetOrder -1 and takes no place.
    for (int& index : order.index) index = -1;
    for (int i = 0; i < TINTORA_NUM_PARAMS; ++i) {
        // resetOrder is the position and i the value, e.g. hue_offset with resetOrder 0 gives
        // index[0] = 2.
        if (TintoraParams[i].resetOrder >= 0) order.index[TintoraParams[i].resetOrder] = i;
    }
    return order;
}
constexpr WriteOrder kWriteOrder = MakeWriteOrder();

// Every parameter but the source colour has its own place in the reset, and
// keeps its value where the update expects its type.
constexpr bool TableIsWhole() {
    for (int index : kWriteOrder.index) {
        if (index < 0) return false;
    }
    for (const TintoraParamInfo& p : TintoraParams) {
        if ((p.type == TYPE_FLOAT) != (p.floatField != nullptr)) return false;
        if ((p.type == TYPE_INT || p.type == TYPE_BOOL) != (p.intField != nullptr)) return false;
    }
    return true;
}
static_assert(TableIsWhole(), "each parameter needs a reset place and a field of its type");

}  // namespace

const ParamBlockDescID (&TintoraParamDesc)[TINTORA_NUM_PARAMS] = kDescriptors.desc;
const int (&TintoraDefaultWriteOrder)[TINTORA_NUM_PARAMS - 1] = kWriteOrder.index;

TintoraCache TintoraDefaultCache() {
    TintoraCache cache{};
    cache.sourceColor = TINTORA_DEFAULT_SOURCE_COLOR;
    for (const TintoraParamInfo& p : TintoraParams) {
        // Floats are stored in working units, e.g. contrast's default 100 percent × 0.01 gives 1.
        // The source colour has neither field and keeps only the value set above.
        if (p.floatField) cache.*p.floatField = p.defaultValue * p.unit.toWorking;
        // Flags and channel sources are truncated from the float default, e.g. g_source 1.0f gives
        // 1.
        if (p.intField) cache.*p.intField = static_cast<int>(p.defaultValue);
    }
    return cache;
}
