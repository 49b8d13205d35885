/*
 * Implements the studio's parameter block on top of one ParamCurve per parameter. Every write path
 * coerces the value to the parameter's type, edits a copy of the curve and hands that copy to
 * Commit. Commit records the old and new curves for undo while the stack holds, installs the copy
 * and sends REF_CHANGED. ParamChangeRecord replays those saved curves on undo and redo through
 * Install. Process-wide settings live here as statics: auto key, the key-shift observer and the
 * factory that CreateParameterBlock consults.
 */
#include "studio/core/param_block.h"

#include <type_traits>

#include "studio/core/ref_bookkeeping.h"
#include "studio/core/undo_stack.h"

namespace studio {
namespace {

bool autoKey = false;

// Function-local statics are built on first use, so the setters work no matter which file's static
// initialisation calls them first.
KeyShiftObserver& ShiftObserver() {
    static KeyShiftObserver observer;
    return observer;
}

ParamBlockFactory& Factory() {
    static ParamBlockFactory factory;
    return factory;
}

// Starting value of a new parameter: a default Color for colours, 0 for ints and booleans, and
// 0.0f for floats and any other type.
ParamValue ZeroOf(int type) {
    switch (type) {
    case TYPE_RGBA: return Color();
    case TYPE_INT:
    case TYPE_BOOL: return 0;
    default: return 0.0f;
    }
}

}  // namespace

void SetAutoKey(bool on) { autoKey = on; }
bool AutoKey() { return autoKey; }

void SetKeyShiftObserver(KeyShiftObserver observer) { ShiftObserver() = std::move(observer); }

void SetParameterBlockFactory(ParamBlockFactory factory) { Factory() = std::move(factory); }

/// Undo record of one parameter's curve before and after a change.
class ParamChangeRecord final : public TrackedRestore {
public:
    ParamChangeRecord(ParamBlock& owner, int param, ParamCurve old, ParamCurve now)
        : TrackedRestore({&owner}), block(&owner), index(param), before(std::move(old)), after(std::move(now)) {}
    std::optional<ChangedItem> Changed() const override { return ChangedItem{block, index}; }

private:
    void DoRestore() override { Put(before); }
    void DoRedo() override { Put(after); }
    void Forget(const Animatable*) override { block = nullptr; }
    // Install bypasses Commit, so replaying a record creates no new undo record; dependents are
    // still told, as they are after a normal write.
    void Put(const ParamCurve& curve) {
        block->Install(index, curve);
        block->NotifyDependents(WHOLE_INTERVAL, PART_ALL, REF_CHANGED);
    }

    ParamBlock* block;
    int index;
    ParamCurve before;
    ParamCurve after;
};

// A null desc or a non-positive count gives an empty block. Descriptors are copied, so the
// caller's array need not outlive the block.
ParamBlock::ParamBlock(const ParamBlockDescID* desc, int count, DWORD blockVersion) : version(blockVersion) {
    for (int i = 0; desc && i < count; ++i) {
        descs.push_back(desc[i]);
        ParamCurve curve;
        curve.type = desc[i].type;
        curve.base = ZeroOf(desc[i].type);
        curves.push_back(std::move(curve));
    }
}

int ParamBlock::NumParams() { return int(curves.size()); }

int ParamBlock::GetParameterType(int i) { return ValidIndex(i) ? descs[std::size_t(i)].type : -1; }

bool ParamBlock::IsAnimatable(int i) const { return ValidIndex(i) && descs[std::size_t(i)].animatable != 0; }

// Value, BaseValue and Key throw std::out_of_range through at() for a bad index, whereas NumKeys
// answers 0.
ParamValue ParamBlock::Value(int i, TimeValue t) const { return curves.at(std::size_t(i)).At(t); }
ParamValue ParamBlock::BaseValue(int i) const { return curves.at(std::size_t(i)).base; }
int ParamBlock::NumKeys(int i) const { return ValidIndex(i) ? int(curves[std::size_t(i)].keys.size()) : 0; }
const ParamKey& ParamBlock::Key(int i, int k) const { return curves.at(std::size_t(i)).keys.at(std::size_t(k)); }

// Reads the value at t and converts it to T. `valid` is narrowed only on success, because the span
// is worked on in a copy. A bad index or a failed conversion answers 0 and leaves v and valid
// untouched. E.g. an int parameter holding 3 read as float gives 3.0f, while a colour read as
// float fails.
template <typename T>
BOOL ParamBlock::Read(int i, TimeValue t, T& v, Interval& valid) {
    if (!ValidIndex(i)) return 0;
    const ParamCurve& curve = curves[std::size_t(i)];
    Interval span = valid;
    const ParamValue value = curve.At(t, span);
    int wanted = TYPE_FLOAT;
    if constexpr (std::is_same_v<T, int>) wanted = TYPE_INT;
    if constexpr (std::is_same_v<T, Color>) wanted = TYPE_RGBA;
    const std::optional<ParamValue> converted = CoerceValue(wanted, value);
    if (!converted) return 0;
    v = std::get<T>(*converted);
    valid = span;
    return 1;
}

BOOL ParamBlock::GetValue(int i, TimeValue t, float& v, Interval& valid) { return Read(i, t, v, valid); }
BOOL ParamBlock::GetValue(int i, TimeValue t, int& v, Interval& valid) { return Read(i, t, v, valid); }
BOOL ParamBlock::GetValue(int i, TimeValue t, Color& v, Interval& valid) { return Read(i, t, v, valid); }

BOOL ParamBlock::SetValue(int i, TimeValue t, float v) { return StoreValue(i, t, v); }
BOOL ParamBlock::SetValue(int i, TimeValue t, int v) { return StoreValue(i, t, v); }
BOOL ParamBlock::SetValue(int i, TimeValue t, Color v) { return StoreValue(i, t, v); }

std::optional<ParamValue> ParamBlock::Coerced(int i, const ParamValue& value) const {
    if (!ValidIndex(i)) return std::nullopt;
    return CoerceValue(descs[std::size_t(i)].type, value);
}

// Cases in order: auto key on with keys present writes a key at t; auto key on with no keys at t
// != 0 keys the old base too; no keys replaces the base; otherwise every key shifts. E.g. keys
// 0→1.0 and 10→3.0 with auto key off, then SetValue(5, 4.0): the value at 5 is 2.0, so both keys
// rise by 2.
bool ParamBlock::StoreValue(int i, TimeValue t, const ParamValue& value) {
    const std::optional<ParamValue> v = Coerced(i, value);
    if (!v) return false;
    ParamCurve next = curves[std::size_t(i)];
    const bool keying = IsAnimatable(i) && AutoKey();
    const bool shifts = !keying && !next.keys.empty();
    if (keying && !next.keys.empty()) {
        next.SetKey(t, *v);
    } else if (keying && t != 0) {
        // The first change away from frame 0 animates the parameter: the
        // value it had stays keyed at frame 0, the new one is keyed at t.
        // At frame 0 itself a parameter without keys just takes the value,
        // so new objects and resets, which write their defaults there, key
        // nothing.
        next.SetKey(0, next.base);
        next.SetKey(t, *v);
    } else if (next.keys.empty()) {
        next.base = *v;
    } else {
        next.ShiftKeys(t, *v);
    }
    // Compares with the stored curve before Commit replaces it, so a shift by zero tells no
    // observer.
    const bool moved = shifts && next.keys != curves[std::size_t(i)].keys;
    Commit(i, std::move(next));
    // The observer runs after the change is committed and the dependents have been notified.
    if (moved && ShiftObserver()) ShiftObserver()(*this, i);
    return true;
}

// While keys exist, At does not read the base, so this write shows only once the keys are gone.
bool ParamBlock::SetBaseValue(int i, const ParamValue& value) {
    const std::optional<ParamValue> v = Coerced(i, value);
    if (!v) return false;
    ParamCurve next = curves[std::size_t(i)];
    next.base = *v;
    Commit(i, std::move(next));
    return true;
}

// Writes the key whether or not auto key is on, but only for animatable parameters.
bool ParamBlock::SetKey(int i, TimeValue t, const ParamValue& value) {
    if (!IsAnimatable(i)) return false;
    const std::optional<ParamValue> v = Coerced(i, value);
    if (!v) return false;
    ParamCurve next = curves[std::size_t(i)];
    next.SetKey(t, *v);
    Commit(i, std::move(next));
    return true;
}

bool ParamBlock::DeleteKey(int i, int k) {
    if (!ValidIndex(i) || k < 0 || k >= NumKeys(i)) return false;
    ParamCurve next = curves[std::size_t(i)];
    next.DeleteKey(std::size_t(k));
    Commit(i, std::move(next));
    return true;
}

void ParamBlock::Install(int i, const ParamCurve& curve) { curves[std::size_t(i)] = curve; }

// The record must be made before the assignment below, because it copies the curve that is about
// to be replaced.
void ParamBlock::Commit(int i, ParamCurve next) {
    UndoStack& undo = TheUndoStack();
    if (undo.Holding()) undo.Put(new ParamChangeRecord(*this, i, curves[std::size_t(i)], next));
    curves[std::size_t(i)] = std::move(next);
    NotifyDependents(WHOLE_INTERVAL, PART_ALL, REF_CHANGED);
}

ReferenceTarget* ParamBlock::Clone(RemapDir&) {
    // Rebuilt from the descriptors, so its curves start at zero; the curves, keys included, are
    // then copied over them.
    auto* copy = new ParamBlock(descs.data(), int(descs.size()), version);
    copy->curves = curves;
    return copy;
}

}  // namespace studio

IParamBlock* CreateParameterBlock(const ParamBlockDescID* desc, int count, DWORD version) {
    const studio::ParamBlockFactory& factory = studio::Factory();
    // With no factory installed, the studio's own ParamBlock is made.
    if (factory) return factory(desc, count, version);
    return new studio::ParamBlock(desc, count, version);
}
