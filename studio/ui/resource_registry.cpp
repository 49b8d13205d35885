/*
 * Maps an instance handle to its resource records. A registered table wins; otherwise the table
 * the module exports by symbol is used, and any table whose version is not
 * MODULE_RESOURCES_VERSION counts as none. Dialog and image lookups scan that table linearly by
 * id. On Windows, when there is no table, they read the module's compiled resources through one
 * shared decoding cache instead.
 */
#include "studio/ui/resource_registry.h"

#include <map>

#include "studio/core/module_loader.h"
#if defined(_WIN32)
#include "studio/ui/compiled_resources.h"
#include "studio/ui/windows/module_resource_data.h"
#endif

namespace studio {
namespace {

// A function-local static, so the registry exists on first use whatever order other files' statics
// are initialised in.
std::map<HINSTANCE, const ResourceTable*>& Tables() {
    static std::map<HINSTANCE, const ResourceTable*> tables;
    return tables;
}

#if defined(_WIN32)
// The module's own resources, for modules without a table: the resource
// compiler's output, decoded into the table's records.
CompiledResourceCache& CompiledResources() {
    static CompiledResourceCache cache;
    return cache;
}
#endif

}  // namespace

void RegisterModuleResources(HINSTANCE instance, const ResourceTable* table) {
    if (!table)
        UnregisterModuleResources(instance);
    else
        Tables()[instance] = table;
}

void UnregisterModuleResources(HINSTANCE instance) { Tables().erase(instance); }

// A registered table hides the exported one even when its version is wrong; that case yields null
// rather than falling back to the module's export.
const ResourceTable* ModuleResourcesOf(HINSTANCE instance) {
    const auto found = Tables().find(instance);
    const ResourceTable* table = found != Tables().end() ? found->second
                                                         : static_cast<const ResourceTable*>(
                                                               ModuleSymbol(instance, MODULE_RESOURCES_SYMBOL));
    return table && table->version == MODULE_RESOURCES_VERSION ? table : nullptr;
}

const ResourceDialog* FindDialogTemplate(HINSTANCE instance, int id) {
    const ResourceTable* table = ModuleResourcesOf(instance);
#if defined(_WIN32)
    // With no table, the answer on Windows comes only from the cache, and the table scan below is
    // never reached.
    if (!table) return CompiledResources().Dialog(id, ModuleResourceData(instance, ResourceType::Dialog, id));
#endif
    // The `table &&` test makes the loop a no-op when there is no table; the first record with a
    // matching id wins.
    for (int i = 0; table && i < table->dialogCount; ++i)
        if (table->dialogs[i].id == id) return &table->dialogs[i];
    return nullptr;
}

const ResourceImage* FindImage(HINSTANCE instance, int id) {
    const ResourceTable* table = ModuleResourcesOf(instance);
#if defined(_WIN32)
    if (!table) return CompiledResources().Image(id, ModuleResourceData(instance, ResourceType::Bitmap, id));
#endif
    for (int i = 0; table && i < table->imageCount; ++i)
        if (table->images[i].id == id) return &table->images[i];
    return nullptr;
}

}  // namespace studio
