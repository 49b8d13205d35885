// The operations the host calls stand in the order of its interfaces: a
// module built against them finds each operation where the host looks for it.
// Checked through the table of virtual operations, whose layout the Itanium
// C++ ABI fixes (GCC and Clang on Linux and MinGW).

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <type_traits>
#include <vector>

#include "module/tintora_class_desc.h"
#include "texture/tintora_map.h"

namespace {

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))

// A pointer to a virtual operation holds 1 + the operation's byte offset in
// the table.
template <typename Member>
std::ptrdiff_t Slot(Member member) {
    static_assert(sizeof(Member) == 2 * sizeof(std::ptrdiff_t));
    std::ptrdiff_t words[2];
    std::memcpy(words, &member, sizeof member);
    return (words[0] - 1) / std::ptrdiff_t(sizeof(void*));
}

template <typename... Members>
std::vector<std::ptrdiff_t> Slots(Members... members) {
    return {Slot(members)...};
}

TEST(ContractOrder, DescriptorHasFifteenOperationsFirst) {
    static_assert(std::is_base_of_v<ClassDesc, TintoraClassDesc>);
    const std::vector<std::ptrdiff_t> slots = Slots(
        &ClassDesc::PublicFlag, &ClassDesc::CreateTexture, &ClassDesc::BeginCreate, &ClassDesc::EndCreate,
        &ClassDesc::ClassNameText, &ClassDesc::SuperClassCode, &ClassDesc::DescClassID, &ClassDesc::CategoryText,
        &ClassDesc::OkToCreate, &ClassDesc::HasClassParams, &ClassDesc::EditClassParams, &ClassDesc::EndEditClassParams,
        &ClassDesc::NumActionTables, &ClassDesc::GetActionTable, &ClassDesc::GetActionCallback);
    for (std::size_t i = 0; i < slots.size(); ++i) EXPECT_EQ(slots[i], std::ptrdiff_t(i)) << "operation " << i + 1;
}

// The texture's operations in the interface's order, the destructor (two
// entries in the table) between SuperClassCode and DeleteThis, and nothing
// of the studio's between the texture base's operations and the two display
// operations: the batch forms live in an extension table of their own.
TEST(ContractOrder, TextureOperationsInInterfaceOrder) {
    const std::vector<std::ptrdiff_t> slots = Slots(
        &TintoraMap::FillClassName, &TintoraMap::ClassID, &TintoraMap::SuperClassCode, &TintoraMap::DeleteThis,
        &TintoraMap::SubAnimCount, &TintoraMap::GetSubAnim, &TintoraMap::SubAnimName, &TintoraMap::SubAnimToRef,
        &TintoraMap::Save, &TintoraMap::Load, &TintoraMap::NumRefs, &TintoraMap::GetReference,
        &TintoraMap::SetReference, &TintoraMap::OnReferenceMessage, &TintoraMap::Clone, &TintoraMap::SubTexmapCount,
        &TintoraMap::GetSubTexmap, &TintoraMap::SetSubTexmap, &TintoraMap::GetSubTexmapSlotName, &TintoraMap::Update,
        &TintoraMap::ResetAll, &TintoraMap::Validity, &TintoraMap::CreateEditor, &TintoraMap::EvaluateColor,
        &TintoraMap::EvaluateMono, &TintoraMap::EvaluatePerturbation, &TintoraMap::DiscardDisplay);
    EXPECT_EQ(slots.front(), 0);
    for (std::size_t i = 1; i < slots.size(); ++i) EXPECT_LT(slots[i - 1], slots[i]) << "operation " << i;
    EXPECT_EQ(Slot(&TintoraMap::DeleteThis), Slot(&TintoraMap::SuperClassCode) + 3) << "the destructor stands between";
    EXPECT_EQ(Slot(&StdTexmap::ActivateDisplay), Slot(&Texmap::EvaluatePerturbation) + 1);
    EXPECT_EQ(Slot(&StdTexmap::DiscardDisplay), Slot(&StdTexmap::ActivateDisplay) + 1);
    static_assert(!std::is_base_of_v<ITexmapBatch, StdTexmap>, "the batch forms are no part of the texture base");
}

#endif

}  // namespace
